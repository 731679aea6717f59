// Bad input to the machine itself: one clear line on stderr and exit code 2;
// a used-up key script ends with 3, never a hang.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace lum {
namespace {

using test::RunLuminota;

TEST(HostErrors, BadOptionsAndScriptsAreOneLineAndExitTwo) {
  test::TempDir dir;
  test::WriteFile(dir / "euro.keys", "13\n\xE2\x82\xAC");
  // The digit takes column 1, so the control character after it has to be reported at column 2.
  test::WriteFile(dir / "control.keys", "1\x05");
  // A folder exists under the name it is given but holds no script text, so it must give the same
  // message as a missing file.
  std::filesystem::create_directories(dir / "folder.keys");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each message is the whole of stderr, newline included. Script names are relative, and the
  // messages must repeat them as given, without the temporary directory.
  const Case cases[] = {
      {{"--headless", "--frobnicate"}, "luminota: unknown option '--frobnicate' (see --help)\n"},
      {{"--headless", "--filter", "blur"},
       "luminota: --filter takes nearest or sharp, not 'blur'\n"},
      {{"--headless", "--keys", "missing.keys"},
       "luminota: cannot read the key script missing.keys\n"},
      {{"--headless", "--keys", "euro.keys"},
       "luminota: key script euro.keys, line 2, column 1: character U+20AC (\xE2\x82\xAC) is not "
       "in "
       "code page 437\n"},
      {{"--headless", "--keys", "folder.keys"},
       "luminota: cannot read the key script folder.keys\n"},
      {{"--headless", "--keys", "control.keys"},
       "luminota: key script control.keys, line 1, column 2: control character U+0005 cannot be "
       "typed as it stands (write it as {Ctrl+...})\n"},
      {{"--headless", "--type", "{Nope}"},
       "luminota: --type, line 1, column 1: unknown key {Nope}\n"},
      {{"--headless", "--scale", "0"},
       "luminota: --scale takes a whole number from 1 to 16, not '0'\n"},
      {{"--headless", "--keys"}, "luminota: --keys needs a value\n"},
      {{"--headless", "--adapter", "cga"},
       "luminota: --adapter takes vga, ega or ega64, not 'cga'\n"},
      {{"--headless", "--dither", "rpdf"}, "luminota: --dither takes tpdf or none, not 'rpdf'\n"},
  };
  for (const auto& c : cases) {
    const auto r = RunLuminota(c.args, dir.path());
    // The last argument labels a failure, as it is the offending value or option in each case.
    EXPECT_EQ(r.exit_code, 2) << c.args.back();
    // Compared for equality rather than searched, so a second line or a stray warning also fails
    // the case.
    EXPECT_EQ(r.stderr_text, c.message);
  }
}

TEST(HostErrors, AUsedUpScriptWhileTheProgramWaitsEndsWithThree) {
  test::TempDir dir;
  const auto r = RunLuminota({"--headless", "--type", ""}, dir.path());
  // 3 keeps a script that ran out apart from a rejected option or script, which gives 2.
  EXPECT_EQ(r.exit_code, 3);
  // Only this phrase is required; the text around it may change without breaking the test.
  EXPECT_NE(r.stderr_text.find("key script used up while the program waits for a key"),
            std::string::npos);
}

TEST(HostErrors, HelpListsTheOptions) {
  test::TempDir dir;
  const auto r = RunLuminota({"--help"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  // Each name only has to occur somewhere in the help on stdout; order and wording are left open.
  for (const char* option :
       {"--headless", "--keys", "--type", "--wav", "--tone-log", "--midi", "--snapshot-dir",
        "--transcript", "--stdout", "--dir", "--adapter", "--dither"}) {
    EXPECT_NE(r.stdout_text.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace lum
