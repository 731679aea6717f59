// --video in the window: the recording is finished when the window closes.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/test_support.h"
#include "window/x_session.h"

namespace lum {
namespace {

// The standard output of a shell command, and its status.
std::string ShellOutput(const std::string& command, int& status) {
  // Only standard output is caught, so a command that should report its errors here has to
  // redirect them itself.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "cannot run " + command;
  std::string out;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // The pipe is read to its end first, so the command can't block on a full pipe. The status is in
  // waitpid's form, and 0 means a normal exit with code 0.
  status = pclose(pipe);
  return out;
}

TEST(WindowVideo, ClosingTheWindowLeavesAPlayableFile) {
  test::XServer x;
  test::TempDir dir;
  const auto video = dir / "window.mkv";
  test::Child run(
      {LUMINOTA_BINARY, "--scale", "1", "--video", video.string(), "--video-size", "160x120",
       "--transcript", (dir / "window.txt").string(), "--type", "{wait 1.5}1"},
      dir.path(),
      {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}},
      dir / "stdout", dir / "stderr");
  const std::string id = x.FindWindow("LUMINOTA", test::kPatience);
  EXPECT_TRUE(test::Eventually([&] { return test::Holds(dir / "window.txt", "Schermo N"); }));
  // The script's one key comes after a second and a half of machine time;
  // the title says "script" until it has come.
  EXPECT_TRUE(test::Eventually(
      [&] { return x.Title(id) == "LUMINOTA \u00B7 Schermo N\u00B0 (1..2, 7..11, 13)"; },
      test::kPatience))
      << x.Title(id);
  x.CloseWindow(id);
  EXPECT_EQ(run.Wait(test::kPatience), 0);
  int status = -1;
  const std::string errors = ShellOutput(
      "ffmpeg -v error -i '" + video.string() + "' -vsync passthrough -f null - 2>&1", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors, "");
  const std::string seconds = ShellOutput(
      "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + video.string() + "'",
      status);
  ASSERT_EQ(status, 0);
  EXPECT_GT(std::stod(seconds), 1.0);
}

}  // namespace
}  // namespace lum
