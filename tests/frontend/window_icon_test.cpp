// The icon drawn for the window and the desktop: whole at every size, with a
// transparent outside and the lit tile in the middle of its tiles.
#include "host/frontend/window_icon.h"

#include <gtest/gtest.h>

namespace lum {
namespace {

uint32_t At(const std::vector<uint32_t>& icon, int size, double x, double y) {
  return icon[static_cast<size_t>(y * size) * size + static_cast<size_t>(x * size)];
}

TEST(WindowIcon, IsWholeAtEverySizeADesktopAsksFor) {
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const auto icon = DrawWindowIcon(size);
    ASSERT_EQ(icon.size(), static_cast<size_t>(size) * size);
    EXPECT_EQ(At(icon, size, 0, 0) >> 24, 0u) << "the corners are outside the rounded square";
    EXPECT_EQ(At(icon, size, 0.99, 0.99) >> 24, 0u);
    EXPECT_EQ(At(icon, size, 0.5, 0.1) >> 24, 0xFFu) << "the ground is opaque";
    // The middle of the lit tile: white.
    EXPECT_EQ(At(icon, size, 0.35, 0.55) & 0xFFFFFF, 0xFFFFFFu);
    // A tile beside it keeps its colour: blue-dominant in the first one.
    const uint32_t first = At(icon, size, 0.21, 0.41);
    EXPECT_GT(first & 0xFF, (first >> 16) & 0xFF);
  }
}

}  // namespace
}  // namespace lum
