// The sound files of a whole run, read back through libsndfile and
// FFmpeg's ffprobe: a float WAV of 8 GB is an RF64 file of its true length,
// and a FLAC file holds the very samples of the 16-bit WAV.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/tone/flac_writer.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

// The answers, `seconds` of the walk, its end and the closing keys.
std::string WalkKeys(int seconds, const std::string& before = "") {
  return before + "13\nkk0\nA\nS\nL\nR\nR\nS\nkk{wait " + std::to_string(seconds) + "}/xxx";
}

std::string Probe(const fs::path& file, const char* entry) {
  const std::string command = std::string("ffprobe -v error -show_entries stream=") + entry +
                              " -of default=nw=1:nk=1 '" + file.string() + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

struct Sound {
  SF_INFO info{};
  std::vector<int16_t> samples;
};

// Every sample of a sound file, as 16-bit, through libsndfile.
Sound ReadSound(const fs::path& file) {
  Sound s;
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &s.info);
  EXPECT_NE(f, nullptr) << file << ": " << sf_strerror(nullptr);
  if (!f) return s;
  std::vector<int16_t> block(65536);
  for (sf_count_t n; (n = sf_read_short(f, block.data(), 65536)) > 0;) {
    s.samples.insert(s.samples.end(), block.begin(), block.begin() + n);
  }
  sf_close(f);
  return s;
}

TEST(SoundFiles, AFloatWavOf8GbIsAnRf64FileOfItsWholeLength) {
  test::TempDir dir;
  test::WriteFile(dir / "luminota.bsv",
                  test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
  // Almost three hours of machine time at the first question: silence,
  // 768,000 bytes a second.
  const auto r = test::RunLuminota({"--headless", "--quiet", "--type", WalkKeys(1, "{wait 10500}"),
                                    "--wav-float", "--sample-rate", "192000", "--wav", "long.wav"},
                                   dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const fs::path wav = dir / "long.wav";
  const uint64_t size = fs::file_size(wav);
  ASSERT_GT(size, uint64_t{8'000'000'000});
  const uint64_t frames = (size - 4152) / 4;
  SF_INFO info{};
  SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.format, SF_FORMAT_RF64 | SF_FORMAT_FLOAT);
  EXPECT_EQ(info.samplerate, 192000);
  EXPECT_EQ(static_cast<uint64_t>(info.frames), frames);
  // The last samples are there, where the header says.
  ASSERT_EQ(sf_seek(f, info.frames - 4, SEEK_SET), info.frames - 4);
  float last[8] = {};
  EXPECT_EQ(sf_readf_float(f, last, 8), 4);
  sf_close(f);
  EXPECT_EQ(Probe(wav, "duration_ts"), std::to_string(frames));
  EXPECT_GT(std::stod(Probe(wav, "duration")), 10500.0);
  fs::remove(wav);
}

TEST(SoundFiles, AFlacFileHoldsTheSamplesOfThe16BitWav) {
  test::TempDir dir;
  test::WriteFile(dir / "luminota.bsv",
                  test::MakeInputPicture(13, [](int x, int y) { return (x / 8 + y / 5) % 9; }));
  for (const char* dither : {"tpdf", "none"}) {
    const auto r = test::RunLuminota({"--headless", "--quiet", "--type", WalkKeys(4), "--dither",
                                      dither, "--wav", "a.wav", "--flac", "a.flac"},
                                     dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const Sound wav = ReadSound(dir / "a.wav");
    const Sound flac = ReadSound(dir / "a.flac");
    EXPECT_EQ(flac.info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << dither;
    EXPECT_EQ(flac.info.samplerate, 48000);
    EXPECT_EQ(flac.info.frames, wav.info.frames) << dither;
    ASSERT_GT(wav.samples.size(), 48000u * 4) << dither;
    EXPECT_TRUE(flac.samples == wav.samples) << dither;
    EXPECT_EQ(Probe(dir / "a.flac", "duration_ts"), std::to_string(wav.samples.size()));
    EXPECT_LT(fs::file_size(dir / "a.flac"), fs::file_size(dir / "a.wav"));
    // Through a pipe, with the float WAV beside it: the same samples, in a
    // stream whose header leaves its length unknown.
    const auto piped =
        test::RunLuminota({"--headless", "--quiet", "--type", WalkKeys(4), "--dither", dither,
                           "--wav-float", "--wav", "f.wav", "--flac", "/dev/stdout"},
                          dir.path());
    ASSERT_EQ(piped.exit_code, 0) << piped.stderr_text;
    test::WriteFile(dir / "piped.flac", piped.stdout_text);
    EXPECT_TRUE(ReadSound(dir / "piped.flac").samples == wav.samples) << dither;
  }
}

// A run stopped before its first sample still leaves a whole FLAC file.
TEST(SoundFiles, AFlacFileWithoutSamplesIsWhole) {
  test::TempDir dir;
  const fs::path flac = dir / "empty.flac";
  {
    FlacWriter writer(flac.string(), 48000);
    writer.Close();
  }
  const Sound s = ReadSound(flac);
  EXPECT_EQ(s.info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  EXPECT_TRUE(s.samples.empty());
}

}  // namespace
}  // namespace lum
