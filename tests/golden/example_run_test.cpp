// One whole headless run of the bundled example with the tour script, held
// by the hashes of every output, and its transcript, tone log and closing
// screen by reference files a person can read and diff
// (tests/golden/reference). A change of structure or speed must leave all of
// them as they are; a change meant to alter an output updates its hash here
// and, run with LUMINOTA_UPDATE_REFERENCES=1, its reference file, with the
// reason in the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

std::string Fnv1a64(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Every output of the run, by name (snapshots under their own file names).
std::map<std::string, std::string> RunTheTour(const test::TempDir& dir) {
  fs::copy_file(fs::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv", dir / "luminota.bsv");
  const auto out = dir / "out";
  fs::create_directories(out);
  const auto r = test::RunLuminota(
      {"--headless", "--keys", std::string(LUMINOTA_SOURCE_DIR) + "/examples/tour.keys", "--wav",
       (out / "tour.wav").string(), "--midi", (out / "tour.mid").string(), "--tone-log",
       (out / "tones.csv").string(), "--transcript", (out / "transcript.txt").string(),
       "--snapshot-dir", (out / "shots").string()},
      dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  std::map<std::string, std::string> hashes;
  for (const char* name : {"tour.wav", "tour.mid", "tones.csv", "transcript.txt"}) {
    hashes[name] = Fnv1a64(test::ReadFile(out / name));
  }
  hashes["LUMINOTA.TON"] = Fnv1a64(test::ReadFile(dir / "LUMINOTA.TON"));
  for (const auto& e : fs::directory_iterator(out / "shots")) {
    hashes["shots/" + e.path().filename().string()] = Fnv1a64(test::ReadFile(e.path()));
  }
  return hashes;
}

// The outputs kept as reference files: the name in the run, the file's.
struct Reference {
  const char* made;
  const char* kept;
};
constexpr Reference kReferences[] = {
    {"out/transcript.txt", "transcript.txt"},
    {"out/tones.csv", "tones.csv"},
    {"out/shots/0016-end.png", "end.png"},
};

// Where two texts part: the line number and both lines, for the message.
std::string FirstDifference(const std::string& made, const std::string& kept) {
  size_t line = 1, start = 0;
  const size_t common = std::min(made.size(), kept.size());
  for (size_t i = 0; i < common && made[i] == kept[i]; ++i) {
    if (made[i] == '\n') ++line, start = i + 1;
  }
  const auto line_of = [&](const std::string& text) {
    return text.substr(start, text.find('\n', start) - start);
  };
  return "line " + std::to_string(line) + ": made \"" + line_of(made) + "\", kept \"" +
         line_of(kept) + "\"";
}

TEST(ExampleRun, EveryOutputKeepsItsHash) {
  const std::map<std::string, std::string> expected = {
#include "golden/example_run_hashes.inc"
  };
  test::TempDir dir;
  const auto actual = RunTheTour(dir);
  std::string candidate;
  for (const auto& [name, hash] : actual)
    candidate.append("    {\"").append(name).append("\", \"").append(hash).append("\"},\n");
  EXPECT_EQ(actual, expected) << "the hashes of this build, for golden/example_run_hashes.inc:\n"
                              << candidate;
  const fs::path kept_folder = fs::path(LUMINOTA_SOURCE_DIR) / "tests" / "golden" / "reference";
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read before this test starts any thread
  const bool update = std::getenv("LUMINOTA_UPDATE_REFERENCES") != nullptr;
  for (const Reference& r : kReferences) {
    const std::string made = test::ReadFile(dir / r.made);
    if (update) test::WriteFile(kept_folder / r.kept, made);
    const std::string kept = test::ReadFile(kept_folder / r.kept);
    EXPECT_TRUE(made == kept) << r.kept << " differs from the kept reference, at "
                              << FirstDifference(made, kept);
  }
}

}  // namespace
}  // namespace lum
