// The encoder alone: the lossless file's bytes are the same whatever the
// number of threads its slices are coded on, and from run to run.
#include "host/record/video_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "record/decoded_video.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

// A screen whose pixels change from picture to picture, with stretches
// that stay, as a walk's do.
Frame Screen(int k) {
  Frame f;
  f.mode = 13;
  f.width_px = 320;
  f.height_px = 200;
  f.pixels.resize(static_cast<size_t>(f.width_px) * f.height_px);
  for (int y = 0; y < f.height_px; ++y) {
    for (int x = 0; x < f.width_px; ++x) {
      const int tile = (x / 20 + y / 20 * 16) % 37;
      f.pixels[static_cast<size_t>(y) * f.width_px + x] =
          static_cast<uint8_t>(tile <= k ? (x * y + k) % 256 : tile);
    }
  }
  for (int i = 0; i < 256; ++i) {
    f.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                    static_cast<uint8_t>(i * 7)};
  }
  f.version = static_cast<uint64_t>(k) + 1;
  return f;
}

std::string Encode(const fs::path& path, int threads) {
  const auto format = VideoFormatOf(path.string());
  EXPECT_TRUE(format);
  VideoSettings settings;
  settings.width_px = 640;
  settings.height_px = 480;
  settings.threads = threads;
  VideoEncoder encoder(path.string(), *format, settings);
  std::vector<float> tone(800);
  for (int k = 0; k < 40; ++k) {
    if (k % 3 == 2) {
      encoder.RepeatPicture();
    } else {
      encoder.AddPicture(Screen(k));
    }
    for (size_t i = 0; i < tone.size(); ++i) {
      tone[i] = 0.5f * static_cast<float>(
                           std::sin(0.05 * static_cast<double>(static_cast<size_t>(k) * 800 + i)));
    }
    encoder.AddSamples(tone.data(), tone.size());
  }
  encoder.Finish();
  return test::ReadFile(path);
}

TEST(VideoEncoder, TheLosslessFilesBytesDoNotDependOnTheThreads) {
  test::TempDir dir;
  const std::string one = Encode(dir / "one.mkv", 1);
  ASSERT_GT(one.size(), 10000u);
  for (const int threads : {1, 2, 3, 8, 16}) {
    const fs::path path = dir / ("t" + std::to_string(threads) + ".mkv");
    EXPECT_TRUE(Encode(path, threads) == one) << threads << " threads";
  }
  // It decodes to the pictures sent: a repeat is left out of the file.
  EXPECT_EQ(test::DecodedPictures(dir / "one.mkv", 640, 480).size(), 40u - 13u);
}

}  // namespace
}  // namespace lum
