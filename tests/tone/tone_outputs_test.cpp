// The tone service's files through the headless machine and the program's
// ending: however the program ends, the files are whole and stop at the
// tick the clean-up ran in.
#include "runtime/tone/tone_outputs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/tone/midi_note.h"
#include "runtime/tone/speaker_model.h"
#include "runtime/tone/tone_arithmetic.h"
#include "support/audio/wav_reader.h"
#include "support/headless_machine.h"
#include "support/test_support.h"

namespace lum {
namespace {

// end_tick is set only when the program returns. If an error leaves the program it stays 0, so the
// stop must then be checked against a known tick.
struct OutputRun {
  int exit_code = -1;
  uint64_t end_tick = 0;
  std::string log, midi;
  WavData wav;
};

// Runs `program` on a headless machine with every output on.
OutputRun RunWithOutputs(const std::function<void(Services&)>& program, bool wav_float = false) {
  test::TempDir dir;
  ToneOutputOptions o;
  o.wav_file = (dir / "out.wav").string();
  o.wav_float = wav_float;
  o.tone_log_file = (dir / "out.csv").string();
  o.midi_file = (dir / "out.mid").string();
  OutputRun run;
  {
    // The machine lives only in this block, so it is destroyed before the files are read back
    // below.
    test::HeadlessMachine machine(
        "", {.stdout_file = (dir / "stdout.txt").string(), .tone_outputs = o});  // no exit prompt
    run.exit_code = machine.Run([&](Services& s) {
      program(s);
      run.end_tick = s.host.clock().Now();
    });
  }
  run.log = test::ReadFile(dir / "out.csv");
  run.midi = test::ReadFile(dir / "out.mid");
  run.wav = ReadWav(o.wav_file);
  return run;
}

// Nothing in this program sleeps, yet the fourth row is stamped 33: the failing call itself waits,
// for as many ticks as the first tone lasts, before it raises its error. The first three calls
// return at tick 0.
TEST(ToneOutputs, TheLogHasOneRowPerCall) {
  const OutputRun run = RunWithOutputs([](Services& s) {
    s.tone.PlayTone(440, 1);
    s.tone.PlayTone(32767, 0.5f);
    s.tone.PlayTone(1000, 0.02f);
    // Trapping the error keeps the program going, so that the rows of the later calls are logged
    // too.
    try {
      s.tone.PlayTone(20, 1);
    } catch (const RunTimeError&) {
    }
    s.tone.PlayTone(0, 0);
    try {
      s.tone.PlayTone(440, -0.0f);
    } catch (const RunTimeError&) {
    }
  });
  // The divisor is 1,193,180 / frequency cut to a whole number: 440 gives 2711 and 32767 gives 36.
  // Durations are written with nine digits, so 0.02f shows as 0.0199999996, and a negative zero
  // keeps its sign.
  EXPECT_EQ(run.log,
            "index,tick,frequency,duration,outcome,ticks,divisor\n"
            "0,0,440,1,tone,33,2711\n"
            "1,0,32767,0.5,tone,16,36\n"
            "2,0,1000,0.0199999996,ignored,,\n"
            "3,33,20,1,error,,\n"
            "4,33,0,0,silence,,\n"
            "5,33,440,-0,error,,\n");
}

TEST(ToneOutputs, TheWavEndsAtTheSampleOfTheEnding) {
  for (const bool wav_float : {false, true}) {
    const OutputRun run = RunWithOutputs(
        [](Services& s) {
          // A tone of 10 lasts far beyond tick 100 (one of 1 takes 33 ticks), and neither call may
          // wait for it, or the clock would already be past 100 at the sleep.
          s.tone.PlayTone(440, 10);
          s.tone.PlayTone(440, 10);
          s.host.clock().SleepUntil(100);  // the stop comes while a tone sounds
        },
        wav_float);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.wav.float_samples, wav_float);
    EXPECT_EQ(run.wav.sample_rate, 48000u);
    // 100 ticks of 2,048 clocks at 1,193,182 a second are 0.1716 s, about 8,239 frames. A wrong
    // length must stop the test here, since the unsigned subtraction below would wrap on a short
    // file.
    ASSERT_EQ(run.wav.samples.size(), FirstFrameOfTick(100, 48000));
    // A 440 Hz square at the default volume sounds up to the end.
    double power = 0;
    const size_t from = run.wav.samples.size() - 1000, to = run.wav.samples.size() - 40;
    for (size_t n = from; n < to; ++n) power += run.wav.samples[n] * run.wav.samples[n];
    // The square of a signal at plus or minus 0.25 is the same at every sample, so the window need
    // not hold whole periods.
    EXPECT_NEAR(std::sqrt(power / (to - from)), 0.25, 0.01);
  }
}

TEST(ToneOutputs, AnUntrappedErrorEndsTheFilesToo) {
  const OutputRun run = RunWithOutputs([](Services& s) {
    s.tone.PlayTone(440, 1);
    s.host.clock().SleepUntil(2);
    s.tone.PlayTone(7, 1);  // error 5 at tick 33: the report and the ending
  });
  EXPECT_EQ(run.exit_code, kErrorReportExit);
  EXPECT_EQ(run.wav.samples.size(), FirstFrameOfTick(33, 48000));
  EXPECT_NE(run.log.find("1,33,7,1,error,,\n"), std::string::npos);
  // FF 2F 00 is MIDI's end-of-track event. The explicit length 3 keeps the zero byte, where a
  // plain literal would stop.
  EXPECT_EQ(run.midi.substr(run.midi.size() - 3), std::string("\xFF\x2F\x00", 3));
}

// The MIDI track's events as (time in MIDI ticks, status, data).
struct MidiEvent {
  uint64_t time;
  std::vector<uint8_t> bytes;
};
// Reads a file of one track: a 14-byte header chunk, then MTrk with its length, then events from
// byte 22 to the end of the file. Delta times are summed, so each event carries its time from the
// start.
std::vector<MidiEvent> ParseTrack(const std::string& file) {
  EXPECT_EQ(file.substr(0, 4), "MThd");
  EXPECT_EQ(file.substr(14, 4), "MTrk");
  // Big-endian. The casts come before the shifts because a signed char from 0x80 up would spread
  // its sign over the higher bytes.
  const size_t length = (uint8_t(file[18]) << 24) | (uint8_t(file[19]) << 16) |
                        (uint8_t(file[20]) << 8) | uint8_t(file[21]);
  EXPECT_EQ(length + 22, file.size());
  std::vector<MidiEvent> events;
  uint64_t time = 0;
  for (size_t at = 22; at < file.size();) {
    uint64_t delta = 0;
    uint8_t b;
    // Seven bits a byte, highest first, the top bit set on all but the last: 81 48 gives 1 * 128 +
    // 72 = 200.
    do {
      b = uint8_t(file[at++]);
      delta = (delta << 7) | (b & 0x7F);
    } while (b & 0x80);
    time += delta;
    const uint8_t status = uint8_t(file[at]);
    // A meta event is FF, type, length and data, with the length taken from a single byte; a
    // program change has two bytes, anything else three. Each event must bring its own status
    // byte, as running status is not handled.
    const size_t size = status == 0xFF            ? 3 + uint8_t(file[at + 2])
                        : (status & 0xF0) == 0xC0 ? 2
                                                  : 3;
    const char* first = file.data() + at;
    events.push_back({time, std::vector<uint8_t>(first, first + size)});
    at += size;
  }
  return events;
}

TEST(ToneOutputs, TheMidiFileHasEachToneAsItsNearestNoteOnTime) {
  std::vector<std::pair<int16_t, float>> tones;
  tones.reserve(300);
  for (int i = 0; i < 300; ++i) {
    // Every seventh tone is 32767, which gets no note check below but still takes its time.
    tones.push_back({static_cast<int16_t>(i % 7 == 6 ? 32767 : 100 + 37 * i),
                     0.05f + static_cast<float>(i % 5)});
  }
  const OutputRun run = RunWithOutputs([&](Services& s) {
    for (const auto& [f, d] : tones) s.tone.PlayTone(f, d);
    s.host.clock().SleepUntil(s.host.clock().Now() + 200);
  });
  const auto events = ParseTrack(run.midi);
  // Machine ticks of each note, worked out from the tones.
  uint64_t tick = 1;
  size_t at = 0;
  int bend = 8192;
  for (const auto& [f, d] : tones) {
    // The note is held against the pitch the divisor really gives, not the one asked for: 440
    // becomes 1,193,182 / 2711 = 440.13 Hz.
    const uint16_t divisor = static_cast<uint16_t>(1'193'180 / f);
    const uint64_t ticks = RecordTicks(ClassifyDuration(d).units22);
    if (f != 32767) {
      const double exact_ms = static_cast<double>(tick * 2048) * 1000.0 / 1'193'182;
      // Looks for the next note-on and keeps the last pitch bend met on the way. A bend holds
      // until the next one, so its value carries over from tone to tone.
      while (at < events.size() && events[at].bytes[0] != 0x90) {
        if (events[at].bytes[0] == 0xE0) bend = events[at].bytes[1] | (events[at].bytes[2] << 7);
        ++at;
      }
      ASSERT_LT(at, events.size());
      EXPECT_NEAR(events[at].time * 1000.0 / kMidiTicksPerSecond, exact_ms, 1.0);
      // The bend is 14 bits around 8192 and reaches two semitones either way: 12288 raises the
      // note by one.
      const double note = events[at].bytes[1] + (bend - 8192) / 8192.0 * 2;
      const double hz = 440 * std::pow(2, (note - 69) / 12);
      EXPECT_NEAR(1200 * std::log2(hz / (1'193'182.0 / divisor)), 0, 0.5);
      ++at;
    }
    // Advances for the skipped tones as well, or every later note would be expected too early.
    tick += ticks;
  }
}

}  // namespace
}  // namespace lum
