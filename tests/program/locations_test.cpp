// The locations table against the program: every step that can fail before
// the trap is armed is driven into its failure, and its report must name the
// step's own location; and in the program's code every name of the table is
// the location of exactly one statement, never computed from another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "drive/file_io.h"
#include "program/run_machine.h"
#include "support/headless_machine.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// The answers of the settings dialogue as typed: the silence colour, then
// the six letters in the order asked.
std::string Settings(const std::string& silence, const std::string& letters) {
  std::string keys = silence + "{Enter}";
  for (const char c : letters) keys += std::string(1, c) + "{Enter}";
  return keys;
}

// Mode 13 up to the walk: the mode, the waits of steps 7 and 11, the
// settings, the waits of steps 16 and 18.
std::string UpToTheWalk(const std::string& silence, const std::string& letters) {
  return "13{Enter}xx" + Settings(silence, letters) + "xx";
}

void PictureOf(const fs::path& dir, int colour) {
  WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [=](int, int) { return colour; }));
}

// What a run of the program may need beyond its folder and its keys.
enum class Seam {
  kNone,          // the built program on its own
  kFullDisk,      // every write of a save finds the disk full
  kCopyReplaced,  // at every key wait the copy on disk is replaced by `copy`
};

struct FailingStep {
  const char* name;
  std::string keys;
  std::function<void(const fs::path&)> prepare;
  std::string report;  // the report line that the run must write, and no other
  Seam seam = Seam::kNone;
  std::string copy = {};  // for kCopyReplaced
};

void PrintTo(const FailingStep& step, std::ostream* os) {
  *os << step.name;
}

ssize_t DiskFull(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

// The transcript of a run of the built program.
std::string RunAlone(const FailingStep& step, const test::TempDir& dir) {
  const auto transcript = dir / "transcript.txt";
  const test::RunResult r = test::RunLuminota({"--headless", "--dir", dir.path().string(), "--type",
                                               step.keys, "--transcript", transcript.string()},
                                              dir.path());
  // The stop is the program's own end; every other report is an error's.
  EXPECT_EQ(r.exit_code, step.report.rfind("STOP", 0) == 0 ? 0 : 4) << r.stderr_text;
  return ReadFile(transcript);
}

// The transcript of a run of the headless machine in this process, for the
// failures that only a seam can bring about.
std::string RunWithSeam(const FailingStep& step, const test::TempDir& dir) {
  struct KeptFileCalls {
    FileCalls saved = CurrentFileCalls();
    ~KeptFileCalls() { CurrentFileCalls() = saved; }
  } kept;
  test::HeadlessMachine machine(step.keys, {.drive = dir.path()});
  if (step.seam == Seam::kCopyReplaced) {
    machine.host().OnKeyWait([&] {
      if (fs::exists(dir / "LUMINOTA.TON")) WriteFile(dir / "LUMINOTA.TON", step.copy);
    });
  }
  if (step.seam == Seam::kFullDisk) CurrentFileCalls().write = &DiskFull;
  EXPECT_EQ(machine.Run(), kErrorReportExit);
  return machine.Transcript();
}

std::vector<std::string> ReportLines(const std::string& transcript) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < transcript.size()) {
    const size_t end = std::min(transcript.find('\n', start), transcript.size());
    const std::string line = transcript.substr(start, end - start);
    if (line.find(" del modulo LUMINOTA all'indirizzo ") != std::string::npos)
      lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

class FailingSteps : public ::testing::TestWithParam<FailingStep> {};

TEST_P(FailingSteps, ReportTheirOwnLocation) {
  const FailingStep& step = GetParam();
  test::TempDir dir;
  if (step.prepare) step.prepare(dir.path());
  const std::string transcript =
      step.seam == Seam::kNone ? RunAlone(step, dir) : RunWithSeam(step, dir);
  EXPECT_EQ(ReportLines(transcript), std::vector<std::string>{step.report}) << transcript;
}

std::string Report(const std::string& text, int label, const char* location) {
  return text + " nel riga " + std::to_string(label) +
         " del modulo LUMINOTA all'indirizzo 1B4C:" + location;
}

const std::string kRefused = "Chiamata di funzione non lecita";
const std::string kOverflow = "Overflow";
const std::string kShort = "Errata modalit\xC3\xA0 di accesso al file";

// A copy whose block is one pixel wider than the screen: it loads into the
// picture array, but no paste can place it.
std::string TooWideACopy() {
  return test::MakeMemoryImage(0x2000, 0,
                               test::MakeBlockImage(13, 321, 1, [](int, int) { return 1; }));
}

INSTANTIATE_TEST_SUITE_P(
    Program, FailingSteps,
    ::testing::Values(
        // Step 8: a mode the display does not offer.
        FailingStep{"ModeNotOffered", "-1{Enter}xx", nullptr, Report(kRefused, 0, "00A0")},
        // Step 9: the picture missing, or shorter than its header says.
        FailingStep{"PictureMissing", "13{Enter}xx", nullptr,
                    Report("File non trovato", 0, "00B0")},
        FailingStep{"PictureShort", "13{Enter}xx",
                    [](const fs::path& dir) {
                      WriteFile(dir / "luminota.bsv",
                                test::MakeMemoryImage(0xA000, 0, 64000, "only a few bytes"));
                    },
                    Report(kShort, 0, "00B0")},
        // Step 10: the text screen has no blocks.
        FailingStep{"CaptureOnTheTextScreen", "0{Enter}xx",
                    [](const fs::path& dir) {
                      WriteFile(dir / "luminota.bsv",
                                test::MakeMemoryImage(0xB800, 0, std::string(4000, 'A')));
                    },
                    Report(kRefused, 0, "00C0")},
        // Step 12: the save of the copy, on a full disk or over a locked copy.
        FailingStep{"SaveOnAFullDisk", "13{Enter}xxx",
                    [](const fs::path& dir) { PictureOf(dir, 0); },
                    Report("Disco pieno", 0, "00F0"), Seam::kFullDisk},
        // Step 17: the copy read back, cut short since it was saved, or
        // holding a block that cannot be pasted.
        FailingStep{"ReloadOfACopyCutShort", "13{Enter}xx" + Settings("0", "ASARRS") + "xx",
                    [](const fs::path& dir) { PictureOf(dir, 0); }, Report(kShort, 0, "0188"),
                    Seam::kCopyReplaced, test::MakeMemoryImage(0x2000, 0, 64004, "cut")},
        FailingStep{"PasteOfABlockTooWide", "13{Enter}xx" + Settings("0", "ASARRS") + "xx",
                    [](const fs::path& dir) { PictureOf(dir, 0); }, Report(kRefused, 0, "0194"),
                    Seam::kCopyReplaced, TooWideACopy()},
        // Step 19, the first tile, before the trap is armed: a length beyond
        // single precision, a pitch sum beyond it, the root of a negative
        // spread, a frequency beyond it.
        FailingStep{"LengthOverflow", UpToTheWalk("1E30", "ASARRG") + "x",
                    [](const fs::path& dir) { PictureOf(dir, 0); }, Report(kOverflow, 0, "0240")},
        FailingStep{"PitchOverflow", UpToTheWalk("2E38", "ASARLS") + "x",
                    [](const fs::path& dir) { PictureOf(dir, 0); }, Report(kOverflow, 0, "0250")},
        FailingStep{"NegativeSpread", UpToTheWalk("0.5", "ASARRG") + "x",
                    [](const fs::path& dir) { PictureOf(dir, 0); }, Report(kRefused, 0, "0270")},
        FailingStep{"FrequencyOverflow", UpToTheWalk("0", "ASARLS") + "x",
                    [](const fs::path& dir) { PictureOf(dir, 200); }, Report(kOverflow, 0, "0288")},
        // The end key in the first tile: the closing sequence's stop.
        FailingStep{"StopAfterTheEndKey", UpToTheWalk("0", "ASARRS") + "/xxx",
                    [](const fs::path& dir) { PictureOf(dir, 0); }, Report("STOP", 8888, "0530")}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program holding the copy's lock makes the save of step 12 fail.
TEST(FailingSteps, SaveOverALockedCopyReportsTheSave) {
  test::TempDir dir;
  PictureOf(dir.path(), 0);
  WriteFile(dir / "LUMINOTA.TON", "held");
  const int fd = ::open((dir / "LUMINOTA.TON").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const FailingStep step{"SaveOverALockedCopy", "13{Enter}xxx", nullptr, ""};
  const std::string transcript = RunAlone(step, dir);
  ::close(fd);
  EXPECT_EQ(ReportLines(transcript), std::vector<std::string>{Report("Permesso negato", 0, "00F0")})
      << transcript;
}

// The table's names and offsets, as src/program/locations.h declares them.
std::map<std::string, std::string> TableOfLocations() {
  const std::string table = ReadFile(fs::path(LUMINOTA_SOURCE_DIR) / "src/program/locations.h");
  const std::regex entry(R"(inline constexpr uint16_t (k\w+) = 0x([0-9A-F]{4});)");
  std::map<std::string, std::string> names;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), entry);
       it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(names.emplace((*it)[1], (*it)[2]).second) << (*it)[1] << " declared twice";
  }
  return names;
}

TEST(LocationsTable, NamesEveryOffsetOnce) {
  const auto names = TableOfLocations();
  ASSERT_GT(names.size(), 50u);  // the table was read
  std::map<std::string, std::string> by_offset;
  for (const auto& [name, offset] : names) {
    const auto [it, fresh] = by_offset.emplace(offset, name);
    EXPECT_TRUE(fresh) << name << " and " << it->second << " share " << offset;
  }
}

TEST(LocationsTable, EveryNameIsTheLocationOfOneStatementAndNoneIsComputed) {
  std::map<std::string, int> uses;
  for (const auto& [name, offset] : TableOfLocations()) uses[name] = 0;
  const std::regex use(R"(at::(k\w+))");
  const std::regex arithmetic(R"((\bat(_\w+)?|at::k\w+)\s*[-+]\s*\w)");
  for (const auto& file : fs::directory_iterator(fs::path(LUMINOTA_SOURCE_DIR) / "src/program")) {
    if (file.path().filename() == "locations.h") continue;
    const std::string code = ReadFile(file.path());
    for (auto it = std::sregex_iterator(code.begin(), code.end(), use);
         it != std::sregex_iterator(); ++it) {
      const auto found = uses.find((*it)[1]);
      EXPECT_NE(found, uses.end()) << (*it)[1] << " in " << file.path().filename();
      if (found != uses.end()) ++found->second;
    }
    std::smatch computed;
    EXPECT_FALSE(std::regex_search(code, computed, arithmetic))
        << file.path().filename() << ": " << computed.str();
  }
  for (const auto& [name, count] : uses) EXPECT_EQ(count, 1) << name;
}

}  // namespace
}  // namespace lum
