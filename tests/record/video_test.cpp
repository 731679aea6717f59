// --video end to end: the bundled tour recorded, read back with FFmpeg's own
// tools, and held against the WAV and the snapshots of the same run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <sstream>
#include <thread>

#include "record/decoded_video.h"
#include "runtime/tone/wav_reader.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 240, kFps = 60;

struct TourRun {
  test::TempDir dir;
  fs::path video, wav, shots;
};

// The tour's keys, each line a second after the one before: every key wait
// lasts long enough to be seen in the video (a wait of no machine time
// shows in no picture).
std::string SlowTourKeys() {
  std::istringstream lines(test::ReadFile(fs::path(LUMINOTA_SOURCE_DIR) / "examples/tour.keys"));
  std::string keys;
  for (std::string line; std::getline(lines, line);) keys += "{wait 1}" + line + "\n";
  return keys;
}

// The tour with its WAV, its snapshots and the video `name`.
void RunTour(TourRun& run, const std::string& name) {
  fs::copy_file(fs::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv",
                run.dir / "luminota.bsv");
  test::WriteFile(run.dir / "slow.keys", SlowTourKeys());
  run.video = run.dir / name;
  run.wav = run.dir / "tour.wav";
  run.shots = run.dir / "shots";
  const auto r = test::RunLuminota(
      {"--headless", "--keys", (run.dir / "slow.keys").string(), "--wav", run.wav.string(),
       "--snapshot-dir", run.shots.string(), "--video", run.video.string(), "--video-size",
       std::to_string(kWidth) + "x" + std::to_string(kHeight)},
      run.dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
}

double WavSeconds(const fs::path& wav) {
  const WavData data = ReadWav(wav.string());
  return static_cast<double>(data.samples.size()) / data.sample_rate;
}

// Each key snapshot is one of the pictures, later than the one before.
// Returns the best PSNR of each snapshot among the pictures after the last.
std::vector<double> SnapshotsAmongPictures(const TourRun& run) {
  const auto pictures = test::DecodedPictures(run.video, kWidth, kHeight);
  auto shots = test::KeySnapshots(run.shots);
  EXPECT_GE(shots.size(), 3u);
  // The last is the exit prompt's, which comes after the outputs (the
  // video with them) were finished at the end of the sound.
  if (!shots.empty()) shots.pop_back();
  std::vector<double> best;
  size_t from = 0;
  for (const auto& shot : shots) {
    const std::string want = test::ScaledSnapshot(shot, kWidth, kHeight);
    double top = -1;
    size_t at = from;
    for (size_t i = from; i < pictures.size(); ++i) {
      const double psnr = test::PsnrDb(pictures[i], want);
      if (psnr > top) top = psnr, at = i;
    }
    best.push_back(top);
    from = at;
  }
  return best;
}

std::string WavData16(const fs::path& wav) {
  const std::string bytes = test::ReadFile(wav);
  const size_t data = bytes.find("data");
  if (data == std::string::npos) return "";
  return bytes.substr(data + 8);
}

TEST(Video, TheLosslessFileHoldsTheSnapshotsAndTheWavSamples) {
  TourRun run;
  RunTour(run, "tour.mkv");
  const double wav_s = WavSeconds(run.wav);
  EXPECT_NEAR(test::FormatSeconds(run.video), wav_s, 1.0 / kFps);
  EXPECT_NEAR(test::PicturesEndSeconds(run.video, kFps), wav_s, 1.0 / kFps);
  const auto psnr = SnapshotsAmongPictures(run);
  for (size_t i = 0; i < psnr.size(); ++i) EXPECT_TRUE(std::isinf(psnr[i])) << i << ": " << psnr[i];
  const std::string flac = test::DecodedSound(run.video, "s16le");
  const std::string pcm = WavData16(run.wav);
  ASSERT_EQ(flac.size(), pcm.size());
  EXPECT_TRUE(flac == pcm);
}

TEST(Video, AnInterruptedRunLeavesAPlayableFile) {
  test::TempDir dir;
  fs::copy_file(fs::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv", dir / "luminota.bsv");
  const fs::path video = dir / "cut.mkv";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    if (!freopen("/dev/null", "wb", stderr)) _exit(121);
    // The machine sleeps an hour at the first question: the signal comes
    // while the clock runs.
    execl(LUMINOTA_BINARY, LUMINOTA_BINARY, "--headless", "--type", "{wait 3600}13", "--video",
          video.c_str(), "--video-size", "160x120", static_cast<char*>(nullptr));
    _exit(124);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 130);
  ASSERT_TRUE(fs::exists(video));
  EXPECT_GT(test::FormatSeconds(video), 1.0);
  EXPECT_EQ(test::CommandOutput("ffmpeg -v error -i '" + video.string() +
                                "' -vsync passthrough -f null - 2>&1"),
            "");
}

TEST(Video, AFileThatCannotBeWrittenIsRefusedBeforeTheStart) {
  test::TempDir dir;
  const auto r = test::RunLuminota(
      {"--headless", "--type", "13", "--video", (dir / "no" / "such" / "v.mkv").string()},
      dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.stderr_text.find("v.mkv"), std::string::npos) << r.stderr_text;
}

TEST(Video, BadVideoOptionsAreRefused) {
  test::TempDir dir;
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"--video", "v.avi"},
           {"--video", "v.mkv", "--video-size", "640x400"},
           {"--video", "v.mkv", "--video-fps", "0"},
           {"--video", "v.mkv", "--video-fps", "241"},
       }) {
    auto all = args;
    all.insert(all.begin(), "--headless");
    const auto r = test::RunLuminota(all, dir.path());
    EXPECT_EQ(r.exit_code, 2) << args[1];
    EXPECT_FALSE(fs::exists(dir / "v.mkv"));
  }
}

}  // namespace
}  // namespace lum
