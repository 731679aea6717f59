// The bundled tour as a listener hears it: a melody of many pitches that
// seldom repeats, long enough to show the idea and short enough to sit
// through, with every live key pressed on the way. The figures come from the
// headless run's tone log.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/machine_time.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

struct Figures {
  int audible_notes = 0;
  int pitches = 0;      // distinct audible frequencies
  double repeats = 0;   // share of consecutive audible notes on one pitch
  double length_s = 0;  // machine time to the end of the last tone
};

// Plays the log's calls as the tone machine does: a tone starts when its call
// returns or when the one before ends, whichever is later; a silence cuts
// what sounds. Rests (frequencies outside 37 .. 32766) count for the length
// only.
Figures FiguresOfToneLog(const std::string& csv) {
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  Figures figures;
  std::set<int> pitches;
  std::vector<int> audible;
  uint64_t busy_until = 0;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    if (cells.size() < 5) continue;
    const uint64_t tick = std::stoull(cells[1]);
    if (cells[4] == "silence") busy_until = std::min(busy_until, tick);
    if (cells[4] != "tone" || cells.size() < 6) continue;
    busy_until = std::max(busy_until, tick) + std::stoull(cells[5]);
    const int frequency = std::stoi(cells[2]);
    if (frequency < 37 || frequency > 32766) continue;
    audible.push_back(frequency);
    pitches.insert(frequency);
  }
  int same = 0;
  for (size_t i = 1; i < audible.size(); ++i) same += audible[i] == audible[i - 1];
  figures.audible_notes = static_cast<int>(audible.size());
  figures.pitches = static_cast<int>(pitches.size());
  figures.repeats = audible.size() > 1 ? double(same) / double(audible.size() - 1) : 1.0;
  figures.length_s = double(busy_until * kClocksPerTick) / double(kInputHz);
  return figures;
}

TEST(TourFigures, AreReadFromTheToneLog) {
  const std::string header = "index,tick,frequency,duration,outcome,ticks,divisor\n";
  struct Case {
    const char* what;
    std::string rows;
    int notes, pitches;
    double repeats, length_s;
  };
  // 583 ticks are 1.0006 s.
  const Case cases[] = {
      {"two pitches, one repeat",
       "0,0,0,0,silence,,\n1,0,440,1,tone,583,2712\n"
       "2,0,440,1,tone,583,2712\n3,583,880,1,tone,583,1356\n",
       3, 2, 0.5, 3 * 583 * 2048.0 / 1193182},
      {"rests lengthen the walk and break no pair",
       "0,0,440,1,tone,583,2712\n1,0,32767,1,tone,583,36\n2,583,440,1,tone,583,2712\n", 2, 1, 1.0,
       3 * 583 * 2048.0 / 1193182},
      {"36 Hz is a rest, 37 Hz a note", "0,0,36,1,tone,583,33144\n1,0,37,1,tone,583,32248\n", 1, 1,
       1.0, 2 * 583 * 2048.0 / 1193182},
      {"a call after a gap starts at its own tick",
       "0,0,440,1,tone,583,2712\n1,1000,494,1,tone,583,2415\n2,1000,523,1,tone,583,2281\n", 3, 3,
       0.0, (1000 + 2 * 583) * 2048.0 / 1193182},
      {"refused and ignored calls play nothing",
       "0,0,440,1,tone,583,2712\n1,0,440,-1,error,,\n2,0,440,0.001,ignored,,\n", 1, 1, 1.0,
       583 * 2048.0 / 1193182},
  };
  for (const auto& c : cases) {
    const Figures f = FiguresOfToneLog(header + c.rows);
    EXPECT_EQ(f.audible_notes, c.notes) << c.what;
    EXPECT_EQ(f.pitches, c.pitches) << c.what;
    EXPECT_DOUBLE_EQ(f.repeats, c.repeats) << c.what;
    EXPECT_NEAR(f.length_s, c.length_s, 1e-9) << c.what;
  }
}

TEST(TourFigures, TheTourIsAMelodyOfAMinuteOrTwo) {
  test::TempDir dir;
  fs::copy_file(fs::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv", dir / "luminota.bsv");
  const auto r = test::RunLuminota(
      {"--headless", "--keys", std::string(LUMINOTA_SOURCE_DIR) + "/examples/tour.keys",
       "--tone-log", (dir / "tones.csv").string()},
      dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const Figures f = FiguresOfToneLog(test::ReadFile(dir / "tones.csv"));
  EXPECT_GE(f.pitches, 15);
  EXPECT_LE(f.repeats, 0.60);
  EXPECT_GE(f.length_s, 45.0);
  EXPECT_LE(f.length_s, 150.0);
  EXPECT_GE(f.audible_notes, 100);
}

// During the walk the tour presses a register key, the three note-length
// keys and the end key.
TEST(TourFigures, TheTourPressesEveryLiveKey) {
  const std::string tour = test::ReadFile(fs::path(LUMINOTA_SOURCE_DIR) / "examples/tour.keys");
  // The walk's keys follow the first wait; the closing's are Enter keys.
  const size_t walk = tour.find("{wait");
  ASSERT_NE(walk, std::string::npos);
  std::string keys;
  for (size_t i = walk; i < tour.size(); ++i) {
    if (tour[i] == '{') {
      i = tour.find('}', i);
      if (i == std::string::npos) break;
      continue;
    }
    keys += tour[i];
  }
  EXPECT_NE(keys.find_first_of("0123456789"), std::string::npos) << keys;
  for (const char key : {'+', '-', '*', '/'}) EXPECT_NE(keys.find(key), std::string::npos) << key;
  EXPECT_EQ(keys.find_last_of("+-*0123456789/"), keys.find('/')) << "the end key comes last";
}

}  // namespace
}  // namespace lum
