// One whole headless run of the bundled example with the tour script, held
// by the hashes of every output. A change of structure or speed must leave
// all of them as they are; a change meant to alter an output updates its
// hash here, with the reason in the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
}

}  // namespace
}  // namespace lum
