// An output that a run gives up takes back only what is still its own: a
// whole file that another run has put under the same name meanwhile stays.
#include "host/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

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

TEST(OutputFile, AGivenUpNewFileIsRemovedWhileItIsStillItsOwn) {
  for (const Ending& e : kEndings) {
    TempDir dir;
    RunFailure failure;
    auto out = std::make_unique<OutputFile>((dir / "new.csv").string(), &failure);
    out->Write("mine", 4);
    out->Flush();
    ASSERT_EQ(ReadFile(dir / "new.csv"), "mine") << e.what;
    e.end(out, failure);
    EXPECT_FALSE(fs::exists(dir / "new.csv")) << e.what;
  }
}

TEST(OutputFile, AGivenUpNewFileLeavesAnotherRunsWholeFileUnderItsName) {
  for (const Ending& e : kEndings) {
    TempDir dir;
    RunFailure failure;
    auto out = std::make_unique<OutputFile>((dir / "new.csv").string(), &failure);
    out->Write("mine", 4);
    out->Flush();
    // Another run finishes its file under the same name.
    WriteFile(dir / "other", "theirs");
    fs::rename(dir / "other", dir / "new.csv");
    e.end(out, failure);
    EXPECT_EQ(ReadFile(dir / "new.csv"), "theirs") << e.what;
  }
}

TEST(OutputFile, AGivenUpNewFileIsTakenBackFromTheFolderItWasMadeIn) {
  for (const Ending& e : kEndings) {
    TempDir dir;
    fs::create_directories(dir / "run");
    RunFailure failure;
    auto out = std::make_unique<OutputFile>((dir / "run" / "new.csv").string(), &failure);
    out->Write("mine", 4);
    out->Flush();
    // The folder moves away and another takes its name, with a file of the
    // same name in it.
    fs::rename(dir / "run", dir / "moved");
    fs::create_directories(dir / "run");
    WriteFile(dir / "run" / "new.csv", "theirs");
    e.end(out, failure);
    EXPECT_EQ(ReadFile(dir / "run" / "new.csv"), "theirs") << e.what;
    EXPECT_FALSE(fs::exists(dir / "moved" / "new.csv")) << e.what;
  }
}

}  // namespace
}  // namespace lum
