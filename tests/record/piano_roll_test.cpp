// The piano roll read back: every sounding tone of the tone log is one bar
// in its lane, from its start to its end, and nothing else is drawn there.
#include "app/record/piano_roll.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <map>
#include <sstream>

#include "host/machine_time.h"
#include "support/audio/wav_reader.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

// Pixels lie row by row, three bytes each, with no padding. `At` checks no bounds, so callers
// compare the image's size first. A width of 0 marks a picture that could not be read.
struct RgbImage {
  int width_px = 0, height_px = 0;
  std::vector<uint8_t> rgb;
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width_px + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

RgbImage ReadRgbPng(const fs::path& path) {
  png_image image{};
  // libpng refuses the image unless the version is set before the first call.
  image.version = PNG_IMAGE_VERSION;
  RgbImage out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // The format must be chosen between the two read calls, since PNG_IMAGE_SIZE counts its
  // channels. With RGB and a row stride of 0 the rows are packed tightly, which the index in `At`
  // relies on.
  image.format = PNG_FORMAT_RGB;
  out.width_px = static_cast<int>(image.width);
  out.height_px = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  // A failed decode may leave part of the pixels behind, so the width is zeroed and the test's
  // size check stops there.
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) out.width_px = 0;
  return out;
}

// The tones as the tone machine plays the log's calls: a tone starts the
// tick after its call when the speaker is idle, else when the one before
// ends; a silence cuts the sounding one and drops the queued ones.
std::vector<MelodyNote> NotesOfToneLog(const std::string& csv, uint64_t end_tick) {
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  std::vector<MelodyNote> notes;
  uint64_t busy_until = 0;
  for (; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
    const uint64_t tick = std::stoull(f[1]);
    if (f[4] == "silence") {
      // Tones that have not begun by this tick go entirely; the next line cuts those that have. A
      // tone called at tick 100 on an idle speaker starts at 101, so a silence at 101 still drops
      // it.
      std::erase_if(notes, [&](const MelodyNote& n) { return n.start_tick >= tick; });
      for (auto& n : notes) n.end_tick = std::min(n.end_tick, tick);
      busy_until = tick;
    } else if (f[4] == "tone") {
      MelodyNote n;
      // With the speaker idle, a tone called at 100 for 10 ticks runs from 101 to 111. A call at
      // 105 then queues and starts at 111, while one at 111 finds the speaker idle and starts at
      // 112.
      n.start_tick = tick >= busy_until ? tick + 1 : busy_until;
      n.end_tick = n.start_tick + std::stoull(f[5]);
      n.frequency_hz = static_cast<double>(kInputHz) / static_cast<double>(std::stoul(f[6]));
      n.rest = std::stoi(f[2]) == 32767;
      busy_until = n.end_tick;
      notes.push_back(n);
    }
  }
  // Tones still queued when the run stops end up with their end at or before their start, and the
  // next line removes them.
  for (auto& n : notes) n.end_tick = std::min(n.end_tick, end_tick);
  std::erase_if(notes, [](const MelodyNote& n) { return n.end_tick <= n.start_tick; });
  return notes;
}

struct Span {
  int from_px, to_px;  // [from, to)
};

// The bars as they are drawn in each (row, lane), touching ones as one.
std::map<std::pair<int, int>, std::vector<Span>> ExpectedBars(
    const PianoRollLayout& l, const std::vector<MelodyNote>& notes) {
  std::map<std::pair<int, int>, std::vector<Span>> bars;
  for (const auto& n : notes) {
    // These take up time in the queue but draw no bar.
    if (n.rest || Melody::Inaudible(n)) continue;
    const int lane = static_cast<int>(std::lround(MidiNoteOf(n.frequency_hz)));
    const double from = SecondsOfTick(n.start_tick), to = SecondsOfTick(n.end_tick);
    // A tone that crosses a row's end is drawn in pieces: with rows of 10 s, one from 8 s to 13 s
    // gives 8 to 10 in row 0 and 10 to 13 in row 1. A tone that ends exactly on the boundary
    // leaves an empty piece, skipped below.
    for (int row = l.RowOf(from); row <= l.RowOf(to) && row < l.rows; ++row) {
      const double a = std::max(from, row * l.row_seconds);
      const double b = std::min(to, (row + 1) * l.row_seconds);
      if (b <= a) continue;
      const auto [x0, x1] = BarPixels(l, row, a, b);
      auto& spans = bars[{row, lane}];
      // Comparing with the last span alone is enough because the notes come in order of start.
      // Spans [10, 15) and [15, 20) become [10, 20), as the picture shows no border between them.
      if (!spans.empty() && x0 <= spans.back().to_px) {
        spans.back().to_px = std::max(spans.back().to_px, x1);
      } else {
        spans.push_back({x0, x1});
      }
    }
  }
  return bars;
}

bool Background(Rgb c) {
  // White, the lanes' two greys and the time grid's.
  for (const int level : {255, 251, 237, 219}) {
    if (std::abs(c.r - level) <= 2 && std::abs(c.g - level) <= 2 && std::abs(c.b - level) <= 2) {
      return true;
    }
  }
  return false;
}

// Collects the runs of pixels along line `y` that are not background, half-open like the expected
// spans, so both lists compare one to one.
std::vector<Span> FoundBars(const RgbImage& image, int y) {
  std::vector<Span> spans;
  for (int x = PianoRollLayout::kRollLeft_px; x < PianoRollLayout::kRollRight_px; ++x) {
    if (Background(image.At(x, y))) continue;
    if (!spans.empty() && spans.back().to_px == x) {
      ++spans.back().to_px;
    } else {
      spans.push_back({x, x + 1});
    }
  }
  return spans;
}

// Rebuilds the notes from the tone log, lays them out and compares each lane of each row with the
// pixels of the PNG from the same run.
TEST(PianoRoll, EverySoundingToneIsOneBarInItsPlace) {
  test::TempDir dir;
  fs::copy_file(fs::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv", dir / "luminota.bsv");
  const auto r = test::RunLuminota(
      {"--headless", "--keys", std::string(LUMINOTA_SOURCE_DIR) + "/examples/tour.keys",
       "--piano-roll", (dir / "roll.png").string(), "--tone-log", (dir / "tones.csv").string(),
       "--wav", (dir / "tour.wav").string()},
      dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  // The run ends at the WAV's last sample.
  const WavData wav = ReadWav((dir / "tour.wav").string());
  const uint64_t end_tick = TickAtFrame(wav.samples.size(), wav.sample_rate);
  Melody melody;
  melody.notes = NotesOfToneLog(test::ReadFile(dir / "tones.csv"), end_tick);
  melody.end_tick = end_tick;
  // A nearly empty log would let the comparison below pass with little to check.
  ASSERT_GT(melody.notes.size(), 50u);
  const PianoRollLayout layout(melody);
  const RgbImage image = ReadRgbPng(dir / "roll.png");
  ASSERT_EQ(image.width_px, PianoRollLayout::kWidth_px);
  ASSERT_EQ(image.height_px, layout.height_px());
  const auto expected = ExpectedBars(layout, melody.notes);
  size_t bars = 0;
  for (int row = 0; row < layout.rows; ++row) {
    for (int lane = layout.lowest_note; lane <= layout.highest_note; ++lane) {
      // The middle line of the lane is sampled, away from its edges.
      const int y = layout.LaneTop(row, lane) + layout.lane_px / 2;
      const auto found = FoundBars(image, y);
      const auto it = expected.find({row, lane});
      // A lane with no expected bar wants an empty list, so a stray mark there fails too.
      const std::vector<Span> want = it == expected.end() ? std::vector<Span>{} : it->second;
      ASSERT_EQ(found.size(), want.size()) << "row " << row << ", note " << lane;
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(found[i].from_px, want[i].from_px, 1) << "row " << row << ", note " << lane;
        EXPECT_NEAR(found[i].to_px, want[i].to_px, 1) << "row " << row << ", note " << lane;
      }
      bars += want.size();
    }
  }
  EXPECT_GT(bars, 20u);
}

// The folder `no` does not exist, so the PNG cannot be created. The message has to name the file.
TEST(PianoRoll, AFileThatCannotBeWrittenIsRefusedBeforeTheStart) {
  test::TempDir dir;
  const auto r = test::RunLuminota(
      {"--headless", "--type", "13", "--piano-roll", (dir / "no" / "roll.png").string()},
      dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.stderr_text.find("roll.png"), std::string::npos) << r.stderr_text;
}

}  // namespace
}  // namespace lum
