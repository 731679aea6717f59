// The program in a real window under an X server of the test's own: keys
// typed with xdotool, screenshots of the window, closing and signals. Each
// is compared with a headless run of the same keys.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "support/test_support.h"
#include "window/headless_reference.h"
#include "window/x_session.h"

namespace lum {
namespace {

using test::Child;
using test::Eventually;
using test::HeadlessReference;
using test::RunHeadlessReference;

// The first screen's question, after the empty lines and the banner.
const char kModeQuestion[] = "Schermo N";

class WindowRun : public ::testing::Test {
 protected:
  std::unique_ptr<Child> Start(std::vector<std::string> args) {
    return test::StartWindowed(x_, dir_.path(), std::move(args));
  }

  std::string Transcript() const {
    std::error_code ec;
    if (!std::filesystem::exists(dir_ / "window.txt", ec)) return "";
    return test::ReadFile(dir_ / "window.txt");
  }

  // Waits until the window's transcript is the headless one.
  void ExpectTranscript(const std::string& expected) {
    EXPECT_TRUE(Eventually([&] { return Transcript() == expected; }, test::kPatience))
        << "window:\n"
        << Transcript() << "\nheadless:\n"
        << expected;
  }

  std::string WindowOnScreen() { return x_.FocusWindow(test::kPatience); }

  void Keys(const std::vector<std::string>& names) { x_.Keys(names); }

  // Pixels of the window that differ from the headless frame; the text
  // cursor's cell may show the blinking cursor or not. Looked at until none
  // differs: the window draws in its own time.
  int WrongPixels(const std::string& window_id, const Frame& frame) {
    int wrong = -1;
    Eventually([&] {
      wrong = WrongPixelsNow(window_id, frame);
      return wrong == 0;
    });
    return wrong;
  }

  int WrongPixelsNow(const std::string& window_id, const Frame& frame) {
    x_.Tool({"import", "-window", window_id, (dir_ / "shot.png").string()});
    const test::Image shot = test::ReadPng(dir_ / "shot.png");
    if (shot.width_px != 640 || shot.height_px != 480) return -1;
    const auto expected = test::ExpectedPicture(frame);
    const int cell_height = frame.height_px / 25;
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (shot.rgb[y * 640 + x] == expected[y * 640 + x]) continue;
        const int sx = (2 * x + 1) * frame.width_px / 1280;
        const int sy = (2 * y + 1) * frame.height_px / 960;
        const bool cursor_cell = frame.mode == 0 && frame.cursor_visible &&
                                 sx / 8 == frame.cursor_column - 1 &&
                                 sy / cell_height == frame.cursor_row - 1;
        wrong += !cursor_cell;
      }
    }
    return wrong;
  }

  test::XServer x_;
  test::TempDir dir_;
};

TEST_F(WindowRun, TypedKeysReachTheProgramAsTheScriptWouldTypeThem) {
  x_.Tool({"setxkbmap", "it"});  // an Italian keyboard: è, à and ° have keys of their own
  auto run = Start({"--filter", "nearest"});
  const std::string id = WindowOnScreen();
  ExpectTranscript(RunHeadlessReference("", dir_.path()).transcript);

  // Alt+X is refused with a beep and must not type an x as well. The
  // accented letters come through the text input.
  Keys({"1", "x", "BackSpace", "3", "Left", "Right", "F1", "Up", "Home", "End", "alt+x"});
  x_.Tool({"xdotool", "type", "--delay", "40", "àè°"});
  const std::string typed_script = "1x{Backspace}3{Left}{Right}{F1}{Up}{Home}{End}àè°";
  const HeadlessReference typed = RunHeadlessReference(typed_script, dir_.path());
  ExpectTranscript(typed.transcript);
  EXPECT_EQ(WrongPixels(id, typed.frame), 0);

  Keys({"ctrl+c", "q"});
  const HeadlessReference ended = RunHeadlessReference(typed_script + "{Ctrl+C}q", dir_.path());
  ASSERT_EQ(ended.exit_code, 0);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
  EXPECT_EQ(Transcript(), ended.transcript);
}

TEST_F(WindowRun, AModeThirteenPictureLooksAsHeadless) {
  test::WriteMode13Picture(dir_ / "luminota.bsv");
  auto run = Start({"--filter", "nearest", "--type", "13{Enter}x"});
  const std::string id = WindowOnScreen();
  const HeadlessReference shown = RunHeadlessReference("13{Enter}x", dir_.path());
  ASSERT_EQ(shown.frame.mode, 13);
  ASSERT_GT(std::count_if(shown.frame.pixels.begin(), shown.frame.pixels.end(),
                          [](uint8_t p) { return p != 0; }),
            60'000);  // the stripes, not a blank screen
  ExpectTranscript(shown.transcript);
  EXPECT_EQ(WrongPixels(id, shown.frame), 0);
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
}

TEST_F(WindowRun, CtrlBreakComesFromPauseOrScrollLock) {
  for (const char* key : {"ctrl+Pause", "ctrl+Scroll_Lock"}) {
    auto run = Start({"--type", "7"});
    WindowOnScreen();
    ExpectTranscript(RunHeadlessReference("7", dir_.path()).transcript);
    Keys({key, "q"});
    EXPECT_EQ(run->Wait(test::kPatience), 0) << key;
    EXPECT_EQ(Transcript(), RunHeadlessReference("7{Ctrl+Break}q", dir_.path()).transcript) << key;
  }
}

TEST_F(WindowRun, TheScriptPlaysFirstThenTheKeyboardTakesOver) {
  auto run = Start({"--type", "1"});
  WindowOnScreen();
  ExpectTranscript(RunHeadlessReference("1", dir_.path()).transcript);
  Keys({"3", "Return"});
  ExpectTranscript(RunHeadlessReference("13{Enter}", dir_.path()).transcript);
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
}

TEST_F(WindowRun, ClosingTheWindowEndsTheRunWithZero) {
  test::WriteMode13Picture(dir_ / "luminota.bsv");  // nothing to report: stderr stays empty
  auto run = Start({});
  const std::string id = WindowOnScreen();
  EXPECT_TRUE(Eventually([&] { return Transcript().find(kModeQuestion) != std::string::npos; },
                         test::kPatience));
  x_.CloseWindow(id);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
  EXPECT_EQ(test::ReadFile(dir_ / "stderr"), "");
}

TEST(WindowWithoutDisplay, SaysSoInOneLineAndExitsWithTwo) {
  test::TempDir dir;
  Child run({LUMINOTA_BINARY}, dir.path(),
            {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, dir / "stdout",
            dir / "stderr");
  EXPECT_EQ(run.Wait(test::kPatience), 2);
  EXPECT_EQ(test::ReadFile(dir / "stderr"), "luminota: no display: run with --headless\n");
}

}  // namespace
}  // namespace lum

namespace lum {
namespace {

TEST(WindowWithoutDisplay, NamesTheDisplayThatIsNotThere) {
  test::TempDir dir;
  test::Child run({LUMINOTA_BINARY}, dir.path(),
                  {{"DISPLAY", ":987"},
                   {"WAYLAND_DISPLAY", ""},
                   {"SDL_VIDEODRIVER", ""},
                   {"ASAN_OPTIONS", "detect_leaks=0"}},  // the system's D-Bus library leaks
                  dir / "stdout", dir / "stderr");
  EXPECT_EQ(run.Wait(test::kPatience), 2);
  EXPECT_EQ(test::ReadFile(dir / "stderr"), "luminota: no display :987: run with --headless\n");
}

// No sound device (an ALSA device that does not exist) and no picture: one
// line each, and the libraries' own reports only when asked for.
TEST(WindowDiagnostics, OneLineForNoSoundAndOneForNoPicture) {
  test::XServer x;
  for (const bool verbose : {false, true}) {
    test::TempDir dir;
    std::vector<std::string> args = {LUMINOTA_BINARY, "--scale", "1"};
    if (verbose) args.push_back("--verbose");
    test::Child run(args, dir.path(),
                    {{"DISPLAY", x.display()},
                     {"SDL_AUDIODRIVER", "alsa"},
                     {"AUDIODEV", "luminota-nowhere"},
                     {"ASAN_OPTIONS", "detect_leaks=0"}},
                    dir / "stdout", dir / "stderr");
    const std::string id = x.FindWindow("LUMINOTA", test::kPatience);
    x.CloseWindow(id);
    EXPECT_EQ(run.Wait(test::kPatience), 0);
    const std::string err = test::ReadFile(dir / "stderr");
    const std::string picture =
        "luminota: no luminota.bsv in " + std::filesystem::canonical(dir.path()).string() + "\n";
    if (verbose) {
      EXPECT_NE(err.find("ALSA lib"), std::string::npos) << err;
      EXPECT_NE(err.find("luminota: no audio device ("), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, picture + "luminota: no audio device: running without sound\n");
    }
  }
}

}  // namespace
}  // namespace lum
