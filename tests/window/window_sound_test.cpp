// The walk of a mode 13 picture in the window: the sound the audio device
// plays (captured with SDL's file-writing driver) is the headless WAV of the
// same keys, sample for sample, and closing the window mid-walk leaves a
// whole copy file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/picture_files.h"
#include "support/test_support.h"
#include "window/headless_reference.h"
#include "window/x_session.h"

namespace lum {
namespace {

// The keys up to the walk: mode 13, the pauses, the seven answers.
const char kToTheWalk[] = "13{Enter}xx0{Enter}A{Enter}S{Enter}L{Enter}R{Enter}R{Enter}S{Enter}xx";

std::vector<float> FloatSamples(const std::string& bytes) {
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

std::vector<float> WavSamples(const std::filesystem::path& path) {
  const std::string bytes = test::ReadFile(path);
  const size_t data = bytes.find("data");
  if (data == std::string::npos) return {};
  return FloatSamples(bytes.substr(data + 8));
}

// The tick of the first tile's tone: where the walk's sound begins. (The
// silence before it comes a little earlier in the window, where the program
// takes real time to read the first tile; headless it takes none.)
uint64_t FirstToneTick(const std::filesystem::path& tone_log) {
  std::istringstream rows(test::ReadFile(tone_log));
  std::string header, silence, row;
  std::getline(rows, header);
  std::getline(rows, silence);
  std::getline(rows, row);
  const size_t comma = row.find(',');
  return std::stoull(row.substr(comma + 1));
}

// The tone log from the first tile on, without the ticks at which the calls
// returned: in the window a call may find the tone before it still sounding
// or already begun, as the program's real time goes; what is queued, and so
// what is heard, is the same.
std::string TonesOfTheTiles(const std::filesystem::path& tone_log) {
  std::istringstream rows(test::ReadFile(tone_log));
  std::string row, out;
  std::getline(rows, row);  // the header
  std::getline(rows, row);  // the silence before the walk
  while (std::getline(rows, row)) {
    const size_t first = row.find(',');
    const size_t second = row.find(',', first + 1);
    out += row.substr(0, first) + row.substr(second) + "\n";
  }
  return out;
}

class WindowSound : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteMode13Picture(dir_ / "luminota.bsv"); }

  test::Environment WindowEnvironment() const {
    return {{"DISPLAY", x_.display()},
            {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", (dir_ / "played.raw").string()},
            {"ASAN_OPTIONS", "detect_leaks=0"}};
  }

  test::XServer x_;
  test::TempDir dir_;
};

TEST_F(WindowSound, ThePlayedSamplesAreTheHeadlessWav) {
  // After the walk has begun: one second of it, "/" to end, the keys of
  // the closing and the exit prompt.
  const std::string rest = "{wait 1}/xxx";
  {
    test::Child window({LUMINOTA_BINARY, "--scale", "1", "--type", kToTheWalk + rest, "--wav",
                        "window.wav", "--wav-float", "--tone-log", "window.csv"},
                       dir_.path(), WindowEnvironment(), dir_ / "stdout", dir_ / "stderr");
    ASSERT_EQ(window.Wait(test::kPatience), 0) << test::ReadFile(dir_ / "stderr");
  }
  // In the window the walk began when the keys before it had been read in
  // real time; the headless run waits just as long for its last key.
  const uint64_t walk_tick = FirstToneTick(dir_ / "window.csv");
  char wait[64];
  std::snprintf(wait, sizeof wait, "{wait %.9f}",
                static_cast<double>(walk_tick) * 2048.0 / 1193182.0);
  std::string keys = kToTheWalk;
  keys.insert(keys.size() - 1, wait);
  test::TempDir headless;
  test::WriteMode13Picture(headless / "luminota.bsv");
  const auto h = test::RunLuminota(
      {"--headless", "--type", keys + rest, "--wav", "h.wav", "--wav-float", "--tone-log", "h.csv"},
      headless.path());
  ASSERT_EQ(h.exit_code, 0) << h.stderr_text;
  EXPECT_EQ(TonesOfTheTiles(dir_ / "window.csv"), TonesOfTheTiles(headless / "h.csv"));

  const auto expected = WavSamples(headless / "h.wav");
  const auto recorded = WavSamples(dir_ / "window.wav");
  const auto played = FloatSamples(test::ReadFile(dir_ / "played.raw"));
  ASSERT_GT(expected.size(), 48000u);
  // Headless the sound is cut where that run ended: compare up to a little
  // before, where the cut's band-limited edge begins.
  const size_t compared = expected.size() - 64;
  ASSERT_GE(recorded.size(), compared);
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + compared, recorded.begin()));
  // The device file starts with the blocks it played before the sound was
  // started (silence), a whole number of blocks.
  size_t lead = 0;
  while (lead < played.size() && played[lead] == 0.0f) ++lead;
  size_t first_sound = 0;
  while (first_sound < expected.size() && expected[first_sound] == 0.0f) ++first_sound;
  ASSERT_GE(lead, first_sound);
  lead -= first_sound;
  ASSERT_GE(played.size(), lead + compared);
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + compared, played.begin() + lead))
      << "device lead of " << lead << " samples";
}

TEST_F(WindowSound, AWholeWalkOfAQuickPicturePlaysWithoutRunningDry) {
  // Colour 1 everywhere, silence 0: every tile has a pitch and one colour
  // change. Seven "-" shorten the notes to a tick or two and the rests
  // between tile rows to 1.25 units, so the whole walk takes a few seconds,
  // and the program must queue a note every few milliseconds.
  test::WriteFile(dir_ / "luminota.bsv", test::MakeInputPicture(13, [](int, int) { return 1; }));
  const std::string keys = std::string(kToTheWalk) + "-------{wait 8}abcd";
  test::Child window({LUMINOTA_BINARY, "--scale", "1", "--type", keys, "--tone-log", "window.csv"},
                     dir_.path(), WindowEnvironment(), dir_ / "stdout", dir_ / "stderr");
  ASSERT_EQ(window.Wait(test::kPatience), 0) << test::ReadFile(dir_ / "stderr");
  EXPECT_EQ(test::ReadFile(dir_ / "stderr").find("ran dry"), std::string::npos)
      << test::ReadFile(dir_ / "stderr");
  const std::string log = test::ReadFile(dir_ / "window.csv");
  // The header, the silence, 1,600 limited tiles and 40 rests: the walk went
  // to its end.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1 + 1 + 1600 + 40);
  const auto played = FloatSamples(test::ReadFile(dir_ / "played.raw"));
  EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](float v) { return v != 0.0f; }));
  // The repainted copy was saved after the walk: colour 1's partner is 0.
  const std::string copy = test::ReadFile(dir_ / "LUMINOTA.TON");
  ASSERT_EQ(copy.size(), 64'011u);
  EXPECT_EQ(copy[7 + 4 + 100], '\0');
}

TEST_F(WindowSound, ClosingTheWindowMidWalkLeavesAWholeCopy) {
  test::Child window(
      {LUMINOTA_BINARY, "--scale", "1", "--type", kToTheWalk, "--tone-log", "window.csv"},
      dir_.path(), WindowEnvironment(), dir_ / "stdout", dir_ / "stderr");
  const std::string id = x_.FindWindow("LUMINOTA", test::kPatience);
  // A few notes into the walk.
  ASSERT_TRUE(
      test::Eventually([&] { return test::LinesIn(dir_ / "window.csv") > 5; }, test::kPatience));
  x_.CloseWindow(id);
  EXPECT_EQ(window.Wait(test::kPatience), 0);

  // The copy saved before the walk: the picture as loaded, whole.
  const std::string copy = test::ReadFile(dir_ / "LUMINOTA.TON");
  ASSERT_EQ(copy.size(), 64'011u);
  test::TempDir headless;
  test::WriteMode13Picture(headless / "luminota.bsv");
  ASSERT_EQ(
      test::RunLuminota({"--headless", "--type", std::string(kToTheWalk) + "/xxx"}, headless.path())
          .exit_code,
      0);
  EXPECT_EQ(copy.substr(7), test::ReadFile(headless / "LUMINOTA.TON").substr(7));
  // Nothing half-written beside it.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LUMINOTA.TON", "luminota.bsv", "played.raw", "stderr",
                                             "stdout", "window.csv"}));
}

}  // namespace
}  // namespace lum
