// --video end to end: the bundled tour recorded, read back with FFmpeg's own
// tools, and held against the WAV and the snapshots of the same run.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "record/decoded_video.h"
#include "support/audio/wav_reader.h"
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

// Each key snapshot is one of the pictures, later than the one before: for
// each, the PSNR of the first picture from the last match on that reaches
// `enough` dB (the best one when none does), in RGB or (`luma`) of the Y
// planes.
std::vector<double> SnapshotsAmongPictures(const TourRun& run, double enough, bool luma = false) {
  const auto pictures = test::DecodedPictures(run.video, kWidth, kHeight, luma);
  auto shots = test::KeySnapshots(run.shots);
  EXPECT_GE(shots.size(), 3u);
  // The last is the exit prompt's, which comes after the outputs (the
  // video with them) were finished at the end of the sound.
  if (!shots.empty()) shots.pop_back();
  std::vector<double> found;
  size_t from = 0;
  for (const auto& shot : shots) {
    const std::string rgb = test::ScaledSnapshot(shot, kWidth, kHeight);
    const std::string want = luma ? test::Luma(rgb) : rgb;
    double best = -1;
    for (size_t i = from; i < pictures.size(); ++i) {
      best = std::max(best, test::PsnrDb(pictures[i], want));
      if (best >= enough) {
        from = i;
        break;
      }
    }
    found.push_back(best);
  }
  return found;
}

std::string WavData16(const fs::path& wav) {
  const std::string bytes = test::ReadFile(wav);
  const size_t data = bytes.find("data");
  if (data == std::string::npos) return "";
  return bytes.substr(data + 8);
}

// The tour recorded into `name`: the file and its pictures last as long
// as the WAV, within a picture.
void RunTourOfTheWavsLength(TourRun& run, const std::string& name) {
  RunTour(run, name);
  const double wav_s = WavSeconds(run.wav);
  EXPECT_NEAR(test::FormatSeconds(run.video), wav_s, 1.0 / kFps);
  EXPECT_NEAR(test::PicturesEndSeconds(run.video, kFps), wav_s, 1.0 / kFps);
}

TEST(Video, TheLosslessFileHoldsTheSnapshotsAndTheWavSamples) {
  TourRun run;
  RunTourOfTheWavsLength(run, "tour.mkv");
  const auto psnr = SnapshotsAmongPictures(run, std::numeric_limits<double>::infinity());
  for (size_t i = 0; i < psnr.size(); ++i) EXPECT_TRUE(std::isinf(psnr[i])) << i << ": " << psnr[i];
  const std::string flac = test::DecodedSound(run.video, "s16le");
  const std::string pcm = WavData16(run.wav);
  ASSERT_EQ(flac.size(), pcm.size());
  EXPECT_TRUE(flac == pcm);
}

// The best normalised correlation of two signals over lags of at most
// `max_lag` samples; `lag` gets the lag it is found at.
double BestCorrelation(const std::vector<float>& a, const std::vector<float>& b, int max_lag,
                       int& lag) {
  double best = -1;
  for (int l = -max_lag; l <= max_lag; ++l) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      const int64_t j = static_cast<int64_t>(i) + l;
      if (j < 0 || j >= static_cast<int64_t>(b.size())) continue;
      ab += a[i] * b[j];
      aa += a[i] * a[i];
      bb += b[j] * b[j];
    }
    const double r = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
    if (r > best) best = r, lag = l;
  }
  return best;
}

// Decoded, the sound lasts as long as the WAV (within a picture).
void ExpectAsLongAsTheWav(const fs::path& video, const WavData& wav) {
  const size_t heard = test::DecodedSound(video, "f32le").size() / sizeof(float);
  EXPECT_NEAR(static_cast<double>(heard), static_cast<double>(wav.samples.size()),
              static_cast<double>(wav.sample_rate) / kFps);
}

TEST(Video, TheMp4IsCloseToTheSnapshotsAndTheWav) {
  TourRun run;
  RunTourOfTheWavsLength(run, "tour.mp4");
  // Measured on the luma, as for any 4:2:0 video: the colour planes have
  // half the resolution, and a single pixel's colour cannot survive them.
  const auto psnr = SnapshotsAmongPictures(run, 40.0, /*luma=*/true);
  for (size_t i = 0; i < psnr.size(); ++i) EXPECT_GE(psnr[i], 40.0) << i;
  const std::string aac = test::DecodedSound(run.video, "f32le");
  std::vector<float> heard(aac.size() / sizeof(float));
  std::memcpy(heard.data(), aac.data(), heard.size() * sizeof(float));
  const WavData wav = ReadWav(run.wav.string());
  ExpectAsLongAsTheWav(run.video, wav);
  int lag = 0;
  const int max_lag = static_cast<int>(wav.sample_rate / 1000);  // 1 ms
  EXPECT_GE(BestCorrelation(wav.samples, heard, max_lag, lag), 0.99);
  EXPECT_LT(std::abs(lag), max_lag);
}

TEST(Video, TheWebmLastsAsLongAsTheWav) {
  TourRun run;
  RunTour(run, "tour.webm");
  const WavData wav = ReadWav(run.wav.string());
  // The container's own duration counts Opus's encoder delay too; the
  // decoded sound and the pictures are what is seen and heard.
  ExpectAsLongAsTheWav(run.video, wav);
  EXPECT_NEAR(test::PicturesEndSeconds(run.video, kFps), WavSeconds(run.wav), 1.0 / kFps);
  for (const double p : SnapshotsAmongPictures(run, 35.0, /*luma=*/true)) EXPECT_GE(p, 35.0);
  EXPECT_EQ(test::CommandOutput("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" +
                                run.video.string() + "'"),
            "vp9\nopus\n");
}

TEST(Video, AnInterruptedRunLeavesAPlayableFile) {
  test::TempDir dir;
  fs::copy_file(fs::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv", dir / "luminota.bsv");
  const fs::path video = dir / "cut.mkv";
  // The machine sleeps an hour at the first question: the signal comes
  // while the clock runs, once the progress line has shown two seconds of
  // it rendered.
  test::OnATerminal run({LUMINOTA_BINARY, "--headless", "--type", "{wait 3600}13", "--video",
                         video.string(), "--video-size", "160x120"},
                        dir.path());
  ASSERT_TRUE(run.WaitFor([](const std::string& shown) {
    return test::MachineSecondsShown(shown).value_or(0) >= 2.0;
  })) << run.shown();
  kill(run.pid(), SIGINT);
  // A stop signal ends the run, its outputs finished.
  EXPECT_EQ(run.Wait(), 0) << run.shown();
  ASSERT_TRUE(fs::exists(video));
  EXPECT_GT(test::FormatSeconds(video), 1.0);
  EXPECT_EQ(test::CommandOutput("ffmpeg -v error -i '" + video.string() +
                                "' -vsync passthrough -f null - 2>&1"),
            "");
}

TEST(Video, ARunThatEndsAtOnceStillLeavesAPlayableFile) {
  test::TempDir dir;
  for (const char* name : {"now.mkv", "now.mp4", "now.webm"}) {
    const auto video = dir / name;
    const auto r = test::RunLuminota(
        {"--headless", "--type", "13", "--video", video.string(), "--video-size", "160x120"},
        dir.path());
    EXPECT_EQ(r.exit_code, 3) << r.stderr_text;  // the script is used up at the first wait
    EXPECT_EQ(test::CommandOutput("ffmpeg -v error -i '" + video.string() +
                                  "' -vsync passthrough -f null - 2>&1"),
              "")
        << name;
    EXPECT_EQ(test::DecodedPictures(video, 160, 120).size(), 1u) << name;
  }
}

TEST(Video, AFileThatCannotBeWrittenIsRefusedBeforeTheStart) {
  test::TempDir dir;
  const auto r = test::RunLuminota(
      {"--headless", "--type", "13", "--video", (dir / "no" / "such" / "v.mkv").string()},
      dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.stderr_text.find("v.mkv"), std::string::npos) << r.stderr_text;
  EXPECT_EQ(r.stderr_text, "luminota: cannot write the video " +
                               (dir / "no" / "such" / "v.mkv").string() +
                               ": No such file or directory\n");
  // A video opened before another output is refused is not left behind.
  const auto later = test::RunLuminota({"--headless", "--type", "13", "--video", "v.mkv",
                                        "--piano-roll", (dir / "no" / "roll.png").string()},
                                       dir.path());
  EXPECT_EQ(later.exit_code, 2);
  EXPECT_FALSE(fs::exists(dir / "v.mkv"));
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
