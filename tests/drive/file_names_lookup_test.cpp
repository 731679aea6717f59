// Names found on the drive: case does not count, nothing outside the root
// can be reached.
#include <gtest/gtest.h>

#include "drive/drive_lookup.h"
#include "drive/file_names.h"
#include "picture/memory_image.h"
#include "picture/memory_machine.h"
#include "support/picture_files.h"

namespace lum {
namespace {

namespace fs = std::filesystem;
using test::ErrorOf;
using test::MemoryMachine;
using test::ReadFile;
using test::WriteFile;

constexpr uint16_t kArray = PictureArray::kSegment;

// The image holds a single byte, 0x11, for the start of the array. Each spelling, one of them with
// the drive and root written out, must bring that byte in.
TEST(FileNamesOnTheDrive, LowerAndUpperCaseNamesFindTheSameFile) {
  MemoryMachine m;
  WriteFile(m.dir / "luminota.bsv", test::MakeMemoryImage(kArray, 0, "\x11"));
  for (const char* name : {"luminota.bsv", "LUMINOTA.BSV", "Luminota.Bsv", "c:\\luminota.bsv"}) {
    // Without this, the byte from the previous spelling would satisfy the check.
    m.array.data()[0] = 0;
    EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), name); }), 0) << name;
    EXPECT_EQ(m.array.data()[0], 0x11) << name;
  }
}

TEST(FileNamesOnTheDrive, SavingOverAFileOfOtherCaseReplacesIt) {
  MemoryMachine m;
  WriteFile(m.dir / "luminota.ton", "old");
  m.memory.SetMemorySegment(kArray);
  SaveMemoryImage(m.memory, m.root(), "LUMINOTA.TON", 0, 4);
  // 4 data bytes and 7 more make 11, so the 3 bytes of "old" were replaced under the name already
  // on the disk.
  EXPECT_EQ(ReadFile(m.dir / "luminota.ton").size(), 11u);
  EXPECT_FALSE(fs::exists(m.dir / "LUMINOTA.TON"));
}

// A folder that exists keeps its own spelling, "pics", while the new file gets capitals and the
// 8.3 cut: "copiadellimmagine" becomes COPIADEL.
TEST(FileNamesOnTheDrive, ANewFileTakesTheNormalisedName) {
  MemoryMachine m;
  fs::create_directory(m.dir / "pics");
  m.memory.SetMemorySegment(kArray);
  SaveMemoryImage(m.memory, m.root(), "Pics\\copiadellimmagine.ton", 0, 1);
  EXPECT_TRUE(fs::exists(m.dir / "pics" / "COPIADEL.TON"));
}

TEST(FileNamesOnTheDrive, FoldersAreFoundInAnyCase) {
  MemoryMachine m;
  fs::create_directories(m.dir / "Pics" / "old");
  WriteFile(m.dir / "Pics" / "old" / "a.bin", test::MakeMemoryImage(kArray, 0, "\x22"));
  // The lookup takes a full normalised path, and the paths it gives back carry the names as the
  // disk spells them.
  const DriveFile found = FindOnDrive(m.root(), NormaliseFileName("PICS\\OLD\\A.BIN"));
  EXPECT_TRUE(found.exists);
  EXPECT_EQ(found.path.filename(), "a.bin");
  EXPECT_EQ(found.folder.filename(), "old");
}

// All three files match when case is ignored, so this needs a file system that tells case apart.
TEST(FileNamesOnTheDrive, TheExactNameWinsAmongSeveralCases) {
  MemoryMachine m;
  WriteFile(m.dir / "a.bin", "lower");
  WriteFile(m.dir / "A.BIN", "upper");
  WriteFile(m.dir / "A.bin", "mixed");
  EXPECT_EQ(FindOnDrive(m.root(), "C:\\A.BIN").path.filename(), "A.BIN");
}

TEST(FileNamesOnTheDrive, LinksLeadingOutsideTheRootAreNotSeen) {
  MemoryMachine m;
  test::TempDir outside;
  WriteFile(outside / "SECRET.BIN", test::MakeMemoryImage(kArray, 0, "\x33"));
  fs::create_symlink(outside / "SECRET.BIN", m.dir / "SECRET.BIN");
  fs::create_directory_symlink(outside.path(), m.dir / "OUT");
  // A file link that leads out counts as a missing file, 53. A folder link that leads out counts
  // as a missing path, 76, in the next check.
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), "SECRET.BIN"); }), 53);
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), "OUT\\SECRET.BIN"); }), 76);
  EXPECT_EQ(m.array.data()[0], 0);
  // a link that stays inside is an ordinary name
  fs::create_directory(m.dir / "in");
  WriteFile(m.dir / "in" / "A.BIN", test::MakeMemoryImage(kArray, 0, "\x44"));
  // The target is an absolute path, yet it lies below the root, so it is followed.
  fs::create_directory_symlink(m.dir / "in", m.dir / "LINK");
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), "LINK\\A.BIN"); }), 0);
  EXPECT_EQ(m.array.data()[0], 0x44);
}

TEST(FileNamesOnTheDrive, DotDotCannotLeaveTheRoot) {
  MemoryMachine m;
  fs::create_directory(m.dir / "SUB");
  // SUB serves as the root here, so ".." would reach its parent. Error 64 instead of 53 shows that
  // the name itself is refused, not that a file was looked for and missed.
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root() / "SUB", "..\\LUMINOTA.BSV"); }), 64);
}

}  // namespace
}  // namespace lum
