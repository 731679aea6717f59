// luminota-render end to end on generated pictures: outputs equal to a run
// of each picture alone, a corrupt picture reported while the others go
// on, and the progress bar on a terminal alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "image/convert_to_bsv.h"
#include "image/png_encoder.h"
#include "output/error_text.h"
#include "support/sanitizers.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

// A picture of bands in the sixteen standard colours, stepping with `seed`:
// low colour numbers, uniform tiles, a short walk.
void WriteBands(const fs::path& path, int seed) {
  // The modulo below must match the number of entries here, or some colours would go unused or the
  // index would run past the end.
  static const Rgb kColours[] = {{0, 0, 170},   {0, 170, 0},  {0, 170, 170},   {170, 0, 0},
                                 {170, 0, 170}, {170, 85, 0}, {170, 170, 170}, {0, 0, 0}};
  image::RgbImage picture;
  picture.width_px = 320;
  picture.height_px = 200;
  picture.pixels.resize(size_t{320} * 200);
  for (int y = 0; y < 200; ++y) {
    // Cells are 80 by 25 pixels. For seed 1 the pixel at x 100, y 30 takes entry 1 + 1 + 1 = 3,
    // {170, 0, 0}; another seed shifts every cell, so the pictures differ.
    for (int x = 0; x < 320; ++x) picture.at(x, y) = kColours[(y / 25 + x / 80 + seed) % 8];
  }
  const auto png = image::EncodeRgbPng(picture);
  test::WriteFile(path, std::string(png.begin(), png.end()));
}

// Folder and single runs share these options and differ only in paths and job count, which is what
// makes comparing their outputs byte for byte meaningful.
std::vector<std::string> RenderArgs(const fs::path& input, const fs::path& out, int jobs) {
  return {input.string(), "--out",   out.string(), "--jobs",       std::to_string(jobs),
          "--fit",        "stretch", "--dither",   "none",         "--tiles",
          "wide",         "--video", "mkv",        "--video-size", "160x120"};
}

const char* const kOutputs[] = {".flac", ".mid", ".tones.csv", ".png", ".roll.png", ".mkv"};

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
      const auto a = dir / "all" / (name + ".png") / (name + ext);
      const auto b = dir / name / (name + ".png") / (name + ext);
      ASSERT_TRUE(fs::exists(a)) << a;
      EXPECT_GT(fs::file_size(a), 0u) << a;
      EXPECT_TRUE(test::ReadFile(a) == test::ReadFile(b)) << a << " differs from " << b;
    }
  }
}

TEST(Render, PicturesArePreparedForSoundInTheModeItPicksUnlessTheLookIsAsked) {
  test::TempDir dir;
  WriteBands(dir / "p.png", 0);
  struct Case {
    std::vector<std::string> options;
    const char* said;
    uint8_t segment_high;  // of the input picture made: 0xB8 mode 1, 0xA0 mode 13
    const char* answered;  // the first answer, to the mode question
  };
  const Case cases[] = {
      {{}, "prepared for sound, in mode 1", 0xB8, "1"},
      {{"--for", "look"}, "prepared for the look, in mode 13", 0xA0, "13"},
      {{"--for", "sound", "--mode", "13"}, "prepared for sound, in mode 13", 0xA0, "13"},
  };
  int run = 0;
  for (const Case& c : cases) {
    const fs::path out = dir / ("out" + std::to_string(run++));
    std::vector<std::string> args = {"p.png", "--out", out.string(), "--quiet"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = test::RunBinary(LUMINOTA_RENDER_BINARY, args, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_NE(r.stdout_text.find(c.said), std::string::npos) << r.stdout_text;
    const std::string picture = test::ReadFile(out / "p.png" / "drive" / "luminota.bsv");
    ASSERT_GT(picture.size(), 7u);
    EXPECT_EQ(static_cast<uint8_t>(picture[2]), c.segment_high) << c.said;
    const std::string keys = test::ReadFile(out / "p.png" / "answers.keys");
    EXPECT_EQ(keys.substr(0, keys.find('\n')), c.answered) << c.said;
  }
}

TEST(Render, TheAdapterMakesThePicturesForItsColoursAndPlaysThemOnIt) {
  test::TempDir dir;
  WriteBands(dir / "p.png", 0);
  // The converter's own file for ega64, to hold the render's against.
  image::ToolOptions convert;
  convert.command = "to-bsv";
  convert.input = (dir / "p.png").string();
  convert.output = (dir / "ega64.bsv").string();
  convert.mode = 9;
  convert.fit = image::FitMode::kStretch;
  convert.adapter = *AdapterFromName("ega64");
  image::ConvertToBsv(convert);
  convert.output = (dir / "vga.bsv").string();
  convert.adapter = AdapterProfile{};
  image::ConvertToBsv(convert);
  ASSERT_FALSE(test::ReadFile(dir / "ega64.bsv") == test::ReadFile(dir / "vga.bsv"));
  struct Case {
    const char* adapter;  // nothing: the default, the VGA
    int exit_code;
    const char* said;
  };
  const Case cases[] = {
      {"ega64", 0, "prepared for the look, in mode 9 on ega64"},
      // With more display memory mode 9's first capture fails (error 5).
      {nullptr, 1, "failed: run-time error"},
  };
  for (const Case& c : cases) {
    const fs::path out = dir / (c.adapter ? c.adapter : "vga");
    std::vector<std::string> args = {"p.png", "--out",  out.string(), "--quiet", "--for",
                                     "look",  "--mode", "9",          "--fit",   "stretch"};
    if (c.adapter) args.insert(args.end(), {"--adapter", c.adapter});
    const auto r = test::RunBinary(LUMINOTA_RENDER_BINARY, args, dir.path());
    ASSERT_EQ(r.exit_code, c.exit_code) << r.stderr_text;
    EXPECT_NE(r.stdout_text.find(c.said), std::string::npos) << r.stdout_text;
    if (c.exit_code != 0) {
      const std::string log = test::ReadFile(out / "p.png" / "run.log");
      EXPECT_NE(log.find("Chiamata di funzione non lecita"), std::string::npos) << log;
      continue;
    }
    EXPECT_TRUE(test::ReadFile(out / "p.png" / "drive" / "luminota.bsv") ==
                test::ReadFile(dir / "ega64.bsv"));
  }
  // The screen at the end is the 640 x 350 one of mode 9 on ega64.
  const auto end = test::ReadFile(dir / "ega64" / "p.png" / "p.png");
  ASSERT_GT(end.size(), 24u);
  EXPECT_EQ(static_cast<uint8_t>(end[18]) << 8 | static_cast<uint8_t>(end[19]), 640);
  EXPECT_EQ(static_cast<uint8_t>(end[22]) << 8 | static_cast<uint8_t>(end[23]), 350);
}

// luminota-render with stderr on a terminal; what the terminal got.
std::string RenderOnATerminal(const test::TempDir& dir, bool quiet) {
  int code = -1;
  // Unless quiet, --jobs=2 takes the last place, so the argument count stays the same.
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
  // The bar as it stands before the first picture is done, when no speed follows the count.
  const std::string bar = "] 0/2 pictures";
  EXPECT_NE(RenderOnATerminal(dir, false).find(bar), std::string::npos);
  // This run writes into the "out" folder the first one filled, and must still exit with 0.
  EXPECT_EQ(RenderOnATerminal(dir, true).find(bar), std::string::npos);
  const auto piped = test::RunBinary(
      LUMINOTA_RENDER_BINARY, {"pictures", "--out", "again", "--fit", "stretch"}, dir.path());
  EXPECT_EQ(piped.exit_code, 0) << piped.stderr_text;
  // The comma after "pictures" appears once there is a speed to show, and the closing bracket is
  // in every state of the bar, so the two checks cover it early and late.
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
  while (!fs::exists(dir / "out" / "p0.png" / "p0.flac") &&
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
    EXPECT_FALSE(fs::exists(dir / "out" / (name + ".png") / "run.log")) << name;
  }
  const fs::path flac = dir / "out" / "p0.png" / "p0.flac";
  ASSERT_TRUE(fs::exists(flac));
  EXPECT_EQ(test::ReadFile(flac).substr(0, 4), "fLaC");
  // The screen where it stopped, and no snapshots beside it.
  EXPECT_EQ(test::ReadFile(dir / "out" / "p0.png" / "p0.png").substr(0, 4), "\x89PNG");
  EXPECT_FALSE(fs::exists(dir / "out" / "p0.png" / "snapshots"));
}

TEST(Render, PicturesOfOneNameEachGetAFolderOfTheirOwn) {
  test::TempDir dir;
  fs::create_directories(dir / "pictures");
  // PNG files all: the converter goes by the bytes, not the extension.
  const char* const names[] = {"a.png", "a.gif", "a-2.bmp"};
  for (int i = 0; i < 3; ++i) WriteBands(dir / "pictures" / names[i], i);
  WriteBands(dir / ".png", 3);
  const std::vector<std::string> args = {"pictures", ".png",    "--out",    "out",
                                         "--fit",    "stretch", "--dither", "none"};
  const auto all = test::RunBinary(LUMINOTA_RENDER_BINARY, args, dir.path());
  ASSERT_EQ(all.exit_code, 0) << all.stdout_text << all.stderr_text;
  const std::pair<fs::path, fs::path> results[] = {
      {"pictures/a.png", "a.png/a"},
      {"pictures/a.gif", "a.gif/a"},
      {"pictures/a-2.bmp", "a-2.bmp/a-2"},
      {".png", "%2Epng/%2Epng"},
  };
  for (const auto& [picture, files] : results) {
    // Each folder holds its own picture's walk: the tones of a render of
    // that picture alone.
    fs::create_directories(dir / "alone");
    fs::copy_file(dir / picture, dir / "alone" / "x.png", fs::copy_options::overwrite_existing);
    fs::remove_all(dir / "alone-out");
    const auto alone = test::RunBinary(
        LUMINOTA_RENDER_BINARY,
        {"alone/x.png", "--out", "alone-out", "--fit", "stretch", "--dither", "none"}, dir.path());
    ASSERT_EQ(alone.exit_code, 0) << alone.stderr_text;
    const fs::path tones = dir / "out" / (files.string() + ".tones.csv");
    ASSERT_TRUE(fs::exists(tones)) << tones;
    EXPECT_TRUE(test::ReadFile(tones) ==
                test::ReadFile(dir / "alone-out" / "x.png" / "x.tones.csv"))
        << picture;
    EXPECT_TRUE(fs::exists(dir / "out" / (files.string() + ".flac"))) << files;
  }
  // Nothing was written into the results' folder itself.
  EXPECT_FALSE(fs::exists(dir / "out" / "drive"));
  EXPECT_FALSE(fs::exists(dir / "out" / "answers.keys"));
}

TEST(Render, AResultsFolderInUseByAnotherRenderIsRefused) {
  test::TempDir dir;
  WriteBands(dir / "p.png", 0);
  fs::create_directories(dir / "out");
  const int fd = open((dir / "out" / ".luminota-render.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const auto r = test::RunBinary(LUMINOTA_RENDER_BINARY, {"p.png", "--out", "out"}, dir.path());
  close(fd);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.stderr_text, "luminota-render: out is in use by another luminota-render\n");
  EXPECT_FALSE(fs::exists(dir / "out" / "p.png"));
  // Once it is let go, the folder is this render's.
  const auto again = test::RunBinary(LUMINOTA_RENDER_BINARY,
                                     {"p.png", "--out", "out", "--fit", "stretch"}, dir.path());
  EXPECT_EQ(again.exit_code, 0) << again.stderr_text;
}

TEST(Render, MessagesGiveTheReasonOnceAndNamesCannotActOnTheTerminal) {
  test::TempDir dir;
  fs::create_directories(dir / "pictures");
  test::WriteFile(dir / "pictures" / "corrupt.png", "\x89PNG\r\n\x1a\nnot really");
  const std::string long_name = std::string(250, 'n') + ".png";
  WriteBands(dir / "pictures" / long_name, 1);
  WriteBands(dir / "pictures" / "e\x1b]0;T\a\nx.png", 2);
  const auto r = test::RunBinary(LUMINOTA_RENDER_BINARY,
                                 {"pictures", "--out", "out", "--fit", "stretch"}, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.stderr_text,
            "luminota-render: pictures/corrupt.png: broken PNG picture (the file ends early)\n");
  EXPECT_NE(r.stdout_text.find("3 pictures: 2 rendered, 1 failed"), std::string::npos)
      << r.stdout_text;
  for (const std::string& shown : {long_name, std::string("e\\x1B]0;T\\x07\\x0Ax.png")}) {
    const size_t row = r.stdout_text.find("\n" + shown + " ");
    ASSERT_NE(row, std::string::npos) << shown << "\n" << r.stdout_text;
    const std::string line = r.stdout_text.substr(row + 1, r.stdout_text.find('\n', row + 1) - row);
    EXPECT_NE(line.find("  ok  "), std::string::npos) << line;
  }
  EXPECT_EQ(r.stdout_text.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.stdout_text.find('\a'), std::string::npos);
  // How the pictures were prepared, the header, three rows, the count: a
  // name's line end broke no row.
  EXPECT_EQ(std::count(r.stdout_text.begin(), r.stdout_text.end(), '\n'), 6);
  // The failed picture left nothing behind.
  EXPECT_FALSE(fs::exists(dir / "out" / "corrupt.png"));
  // A results folder that cannot be made says why.
  test::WriteFile(dir / "plain", "a file");
  const auto made =
      test::RunBinary(LUMINOTA_RENDER_BINARY, {"pictures", "--out", "plain/out"}, dir.path());
  EXPECT_EQ(made.exit_code, 2);
  EXPECT_EQ(made.stderr_text,
            "luminota-render: cannot make plain/out: " + ErrorText(ENOTDIR) + "\n");
}

TEST(Render, AFailedWalkLeavesItsLogAndNothingElseOfItsOwn) {
  test::TempDir dir;
  WriteBands(dir / "p.png", 0);
  // A folder where the MIDI file must go: luminota refuses the run.
  fs::create_directories(dir / "out" / "p.png" / "p.mid");
  const auto r = test::RunBinary(LUMINOTA_RENDER_BINARY,
                                 {"p.png", "--out", "out", "--fit", "stretch"}, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.stderr_text.find("luminota-render: p.png: luminota ended with 2: "),
            std::string::npos)
      << r.stderr_text;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir / "out" / "p.png")) {
    left.push_back(e.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"p.mid", "run.log"}));
}

// The peak resident memory of a render and its children, in KiB.
long PeakKib(const fs::path& dir, const std::string& pictures, const std::string& out, bool wav) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    if (!freopen("/dev/null", "wb", stdout)) _exit(121);
    execl(LUMINOTA_RENDER_BINARY, LUMINOTA_RENDER_BINARY, pictures.c_str(), "--out", out.c_str(),
          "--jobs", "3", "--for", "look", "--mode", "13", "--fit", "stretch", "--dither", "none",
          wav ? "--wav" : "--quiet", static_cast<char*>(nullptr));
    _exit(124);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -2;
  // ru_maxrss: the largest of the render and its children.
  return usage.ru_maxrss;
}

// The batch's memory stays flat however long its walks: three walks of
// over half an hour each, their WAVs 200 MB each, at once.
TEST(Render, TheBatchsMemoryStaysFlatOverLongWalks) {
  test::TempDir dir;
  fs::create_directories(dir / "long");
  fs::create_directories(dir / "short");
  for (int i = 0; i < 3; ++i) {
    image::RgbImage picture;
    picture.width_px = 320;
    picture.height_px = 200;
    picture.pixels.assign(size_t{320} * 200, Rgb{0, 0, 128});
    for (int y = 0; y <= 100; ++y) {
      for (int x = 0; x <= 120 + 20 * i; ++x) picture.at(x, y) = Rgb{255, 0, 0};
    }
    const auto png = image::EncodeRgbPng(picture);
    test::WriteFile(dir / "long" / ("m" + std::to_string(i) + ".png"),
                    std::string(png.begin(), png.end()));
    WriteBands(dir / "short" / ("s" + std::to_string(i) + ".png"), i);
  }
#if defined(LUMINOTA_ASAN)
  // Slow under the sanitizer: the WAVs alone, the larger files.
  const bool kinds[] = {true};
#else
  const bool kinds[] = {false, true};
#endif
  for (const bool wav : kinds) {
    const std::string out = wav ? "wav" : "flac";
    const long short_kib = PeakKib(dir.path(), "short", "short-" + out, wav);
    const long long_kib = PeakKib(dir.path(), "long", out, wav);
    ASSERT_GT(short_kib, 0) << out;
    ASSERT_GT(long_kib, 0) << out;
    const fs::path sound = dir / out / "m0.png" / (wav ? "m0.wav" : "m0.flac");
    EXPECT_GT(fs::file_size(sound), uint64_t{wav ? 200'000'000u : 100'000'000u}) << sound;
    // Walks of over half an hour take no more than walks of two minutes,
    // give or take 32 MB; and, where no sanitizer adds its own, under
    // 300 MB.
    EXPECT_LT(long_kib, short_kib + 32L * 1024) << out;
#if !defined(LUMINOTA_ASAN)
    EXPECT_LT(long_kib, 300L * 1024) << out;
#endif
    fs::remove_all(dir / out);
  }
}

TEST(Render, NoPicturesIsABadCommandLine) {
  test::TempDir dir;
  fs::create_directories(dir / "empty");
  const auto r = test::RunBinary(LUMINOTA_RENDER_BINARY, {"empty", "--out", "out"}, dir.path());
  // A folder without pictures counts as a usage error, 2, apart from the 1 of a picture that
  // failed.
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.stderr_text.find("no pictures"), std::string::npos) << r.stderr_text;
}

}  // namespace
}  // namespace lum
