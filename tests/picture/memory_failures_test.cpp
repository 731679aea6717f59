// Loads and saves that the disk refuses: every failure gives its number and
// leaves the previous copy whole, with no temporary file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "drive/file_io.h"
#include "memory_machine.h"
#include "output/error_text.h"
#include "picture/memory_image.h"
#include "support/case_name.h"
#include "support/injected_calls.h"
#include "support/picture_files.h"

namespace lum {
namespace {

namespace fs = std::filesystem;
using test::ErrorOf;
using test::InjectedCalls;
using test::MemoryMachine;
using test::ReadFile;
using test::WriteFile;

const std::string kOldCopy(20000, 'o');

// A machine whose picture array is about to be saved over an older copy.
struct SaveOverCopy : MemoryMachine {
  SaveOverCopy() {
    WriteFile(dir / "LUMINOTA.TON", kOldCopy);
    memory.SetMemorySegment(PictureArray::kSegment);
    // 0x5A is not the 'o' of the old copy, so the bytes of a new save cannot pass for old ones.
    std::fill(array.data(), array.data() + PictureArray::kBytes, 0x5A);
  }
  int Save(const Bytes& name, uint16_t length) {
    return ErrorOf([&] { SaveMemoryImage(memory, root(), name, 0, length); });
  }
  int Load(const Bytes& name) {
    return ErrorOf([&] { LoadMemoryImage(memory, root(), name, 0, 1); });
  }
  std::vector<std::string> Entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  void ExpectOldCopyWhole(const fs::path& folder) const {
    EXPECT_EQ(ReadFile(folder / "LUMINOTA.TON"), kOldCopy);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"LUMINOTA.TON"});
  }
};

// Runs `body` in a child process, as an unprivileged user when the tests run
// as root (whom no permission stops); the error number it raised.
int ErrorAsUnprivileged(const std::function<void()>& body) {
  // Giving up root cannot be undone in a process, so it happens in a child. What the child changes
  // in memory is lost to the parent; what it does to files stays.
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, because after setuid the process has no right to change it. 250 is
    // none of the expected error numbers, so a failed change of user cannot pass for a refusal.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(250);
    // _exit skips the destructors and the cleanup of the test program, which belong to the parent.
    // An exit status carries 8 bits, enough for the 75 that the callers expect.
    _exit(ErrorOf(body));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MemoryFailures, ReadOnlyFolderRefusesTheSaveWith75) {
  SaveOverCopy m;
  fs::permissions(m.root(), fs::perms(0555));
  EXPECT_EQ(ErrorAsUnprivileged([&] { SaveMemoryImage(m.memory, m.root(), "X.TON", 0, 10); }), 75);
  EXPECT_EQ(
      ErrorAsUnprivileged([&] { SaveMemoryImage(m.memory, m.root(), "LUMINOTA.TON", 0, 10); }), 75);
  // Write permission comes back so that the folder can be emptied at the end of the test.
  fs::permissions(m.root(), fs::perms(0755));
  m.ExpectOldCopyWhole(m.root());
}

// A rename asks for write permission on the folder and not on the file it replaces, so a save that
// relied on the rename alone would succeed here.
TEST(MemoryFailures, ReadOnlyFileRefusesTheSaveWith75EvenInAWritableFolder) {
  SaveOverCopy m;
  fs::permissions(m.root(), fs::perms(0777));
  fs::permissions(m.dir / "LUMINOTA.TON", fs::perms(0444));
  EXPECT_EQ(
      ErrorAsUnprivileged([&] { SaveMemoryImage(m.memory, m.root(), "LUMINOTA.TON", 0, 10); }), 75);
  m.ExpectOldCopyWhole(m.root());
}

TEST(MemoryFailures, UnreadableFileRefusesTheLoadWith75) {
  SaveOverCopy m;
  WriteFile(m.dir / "SECRET.BIN", test::MakeMemoryImage(PictureArray::kSegment, 0, "abc"));
  fs::permissions(m.dir / "SECRET.BIN", fs::perms(0200));
  EXPECT_EQ(ErrorAsUnprivileged([&] { LoadMemoryImage(m.memory, m.root(), "SECRET.BIN"); }), 75);
}

TEST(MemoryFailures, MissingFolderGives76) {
  SaveOverCopy m;
  EXPECT_EQ(m.Save("NODIR\\LUMINOTA.TON", 100), 76);
  EXPECT_EQ(m.Load("NODIR\\LUMINOTA.TON"), 76);
  // a file where a folder is wanted is no folder either
  EXPECT_EQ(m.Save("LUMINOTA.TON\\X", 100), 76);
  m.ExpectOldCopyWhole(m.root());
}

TEST(MemoryFailures, MissingDriveRootGives68) {
  SaveOverCopy m;
  const fs::path gone = m.dir / "gone";
  EXPECT_EQ(ErrorOf([&] { SaveMemoryImage(m.memory, gone, "LUMINOTA.TON", 0, 1); }), 68);
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, gone, "LUMINOTA.TON"); }), 68);
}

TEST(MemoryFailures, AnotherHolderOfALockGives70) {
  SaveOverCopy m;
  // A flock belongs to the open file and not to the process, so this second descriptor conflicts
  // with the save as another program's would.
  const int other = ::open((m.dir / "LUMINOTA.TON").c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_EQ(m.Save("LUMINOTA.TON", 100), 70);
  EXPECT_EQ(m.Load("LUMINOTA.TON"), 70);
  ::close(other);
  m.ExpectOldCopyWhole(m.root());
  EXPECT_EQ(m.Save("LUMINOTA.TON", 100), 0);
}

TEST(MemoryFailures, ReadersMayShareAFile) {
  SaveOverCopy m;
  WriteFile(m.dir / "A.BIN", test::MakeMemoryImage(PictureArray::kSegment, 0, "abc"));
  const int other = ::open((m.dir / "A.BIN").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  EXPECT_EQ(m.Load("A.BIN"), 0);
  EXPECT_EQ(m.Save("A.BIN", 3), 70);  // but none may write it meanwhile
  ::close(other);
}

// A small file system of 64 KB that fills up for real.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_ = m_.dir / "disk";
    fs::create_directory(disk_);
    if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a small file system (" << ErrorText(errno)
                   << "): the injected failure below covers the full disk";
    }
    mounted_ = true;
    // Written after the mount, which would otherwise hide the file.
    WriteFile(disk_ / "LUMINOTA.TON", kOldCopy);
  }
  void TearDown() override {
    // This runs after a skipped SetUp too, hence the flag. The unmount has to precede the
    // destruction of m_, whose folder holds the mount point.
    if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
  }

  SaveOverCopy m_;
  fs::path disk_;
  bool mounted_ = false;
};

TEST_F(FullDisk, FillingUpGives61AndKeepsThePreviousCopy) {
  // The old copy stays while the new one is written: 20000 + 64011 bytes exceed the 65536 of the
  // disk, whereas 20000 + 16011 fit.
  EXPECT_EQ(ErrorOf([&] { SaveMemoryImage(m_.memory, disk_, "LUMINOTA.TON", 0, 64004); }), 61);
  m_.ExpectOldCopyWhole(disk_);
  // a copy that fits still replaces it
  EXPECT_EQ(ErrorOf([&] { SaveMemoryImage(m_.memory, disk_, "LUMINOTA.TON", 0, 16004); }), 0);
  EXPECT_EQ(ReadFile(disk_ / "LUMINOTA.TON").size(), 16011u);
}

ssize_t WriteHalfThenFull(int fd, const void* bytes, size_t count) {
  // The first call writes half, 3 bytes of 7 for example, and the next one fails and resets the
  // flag, so a later save starts afresh. A count of 1 is not halved, since that would write 0
  // bytes.
  static bool wrote = false;
  if (!wrote && count > 1) {
    wrote = true;
    return ::write(fd, bytes, count / 2);
  }
  wrote = false;
  errno = ENOSPC;
  return -1;
}

ssize_t WriteNothing(int, const void*, size_t) {
  // There is no error and no progress here, so a loop that simply retried the rest would not end.
  return 0;
}
int FlushFault(int) {
  errno = EIO;
  return -1;
}

struct InjectedRow {
  FileCalls calls;
  int error;
};

class InjectedFailure : public ::testing::TestWithParam<InjectedRow> {};

TEST_P(InjectedFailure, GivesItsErrorAndKeepsThePreviousCopy) {
  SaveOverCopy m;
  InjectedCalls injected(GetParam().calls);
  EXPECT_EQ(m.Save("LUMINOTA.TON", 64004), GetParam().error);
  m.ExpectOldCopyWhole(m.root());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InjectedFailure,
    ::testing::Values(InjectedRow{{&WriteHalfThenFull, &::fsync}, 61},  // the disk fills up
                      InjectedRow{{&WriteNothing, &::fsync}, 61},       // a write that puts nothing
                      InjectedRow{{&::write, &FlushFault}, 25}),  // a write fault on the flush
    [](const auto& info) { return test::CaseName(info.index, "Error", info.param.error); });

// The bits a saved copy keeps are the drive's rows of the one table of
// permissions (tests/drive).
TEST(MemoryFailures, SuccessLeavesNoTemporaryFile) {
  SaveOverCopy m;
  EXPECT_EQ(m.Save("LUMINOTA.TON", 10), 0);
  EXPECT_EQ(m.Entries(m.root()), std::vector<std::string>{"LUMINOTA.TON"});
}

TEST(MemoryFailures, FolderInPlaceOfTheFileGives75) {
  SaveOverCopy m;
  fs::create_directory(m.dir / "PICS");
  // The lower-case name finds the folder PICS. It exists but is no file, so the number is 75 and
  // not 53.
  EXPECT_EQ(m.Save("pics", 1), 75);
  EXPECT_EQ(m.Load("pics"), 75);
}

}  // namespace
}  // namespace lum
