// An output that a run gives up takes back only what is still its own: a
// whole file that another run has put under the same name meanwhile stays.
#include "output/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct Ending {
  const char* what;
  std::function<void(std::unique_ptr<OutputFile>&, RunFailure&)> end;
};
const Ending kEndings[] = {
    {"abandoned", [](auto& out, RunFailure&) { out->Abandon(); }},
    {"dropped unfinished", [](auto& out, RunFailure&) { out.reset(); }},
    {"finished after another output failed",
     [](auto& out, RunFailure& failure) {
       failure.Report("other.wav: No space left on device");
       out->Finish();
     }},
};

// What happens to the name between the writing and the end, and what the
// folder holds after the end: a name and its bytes ("": no such file).
struct Meanwhile {
  const char* what;
  std::function<void(const fs::path& dir)> happen;
  std::vector<std::pair<std::string, std::string>> after;
};
const Meanwhile kMeanwhile[] = {
    {"nothing", nullptr, {{"run/new.csv", ""}}},
    {"another run finishes its file under the name",
     [](const fs::path& dir) {
       WriteFile(dir / "other", "theirs");
       fs::rename(dir / "other", dir / "run" / "new.csv");
     },
     {{"run/new.csv", "theirs"}}},
    {"the folder moves away, another with the same file takes its name",
     [](const fs::path& dir) {
       fs::rename(dir / "run", dir / "moved");
       fs::create_directories(dir / "run");
       WriteFile(dir / "run" / "new.csv", "theirs");
     },
     {{"run/new.csv", "theirs"}, {"moved/new.csv", ""}}},
};

TEST(OutputFile, AGivenUpNewFileIsRemovedOnlyWhileItIsStillItsOwn) {
  for (const Meanwhile& m : kMeanwhile) {
    for (const Ending& e : kEndings) {
      TempDir dir;
      fs::create_directories(dir / "run");
      RunFailure failure;
      auto out = std::make_unique<OutputFile>((dir / "run" / "new.csv").string(), &failure);
      out->Write("mine", 4);
      out->Flush();
      ASSERT_EQ(ReadFile(dir / "run" / "new.csv"), "mine") << e.what;
      if (m.happen) m.happen(dir.path());
      e.end(out, failure);
      for (const auto& [name, bytes] : m.after) {
        if (bytes.empty()) {
          EXPECT_FALSE(fs::exists(dir / name)) << m.what << ", " << e.what << ": " << name;
        } else {
          EXPECT_EQ(ReadFile(dir / name), bytes) << m.what << ", " << e.what << ": " << name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lum
