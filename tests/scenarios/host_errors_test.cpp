// Bad input to the machine itself: one clear line on stderr and exit code 2;
// a used-up key script ends with 3, never a hang.
#include <gtest/gtest.h>

#include "support/picture_files.h"
#include "support/test_support.h"

namespace lum {
namespace {

using test::RunLuminota;

// The cases share one folder, since each run is meant to stop at its own bad argument. The whole
// of stderr is compared, so a second line or a changed word fails the case.
TEST(HostErrors, BadOptionsAndScriptsAreOneLineAndExitTwo) {
  test::TempDir dir;
  test::WriteFile(dir / "euro.keys", "13\n\xE2\x82\xAC");
  // The digit takes column 1, which puts the control byte at column 2 of the expected message.
  test::WriteFile(dir / "control.keys", "1\x05");
  // A name that exists but holds no script must give the same message as a missing one.
  std::filesystem::create_directories(dir / "folder.keys");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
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
    EXPECT_EQ(r.exit_code, 2) << c.args.back();
    EXPECT_EQ(r.stderr_text, c.message);
  }
}

// The empty script runs out at the first question, so no picture is needed in the folder.
TEST(HostErrors, AUsedUpScriptWhileTheProgramWaitsEndsWithThree) {
  test::TempDir dir;
  const auto r = RunLuminota({"--headless", "--type", ""}, dir.path());
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.stderr_text.find("key script used up while the program waits for a key"),
            std::string::npos);
}

// Scripts and the batch tool tell an error's report from the program's own
// ends by the exit code alone.
TEST(HostErrors, AnUntrappedErrorsReportEndsWithFourTheProgramsOwnEndsWithZero) {
  struct Case {
    const char* what;
    bool picture;
    const char* keys;
    int exit_code;
    const char* stderr_start;
  };
  // With 13 and no picture, the first k answers the key wait and the second the exit prompt after
  // the report: 4. Take the second k away and the report still reaches stderr, but the prompt
  // finds the script used up: 3. A STOP or an interruption also prints a line, yet ends with 0.
  const Case cases[] = {
      {"no picture", false, "13\nkk", 4, "luminota: File non trovato nel riga 0"},
      {"a mode refused", true, "0\nkk", 4, "luminota: Chiamata di funzione non lecita nel riga 0"},
      {"the report's prompt without its key", false, "13\nk", 3,
       "luminota: File non trovato nel riga 0"},
      {"the walk ended with /", true, "13\nkk0\nA\nS\nL\nR\nR\nS\nkk{wait 1}/xxx", 0,
       "luminota: STOP nel riga 8888"},
      {"an interrupted entry", true, "{Ctrl+C}k", 0, "luminota: *Interruzione*"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps one case's picture, or a file its run saved, from reaching
    // the next.
    test::TempDir dir;
    if (c.picture) {
      test::WriteFile(dir / "luminota.bsv",
                      test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
    }
    const auto r = RunLuminota({"--headless", "--type", c.keys}, dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what << ": " << r.stderr_text;
    // Searching backwards from position 0 can match only there, so this checks the start of stderr
    // and leaves the rest open.
    EXPECT_EQ(r.stderr_text.rfind(c.stderr_start, 0), 0u) << c.what << ": " << r.stderr_text;
  }
}

TEST(HostErrors, HelpListsTheOptions) {
  test::TempDir dir;
  const auto r = RunLuminota({"--help"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  for (const char* option :
       {"--headless", "--keys", "--type", "--wav", "--tone-log", "--midi", "--snapshot-dir",
        "--transcript", "--stdout", "--dir", "--adapter", "--dither"}) {
    EXPECT_NE(r.stdout_text.find(option), std::string::npos) << option;
  }
  // The line break is part of the text looked for, so wrapping the help differently fails this
  // check.
  EXPECT_NE(r.stdout_text.find("4 the program ended with a\nrun-time error's report"),
            std::string::npos)
      << r.stdout_text;
}

}  // namespace
}  // namespace lum
