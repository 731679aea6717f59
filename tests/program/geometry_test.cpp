/*
 * Checks the sizes that ComputeGeometry derives from a screen mode number. The width factor gives
 * the last column, that gives the bytes of a row, and rows, depth and row bytes together give the
 * picture's size. The tables cover whole and fractional modes, and the single tests cover a
 * negative mode and mode 12.
 */
#include "program/geometry.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace lum {
namespace {

struct GeometryRow {
  Single mode;
  Single width_factor, max_x, max_y, row_bytes, depth_factor, picture_bytes;
};

class GeometryTable : public ::testing::TestWithParam<GeometryRow> {};

// Exact comparison of singles works here because fractions such as 2.25 and 0.5 have exact binary
// forms and the sizes are small whole numbers.
TEST_P(GeometryTable, GivesTheRowOfItsMode) {
  const GeometryRow& r = GetParam();
  const PictureGeometry g = ComputeGeometry(r.mode);
  EXPECT_EQ(g.ScreenMode, r.mode);
  EXPECT_EQ(g.WidthFactor, r.width_factor);
  EXPECT_EQ(g.MaxX, r.max_x);
  EXPECT_EQ(g.MaxY, r.max_y);
  EXPECT_EQ(g.RowBytes, r.row_bytes);
  EXPECT_EQ(g.DepthFactor, r.depth_factor);
  EXPECT_EQ(g.PictureBytes, r.picture_bytes);
}

// Mode 3 traced: 320 * 2.25 - 1 = 719, floor((719 + 8) / 8) = 90, and 348 rows * 4 * 90 + 4 =
// 125284. MaxX and MaxY are last indexes, so the counts are one higher.
INSTANTIATE_TEST_SUITE_P(
    OfferedAndLetThrough, GeometryTable,
    ::testing::Values(
        GeometryRow{0, 1, 319, 199, 40, 4, 32004}, GeometryRow{1, 1, 319, 199, 40, 2, 16004},
        GeometryRow{2, 2, 639, 199, 80, 1, 16004}, GeometryRow{3, 2.25f, 719, 347, 90, 4, 125284},
        GeometryRow{4, 2, 639, 399, 80, 4, 128004}, GeometryRow{7, 1, 319, 199, 40, 4, 32004},
        GeometryRow{8, 2, 639, 199, 80, 4, 64004}, GeometryRow{9, 2, 639, 349, 80, 2, 56004},
        GeometryRow{10, 2, 639, 349, 80, 2, 56004}, GeometryRow{11, 2, 639, 479, 80, 1, 38404},
        GeometryRow{13, 1, 319, 199, 40, 8, 64004}),
    [](const auto& info) { return test::CaseName(info.index, "Mode", info.param.mode); });

// Fractions match none of the tested numbers: the factor is the value itself
// up to 3 and 2 above it, the rows stay 200, the depth 4.
INSTANTIATE_TEST_SUITE_P(Fractions, GeometryTable,
                         ::testing::Values(GeometryRow{12.5f, 2, 639, 199, 80, 4, 64004},
                                           GeometryRow{1.5f, 1.5f, 479, 199, 60, 4, 48004},
                                           GeometryRow{7.5f, 2, 639, 199, 80, 4, 64004},
                                           GeometryRow{0.5f, 0.5f, 159, 199, 20, 4, 16004}),
                         [](const auto& info) {
                           return test::CaseName(info.index, "Mode", info.param.mode);
                         });

TEST(Geometry, NegativeModesKeepThemselvesAsWidthFactor) {
  const PictureGeometry g = ComputeGeometry(-1);
  EXPECT_EQ(g.WidthFactor, -1);
  EXPECT_EQ(g.MaxX, -321);
  // floor((-321 + 8) / 8) = floor(-39.125) = -40
  EXPECT_EQ(g.RowBytes, -40);
  // The size comes to -31996. Rounding toward zero would give -39 row bytes and -31196 instead, so
  // this also pins the floor.
  EXPECT_EQ(g.PictureBytes, 200 * 4 * -40 + 4);
}

TEST(Geometry, TwelveWouldTakeAllFourHundredAndEightyRows) {
  // 12 itself is asked again, but its row rule exists.
  EXPECT_EQ(ComputeGeometry(12).MaxY, 479);
}

}  // namespace
}  // namespace lum
