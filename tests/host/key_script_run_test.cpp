// Key scripts through the headless program: the cap on their waits, checked
// before anything runs, and a script too big for the memory at hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/sanitizers.h"
#include "support/test_support.h"

namespace lum {
namespace {

// The programs run in a temporary folder, so the examples are reached through --dir.
const std::string kDrive = std::string(LUMINOTA_BUILD_DIR) + "/examples";

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// 50000 + 36400.5 gives 86400.5 s, half a second over the cap in force without --max-time, so it
// is the sum of the waits that counts and not the longest one.
TEST(KeyScriptRun, WaitsBeyondTheMaxTimeAreRefusedBeforeAnythingRuns) {
  test::TempDir dir;
  test::WriteFile(dir / "long.keys", "13\n{wait 50000}x{wait 36400.5}y");
  const auto r = test::RunLuminota({"--headless", "--dir", kDrive, "--keys", "long.keys", "--wav",
                                    "out.wav", "--transcript", "out.txt"},
                                   dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.stderr_text,
            "luminota: the key scripts wait 86400.5 s in all, more than --max-time allows "
            "(86400 s)\n");
  // The refusal has to come before the outputs are opened, or a refused run would leave files
  // behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
  // The waits of every script count: two of half a day and a bit.
  test::WriteFile(dir / "half.keys", "{wait 43200.1}x");
  // 43200.1 + 43200 makes 86400.1 s. Each script alone stays under the cap, so checking --keys and
  // --type separately would let this pass.
  const auto two = test::RunLuminota(
      {"--headless", "--dir", kDrive, "--keys", "half.keys", "--type", "{wait 43200}"}, dir.path());
  EXPECT_EQ(two.exit_code, 2);
  EXPECT_NE(two.stderr_text.find("more than --max-time allows"), std::string::npos);
}

// The raised case waits 50000 + 40000 = 90000 s, exactly its cap: a sum equal to the cap is let
// through.
TEST(KeyScriptRun, MaxTimeRaisesOrLowersTheCap) {
  test::TempDir dir;
  test::WriteFile(dir / "long.keys", "13\n{wait 50000}x{wait 40000}y");
  const auto raised = test::RunLuminota(
      {"--headless", "--dir", kDrive, "--keys", "long.keys", "--max-time", "90000"}, dir.path());
  EXPECT_EQ(raised.exit_code, 3) << raised.stderr_text;  // ran to the end of the script
  EXPECT_EQ(raised.stderr_text, "luminota: key script used up while the program waits for a key\n");
  const auto lowered = test::RunLuminota(
      {"--headless", "--dir", kDrive, "--type", "13{wait 2}", "--max-time=1.5"}, dir.path());
  EXPECT_EQ(lowered.exit_code, 2);
  EXPECT_EQ(lowered.stderr_text,
            "luminota: the key scripts wait 2.0 s in all, more than --max-time allows "
            "(1.5 s)\n");
}

TEST(KeyScriptRun, MaxTimeTakesPlainSeconds) {
  test::TempDir dir;
  for (const std::string bad : {"-1", "1e3", "0x10", "", "abc", "1000000001", " 5", "5s"}) {
    const auto r = test::RunLuminota({"--headless", "--max-time", bad}, dir.path());
    EXPECT_EQ(r.exit_code, 2) << bad;
    EXPECT_EQ(r.stderr_text.rfind("luminota: --max-time takes seconds from 0 to 1000000000", 0), 0u)
        << bad << ": " << r.stderr_text;
    // Exactly one newline: no usage text may follow the message.
    EXPECT_EQ(Lines(r.stderr_text), 1u) << bad;
  }
  const auto help = test::RunLuminota({"--help"}, dir.path());
  EXPECT_NE(help.stdout_text.find("--max-time SECONDS"), std::string::npos);
}

TEST(KeyScriptRun, AFaultInAScriptIsOneEscapedLine) {
  test::TempDir dir;
  test::WriteFile(dir / "bad.keys", "ok\r\n{\x1B]0;title\x07" + std::string(5000, 'x') + "}");
  const auto r = test::RunLuminota({"--headless", "--keys", "bad.keys"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.stderr_text,
            "luminota: key script bad.keys, line 2, column 1: unknown key "
            "{\\x1B]0;title\\x07xxxxxxxxxx...}\n");
}

TEST(KeyScriptRun, AScriptTooBigForTheMemoryIsOneLineAndExitTwo) {
#ifdef LUMINOTA_ASAN
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  test::TempDir dir;
  // 64 MB of text: 128 MB of keys beside it, more than the limit leaves.
  test::WriteFile(dir / "big.keys", std::string(64 << 20, 'a'));
  // The limit is in KiB: 180000 is about 176 MiB, less than the 64 + 128 MiB needed. It is set in
  // a shell of its own so that the test process keeps its memory, and exec makes the exit code
  // that of the program itself.
  const std::string command = "ulimit -v 180000 && exec " + std::string(LUMINOTA_BINARY) +
                              " --headless --dir " + kDrive + " --keys big.keys";
  const auto r = test::RunBinary("/bin/sh", {"-c", command}, dir.path());
  EXPECT_EQ(r.exit_code, 2) << r.stderr_text;
  EXPECT_EQ(r.stderr_text, "luminota: key script big.keys: not enough memory for it\n");
#endif
}

}  // namespace
}  // namespace lum
