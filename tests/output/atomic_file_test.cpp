// The one writer of output files: permissions as a user expects them, the
// target whole on every failure, and nothing left beside it.
#include "output/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "support/file_checks.h"
#include "support/injected_calls.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;
using test::Entries;
using test::InjectedCalls;
using test::ModeOf;
using test::OpenWithoutNameless;
using test::ReadFile;
using test::TempDir;
using test::Umask;
using test::WriteFile;

// Commit is reached after a complete write only. On an early return the destructor drops the
// unfinished file. A failure to create shows up here too, since Write then returns the earlier
// status.
WriteResult WriteWhole(const fs::path& path, const std::string& bytes) {
  AtomicFile file(path);
  if (!file.Write(bytes.data(), bytes.size()).ok()) return file.status();
  return file.Commit();
}

// Starts from the calls in force and swaps openat alone, which sends AtomicFile down its
// hidden-name way.
FileCalls WithoutNameless() {
  FileCalls calls = CurrentFileCalls();
  calls.openat = &OpenWithoutNameless;
  return calls;
}

// Each test runs with nameless files and again with hidden names.
class AtomicFileTest : public ::testing::TestWithParam<bool> {
 protected:
  // The replaced calls are held in a member, so they stay in force for the whole test body. A true
  // parameter puts the current calls back in unchanged.
  AtomicFileTest() : injected_(GetParam() ? CurrentFileCalls() : WithoutNameless()) {}
  TempDir dir_;

 private:
  InjectedCalls injected_;
};

INSTANTIATE_TEST_SUITE_P(Ways, AtomicFileTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Nameless" : "HiddenName"; });

// Each row writes to a name of its own: on a shared name the second row would replace a file and
// keep its bits instead of taking them from the umask.
TEST_P(AtomicFileTest, ANewFileGetsTheUmasksPermissions) {
  for (const auto& row : test::kNewFileModes) {
    Umask mask(row.umask);
    const fs::path path = dir_ / ("new" + std::to_string(row.umask));
    ASSERT_TRUE(WriteWhole(path, "abc").ok());
    EXPECT_EQ(ModeOf(path), row.mode) << std::oct << row.umask;
    EXPECT_EQ(ReadFile(path), "abc");
  }
}

TEST_P(AtomicFileTest, AReplacedFileKeepsItsBitsWithoutSetuidSetgidAndSticky) {
  Umask mask(022);
  for (const auto& row : test::kKeptFileModes) {
    const fs::path path = dir_ / "old";
    WriteFile(path, "old copy");
    // The mode is set by chmod after the file is made, so the umask cannot trim the old bits the
    // row asks for.
    ASSERT_EQ(::chmod(path.c_str(), row.old_mode), 0);
    ASSERT_TRUE(WriteWhole(path, "new").ok());
    EXPECT_EQ(ModeOf(path), row.mode) << std::oct << row.old_mode;
    EXPECT_EQ(ReadFile(path), "new");
  }
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"old"});
}

// No target exists here, so the bits can come from KeepPermissions alone. Nothing is written
// either: an empty file commits as well.
TEST_P(AtomicFileTest, KeptPermissionsWinButLoseSetuidSetgidAndSticky) {
  Umask mask(022);
  for (const auto& row : test::kKeptFileModes) {
    const fs::path path = dir_ / ("kept" + std::to_string(row.old_mode));
    AtomicFile file(path);
    file.KeepPermissions(row.old_mode);
    ASSERT_TRUE(file.Commit().ok());
    EXPECT_EQ(ModeOf(path), row.mode) << std::oct << row.old_mode;
  }
}

// Neither file is committed, so leaving the block runs both destructors with bytes already
// accepted. One would have replaced a file, the other made a new one.
TEST_P(AtomicFileTest, AnAbandonedFileLeavesNothingAndTheTargetAsItWas) {
  WriteFile(dir_ / "kept", "old copy");
  {
    AtomicFile replacing(dir_ / "kept");
    AtomicFile fresh(dir_ / "fresh");
    ASSERT_TRUE(replacing.Write("new", 3).ok());
    ASSERT_TRUE(fresh.Write("new", 3).ok());
  }
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"kept"});
  EXPECT_EQ(ReadFile(dir_ / "kept"), "old copy");
}

TEST_P(AtomicFileTest, StreamedBytesWithAPatchedHeaderArriveWhole) {
  std::string expected;
  AtomicFile file(dir_ / "long.wav");
  ASSERT_TRUE(file.Write("HDR?", 4).ok());
  expected = "HDR!";
  // About 1.2 MB in 300 chunks, with a letter that changes from chunk to chunk so that a lost or
  // swapped one shows in the comparison.
  for (int i = 0; i < 300; ++i) {
    const std::string chunk(4096, static_cast<char>('a' + i % 26));
    ASSERT_TRUE(file.Write(chunk.data(), chunk.size()).ok());
    expected += chunk;
  }
  const uint8_t mark = '!';
  // Patches the fourth byte, turning "HDR?" into "HDR!". Were the write position to move with it,
  // the "end" below would land on the data behind the header.
  ASSERT_TRUE(file.WriteAt(3, {&mark, 1}).ok());
  ASSERT_TRUE(file.Write("end", 3).ok());  // the position is where it was
  expected += "end";
  EXPECT_FALSE(fs::exists(dir_ / "long.wav"));  // nothing is seen before the commit
  ASSERT_TRUE(file.Commit().ok());
  EXPECT_EQ(ReadFile(dir_ / "long.wav"), expected);
}

// Putting a file in place swaps the directory entry, so the link goes and what it points to keeps
// its content. The dangling link checks that a target which cannot be followed is no obstacle.
TEST_P(AtomicFileTest, ALinkInPlaceOfTheTargetIsReplacedNotWrittenThrough) {
  TempDir outside;
  WriteFile(outside / "precious", "outside");
  ASSERT_EQ(::chmod((outside / "precious").c_str(), 04700), 0);
  fs::create_symlink(outside / "precious", dir_ / "out");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  Umask mask(022);
  ASSERT_TRUE(WriteWhole(dir_ / "out", "mine").ok());
  ASSERT_TRUE(WriteWhole(dir_ / "dangling", "mine too").ok());
  EXPECT_EQ(ReadFile(outside / "precious"), "outside");
  EXPECT_FALSE(fs::is_symlink(dir_ / "out"));
  EXPECT_EQ(ReadFile(dir_ / "out"), "mine");
  EXPECT_EQ(ModeOf(dir_ / "out"), 0644u);  // a new file, not the link target's bits
  EXPECT_EQ(ReadFile(dir_ / "dangling"), "mine too");
}

// The constructor does not throw; it keeps the failure in status(). That first failure sticks, so
// a caller may check just the result of Commit.
TEST_P(AtomicFileTest, AMissingFolderFailsAtCreating) {
  AtomicFile file(dir_ / "no" / "file");
  EXPECT_EQ(file.status().step, WriteStep::kCreate);
  EXPECT_EQ(file.status().error, ENOENT);
  // every later call says the same
  EXPECT_EQ(file.Write("x", 1).step, WriteStep::kCreate);
  EXPECT_EQ(file.Commit().error, ENOENT);
}

// A rename onto a folder would fail too, but not until the commit, after all the output had been
// produced.
TEST_P(AtomicFileTest, AFolderInTheTargetsPlaceFailsAtCreatingBeforeAByteIsWritten) {
  std::filesystem::create_directory(dir_ / "taken");
  AtomicFile file(dir_ / "taken");
  EXPECT_EQ(file.status().step, WriteStep::kCreate);
  EXPECT_EQ(file.status().error, EISDIR);
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"taken"});
}

// CI runs as root, whom no permission stops: the nameless file is linked
// in by an ordinary user too.
TEST_P(AtomicFileTest, WorksForAnUnprivilegedUser) {
  // The child gives up root before it writes, so the folder must let any user create and replace
  // names in it.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms(0777));
  WriteFile(dir_ / "theirs", "old");
  ASSERT_EQ(::chmod((dir_ / "theirs").c_str(), 0666), 0);
  Umask mask(022);
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, because after setuid the process may no longer change it. 250 marks a
    // failure to switch user, apart from the error numbers returned below.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(250);
    const WriteResult fresh = WriteWhole(dir_ / "mine", "new");
    const WriteResult replaced = WriteWhole(dir_ / "theirs", "replaced");
    // The error number travels to the parent as the exit code. _exit skips the destructors and
    // exit handlers copied by the fork, which would otherwise remove the parent's folder.
    _exit(fresh.ok() && replaced.ok() ? 0 : fresh.ok() ? replaced.error : fresh.error);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(dir_ / "mine"), "new");
  EXPECT_EQ(ModeOf(dir_ / "mine"), 0644u);
  EXPECT_EQ(ReadFile(dir_ / "theirs"), "replaced");
  // The umask of 022 would make a new file 0644, so 0666 shows that the bits came from the
  // replaced file.
  EXPECT_EQ(ModeOf(dir_ / "theirs"), 0666u);
  EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"mine", "theirs"}));
}

// The waitpid matters: until it is reaped, an ended child still holds its process id and would
// pass for a living owner.
pid_t DeadPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// A hidden name is a dot, the target's name, the owner's process id and a number. The parent
// process serves as an owner sure to be alive. The clearing is expected in the nameless way as
// well, where the writer need not use such names itself.
TEST_P(AtomicFileTest, HiddenNamesOfDeadOwnersAreClearedByTheNextWriter) {
  const std::string dead = ".COPY.TON." + std::to_string(DeadPid()) + ".3";
  const std::string alive = ".COPY.TON." + std::to_string(getppid()) + ".0";
  const std::string other = ".OTHER.TON." + std::to_string(DeadPid()) + ".0";
  for (const std::string& name : {dead, alive, other}) WriteFile(dir_ / name, "left");
  ASSERT_TRUE(WriteWhole(dir_ / "COPY.TON", "copy").ok());
  // a live owner's file and another target's files stay
  EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{alive, other, "COPY.TON"}));
}

// Failing calls, one step each.
ssize_t WriteFull(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
ssize_t PwriteFault(int, const void*, size_t, off_t) {
  errno = EIO;
  return -1;
}
int FlushFault(int) {
  errno = EIO;
  return -1;
}
int RenameAcross(int, const char*, int, const char*) {
  errno = EXDEV;
  return -1;
}
int LinkRefused(int, const char*, int, const char*, int) {
  errno = EMLINK;
  return -1;
}

// Each row changes one entry of the call table and names the step and error Commit must then
// report. The link row is limited to the nameless way, as a hidden file already has a name and is
// put in place by a rename.
struct FailureRow {
  const char* what;
  void (*inject)(FileCalls&);
  WriteStep step;
  int error;
  bool nameless_only;
};

const FailureRow kFailures[] = {
    {"write", [](FileCalls& c) { c.write = &WriteFull; }, WriteStep::kWrite, ENOSPC, false},
    {"pwrite", [](FileCalls& c) { c.pwrite = &PwriteFault; }, WriteStep::kWrite, EIO, false},
    {"fsync", [](FileCalls& c) { c.fsync = &FlushFault; }, WriteStep::kFlush, EIO, false},
    {"rename", [](FileCalls& c) { c.renameat = &RenameAcross; }, WriteStep::kRename, EXDEV, false},
    {"link", [](FileCalls& c) { c.linkat = &LinkRefused; }, WriteStep::kRename, EMLINK, true},
};

TEST_P(AtomicFileTest, AFailureIsReportedWithItsStepAndKeepsTheTarget) {
  for (const FailureRow& row : kFailures) {
    if (row.nameless_only && !GetParam()) continue;
    WriteFile(dir_ / "target", "old copy");
    // The copy includes what the fixture has replaced, so a row's fault comes on top of the way
    // under test.
    FileCalls calls = CurrentFileCalls();
    row.inject(calls);
    InjectedCalls injected(calls);
    AtomicFile file(dir_ / "target");
    (void)file.Write("new bytes", 9);
    const uint8_t patch = 'N';
    (void)file.WriteAt(0, {&patch, 1});
    // The results of the two writes are ignored on purpose: Commit has to report the first failure
    // even when later calls followed it.
    const WriteResult result = file.Commit();
    EXPECT_EQ(result.step, row.step) << row.what << ": " << result.Message();
    EXPECT_EQ(result.error, row.error) << row.what;
    EXPECT_EQ(ReadFile(dir_ / "target"), "old copy") << row.what;
    // The AtomicFile is still alive at this point, so a failed Commit must clean up by itself and
    // not leave it to the destructor.
    EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"target"}) << row.what;
  }
}

TEST_P(AtomicFileTest, ANewFileWhoseNameCannotBeMadeLeavesNothing) {
  FileCalls calls = CurrentFileCalls();
  calls.linkat = &LinkRefused;
  calls.renameat = &RenameAcross;
  InjectedCalls injected(calls);
  AtomicFile file(dir_ / "new");
  ASSERT_TRUE(file.Write("bytes", 5).ok());
  const WriteResult result = file.Commit();
  EXPECT_EQ(result.step, WriteStep::kRename);
  // Both calls are broken, and each way meets its own: a nameless file gets its name by linkat, a
  // hidden one by renameat.
  EXPECT_EQ(result.error, GetParam() ? EMLINK : EXDEV);
  EXPECT_TRUE(Entries(dir_.path()).empty());
}

TEST(AtomicFile, ACreateFailureIsReportedAtCreating) {
  TempDir dir;
  FileCalls calls = CurrentFileCalls();
  calls.openat = [](int dir_fd, const char* name, int flags, mode_t mode) {
    // O_TMPFILE contains the O_DIRECTORY bit, so testing that bit alone would also let the
    // nameless file through. Comparing the whole mask passes just the opening of the folder, and
    // both ways of creating a file then fail with EDQUOT.
    if ((flags & O_DIRECTORY) && (flags & O_TMPFILE) != O_TMPFILE) {
      return OpenAt(dir_fd, name, flags, mode);  // the folder opens
    }
    errno = EDQUOT;
    return -1;
  };
  InjectedCalls injected(calls);
  AtomicFile file(dir / "target");
  EXPECT_EQ(file.status().step, WriteStep::kCreate);
  EXPECT_EQ(file.status().error, EDQUOT);
  EXPECT_TRUE(Entries(dir.path()).empty());
}

// The rename step is worded as putting in place because it covers the link of a nameless file too.
// The second half is the system's own text for the error.
TEST(AtomicFile, MessagesNameTheStep) {
  EXPECT_EQ((WriteResult{WriteStep::kWrite, ENOSPC}).Message(), "writing: No space left on device");
  EXPECT_EQ((WriteResult{WriteStep::kRename, EXDEV}).Message(),
            "putting in place: Invalid cross-device link");
}

}  // namespace
}  // namespace lum
