// The drive at its edges: a race cannot lead a load or a save outside it,
// copies get the permissions a user expects, a killed save leaves nothing
// behind, a dangling link is replaced, and every failure keeps the copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <thread>

#include "drive/file_io.h"
#include "picture/memory_image.h"
#include "picture/memory_machine.h"
#include "support/file_checks.h"
#include "support/injected_calls.h"
#include "support/picture_files.h"

namespace lum {
namespace {

namespace fs = std::filesystem;
using test::Entries;
using test::ErrorOf;
using test::InjectedCalls;
using test::MemoryMachine;
using test::ModeOf;
using test::OpenWithoutNameless;
using test::ReadFile;
using test::Umask;
using test::WriteFile;

constexpr uint16_t kArray = PictureArray::kSegment;
constexpr uint16_t kCopyBytes = 16004;  // a full screen of mode 1
// Its 20000 bytes differ from the 16011 of a new copy (kCopyBytes and 7 more), so the size alone
// tells which copy is on the drive.
const std::string kOldCopy(20000, 'o');

// A machine with its own temporary drive. Save and Load hand back the error number, 0 for success,
// so that loops can count or drop failures without catching anything.
struct Drive : MemoryMachine {
  // The segment has to be set before the first Save, which passes only an offset and a length.
  Drive() { memory.SetMemorySegment(kArray); }
  int Save(const Bytes& name = "LUMINOTA.TON") {
    return ErrorOf([&] { SaveMemoryImage(memory, root(), name, 0, kCopyBytes); });
  }
  int Load(const Bytes& name) {
    return ErrorOf([&] { LoadMemoryImage(memory, root(), name, 0, 1); });
  }
};

// Swaps two names again and again until stopped.
class Exchanger {
 public:
  // The paths are captured by value because the thread goes on using them after the constructor
  // has returned.
  Exchanger(const fs::path& a, const fs::path& b)
      : thread_([this, a, b] {
          while (!stop_) {
            // RENAME_EXCHANGE swaps both names in one atomic step, so neither name is ever missing
            // because of the swap. Only swaps that succeed are counted.
            if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
              ++swaps_;
            }
          }
        }) {}
  // The flag must be set before the join, or the loop would not end. Without the join, destroying
  // a running std::thread would terminate the program.
  ~Exchanger() {
    stop_ = true;
    thread_.join();
  }
  long swaps() const { return swaps_; }
  // Returns once the swapping has begun, so that the race is run.
  void AwaitSwaps() const {
    while (swaps_ < 10) std::this_thread::yield();
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> swaps_{0};
  // Declared last, so that stop_ and swaps_ are initialised before the thread starts to read them.
  std::thread thread_;
};

// A kernel without openat2: each name is opened with openat and O_NOFOLLOW.
int NoOpenat2(int, const char*, int, uint64_t) {
  // ENOSYS is how Linux answers a system call it does not have, which differs from an error about
  // the path itself.
  errno = ENOSYS;
  return -1;
}

// The tests of where a name leads run with openat2 and without it.
class Kernels : public ::testing::TestWithParam<bool> {
 protected:
  // The calls are in place before the test body makes its Drive, and are held as long as the
  // fixture.
  Kernels() : injected_(WithOpenat2(GetParam())) {}

 private:
  static FileCalls WithOpenat2(bool has) {
    // Starting from the current table leaves every other call as it was; only openat2 is replaced.
    FileCalls calls = CurrentFileCalls();
    if (!has) calls.openat2 = &NoOpenat2;
    return calls;
  }
  InjectedCalls injected_;
};

INSTANTIATE_TEST_SUITE_P(DriveEdges, Kernels, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Openat2" : "Openat"; });

// The name loaded is by turns a real file and a link to the outside file. The two images differ in
// their one byte, 0x11 inside and 0x66 outside, so the array shows which of them was read.
TEST_P(Kernels, ARaceOfRenamesNeverLoadsAFileOutsideTheDrive) {
  Drive m;
  test::TempDir outside;
  WriteFile(outside / "secret", test::MakeMemoryImage(kArray, 0, "\x66"));
  WriteFile(m.dir / "luminota.bsv", test::MakeMemoryImage(kArray, 0, "\x11"));
  fs::create_symlink(outside / "secret", m.dir / "swap");
  int loaded = 0;
  int refused = 0;
  {
    Exchanger exchanger(m.dir / "luminota.bsv", m.dir / "swap");
    exchanger.AwaitSwaps();
    // A few hundred loads, more while the swaps have not yet been met both
    // ways (the swapping thread may wait for a core).
    for (int i = 0; i < 400 || ((loaded == 0 || refused == 0) && i < 20000); ++i) {
      // Cleared before each load, so that the check below speaks of this run and not of an earlier
      // one.
      m.array.data()[0] = 0;
      (m.Load("luminota.bsv") == 0 ? loaded : refused)++;
      ASSERT_NE(m.array.data()[0], 0x66) << "the outside file was loaded, run " << i;
    }
  }
  // Refusals are not asserted, since whether a load meets the link depends on how the threads are
  // scheduled.
  EXPECT_GT(loaded, 0);  // the file inside still loads
}

// The copy's name is by turns the old copy and a link to the outside file. A save that wrote
// through the link would change "precious".
TEST_P(Kernels, ARaceOfRenamesNeverWritesAFileOutsideTheDrive) {
  Drive m;
  test::TempDir outside;
  WriteFile(outside / "precious", "outside");
  WriteFile(m.dir / "LUMINOTA.TON", kOldCopy);
  fs::create_symlink(outside / "precious", m.dir / "swap");
  {
    Exchanger exchanger(m.dir / "LUMINOTA.TON", m.dir / "swap");
    exchanger.AwaitSwaps();
    // The result is dropped: a save may succeed or fail during the race, and only its effect
    // outside the drive matters here.
    for (int i = 0; i < 200; ++i) (void)m.Save();
  }
  EXPECT_EQ(ReadFile(outside / "precious"), "outside");
  // The list of entries also catches a temporary file made next to the link's target, which the
  // content check would miss.
  EXPECT_EQ(Entries(outside.path()), std::vector<std::string>{"precious"});
}

TEST(DriveEdges, ANewCopyGetsTheUmasksPermissions) {
  // Each row gets a fresh Drive, so the save creates the file and has no older permissions to
  // keep.
  for (const auto& row : test::kNewFileModes) {
    Drive m;
    Umask mask(row.umask);
    ASSERT_EQ(m.Save(), 0);
    EXPECT_EQ(ModeOf(m.dir / "LUMINOTA.TON"), row.mode) << std::oct << row.umask;
  }
}

TEST(DriveEdges, AReplacedCopyKeepsItsBitsWithoutSetuidSetgidAndSticky) {
  for (const auto& row : test::kKeptFileModes) {
    Drive m;
    Umask mask(022);
    WriteFile(m.dir / "LUMINOTA.TON", kOldCopy);
    // chmod is not subject to the umask, so the old file has exactly the row's bits, the special
    // ones included, before the save.
    ASSERT_EQ(::chmod((m.dir / "LUMINOTA.TON").c_str(), row.old_mode), 0);
    ASSERT_EQ(m.Save(), 0);
    EXPECT_EQ(ModeOf(m.dir / "LUMINOTA.TON"), row.mode) << std::oct << row.old_mode;
    // 16004 + 7 = 16011 bytes instead of 20000 shows that the save really replaced the file whose
    // bits were kept.
    EXPECT_EQ(ReadFile(m.dir / "LUMINOTA.TON").size(), kCopyBytes + 7u);
  }
}

class KilledSaves : public ::testing::TestWithParam<bool> {};

// A child saves without pause and is killed at a varying moment, 40 times over. After each kill
// the copy must be whole, and one last save must clear away what the killed ones left.
TEST_P(KilledSaves, LeaveNoTemporaryFileAfterTheNextSave) {
  Drive m;
  WriteFile(m.dir / "LUMINOTA.TON", kOldCopy);
  // The fixed seed repeats the same delays in every run. With the remainder by 3000 they lie
  // between 200 and 3199 microseconds.
  std::mt19937 random(7);
  for (int kill = 0; kill < 40; ++kill) {
    const pid_t child = fork();
    if (child == 0) {
      // Set in the child only; fork gave it its own memory, so the parent's calls stay as they
      // were.
      if (!GetParam()) CurrentFileCalls().openat = &OpenWithoutNameless;
      // The child must not leave this loop, or it would go on running the tests as a second copy
      // of the program. The kill ends it.
      for (;;) (void)m.Save();
    }
    // This has to come before the kill: a failed fork gives -1, and kill with -1 signals every
    // process the user may signal.
    ASSERT_GT(child, 0);
    ::usleep(200 + random() % 3000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // whatever the moment, the copy is whole: the old one or a new one
    const size_t size = ReadFile(m.dir / "LUMINOTA.TON").size();
    EXPECT_TRUE(size == kOldCopy.size() || size == kCopyBytes + 7u) << size;
  }
  // This save runs in the parent, whose process id differs from those of the killed children, so
  // it has to recognise files left by others.
  ASSERT_EQ(m.Save(), 0);
  EXPECT_EQ(Entries(m.root()), std::vector<std::string>{"LUMINOTA.TON"});
}

INSTANTIATE_TEST_SUITE_P(Ways, KilledSaves, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Nameless" : "HiddenName"; });

TEST_P(Kernels, ADanglingLinkNamedLikeTheCopyIsReplacedByAWholeCopy) {
  test::TempDir outside;
  // One target is missing in the drive itself, one lies in a missing folder and one is absolute
  // and outside.
  const fs::path targets[] = {"nowhere", "gone/deeper", outside / "nothing"};
  for (const fs::path& target : targets) {
    Drive m;
    fs::create_symlink(target, m.dir / "LUMINOTA.TON");
    // To a load, a link without a target is a file not found, error 53, although the name is in
    // the folder.
    EXPECT_EQ(m.Load("LUMINOTA.TON"), 53) << target;
    ASSERT_EQ(m.Save(), 0) << target;
    EXPECT_FALSE(fs::is_symlink(m.dir / "LUMINOTA.TON")) << target;
    EXPECT_EQ(ReadFile(m.dir / "LUMINOTA.TON").size(), kCopyBytes + 7u) << target;
    EXPECT_EQ(Entries(m.root()), std::vector<std::string>{"LUMINOTA.TON"}) << target;
  }
  // Had a save followed the third link, the file "nothing" would now exist here.
  EXPECT_TRUE(Entries(outside.path()).empty());
}

// Relative, absolute, chained and folder links are all followed while they stay inside. The order
// of the rows matters: CHAIN.BIN points to REL.BIN, which the first row makes.
TEST_P(Kernels, ALinkInsideTheDriveLeadsWhereItPoints) {
  Drive m;
  fs::create_directories(m.dir / "pics" / "old");
  WriteFile(m.dir / "pics" / "old" / "A.BIN", test::MakeMemoryImage(kArray, 0, "\x44"));
  const struct {
    const char* link;
    fs::path target;
    const char* name;
  } rows[] = {
      {"REL.BIN", "pics/old/A.BIN", "REL.BIN"},
      {"ABS.BIN", m.dir / "pics" / "old" / "A.BIN", "ABS.BIN"},
      {"pics/UP.BIN", "../pics/./old/A.BIN", "PICS\\UP.BIN"},
      {"CHAIN.BIN", "REL.BIN", "CHAIN.BIN"},
      {"OLD", "pics/old", "OLD\\A.BIN"},
  };
  for (const auto& row : rows) {
    // A relative target counts from the link's own folder: pics/UP.BIN goes up to the root, then
    // through pics and old to A.BIN.
    fs::create_symlink(row.target, m.dir / row.link);
    m.array.data()[0] = 0;
    EXPECT_EQ(m.Load(row.name), 0) << row.link;
    EXPECT_EQ(m.array.data()[0], 0x44) << row.link;
  }
}

// Each target gives the same error 53 as a missing file, and the array must keep its zero byte,
// where a load from outside would leave 0x55.
TEST_P(Kernels, ALinkThatLeavesTheDriveOnTheWayIsNotFollowed) {
  Drive m;
  test::TempDir outside;
  WriteFile(outside / "A.BIN", test::MakeMemoryImage(kArray, 0, "\x55"));
  const fs::path rows[] = {
      "../" + outside.path().filename().string() + "/A.BIN",  // up and out
      outside / "A.BIN",                                      // absolute, elsewhere
      "/proc/self/cwd/A.BIN",                                 // through the system's links
      "LOOP.BIN",                                             // a link to itself
  };
  for (const fs::path& target : rows) {
    // The link of the row before must go first, since create_symlink fails on an existing name.
    // remove takes away the link, not its target, and accepts a missing name in the first round.
    fs::remove(m.dir / "LOOP.BIN");
    fs::create_symlink(target, m.dir / "LOOP.BIN");
    EXPECT_EQ(m.Load("LOOP.BIN"), 53) << target;
    EXPECT_EQ(m.array.data()[0], 0) << target;
  }
}

// Failing calls of the system, each at one step of a save.
int CreateQuota(int dir_fd, const char* name, int flags, mode_t mode) {
  // O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared; a plain bit test would
  // also catch the opening of folders. Opens that create nothing go through.
  if ((flags & O_TMPFILE) == O_TMPFILE || (flags & O_CREAT)) {
    errno = EDQUOT;
    return -1;
  }
  return OpenAt(dir_fd, name, flags, mode);
}
int CreateTooMany(int, const char*, int flags, mode_t) {
  // Every open fails, folders with the limit of the process and files with that of the system.
  // Either one must end as error 67.
  errno = (flags & O_DIRECTORY) ? EMFILE : ENFILE;
  return -1;
}
int LinkNoRoom(int, const char*, int, const char*, int) {
  // The same errno means a full disk, 61, while writing; at the step that makes the name it must
  // give 67.
  errno = ENOSPC;
  return -1;
}
int RenameFault(int, const char*, int, const char*) {
  errno = EIO;
  return -1;
}
int RenameReadOnly(int, const char*, int, const char*) {
  errno = EROFS;
  return -1;
}
ssize_t WriteTooBig(int, const void*, size_t) {
  errno = EFBIG;
  return -1;
}

struct FailureRow {
  const char* what;
  // A plain function pointer, so the lambdas in the rows cannot capture anything.
  void (*inject)(FileCalls&);
  int error;

  // googletest finds this by the argument's type and prints the row's name instead of its raw
  // bytes.
  friend void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.what; }
};

class SaveFailure : public ::testing::TestWithParam<FailureRow> {};

TEST_P(SaveFailure, GivesItsErrorAndKeepsThePreviousCopyWhole) {
  Drive m;
  WriteFile(m.dir / "LUMINOTA.TON", kOldCopy);
  FileCalls calls = CurrentFileCalls();
  GetParam().inject(calls);
  {
    InjectedCalls injected(calls);
    EXPECT_EQ(m.Save(), GetParam().error);
  }
  // The whole content is compared, so an old copy that was cut short or partly overwritten would
  // show.
  EXPECT_EQ(ReadFile(m.dir / "LUMINOTA.TON"), kOldCopy);
  EXPECT_EQ(Entries(m.root()), std::vector<std::string>{"LUMINOTA.TON"});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveFailure,
    ::testing::Values(
        FailureRow{"quota", [](FileCalls& c) { c.openat = &CreateQuota; }, 67},
        FailureRow{"descriptors", [](FileCalls& c) { c.openat = &CreateTooMany; }, 67},
        FailureRow{"no entry", [](FileCalls& c) { c.linkat = &LinkNoRoom; }, 67},
        FailureRow{"rename fault", [](FileCalls& c) { c.renameat = &RenameFault; }, 25},
        FailureRow{"read-only", [](FileCalls& c) { c.renameat = &RenameReadOnly; }, 70},
        FailureRow{"too big", [](FileCalls& c) { c.write = &WriteTooBig; }, 61}),
    [](const auto& info) {
      // googletest accepts only letters, digits and underscores in these names, so "read-only"
      // becomes "read_only".
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
}  // namespace lum

namespace lum {
namespace {

// The same through the whole program, which ends in the first tile row and
// saves its copy.
constexpr const char* kEndInTheFirstRow = "13\nkk0\nA\nS\nA\nR\nR\nS\nkk/xyz";

TEST(DriveEdgesThroughTheProgram, TheCopyReplacesADanglingLinkAsTheUmaskAllowsAndLeftoversGo) {
  test::TempDir dir;
  WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
  fs::create_symlink("gone/LUMINOTA.TON", dir / "LUMINOTA.TON");
  // A child that has ended and been waited for supplies the process id of a process that no longer
  // runs, to be used in the leftover's name.
  const pid_t dead = fork();
  // _exit skips the exit handlers and the flushing of buffers inherited from the test program.
  if (dead == 0) _exit(0);
  ::waitpid(dead, nullptr, 0);
  WriteFile(dir / (".LUMINOTA.TON." + std::to_string(dead) + ".4"), "left by a killed run");
  Umask mask(077);
  const test::RunResult r =
      test::RunLuminota({"--headless", "--type", kEndInTheFirstRow}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_FALSE(fs::is_symlink(dir / "LUMINOTA.TON"));
  // 64004 bytes and the 7 that each saved file has on top of its data.
  EXPECT_EQ(ReadFile(dir / "LUMINOTA.TON").size(), 64011u);
  // The umask 077 takes all group and other bits from 0666, which leaves 0600.
  EXPECT_EQ(ModeOf(dir / "LUMINOTA.TON"), 0600u);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"LUMINOTA.TON", "luminota.bsv"}));
}

TEST(DriveEdgesThroughTheProgram, APictureLinkedFromOutsideIsNotFound) {
  test::TempDir dir;
  test::TempDir outside;
  WriteFile(outside / "picture", test::MakeInputPicture(13, [](int, int) { return 1; }));
  fs::create_symlink(outside / "picture", dir / "luminota.bsv");
  const test::RunResult r = test::RunLuminota({"--headless", "--type", "13\nkk"}, dir.path());
  EXPECT_EQ(r.exit_code, 4);  // an error's report
  // The first 29 characters end within "nel", so the label and the address that follow are left
  // out of the comparison.
  EXPECT_EQ(r.stderr_text.substr(0, 29), "luminota: File non trovato ne");
  EXPECT_FALSE(fs::exists(dir / "LUMINOTA.TON"));
}

}  // namespace
}  // namespace lum
