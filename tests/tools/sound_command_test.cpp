// luminota-image to-bsv --for sound end to end: the mode it picks, what it
// prints, and the look left as it was.
#include <gtest/gtest.h>

#include "image/atomic_file.h"
#include "image/memory_image_bytes.h"
#include "image/png_encoder.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

using test::RunImageTool;
using test::TempDir;

// Parsed rather than measured as a raw file, so the sizes compared below count the picture's data
// alone.
MemoryImage ReadImage(const std::filesystem::path& file) {
  return ParseMemoryImage(ReadWholeFile(file), file.string());
}

TEST(SoundCommand, WithoutAModeItPicksOneAndPrintsOnlyThat) {
  TempDir dir;
  WriteFileAtomically(dir / "photo.png", EncodeRgbPng(test::PhotoLikePicture(160, 120)));
  // Both spellings of the option and both orders of --for and --mode are tried. A mode is printed
  // only where none was named; a named one leaves stdout empty. Mode 13's 64,000 bytes are 320 x
  // 200 pixels of one byte each.
  struct Case {
    std::vector<std::string> options;
    std::string printed;
    uint16_t segment;
    size_t bytes;
  };
  const Case cases[] = {
      {{"--for", "sound"}, "mode 1\n", 0xB800, 16'384},
      {{"--for=sound", "--fit", "cover"}, "mode 1\n", 0xB800, 16'384},
      {{"--for", "sound", "--mode", "13"}, "", 0xA000, 64'000},
      {{"--mode", "1", "--for", "sound"}, "", 0xB800, 16'384},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"to-bsv", "photo.png", "out.bsv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // Every case writes the same name, so without this a run that wrote nothing would be judged by
    // the file of the case before.
    std::filesystem::remove(dir / "out.bsv");
    const auto r = RunImageTool(args, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Compared whole, so one extra line of output fails the case. The number of options labels a
    // failure, though the last two cases share the label 4.
    EXPECT_EQ(r.stdout_text, c.printed) << c.options.size();
    EXPECT_EQ(r.stderr_text, "");
    const MemoryImage image = ReadImage(dir / "out.bsv");
    EXPECT_EQ(image.segment, c.segment);
    EXPECT_EQ(image.data.size(), c.bytes);
  }
}

TEST(SoundCommand, TheSoundPictureIsNotTheLookAndTheLookIsAsBefore) {
  TempDir dir;
  WriteFileAtomically(dir / "photo.png", EncodeRgbPng(test::PhotoLikePicture(200, 150)));
  // EXPECT and not ASSERT in here: a failed ASSERT returns without a value, which a lambda that
  // returns the file's bytes can't do.
  const auto convert = [&](const std::string& out, std::vector<std::string> options) {
    std::vector<std::string> args = {"to-bsv", "photo.png", out, "--mode", "1"};
    args.insert(args.end(), options.begin(), options.end());
    const auto r = RunImageTool(args, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    return ReadWholeFile(dir / out);
  };
  const auto plain = convert("plain.bsv", {});
  const auto look = convert("look.bsv", {"--for", "look"});
  const auto sound = convert("sound.bsv", {"--for", "sound"});
  EXPECT_EQ(plain, look);
  EXPECT_NE(plain, sound);
  // Both are mode 1 pictures, so the preparation may change which colours the pixels take but not
  // the length of the file.
  ASSERT_EQ(plain.size(), sound.size());
}

TEST(SoundCommand, AFileThatIsNoPictureIsRefusedAndNothingIsWritten) {
  TempDir dir;
  // The name and the opening signature are those of a PNG, so neither is enough to tell that this
  // is no picture; what follows them has to be read.
  lum::test::WriteFile(dir / "photo.png", "\x89PNG\r\n\x1a\nnot really");
  const auto r = RunImageTool({"to-bsv", "photo.png", "out.bsv", "--for", "sound"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.stdout_text, "");
  EXPECT_EQ(std::count(r.stderr_text.begin(), r.stderr_text.end(), '\n'), 1) << r.stderr_text;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.bsv"));
}

}  // namespace
}  // namespace lum::image
