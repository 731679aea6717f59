// The window is a module the program loads when it opens one: a program
// without it, or beside a file that is no such module, says so in one line
// and exits 2, however the display stands.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>

#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

// The program alone in a folder of its own, with `module` (if any) beside it
// under the window module's name.
test::RunResult RunCopyBeside(const test::TempDir& dir,
                              const std::function<void(fs::path)>& module) {
  const fs::path program = dir / "luminota";
  fs::copy_file(LUMINOTA_BINARY, program);
  if (module) module(dir / "luminota-window.so");
  return test::RunBinary(program.string(), {"--type", ""}, dir.path());
}

TEST(WindowModule, AProgramWithoutItSaysSoAndExitsTwo) {
  test::TempDir dir;
  const auto r = RunCopyBeside(dir, nullptr);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.stderr_text,
            "luminota: the window is not installed (no luminota-window.so): run with --headless\n");
}

TEST(WindowModule, AFileThatIsNoModuleIsRefusedInOneLine) {
  // A shared library the program has loaded already, but not the window's.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::set_terminate), &info), 0);
  const fs::path other_library = info.dli_fname;
  struct Case {
    const char* name;
    std::function<void(fs::path)> make;
    const char* says;
  };
  const Case cases[] = {
      {"not an object",
       [](const fs::path& p) {
         test::WriteFile(p,
                         "\x7f"
                         "ELF but no more");
       },
       "cannot be loaded ("},
      {"empty", [](const fs::path& p) { test::WriteFile(p, ""); }, "cannot be loaded ("},
      {"another library", [&](const fs::path& p) { fs::create_symlink(other_library, p); },
       "is not one of luminota"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const auto r = RunCopyBeside(dir, c.make);
    EXPECT_EQ(r.exit_code, 2) << c.name;
    const std::string& said = r.stderr_text;
    EXPECT_EQ(said.rfind("luminota: the window module " + (dir / "luminota-window.so").string(), 0),
              0u)
        << c.name << ": " << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
    EXPECT_TRUE(said.ends_with(": run with --headless\n")) << c.name << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
  }
}

}  // namespace
}  // namespace lum
