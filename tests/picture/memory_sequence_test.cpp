// The picture through the whole program on the headless machine: loaded at
// step 9, saved as "LUMINOTA.TON" at step 12, read back and pasted at step
// 17.
#include <gtest/gtest.h>

#include <vector>

#include "drive/file_io.h"
#include "program/run_machine.h"
#include "support/headless_machine.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace lum {
namespace {

using test::ReadFile;
using test::WriteFile;

int Pattern(int x, int y) {
  return (x / 3 + y * 3 + (x * y) % 7) & 0xFF;
}

// The mode, the two key waits of steps 7 and 11, the seven settings, the
// key wait of step 16; the wait of step 18 then finds the script used up.
std::string KeysUpToThePaste(int mode) {
  return std::to_string(mode) + "{Enter}xx0{Enter}A{Enter}S{Enter}A{Enter}R{Enter}R{Enter}" +
         "S{Enter}x";
}

// A run of the program in a folder of its own, with the screen kept at each
// key wait.
struct ProgramRun : test::HeadlessMachine {
  explicit ProgramRun(const std::string& keys)
      : HeadlessMachine(keys, {.keep_key_wait_frames = true}) {}
  std::vector<const Frame*> GraphicsFrames() const {
    std::vector<const Frame*> graphics;
    for (const Frame& f : KeyWaitFrames()) {
      if (f.mode != 0) graphics.push_back(&f);
    }
    return graphics;
  }
};

int WrongPixels(const Frame& frame, int mode) {
  int wrong = 0;
  for (int y = 0; y < frame.height_px; ++y) {
    for (int x = 0; x < frame.width_px; ++x) {
      const int want = test::LoadedColour(mode, Pattern(x, y));
      if (frame.pixels[static_cast<size_t>(y) * frame.width_px + x] != want) ++wrong;
    }
  }
  return wrong;
}

struct SequenceRow {
  int mode;
  uint32_t copy_bytes;
};

class PictureThroughTheProgram : public ::testing::TestWithParam<SequenceRow> {};

TEST_P(PictureThroughTheProgram, IsShownSavedReadBackAndPasted) {
  const int mode = GetParam().mode;
  ProgramRun run(KeysUpToThePaste(mode));
  WriteFile(run.drive() / "luminota.bsv", test::MakeInputPicture(mode, Pattern));
  EXPECT_EQ(run.Run(), 3);  // the script ran out at step 18

  const std::string copy = ReadFile(run.drive() / "LUMINOTA.TON");
  ASSERT_EQ(copy.size(), GetParam().copy_bytes);
  const std::string block =
      test::MakeBlockImage(mode, test::ModeWidthPx(mode), test::ModeHeightPx(mode),
                           [&](int x, int y) { return test::LoadedColour(mode, Pattern(x, y)); });
  EXPECT_TRUE(copy == test::MakeMemoryImage(0x2000, 0, block)) << "the copy is not the screen";

  // Step 11 shows the loaded picture, step 18 the pasted copy.
  const std::vector<const Frame*> graphics = run.GraphicsFrames();
  ASSERT_GE(graphics.size(), 2u);
  EXPECT_EQ(graphics.front()->mode, mode);
  EXPECT_EQ(WrongPixels(*graphics.front(), mode), 0);
  EXPECT_EQ(WrongPixels(*graphics.back(), mode), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, PictureThroughTheProgram,
                         ::testing::Values(SequenceRow{1, 16011}, SequenceRow{11, 38411},
                                           SequenceRow{13, 64011}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// The saves of a run: the first goes to the disk, every later one finds it
// full.
ssize_t FullAfterTheFirstSave(int fd, const void* bytes, size_t count) {
  static int saves = 0;
  if (fd < 0) return saves = 0;  // reset
  if (saves++ == 0) return ::write(fd, bytes, count);
  errno = ENOSPC;
  return -1;
}

// Step 20 saves over the copy after the walk; a full disk there is ignored
// (the trap is armed) and the copy of step 12 stays whole. The walk over
// this picture lasts about 6,900 s of machine time; the keys come after it.
TEST(PictureThroughTheProgram, FullDiskAtTheLastSaveKeepsTheFirstCopy) {
  const std::string keys = KeysUpToThePaste(13) + "k{wait 20000}abcd";
  std::string first_copy;
  {
    ProgramRun plain(keys);
    WriteFile(plain.drive() / "luminota.bsv", test::MakeInputPicture(13, Pattern));
    ASSERT_EQ(plain.Run(), 0);
    first_copy = test::MakeMemoryImage(
        0x2000, 0, test::MakeBlockImage(13, 320, 200, [](int x, int y) { return Pattern(x, y); }));
    ASSERT_NE(ReadFile(plain.drive() / "LUMINOTA.TON"), first_copy) << "the walk repainted nothing";
  }
  ProgramRun run(keys);
  WriteFile(run.drive() / "luminota.bsv", test::MakeInputPicture(13, Pattern));
  const FileCalls saved = CurrentFileCalls();
  FullAfterTheFirstSave(-1, nullptr, 0);
  CurrentFileCalls().write = &FullAfterTheFirstSave;
  const int exit_code = run.Run();
  CurrentFileCalls() = saved;
  EXPECT_EQ(exit_code, 0);
  EXPECT_TRUE(ReadFile(run.drive() / "LUMINOTA.TON") == first_copy);
  const std::string transcript = ReadFile(run.drive() / "transcript.txt");
  EXPECT_EQ(transcript.find("Disco pieno"), std::string::npos);
  EXPECT_NE(transcript.find("STOP nel riga 8888"), std::string::npos);
}

}  // namespace
}  // namespace lum
