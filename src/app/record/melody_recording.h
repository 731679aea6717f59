#pragma once
// --piano-roll: gathers the melody while the program runs and draws it at
// the end. The speaker's own events give each note's start and end; the
// tone calls give the notes in the order queued, each with the tile the
// walk had come to; a silence drops the records still queued, as the tone
// machine does.
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "app/record/melody.h"
#include "output/output_file.h"
#include "output/run_failure.h"
#include "runtime/tone/speaker_event.h"
#include "runtime/tone/tone_call.h"

namespace lum {

class MelodyRecording : public SpeakerSink, public ToneCallObserver, public WalkObserver {
 public:
  // Opens the file; throws std::runtime_error. A failure to write it at
  // the end goes to `failure` (exit 2); when the run has failed before, the
  // file is not written.
  MelodyRecording(const std::string& path, const FrameSource& screen,
                  RunFailure* failure = nullptr);

  // The speaker (under the tick lock).
  void OnSpeaker(const SpeakerEvent& event) override;
  void OnEnd(uint64_t tick) override;
  // The program thread.
  void OnCall(const ToneCall& call) override;
  void OnEnd() override;  // draws the file
  void OnTile(const TileArea& tile) override;

  const Melody& melody() const { return melody_; }

 private:
  struct Queued {
    int tile = -1;
    Rgb colour;
    bool rest = false;
  };
  void EndNote(uint64_t tick);
  void StartNote(uint64_t tick, uint16_t divisor);

  std::string path_;
  const FrameSource& screen_;
  RunFailure* failure_;
  std::optional<OutputFile> file_;  // opened at the start, written at the end
  std::mutex lock_;
  Melody melody_;                 // under lock_
  std::deque<Queued> queued_;     // calls whose note has not begun
  size_t started_unclaimed_ = 0;  // notes begun before their call was told
  std::optional<Queued> tile_;    // the tile whose call comes next
  bool sounding_ = false;
  bool drawn_ = false;
};

// The mean colour of a tile's pixels on the screen.
Rgb TileColour(const Frame& frame, const TileArea& tile);

}  // namespace lum
