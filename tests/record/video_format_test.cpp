/*
 * Checks by tables which paths yield a video format and which size texts are accepted, with
 * refusals seen as empty results.
 */
#include "output/video_format.h"

#include <gtest/gtest.h>

namespace lum {
namespace {

TEST(VideoFormat, TheExtensionChoosesTheFormat) {
  struct Case {
    const char* path;
    const char* container;  // nullptr: refused
  };
  // Only the end of the file name counts, in either case: a folder called `a.mkv` does not help. A
  // bare `.mkv` is accepted, though std::filesystem would see no extension in it.
  const Case cases[] = {
      {"walk.mkv", "matroska"}, {"WALK.MKV", "matroska"},  {"a/b.c/walk.mkv", "matroska"},
      {"walk.avi", nullptr},    {"walk", nullptr},         {"a.mkv/walk", nullptr},
      {".mkv", "matroska"},     {"walk.mkv.txt", nullptr},
  };
  for (const auto& c : cases) {
    const auto format = VideoFormatOf(c.path);
    if (!c.container) {
      EXPECT_FALSE(format) << c.path;
    } else {
      ASSERT_TRUE(format) << c.path;
      EXPECT_STREQ(format->container, c.container) << c.path;
    }
  }
}

TEST(VideoFormat, SizesAreEvenAndFourByThree) {
  struct Case {
    const char* text;
    int width_px, height_px;  // 0: refused
  };
  // 640x400 is 8:5, and 962x721 has an odd height. 4000x3000 and 80x60 are even and 4:3 but still
  // refused, so size has limits too. The last number does not fit in 32 bits.
  const Case cases[] = {
      {"960x720", 960, 720},
      {"320X240", 320, 240},
      {"3840x2880", 3840, 2880},
      {"160x120", 160, 120},
      {"640x400", 0, 0},
      {"962x721", 0, 0},
      {"4000x3000", 0, 0},
      {"80x60", 0, 0},
      {"x720", 0, 0},
      {"960x", 0, 0},
      {"960x720x1", 0, 0},
      {"-960x-720", 0, 0},
      {"960 x720", 0, 0},
      {"", 0, 0},
      {"99999999999x720", 0, 0},
  };
  for (const auto& c : cases) {
    const auto size = ParseVideoSize(c.text);
    if (c.width_px == 0) {
      EXPECT_FALSE(size) << c.text;
    } else {
      ASSERT_TRUE(size) << c.text;
      EXPECT_EQ(size->first, c.width_px) << c.text;
      EXPECT_EQ(size->second, c.height_px) << c.text;
    }
  }
}

}  // namespace
}  // namespace lum
