#pragma once
// --wav and --flac in the window: records exactly what the audio callback
// plays, taken from its SampleTap by a thread of its own (asleep while
// nothing comes); a silence is kept as its length until a sound or the end
// follows it. At the end the file stops at
// the sample of the tick the program ended in, once the device has played
// that far (or, with a device that stopped, after a second of waiting, the
// rest as silence). That wait is made at Finish, outside the tick lock.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/tone/sample_tap.h"
#include "runtime/tone/sound_files.h"
#include "runtime/tone/speaker_event.h"

namespace lum {

class TapRecording : public SpeakerSink {
 public:
  TapRecording(SampleTap& tap, const SoundFileOptions& files, RunFailure* failure = nullptr);
  ~TapRecording() override;

  void OnSpeaker(const SpeakerEvent&) override {}
  void OnEnd(uint64_t tick) override;
  void Finish() override;

 private:
  void Run();
  void StopThread();
  bool Drain(uint64_t up_to);  // true when it took anything
  void WriteSilence();
  uint64_t Recorded() const { return writer_.samples_written() + silence_; }

  SampleTap& tap_;
  SoundFiles writer_;
  uint32_t rate_;
  RunFailure* failure_;
  uint64_t end_tick_ = 0;  // under the tick lock until Finish
  uint64_t silence_ = 0;   // zeros taken and not yet written
  bool ended_ = false;
  bool finished_ = false;
  std::mutex lock_;
  std::condition_variable wake_;
  bool quit_ = false;  // under lock_
  std::thread thread_;
};

}  // namespace lum
