// luminota-render end to end on generated pictures: outputs equal to a run
// of each picture alone, a corrupt picture reported while the others go
// on, and the progress bar on a terminal alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "image/png_encoder.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

// A picture of bands in the sixteen standard colours, stepping with `seed`:
// low colour numbers, uniform tiles, a short walk.
void WriteBands(const fs::path& path, int seed) {
  static const Rgb kColours[] = {{0, 0, 170},   {0, 170, 0},  {0, 170, 170},   {170, 0, 0},
                                 {170, 0, 170}, {170, 85, 0}, {170, 170, 170}, {0, 0, 0}};
  image::RgbImage picture;
  picture.width_px = 320;
  picture.height_px = 200;
  picture.pixels.resize(size_t{320} * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) picture.at(x, y) = kColours[(y / 25 + x / 80 + seed) % 8];
  }
  const auto png = image::EncodeRgbPng(picture);
  test::WriteFile(path, std::string(png.begin(), png.end()));
}

std::vector<std::string> RenderArgs(const fs::path& input, const fs::path& out, int jobs) {
  return {input.string(), "--out",   out.string(), "--jobs",       std::to_string(jobs),
          "--fit",        "stretch", "--dither",   "none",         "--tiles",
          "wide",         "--video", "mkv",        "--video-size", "160x120"};
}

const char* const kOutputs[] = {".wav", ".mid", ".tones.csv", ".png", ".roll.png", ".mkv"};

TEST(Render, AFolderGivesWhatEachPictureGivesAloneAndGoesPastACorruptOne) {
  test::TempDir dir;
  fs::create_directories(dir / "pictures");
  for (int i = 0; i < 3; ++i) WriteBands(dir / "pictures" / ("p" + std::to_string(i) + ".png"), i);
  test::WriteFile(dir / "pictures" / "corrupt.png", "\x89PNG\r\n\x1a\nnot really");
  const auto all = test::RunBinary(LUMINOTA_RENDER_BINARY,
                                   RenderArgs(dir / "pictures", dir / "all", 3), dir.path());
  EXPECT_EQ(all.exit_code, 1) << all.stderr_text;
  EXPECT_NE(all.stderr_text.find("corrupt.png"), std::string::npos) << all.stderr_text;
  EXPECT_NE(all.stdout_text.find("FAILED"), std::string::npos) << all.stdout_text;
  EXPECT_NE(all.stdout_text.find("4 pictures: 3 rendered, 1 failed"), std::string::npos)
      << all.stdout_text;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "p" + std::to_string(i);
    const auto alone =
        test::RunBinary(LUMINOTA_RENDER_BINARY,
                        RenderArgs(dir / "pictures" / (name + ".png"), dir / name, 1), dir.path());
    ASSERT_EQ(alone.exit_code, 0) << alone.stderr_text;
    for (const char* ext : kOutputs) {
      const auto a = dir / "all" / name / (name + ext);
      const auto b = dir / name / name / (name + ext);
      ASSERT_TRUE(fs::exists(a)) << a;
      EXPECT_GT(fs::file_size(a), 0u) << a;
      EXPECT_TRUE(test::ReadFile(a) == test::ReadFile(b)) << a << " differs from " << b;
    }
  }
}

// luminota-render with stderr on a terminal; what the terminal got.
std::string RenderOnATerminal(const test::TempDir& dir, bool quiet) {
  int code = -1;
  std::string seen =
      test::RunOnATerminal({LUMINOTA_RENDER_BINARY, "pictures", "--out", "out", "--fit", "stretch",
                            "--dither", "none", quiet ? "--quiet" : "--jobs=2"},
                           dir.path(), code);
  EXPECT_EQ(code, 0) << seen;
  return seen;
}

TEST(Render, TheProgressBarShowsOnATerminalAlone) {
  test::TempDir dir;
  fs::create_directories(dir / "pictures");
  for (int i = 0; i < 2; ++i) WriteBands(dir / "pictures" / ("p" + std::to_string(i) + ".png"), i);
  const std::string bar = "] 0/2 pictures";
  EXPECT_NE(RenderOnATerminal(dir, false).find(bar), std::string::npos);
  EXPECT_EQ(RenderOnATerminal(dir, true).find(bar), std::string::npos);
  const auto piped = test::RunBinary(
      LUMINOTA_RENDER_BINARY, {"pictures", "--out", "again", "--fit", "stretch"}, dir.path());
  EXPECT_EQ(piped.exit_code, 0) << piped.stderr_text;
  EXPECT_EQ(piped.stderr_text.find("pictures,"), std::string::npos) << piped.stderr_text;
  EXPECT_EQ(piped.stderr_text.find("] "), std::string::npos) << piped.stderr_text;
}

TEST(Render, AStopSignalEndsTheWalksUnderWayStartsNoMoreAndStillSummarises) {
  test::TempDir dir;
  fs::create_directories(dir / "pictures");
  for (int i = 0; i < 4; ++i) WriteBands(dir / "pictures" / ("p" + std::to_string(i) + ".png"), i);
  const fs::path summary = dir / "summary.txt";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    if (!freopen(summary.c_str(), "wb", stdout) || !freopen("/dev/null", "wb", stderr)) _exit(121);
    // One at a time, each with a full-size video: a walk takes a while.
    execl(LUMINOTA_RENDER_BINARY, LUMINOTA_RENDER_BINARY, "pictures", "--out", "out", "--jobs", "1",
          "--fit", "stretch", "--video", "mp4", static_cast<char*>(nullptr));
    _exit(124);
  }
  // The first walk has begun: its child has opened its outputs (minutes at
  // most, against a hang: a loaded machine only takes longer).
  const auto patience = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!fs::exists(dir / "out" / "p0" / "p0.wav") &&
         std::chrono::steady_clock::now() < patience) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  const std::string table = test::ReadFile(summary);
  // The first walk ended (stopped, or just done) with its files whole; the
  // rest never began.
  EXPECT_NE(table.find("4 pictures: "), std::string::npos) << table;
  EXPECT_NE(table.find(" 0 failed, "), std::string::npos) << table;
  EXPECT_NE(table.find(" stopped, in "), std::string::npos) << table;
  for (int i = 1; i < 4; ++i) {
    const std::string name = "p" + std::to_string(i);
    const size_t row = table.find(name + ".png ");
    ASSERT_NE(row, std::string::npos) << table;
    const std::string line = table.substr(row, table.find('\n', row) - row);
    EXPECT_NE(line.find(" stopped "), std::string::npos) << line;
    EXPECT_NE(line.find("not begun"), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(dir / "out" / name / "run.log")) << name;
  }
  const fs::path wav = dir / "out" / "p0" / "p0.wav";
  ASSERT_TRUE(fs::exists(wav));
  EXPECT_EQ(test::ReadFile(wav).substr(0, 4), "RIFF");
}

TEST(Render, NoPicturesIsABadCommandLine) {
  test::TempDir dir;
  fs::create_directories(dir / "empty");
  const auto r = test::RunBinary(LUMINOTA_RENDER_BINARY, {"empty", "--out", "out"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.stderr_text.find("no pictures"), std::string::npos) << r.stderr_text;
}

}  // namespace
}  // namespace lum
