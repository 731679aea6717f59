// --video and --piano-roll at the edges: sound rates a codec does not take,
// too little memory, pipes and devices in place of files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/record/video_encoder.h"
#include "record/decoded_video.h"
#include "support/audio/wav_reader.h"
#include "support/sanitizers.h"
#include "support/test_support.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lum {
namespace {

namespace fs = std::filesystem;

const std::string kTourKeys = std::string(LUMINOTA_SOURCE_DIR) + "/examples/tour.keys";

void CopyPicture(const test::TempDir& dir) {
  fs::copy_file(fs::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv", dir / "luminota.bsv");
}

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (const float s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

std::vector<float> DecodedFloats(const fs::path& video) {
  const std::string bytes = test::DecodedSound(video, "f32le");
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

std::string StreamSampleRate(const fs::path& video) {
  return test::CommandOutput(
      "ffprobe -v error -select_streams a -show_entries stream=sample_rate "
      "-of csv=p=0 '" +
      video.string() + "'");
}

TEST(VideoSound, TheCodecsRateIsTheRunsOrTheNearestAboveOrTheHighest) {
  const int aac[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                     22050, 16000, 12000, 11025, 8000,  7350,  0};
  struct Case {
    const int* rates;
    int rate, encoded;
  };
  const Case cases[] = {
      {aac, 48000, 48000},  {aac, 44100, 44100}, {aac, 50000, 64000},
      {aac, 9000, 11025},   {aac, 8000, 8000},   {aac, 96001, 96000},
      {aac, 192000, 96000}, {aac, 7000, 7350},   {nullptr, 50000, 50000},
  };
  for (const auto& c : cases) EXPECT_EQ(CodecSampleRate(c.rates, c.rate), c.encoded) << c.rate;
  // The table above is the MP4's own encoder's.
  const AVCodec* codec = avcodec_find_encoder_by_name("aac");
  ASSERT_NE(codec, nullptr);
  ASSERT_NE(codec->supported_samplerates, nullptr);
  EXPECT_EQ(CodecSampleRate(codec->supported_samplerates, 50000), 64000);
}

// A rate the codec does not take is resampled to one it does: the run ends
// well, with nothing of FFmpeg's on stderr, and the video's sound is the
// WAV's, as long and as loud.
TEST(VideoSound, ARateTheCodecLacksIsResampled) {
  struct Case {
    const char* name;
    int rate;
    const char* encoded;
  };
  const Case cases[] = {
      {"r.mp4", 50000, "64000"},  {"r.mp4", 9000, "11025"},   {"r.mp4", 100000, "96000"},
      {"r.mp4", 176400, "96000"}, {"r.mp4", 192000, "96000"}, {"r.webm", 44100, "48000"},
      {"r.mkv", 50000, "50000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.rate));
    test::TempDir dir;
    CopyPicture(dir);
    const auto r = test::RunLuminota(
        {"--headless", "--quiet", "--keys", kTourKeys, "--wav", "r.wav", "--sample-rate",
         std::to_string(c.rate), "--video", c.name, "--video-size", "160x120"},
        dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.stderr_text,
              "luminota: STOP nel riga 8888 del modulo LUMINOTA all'indirizzo "
              "1B4C:0530\n");
    EXPECT_EQ(StreamSampleRate(dir / c.name), std::string(c.encoded) + "\n");
    const WavData wav = ReadWav((dir / "r.wav").string());
    const std::vector<float> heard = DecodedFloats(dir / c.name);
    const double wav_s = static_cast<double>(wav.samples.size()) / wav.sample_rate;
    // As long within a frame of the codec (AAC's and Opus's are at most 1024
    // samples), or of the picture at 60 a second where that is longer.
    const double rate = std::stod(c.encoded);
    EXPECT_NEAR(static_cast<double>(heard.size()) / rate, wav_s, std::max(1.0 / 60, 1024 / rate));
    EXPECT_NEAR(Rms(heard), Rms(wav.samples), 0.05 * Rms(wav.samples));
  }
}

// Too little memory for the encoders: one line naming the video, exit 2,
// and every output as it was.
TEST(VideoMemory, EncodersWithoutMemoryAreOneLineAndExitTwo) {
#if defined(LUMINOTA_ASAN) || defined(LUMINOTA_TSAN)
  GTEST_SKIP() << "the sanitizer needs more address space than the limit leaves";
#else
  for (const char* name : {"v.mp4", "v.webm", "v.mkv"}) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    CopyPicture(dir);
    test::WriteFile(dir / name, "old");
    const std::string command = "ulimit -v 200000 && exec " + std::string(LUMINOTA_BINARY) +
                                " --headless --keys " + kTourKeys + " --wav w.wav --video " + name;
    const auto r = test::RunBinary("/bin/sh", {"-c", command}, dir.path());
    EXPECT_EQ(r.exit_code, 2) << r.stderr_text;
    EXPECT_EQ(r.stderr_text.rfind(std::string("luminota: cannot write the video ") + name, 0), 0u)
        << r.stderr_text;
    EXPECT_EQ(std::count(r.stderr_text.begin(), r.stderr_text.end(), '\n'), 1) << r.stderr_text;
    EXPECT_FALSE(fs::exists(dir / "w.wav"));
    EXPECT_EQ(test::ReadFile(dir / name), "old");
  }
#endif
}

// A pipe is written through, as --wav writes it, never replaced by a file:
// what the reader gets is a whole video (an MP4 in fragments, as it cannot
// seek back), with the run's sound in it.
TEST(VideoPipe, APipeGetsTheWholeVideo) {
  for (const char* name : {"pipe.mkv", "pipe.mp4", "pipe.webm"}) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    CopyPicture(dir);
    std::string got;
    test::RunResult r;
    {
      test::PipeReader pipe(dir / name);
      r = test::RunLuminota({"--headless", "--keys", kTourKeys, "--wav", "tour.wav", "--video",
                             name, "--video-size", "160x120"},
                            dir.path());
      ASSERT_EQ(fs::status(dir / name).type(), fs::file_type::fifo);
      got = pipe.Text();
    }
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const fs::path copy = dir / (std::string("got-") + name);
    test::WriteFile(copy, got);
    EXPECT_EQ(test::CommandOutput("ffmpeg -v error -i '" + copy.string() +
                                  "' -vsync passthrough -f null - 2>&1"),
              "");
    EXPECT_GE(test::DecodedPictures(copy, 160, 120).size(), 10u);
    const WavData wav = ReadWav((dir / "tour.wav").string());
    const std::vector<float> heard = DecodedFloats(copy);
    // A fragmented MP4's sound begins with the encoder's priming, at a
    // negative time.
    const double start_s = std::stod(test::CommandOutput(
        "ffprobe -v error -select_streams a -show_entries stream=start_time -of csv=p=0 '" +
        copy.string() + "'"));
    EXPECT_NEAR(static_cast<double>(heard.size()) + start_s * wav.sample_rate,
                static_cast<double>(wav.samples.size()), static_cast<double>(wav.sample_rate) / 60);
    if (std::string(name) == "pipe.mkv") {
      // Lossless: the WAV's own samples.
      const std::string wav_bytes = test::ReadFile(dir / "tour.wav");
      EXPECT_TRUE(test::DecodedSound(copy, "s16le") ==
                  wav_bytes.substr(wav_bytes.find("data") + 8));
    }
  }
}

TEST(PianoRollPipe, APipeGetsTheRollAFileWouldHold) {
  test::TempDir dir;
  CopyPicture(dir);
  auto r = test::RunLuminota({"--headless", "--keys", kTourKeys, "--piano-roll", "roll.png"},
                             dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string got;
  {
    test::PipeReader pipe(dir / "pipe.png");
    r = test::RunLuminota({"--headless", "--keys", kTourKeys, "--piano-roll", "pipe.png"},
                          dir.path());
    ASSERT_EQ(fs::status(dir / "pipe.png").type(), fs::file_type::fifo);
    got = pipe.Text();
  }
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_GT(got.size(), 1000u);
  EXPECT_TRUE(got == test::ReadFile(dir / "roll.png"));
}

// A link to a device is written through the link, which stays a link.
TEST(VideoPipe, ALinkToADeviceStaysALink) {
  test::TempDir dir;
  CopyPicture(dir);
  struct Case {
    const char* option;
    const char* name;
  };
  for (const Case& c : {Case{"--video", "null.mkv"}, Case{"--video", "null.mp4"},
                        Case{"--piano-roll", "null.png"}}) {
    fs::create_symlink("/dev/null", dir / c.name);
    const auto r = test::RunLuminota(
        {"--headless", "--keys", kTourKeys, "--video-size", "160x120", c.option, c.name},
        dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(fs::is_symlink(dir / c.name)) << c.name;
    EXPECT_EQ(fs::status(dir / c.name).type(), fs::file_type::character) << c.name;
  }
}

// The sound and the pictures are encoded side by side, and the packets
// of one may reach the muxer before or after the other's: the file is the
// same all the same, at the size where the picture encoder holds the most.
TEST(VideoRuns, TheSameRunMakesTheSameFile) {
  for (const char* name : {"same.mp4", "same.webm", "same.mkv"}) {
    SCOPED_TRACE(name);
    std::string first;
    for (int run = 0; run < 2; ++run) {
      test::TempDir dir;
      CopyPicture(dir);
      const auto r = test::RunLuminota(
          {"--headless", "--keys", kTourKeys, "--video", name, "--video-size", "960x720"},
          dir.path());
      ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
      const std::string bytes = test::ReadFile(dir / name);
      ASSERT_GT(bytes.size(), 100000u);
      if (run == 0) first = bytes;
      EXPECT_TRUE(bytes == first) << "run " << run;
    }
  }
}

}  // namespace
}  // namespace lum
