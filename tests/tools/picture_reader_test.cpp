// The picture reader: every format gives the pixels of the same picture,
// every BMP layout reads back exactly, and a header that claims too much is
// refused before anything is decoded.
#include "image/picture_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "image/atomic_file.h"
#include "image/tool_error.h"
#include "tools/picture_bytes.h"

namespace lum::image {
namespace {

using test::PictureFixture;

// A view without a copy: the string must outlive it. A temporary passed inside a call lasts until
// that call has returned.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The mean and the largest difference of one channel between two pictures.
struct Difference {
  double mean = 0;
  int worst = 0;
};

// Walks the pixels of `a` and reads `b` at the same index, so callers check first that the sizes
// agree. `mean` holds the sum until the last step divides it by three channels a pixel; an empty
// picture would make that 0 / 0.
Difference Compare(const RgbImage& a, const RgbImage& b) {
  Difference d;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    for (const auto channel : {&Rgb::r, &Rgb::g, &Rgb::b}) {
      // The bytes are widened to int before the subtraction, so a darker pixel gives a negative
      // number and not a wrapped one.
      const int delta = std::abs(a.pixels[i].*channel - b.pixels[i].*channel);
      d.mean += delta;
      d.worst = std::max(d.worst, delta);
    }
  }
  d.mean /= 3.0 * static_cast<double>(a.pixels.size());
  return d;
}

// The bounds within which a format may stray from the reference picture.
struct Fixture {
  const char* name;
  double mean;  // 0: the same pixels as picture.png
  int worst;
};

class EveryFormat : public testing::TestWithParam<Fixture> {};

TEST_P(EveryFormat, GivesThePixelsOfThePicture) {
  const Fixture& c = GetParam();
  // The reference goes through the same reader, so its size is checked against fixed numbers
  // before anything is compared with it.
  const RgbImage expected = ReadPicture(PictureFixture("picture.png"));
  ASSERT_EQ(expected.width_px, 24);
  ASSERT_EQ(expected.height_px, 16);
  const RgbImage image = ReadPicture(PictureFixture(c.name));
  ASSERT_EQ(image.width_px, expected.width_px);
  ASSERT_EQ(image.height_px, expected.height_px);
  // A mean of 0 demands equal pixels, and `worst` is then not looked at.
  if (c.mean == 0) {
    EXPECT_EQ(image.pixels, expected.pixels);
    return;
  }
  const Difference d = Compare(image, expected);
  EXPECT_LE(d.mean, c.mean);
  EXPECT_LE(d.worst, c.worst);
}

// The formats that lose detail get a tight mean and a loose worst: a tint over the whole picture
// would raise the mean, while single pixels may differ much more. Test names may hold only
// letters, digits and underscores, so picture-16bit.png becomes picture_16bit_png.
INSTANTIATE_TEST_SUITE_P(
    Pictures, EveryFormat,
    testing::Values(Fixture{"picture-interlaced.png", 0, 0}, Fixture{"picture-palette.png", 0, 0},
                    Fixture{"picture-16bit.png", 0, 0}, Fixture{"picture.gif", 0, 0},
                    Fixture{"picture-interlaced.gif", 0, 0}, Fixture{"picture.webp", 0, 0},
                    Fixture{"picture.bmp", 0, 0}, Fixture{"picture-palette.bmp", 0, 0},
                    Fixture{"picture-masks.bmp", 0, 0}, Fixture{"picture.jpg", 5, 60},
                    Fixture{"picture-progressive.jpg", 8, 80}, Fixture{"picture-cmyk.jpg", 8, 80},
                    Fixture{"picture-lossy.webp", 12, 100}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(PictureReader, AGreyPngBecomesEqualChannels) {
  const RgbImage grey = ReadPicture(PictureFixture("picture-gray.png"));
  ASSERT_EQ(grey.pixels.size(), 24u * 16u);
  // Equal channels alone would also pass for an all-black picture, so both light and dark pixels
  // must turn up.
  bool some_light = false, some_dark = false;
  for (const Rgb& p : grey.pixels) {
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    some_light |= p.r > 160, some_dark |= p.r < 96;
  }
  EXPECT_TRUE(some_light && some_dark);
}

// A BMP layout, the number of colours to draw with, and the largest error allowed in a channel; 0
// asks for an exact copy.
struct Layout {
  const char* what;
  test::BmpLayout layout;
  int colours;
  int worst;  // 16 bits keep 5 or 6 bits of each channel
};

class BmpLayouts : public testing::TestWithParam<Layout> {};

TEST_P(BmpLayouts, ReadBackThePixels) {
  const Layout& c = GetParam();
  // The widths cover full and part-filled bytes and rows with and without padding. At 1 bit, 8
  // pixels fill a byte while 7 and 13 leave bits over; at 24 bits, 8 pixels take 24 bytes and need
  // no padding, but 1 pixel takes 3 and needs one.
  for (const int width_px : {1, 7, 8, 13}) {
    SCOPED_TRACE(width_px);
    const RgbImage image = test::PatternOfColours(width_px, 5, c.colours);
    const RgbImage read = DecodePicture(Bytes(test::MakeBmp(image, c.layout)), "t.bmp");
    ASSERT_EQ(read.width_px, width_px);
    ASSERT_EQ(read.height_px, 5);
    // This holds exactly even at 16 bits: the first pixel is 0, 255, 0, and the ends of the range
    // survive the loss of low bits.
    EXPECT_EQ(read.at(0, 0), image.at(0, 0)) << "top row first";
    EXPECT_LE(Compare(read, image).worst, c.worst);
  }
}

// The inner braces fill BmpLayout in order: bits, header bytes, top first, masks. Five colours at
// 4 bits give a palette shorter than the 16 entries possible, and the old header at 8 bits with 40
// colours reads a table filled up with zeros. The 16-bit layouts may be off by 8, as dropping
// three bits loses up to 7.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpLayouts,
    testing::Values(Layout{"bits1", {1}, 2, 0}, Layout{"bits4", {4}, 16, 0},
                    Layout{"bits4_few_colours", {4}, 5, 0}, Layout{"bits8", {8}, 200, 0},
                    Layout{"bits8_top_first", {8, 40, true}, 30, 0}, Layout{"bits24", {24}, 60, 0},
                    Layout{"bits24_top_first", {24, 40, true}, 60, 0},
                    Layout{"bits24_header124", {24, 124}, 60, 0},
                    Layout{"bits24_old_header", {24, 12}, 60, 0},
                    Layout{"bits8_old_header", {8, 12}, 40, 0}, Layout{"bits32", {32}, 60, 0},
                    Layout{"bits32_masks", {32, 40, false, true}, 60, 0},
                    Layout{"bits32_masks_header124", {32, 124, true, true}, 60, 0},
                    Layout{"bits16", {16}, 60, 8},
                    Layout{"bits16_masks", {16, 40, false, true}, 60, 8}),
    [](const auto& info) { return std::string(info.param.what); });

// Bytes that must be refused, the pixel limit to decode them under, and the whole message
// expected.
struct Claim {
  const char* what;
  std::string bytes;
  uint64_t max_pixels;
  std::string message;
};

class ClaimedSize : public testing::TestWithParam<Claim> {};

TEST_P(ClaimedSize, IsRefusedWithOneLine) {
  const Claim& c = GetParam();
  try {
    DecodePicture(Bytes(c.bytes), "in", c.max_pixels);
    // Reached only when the decoder returns a picture instead of throwing.
    FAIL() << "accepted";
  } catch (const ToolError& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

const std::string kLimit = " is more than the limit of 64000000 pixels (--max-pixels)";
// The side has a rule of its own, since 1 x 100000 pixels stay far below the limit on the area.
const std::string kSide = " is more than 32768 on a side";

// Most claims break one rule: 23000 x 23000 is 529 million pixels, and 100 x 100 is one more than
// 9999. At 60000 x 60000 both are broken and the side is the one reported. A GIF is judged by its
// frame as well as its screen. The BMP height 0x80000000 is the lowest 32-bit number, whose
// positive form needs a wider type. 8000 x 8000 is exactly the limit, so it passes and fails later
// for want of data.
INSTANTIATE_TEST_SUITE_P(
    Claims, ClaimedSize,
    testing::Values(
        Claim{"gif_screen", test::ClaimedGif(23000, 23000, 23000, 23000), kDefaultMaxPixels,
              "in: 23000 x 23000 pixels" + kLimit},
        Claim{"gif_frame", test::ClaimedGif(1, 1, 23000, 23000), kDefaultMaxPixels,
              "in: 23000 x 23000 pixels" + kLimit},
        Claim{"gif_wide_frame", test::ClaimedGif(10, 10, 40000, 1), kDefaultMaxPixels,
              "in: 40000 x 1 pixels" + kSide},
        Claim{"gif_empty_screen", test::ClaimedGif(0, 5, 1, 1), kDefaultMaxPixels,
              "in: 0 x 5 pixels, an empty picture"},
        Claim{"png", test::ClaimedPng(30000, 30000), kDefaultMaxPixels,
              "in: 30000 x 30000 pixels" + kLimit},
        Claim{"png_tall", test::ClaimedPng(1, 100000), kDefaultMaxPixels,
              "in: 1 x 100000 pixels" + kSide},
        Claim{"png_within_a_lower_limit", test::ClaimedPng(100, 100), 9999,
              "in: 100 x 100 pixels is more than the limit of 9999 pixels (--max-pixels)"},
        Claim{"bmp", test::ClaimedBmp(30000, 30000, 32 << 10), kDefaultMaxPixels,
              "in: 30000 x 30000 pixels" + kLimit},
        Claim{"bmp_negative_height", test::ClaimedBmp(100, 0x80000000u, 100), kDefaultMaxPixels,
              "in: 100 x 2147483648 pixels" + kSide},
        Claim{"bmp_within_the_limit_but_short", test::ClaimedBmp(8000, 8000, 32 << 10),
              kDefaultMaxPixels, "in: broken BMP picture (the file ends early)"},
        Claim{"jpeg", test::ClaimedJpeg(60000, 60000), kDefaultMaxPixels,
              "in: 60000 x 60000 pixels" + kSide},
        Claim{"jpeg_area", test::ClaimedJpeg(10000, 10000), kDefaultMaxPixels,
              "in: 10000 x 10000 pixels" + kLimit},
        Claim{"webp", test::ClaimedWebp(16384, 16384), kDefaultMaxPixels,
              "in: 16384 x 16384 pixels" + kLimit},
        Claim{"nothing_known", "<svg/>", kDefaultMaxPixels,
              "in: not a PNG, JPEG, GIF, WebP or BMP picture"},
        Claim{"empty", "", kDefaultMaxPixels, "in: not a PNG, JPEG, GIF, WebP or BMP picture"}),
    [](const auto& info) { return std::string(info.param.what); });

// Every prefix of every picture is read or refused, never more.
TEST(PictureReader, EveryPrefixOfEveryPictureIsReadOrRefused) {
  for (const char* name : {"picture.png", "picture-interlaced.png", "picture.jpg",
                           "picture-progressive.jpg", "picture.gif", "picture.webp",
                           "picture-lossy.webp", "picture.bmp", "picture-palette.bmp"}) {
    const std::vector<uint8_t> whole = ReadWholeFile(PictureFixture(name));
    // Runs from no bytes at all to one short of the whole file.
    for (size_t size = 0; size < whole.size(); ++size) {
      try {
        const RgbImage image = DecodePicture({whole.data(), size}, name);
        // A cut file may still be accepted, but then with the full number of pixels and not a
        // shorter picture.
        EXPECT_EQ(image.pixels.size(), 24u * 16u) << name << " cut at " << size;
      } catch (const ToolError& e) {
        // Finding the prefix at position 0 means that the message starts with the file's name. An
        // exception of another type is not caught here and fails the test.
        EXPECT_EQ(std::string(e.what()).rfind(std::string(name) + ": ", 0), 0u) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace lum::image
