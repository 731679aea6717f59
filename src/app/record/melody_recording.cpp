/*
 * Builds the melody from two streams that can arrive in either order: speaker events open and
 * close notes, and tone calls bring the tile and the rest flag. A call ahead of its note waits in
 * queued_, and a note ahead of its call is counted in started_unclaimed_, so both are paired first
 * to first. OnEnd(tick) closes the last note and has to come before OnEnd(), which draws the
 * melody and writes the file once.
 */
#include "app/record/melody_recording.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "app/record/piano_roll.h"
#include "host/machine_time.h"

namespace lum {

// The tile's edges are inclusive and clipped to the frame, so a tile partly outside is averaged
// over its visible part; with no visible pixel the result is mid grey.
Rgb TileColour(const Frame& frame, const TileArea& t) {
  uint64_t r = 0, g = 0, b = 0, n = 0;
  for (int y = std::max(t.top_px, 0); y <= std::min(t.bottom_px, frame.height_px - 1); ++y) {
    for (int x = std::max(t.left_px, 0); x <= std::min(t.right_px, frame.width_px - 1); ++x) {
      const Rgb& c = frame.palette[frame.pixels[static_cast<size_t>(y) * frame.width_px + x]];
      r += c.r, g += c.g, b += c.b, ++n;
    }
  }
  if (n == 0) return {128, 128, 128};
  return {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n)};
}

MelodyRecording::MelodyRecording(const std::string& path, const FrameSource& screen,
                                 RunFailure* failure)
    : path_(path), screen_(screen), failure_(failure) {
  // Opened at once, as every output is, before the run starts; a pipe or a
  // device is written through, a file shows only once whole.
  try {
    file_.emplace(path, failure, OutputFile::Shown::kWhenWhole);
  } catch (const OutputError& e) {
    throw std::runtime_error(std::string("cannot write the piano roll ") + e.what());
  }
}

void MelodyRecording::OnTile(const TileArea& tile) {
  Frame frame;
  // Copied before lock_ is taken, so that speaker events need not wait for the copy.
  screen_.CopyFrame(frame);
  std::lock_guard guard(lock_);
  if (!melody_.picture) melody_.picture = frame;
  melody_.tiles.push_back(tile);
  tile_ = Queued{static_cast<int>(melody_.tiles.size() - 1), TileColour(frame, tile), false};
}

void MelodyRecording::OnCall(const ToneCall& call) {
  std::lock_guard guard(lock_);
  // Taken whatever the outcome, so a tile goes to the very next call or to none.
  const std::optional<Queued> tile = std::exchange(tile_, std::nullopt);
  if (call.outcome == ToneCall::kSilence) {
    // The tone machine dropped what was queued; what began is not claimed.
    queued_.clear();
    return;
  }
  if (call.outcome != ToneCall::kTone) return;
  Queued q = tile.value_or(Queued{});
  q.rest = call.frequency == 32767;
  // With 5 notes, the last 2 unclaimed, this call gets index 5 - 2 = 3 and the next one index 4.
  // Calls are queued only when this count is 0, and it grows only when the queue is empty, so the
  // two never hold entries together.
  if (started_unclaimed_ > 0) {
    // Its note began before the call was told (the window's timer thread):
    // the oldest such note is this call's.
    MelodyNote& n = melody_.notes[melody_.notes.size() - started_unclaimed_];
    n.tile = q.tile, n.colour = q.colour, n.rest = q.rest;
    --started_unclaimed_;
    return;
  }
  queued_.push_back(q);
}

void MelodyRecording::EndNote(uint64_t tick) {
  if (sounding_) melody_.notes.back().end_tick = tick;
  sounding_ = false;
}

void MelodyRecording::StartNote(uint64_t tick, uint16_t divisor) {
  // The previous note ends on the tick where this one starts, so notes never overlap.
  EndNote(tick);
  MelodyNote n;
  n.start_tick = n.end_tick = tick;
  n.frequency_hz = divisor ? static_cast<double>(kInputHz) / divisor : 0;
  if (queued_.empty()) {
    ++started_unclaimed_;
  } else {
    const Queued q = queued_.front();
    queued_.pop_front();
    n.tile = q.tile, n.colour = q.colour, n.rest = q.rest;
  }
  melody_.notes.push_back(n);
  sounding_ = true;
}

void MelodyRecording::OnSpeaker(const SpeakerEvent& event) {
  std::lock_guard guard(lock_);
  if (event.kind == SpeakerEvent::kCount) {
    StartNote(event.tick, event.divisor);
  } else if (event.kind == SpeakerEvent::kOff) {
    EndNote(event.tick);
  }
}

void MelodyRecording::OnEnd(uint64_t tick) {
  std::lock_guard guard(lock_);
  EndNote(tick);
  melody_.end_tick = tick;
}

void MelodyRecording::OnEnd() {
  std::lock_guard guard(lock_);
  if (drawn_) return;
  drawn_ = true;
  if (file_->failed()) return file_->Abandon();  // the file stays as it was
  std::string failed;
  try {
    const std::vector<uint8_t> png = DrawPianoRoll(melody_);
    file_->Write(png.data(), png.size());
    file_->Finish();
    if (file_->failed()) failed = file_->failure().line();
  } catch (const std::exception& e) {
    file_->Abandon();
    failed = path_ + ": " + e.what();
    if (failure_) failure_->Report(failed);
  }
  // stderr is used only when the caller gave no RunFailure.
  if (!failed.empty() && !failure_) {
    std::fprintf(stderr, "luminota: the piano roll was not written: %s\n", failed.c_str());
  }
}

}  // namespace lum
