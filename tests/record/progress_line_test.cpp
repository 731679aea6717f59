// The progress line: its text, and that it shows on a terminal alone.
#include "app/progress_line.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

TEST(ProgressLine, SaysTheMachineTimeTheSpeedAndTheFiles) {
  struct Case {
    uint64_t tick;
    double wall_s;
    const char* outputs;
    const char* line;
  };
  // 5826 ticks are 10.0 s, so 0.5 s of wall time gives 20x, and nine times as many ticks in 9 s
  // give 90 / 9 = 10x. After only 0.01 s of wall time no speed is expected.
  const Case cases[] = {
      {0, 0, "", "0:00.0 machine time"},
      {583, 0.01, "a.wav", "0:01.0 machine time, writing a.wav"},
      {5826, 0.5, "a.wav, b.mp4", "0:10.0 machine time, 20x real time, writing a.wav, b.mp4"},
      {uint64_t{5826} * 9, 9, "", "1:30.0 machine time, 10x real time"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressLine::Text(c.tick, c.wall_s, c.outputs), c.line);
  }
}

// What a test reads off the terminal: the machine time of the last line
// drawn over the ones before it.
TEST(ProgressLine, TheMachineTimeShownIsReadBackFromTheLastLine) {
  // The carriage return goes back to the line's start and the escape erases to its end, so a
  // shorter line leaves no tail of a longer one.
  const auto drawn = [](uint64_t tick) {
    return "\r" + ProgressLine::Text(tick, 1, "cut.mkv") + "\033[K";
  };
  struct Case {
    const char* what;
    std::string terminal;
    std::optional<double> seconds;
  };
  // 256 ticks are about 0.44 s, shown as 0.4. Clearing the line does not take back what was read:
  // the last time drawn before the report still counts.
  const Case cases[] = {
      {"nothing yet", "", std::nullopt},
      {"another line", "luminota: STOP\n", std::nullopt},
      {"the first line", drawn(256), 0.4},
      {"the last of three", drawn(256) + drawn(5826) + drawn(uint64_t{5826} * 9), 90.0},
      {"an hour", drawn(2'097'393), 3600.0},
      {"cleared, then a report", drawn(5826) + "\r\033[Kluminota: STOP\n", 10.0},
      {"no time before the words", "\rabc machine time", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto seconds = test::MachineSecondsShown(c.terminal);
    // Stops at a mismatch, so the expected value is there when it is dereferenced below.
    ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.what;
    if (seconds) {
      // Half of the tenth of a second that the line shows.
      EXPECT_NEAR(*seconds, *c.seconds, 0.05) << c.what;
    }
  }
}

// The tour with stderr on a terminal; what the terminal got.
std::string TourOnATerminal(const test::TempDir& dir, bool quiet) {
  fs::copy_file(fs::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv", dir / "luminota.bsv",
                fs::copy_options::overwrite_existing);
  // Starts as a failure, so a code that is never set cannot pass for success.
  int code = -1;
  // Without `--quiet` the last argument just repeats `--headless`, which keeps the list the same
  // length in both cases.
  std::string seen = test::RunOnATerminal({LUMINOTA_BINARY, "--headless", "--keys",
                                           std::string(LUMINOTA_SOURCE_DIR) + "/examples/tour.keys",
                                           "--wav", "tour.wav", quiet ? "--quiet" : "--headless"},
                                          dir.path(), code);
  EXPECT_EQ(code, 0) << seen;
  return seen;
}

TEST(ProgressLine, ShowsOnATerminalAndIsClearedBeforeTheReport) {
  test::TempDir dir;
  const std::string seen = TourOnATerminal(dir, /*quiet=*/false);
  EXPECT_NE(seen.find("machine time"), std::string::npos) << seen;
  EXPECT_NE(seen.find("writing tour.wav"), std::string::npos) << seen;
  // The clearing sequence must come directly before the report, or the report would be written
  // onto the progress line.
  EXPECT_NE(seen.find("\r\033[Kluminota: STOP"), std::string::npos) << seen;
}

// Each condition is tested alone: first quiet on a terminal, where the report must still appear,
// then without `--quiet` but with stderr captured. The second run finds the picture that the first
// one copied into the folder.
TEST(ProgressLine, QuietOrNotOnATerminalItIsNotShown) {
  test::TempDir dir;
  const std::string seen = TourOnATerminal(dir, /*quiet=*/true);
  EXPECT_NE(seen.find("luminota: STOP"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("machine time"), std::string::npos) << seen;
  const auto r = test::RunLuminota(
      {"--headless", "--keys", std::string(LUMINOTA_SOURCE_DIR) + "/examples/tour.keys", "--wav",
       (dir / "again.wav").string()},
      dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.stderr_text.find("machine time"), std::string::npos) << r.stderr_text;
}

}  // namespace
}  // namespace lum
