/*
 * Checks that WriteFileAtomically either puts the complete new bytes at a path or throws ToolError
 * and leaves what was there. Counting the folder's entries afterwards reveals a temporary file
 * left behind. Pipes are the exception, written in place.
 */
#include "image/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include "image/tool_error.h"
#include "support/test_support.h"

namespace lum::image {
namespace {

// The empty braces make a default directory_iterator, which is the end iterator.
size_t EntriesIn(const std::filesystem::path& dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(AtomicFile, WritesAndReplacesWhole) {
  test::TempDir dir;
  const auto path = dir / "out.bsv";
  // The old content is much longer than the new, so overwriting without cutting would leave a
  // visible tail.
  test::WriteFile(path, std::string(1000, 'x'));
  WriteFileAtomically(path, {1, 2, 3});
  EXPECT_EQ(ReadWholeFile(path), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(AtomicFile, AFailedWriteLeavesTheTargetAndNoLeftovers) {
  test::TempDir dir;
  const auto target = dir / "taken";
  std::filesystem::create_directory(target);  // a folder cannot be replaced by a file
  test::WriteFile(target / "inside", "keep");
  EXPECT_THROW(WriteFileAtomically(target, {1, 2, 3}), ToolError);
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(test::ReadFile(target / "inside"), "keep");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(AtomicFile, AMissingFolderIsOneClearError) {
  test::TempDir dir;
  try {
    WriteFileAtomically(dir / "no" / "out.png", {1});
    FAIL();
  } catch (const ToolError& e) {
    EXPECT_NE(std::string(e.what()).find("out.png: cannot write"), std::string::npos);
  }
}

TEST(AtomicFile, APipeIsWrittenThroughNeverReplaced) {
  test::TempDir dir;
  std::string text;
  {
    test::PipeReader pipe(dir / "out.png");
    WriteFileAtomically(dir / "out.png", {'a', 'b', 'c'});
    text = pipe.Text();
  }
  EXPECT_EQ(text, "abc");
  // Renaming a finished file over the pipe would have turned it into a regular file and left the
  // reader without data.
  EXPECT_EQ(std::filesystem::status(dir / "out.png").type(), std::filesystem::file_type::fifo);
}

TEST(AtomicFile, AFullDiskIsOneClearErrorAndTheOldFileStays) {
  test::TempDir dir;
  const auto disk = dir / "disk";
  std::filesystem::create_directories(disk);
  // Mounting needs privileges that a test run may lack, so the test is skipped then.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system";
  }
  test::WriteFile(disk / "out.png", "old picture");
  try {
    WriteFileAtomically(disk / "out.png", std::vector<uint8_t>(200'000, 7));
    // ADD_FAILURE carries on where FAIL would return, so the unmount at the end is still reached.
    ADD_FAILURE() << "a full disk was not reported";
  } catch (const ToolError& e) {
    EXPECT_EQ(std::string(e.what()),
              (disk / "out.png").string() + ": cannot write (No space left on device)");
  }
  EXPECT_EQ(test::ReadFile(disk / "out.png"), "old picture");
  EXPECT_EQ(EntriesIn(disk), 1u);
  ::umount2(disk.c_str(), MNT_DETACH);
}

TEST(AtomicFile, ReadingAMissingFileFails) {
  test::TempDir dir;
  EXPECT_THROW(ReadWholeFile(dir / "absent"), ToolError);
}

}  // namespace
}  // namespace lum::image
