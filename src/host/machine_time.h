#pragma once
// Machine time, exactly: the timer's input clocks (1,193,182 a second), the
// ticks of the tone service's handler (2,048 clocks each), sample frames at a
// rate, and nanoseconds. Every conversion is integer arithmetic on 128-bit
// products, so no length of run drifts by a sample.
#include <cstdint>

namespace lum {

inline constexpr uint64_t kInputHz = 1'193'182;
inline constexpr uint64_t kClocksPerTick = 2'048;
inline constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

// a × b / c rounded down, and up; c > 0, the result must fit 64 bits.
constexpr uint64_t MulDivFloor(uint64_t a, uint64_t b, uint64_t c) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b / c);
}
constexpr uint64_t MulDivCeil(uint64_t a, uint64_t b, uint64_t c) {
  return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b + c - 1) / c);
}
// Rounded to nearest, halves up.
constexpr uint64_t MulDivNearest(uint64_t a, uint64_t b, uint64_t c) {
  return static_cast<uint64_t>((2 * static_cast<unsigned __int128>(a) * b + c) /
                               (2 * static_cast<unsigned __int128>(c)));
}

constexpr uint64_t ClocksOfTick(uint64_t tick) {
  return tick * kClocksPerTick;
}

// The first sample frame at or after input clock `clock`.
constexpr uint64_t FirstFrameAtClock(uint64_t clock, uint64_t rate) {
  return MulDivCeil(clock, rate, kInputHz);
}
// The first sample frame at or after the start of tick `tick`.
constexpr uint64_t FirstFrameOfTick(uint64_t tick, uint64_t rate) {
  return FirstFrameAtClock(ClocksOfTick(tick), rate);
}
// Where input clock `clock` falls among the frames at `rate`: the frame, and
// how far into it in units of 1 / kInputHz of a frame.
struct FramePlace {
  uint64_t frame = 0;
  uint64_t remainder = 0;  // 0 .. kInputHz - 1
};
constexpr FramePlace PlaceOfClock(uint64_t clock, uint64_t rate) {
  if (clock <= UINT64_MAX / rate) return {clock * rate / kInputHz, clock * rate % kInputHz};
  const auto scaled = static_cast<unsigned __int128>(clock) * rate;
  return {static_cast<uint64_t>(scaled / kInputHz), static_cast<uint64_t>(scaled % kInputHz)};
}
// The last tick begun by frame `frames` at `rate` (frames × clocks/frame).
constexpr uint64_t TickAtFrame(uint64_t frames, uint64_t rate) {
  return MulDivFloor(frames, kInputHz, kClocksPerTick * rate);
}
// The frame in which input clock `clock` falls.
constexpr uint64_t FrameAtClock(uint64_t clock, uint64_t rate) {
  return MulDivFloor(clock, rate, kInputHz);
}
// The last tick begun `ns` nanoseconds after the start.
constexpr uint64_t TickAtNanoseconds(uint64_t ns) {
  return MulDivFloor(ns, kInputHz, kClocksPerTick * kNanosecondsPerSecond);
}
// When input clock `clock` comes, in nanoseconds after the start (down).
constexpr uint64_t NanosecondsAtClock(uint64_t clock) {
  return MulDivFloor(clock, kNanosecondsPerSecond, kInputHz);
}

}  // namespace lum
