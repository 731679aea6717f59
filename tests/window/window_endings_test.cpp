// A window run ended from outside mid-walk: a signal finishes every output
// and exits with 0; a lost X server finishes them too and exits with 2 in
// one line. Either way each file is whole: its sizes agree with its length.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <cstring>
#include <fstream>

#include "support/picture_files.h"
#include "support/test_support.h"
#include "window/headless_reference.h"
#include "window/x_session.h"

namespace lum {
namespace {

// Mode 13, the pauses and the seven answers: the walk begins.
const char kKeysToTheWalk[] =
    "13{Enter}xx0{Enter}A{Enter}S{Enter}L{Enter}R{Enter}R{Enter}S{Enter}xx";

uint32_t Little32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return v;
}

uint32_t Big32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return v;
}

// RIFF and data sizes that agree with the file's length, and some sound.
void ExpectWholeWav(const std::string& wav) {
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(Little32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(Little32(wav, 40), wav.size() - 44);
}

// The track's length field covers the rest of the file, which ends with the
// end of track.
void ExpectWholeMidi(const std::string& midi) {
  ASSERT_GT(midi.size(), 25u);
  EXPECT_EQ(midi.substr(14, 4), "MTrk");
  EXPECT_EQ(Big32(midi, 18), midi.size() - 22);
  EXPECT_EQ(midi.substr(midi.size() - 3), std::string("\xFF\x2F\x00", 3));
}

class WindowEnding : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteMode13Picture(dir_ / "luminota.bsv");
    // An older recording of the same name: replaced only by a whole one.
    test::WriteFile(dir_ / "w.wav", "an older recording");
  }

  // The run with every output, in a window on the screen; the transcript
  // in window.txt.
  std::unique_ptr<test::Child> Start(const std::string& keys) {
    std::vector<std::string> args = {"--wav", "w.wav", "--midi", "w.mid", "--tone-log", "w.csv"};
    if (!keys.empty()) args.insert(args.end(), {"--type", keys});
    auto run = test::StartWindowed(x_, dir_.path(), args);
    EXPECT_FALSE(x_.FocusWindow(test::kPatience).empty());
    return run;
  }

  // The walk under way: the tone log (a new file, so it grows in place)
  // has a few rows.
  std::unique_ptr<test::Child> StartTheWalk() {
    auto run = Start(kKeysToTheWalk);
    EXPECT_TRUE(
        test::Eventually([&] { return test::LinesIn(dir_ / "w.csv") > 5; }, test::kPatience));
    return run;
  }

  // The program waits for the answer to its first question, on the
  // screen and in the transcript.
  std::unique_ptr<test::Child> StartToTheFirstQuestion() {
    auto run = Start("");
    EXPECT_TRUE(test::Eventually([&] { return test::Holds(dir_ / "window.txt", "Schermo N"); }));
    return run;
  }

  void ExpectWholeOutputs() {
    ExpectWholeWav(test::ReadFile(dir_ / "w.wav"));
    ExpectWholeMidi(test::ReadFile(dir_ / "w.mid"));
    const std::string log = test::ReadFile(dir_ / "w.csv");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
    // Nothing half-written beside them.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
  }

  test::XServer x_;
  test::TempDir dir_;
};

// Each stop signal, as the program waits for a key (the first question)
// and as it waits on the clock (the walk).
TEST_F(WindowEnding, EachStopSignalFinishesTheOutputsAndExitsWithZero) {
  struct Case {
    int signal_number;
    bool walking;
  };
  const Case cases[] = {
      {SIGHUP, false}, {SIGTERM, false}, {SIGINT, false},
      {SIGHUP, true},  {SIGTERM, true},  {SIGINT, true},
  };
  for (const auto& c : cases) {
    const std::string name = "signal " + std::to_string(c.signal_number) +
                             (c.walking ? " in the walk" : " at the first question");
    std::filesystem::remove(dir_ / "w.csv");
    auto run = c.walking ? StartTheWalk() : StartToTheFirstQuestion();
    run->Signal(c.signal_number);
    ASSERT_EQ(run->Wait(test::kPatience), 0) << name << "\n" << test::ReadFile(dir_ / "stderr");
    // Nothing but, on a machine loaded down (the sanitizers' builds), the
    // line that says the sound ran dry: a measure of the machine, not of
    // the ending.
    const std::string said = test::ReadFile(dir_ / "stderr");
    const bool ran_dry =
        said.rfind("luminota: the sound ran dry ", 0) == 0 && said.find('\n') == said.size() - 1;
    EXPECT_TRUE(said.empty() || ran_dry) << name << ": " << said;
    ExpectWholeOutputs();
  }
}

TEST_F(WindowEnding, ALostDisplayFinishesTheOutputsAndExitsWithTwoInOneLine) {
  auto run = StartTheWalk();
  x_.Kill();
  ASSERT_EQ(run->Wait(test::kPatience), 2) << test::ReadFile(dir_ / "stderr");
  EXPECT_EQ(test::ReadFile(dir_ / "stderr"), "luminota: the connection to the display was lost\n");
  ExpectWholeOutputs();
}

// A full disk under an output in the window: the event loop ends the run,
// the other outputs are left as they were, one line, exit 2.
TEST_F(WindowEnding, AFullDiskEndsTheRunWithTwoAndLeavesTheOtherOutputs) {
  const std::filesystem::path disk = dir_ / "disk";
  std::filesystem::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system";
  }
  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
           filler.flush()) {
    }
  }
  test::Child run(
      {LUMINOTA_BINARY, "--scale", "1", "--type", kKeysToTheWalk, "--wav", "w.wav", "--tone-log",
       (disk / "w.csv").string()},
      dir_.path(),
      {{"DISPLAY", x_.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}},
      dir_ / "stdout", dir_ / "stderr");
  const auto code = run.Wait(test::kPatience);
  ::umount2(disk.c_str(), MNT_DETACH);
  ASSERT_EQ(code, 2) << test::ReadFile(dir_ / "stderr");
  EXPECT_EQ(test::ReadFile(dir_ / "stderr"),
            "luminota: " + (disk / "w.csv").string() + ": No space left on device\n");
  EXPECT_EQ(test::ReadFile(dir_ / "w.wav"), "an older recording");
}

// Headless a run takes real time only while it renders: a key script that
// waits for a day of machine time, recorded at a high rate, keeps it busy
// long enough for the signal to come mid-run, once the progress line on its
// terminal has shown a second of the wait rendered.
TEST(HeadlessEnding, AHangUpFinishesTheOutputsAndExitsWithZero) {
  test::TempDir dir;
  test::WriteMode13Picture(dir / "luminota.bsv");
  test::WriteFile(dir / "w.wav", "an older recording");
  test::OnATerminal run({LUMINOTA_BINARY, "--headless", "--type", "13{Enter}{wait 86000}x", "--wav",
                         "w.wav", "--sample-rate", "192000", "--transcript", "t.txt"},
                        dir.path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_TRUE(test::Eventually([&] { return test::LinesIn(dir / "t.txt") >= 4; }, test::kPatience));
  ASSERT_TRUE(run.WaitFor([](const std::string& shown) {
    return test::MachineSecondsShown(shown).value_or(0) >= 1.0;
  })) << run.shown();
  kill(run.pid(), SIGHUP);
  ASSERT_EQ(run.Wait(), 0) << run.shown();
  ExpectWholeWav(test::ReadFile(dir / "w.wav"));
  EXPECT_NE(test::ReadFile(dir / "t.txt").find("Schermo N"), std::string::npos);
}

}  // namespace
}  // namespace lum
