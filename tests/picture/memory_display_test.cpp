// Memory images of display memory: loaded to their stored address they show
// on the screen exactly as each mode lays its pixels out, and saved from
// display memory they give the same bytes back.
#include <gtest/gtest.h>

#include "memory_machine.h"
#include "picture/memory_image.h"
#include "support/picture_files.h"

namespace lum {
namespace {

using test::ErrorOf;
using test::MemoryMachine;
using test::ReadFile;
using test::WriteFile;

// A picture that uses every colour of every mode and no two rows alike.
int Pattern(int x, int y) {
  return (x * 7 + y * 13 + (x * y) % 5) & 0xFF;
}

class LoadedPicture : public ::testing::TestWithParam<int> {};

TEST_P(LoadedPicture, ShowsEveryPixelItWasMadeFrom) {
  const int mode = GetParam();
  MemoryMachine m;
  WriteFile(m.dir / "luminota.bsv", test::MakeInputPicture(mode, Pattern));
  m.display.SetScreenMode(static_cast<int16_t>(mode));
  LoadMemoryImage(m.memory, m.root(), "LUMINOTA.BSV");
  int wrong = 0;
  for (int y = 0; y < test::ModeHeightPx(mode); ++y) {
    for (int x = 0; x < test::ModeWidthPx(mode); ++x) {
      const int want = test::LoadedColour(mode, Pattern(x, y));
      const int got = m.display.ReadPoint(static_cast<Single>(x), static_cast<Single>(y));
      if (got != want && ++wrong <= 5) {
        ADD_FAILURE() << "mode " << mode << " (" << x << ", " << y << "): " << got << " not "
                      << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, LoadedPicture, ::testing::Values(1, 2, 7, 8, 9, 10, 11, 12, 13),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

TEST(DisplayMemoryImages, TextScreenTakesCharacterAttributePairs) {
  MemoryMachine m;
  WriteFile(m.dir / "TEXT.BIN", test::MakeMemoryImage(0xB800, 0, "L\x07U\x07"));
  LoadMemoryImage(m.memory, m.root(), "TEXT.BIN");
  EXPECT_EQ(m.display.CharAt(1, 1), 'L');
  EXPECT_EQ(m.display.CharAt(1, 2), 'U');
}

// Display memory that the mode does not map takes a load without a trace,
// and reads back as the PC's open bus does.
TEST(DisplayMemoryImages, UnmappedDisplayMemoryLosesTheBytesAndReadsFF) {
  MemoryMachine m;
  m.display.SetScreenMode(13);
  WriteFile(m.dir / "CGA.BIN", test::MakeInputPicture(1, [](int, int) { return 3; }));
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), "CGA.BIN"); }), 0);
  for (int x = 0; x < 320; x += 17) EXPECT_EQ(m.display.ReadPoint(x, 0), 0);
  m.memory.SetMemorySegment(0xB800);
  SaveMemoryImage(m.memory, m.root(), "BUS.BIN", 0, 4);
  EXPECT_EQ(ReadFile(m.dir / "BUS.BIN").substr(7), std::string(4, '\xFF'));
}

class SavedDisplayMemory : public ::testing::TestWithParam<int> {};

TEST_P(SavedDisplayMemory, GivesTheLoadedBytesBack) {
  const int mode = GetParam();
  MemoryMachine m;
  const std::string file = test::MakeInputPicture(mode, Pattern);
  WriteFile(m.dir / "IN.BSV", file);
  m.display.SetScreenMode(static_cast<int16_t>(mode));
  LoadMemoryImage(m.memory, m.root(), "IN.BSV");
  m.memory.SetMemorySegment(test::ModeSegment(mode));
  SaveMemoryImage(m.memory, m.root(), "OUT.BSV", 0, static_cast<uint16_t>(file.size() - 7));
  EXPECT_EQ(ReadFile(m.dir / "OUT.BSV"), file);
}

INSTANTIATE_TEST_SUITE_P(Modes, SavedDisplayMemory, ::testing::Values(2, 11, 13),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace lum
