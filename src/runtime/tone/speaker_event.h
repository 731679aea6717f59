#pragma once
// What the tone machine does to the speaker, stamped with the machine tick in
// which it happens. Everything that makes sound (the audio device, a WAV, a
// MIDI file) is built from this stream alone.
#include <cstdint>
#include <vector>

namespace lum {

struct SpeakerEvent {
  enum Kind : uint8_t {
    kStart,  // control byte B6h and both speaker bits: output high, no count yet
    kCount,  // a new count for channel 2
    kOff,    // speaker bits cleared
  };
  uint64_t tick = 0;
  Kind kind = kOff;
  uint16_t divisor = 0;  // kCount only

  bool operator==(const SpeakerEvent&) const = default;
};

// Receives the stream. All calls come with the clock's tick lock held, in
// order; ticks never go backwards.
class SpeakerSink {
 public:
  virtual ~SpeakerSink() = default;
  virtual void OnSpeaker(const SpeakerEvent& event) = 0;
  // Tick `tick` has begun: no event of an earlier tick can come any more.
  // Ticks in which nothing happens may come as one call for the last.
  virtual void OnTick(uint64_t /*tick*/) {}
  // The program ended in tick `tick` (after its last events). Only the tick
  // is to be kept here: the lock stands for "interrupts disabled".
  virtual void OnEnd(uint64_t /*tick*/) {}
  // After OnEnd, with the tick lock released and no tick to come for this
  // sink: the output finished (drained, joined, closed). May block.
  virtual void Finish() {}
};

// Passes the stream on to several sinks.
class SpeakerFanOut : public SpeakerSink {
 public:
  void Add(SpeakerSink* sink) { sinks_.push_back(sink); }
  void Clear() { sinks_.clear(); }
  void OnSpeaker(const SpeakerEvent& event) override {
    for (auto* s : sinks_) s->OnSpeaker(event);
  }
  void OnTick(uint64_t tick) override {
    for (auto* s : sinks_) s->OnTick(tick);
  }
  void OnEnd(uint64_t tick) override {
    for (auto* s : sinks_) s->OnEnd(tick);
  }
  void Finish() override {
    for (auto* s : sinks_) s->Finish();
  }

 private:
  std::vector<SpeakerSink*> sinks_;
};

}  // namespace lum
