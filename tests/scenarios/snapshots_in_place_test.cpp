// The snapshots take their places all or none: a placing that fails part-way
// gives every old file of the folder back (the same inode, the same bytes),
// takes the new names back and leaves no hidden folder; the run says the one
// line and exits with 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/snapshots.h"
#include "output/error_text.h"
#include "support/file_checks.h"
#include "support/headless_machine.h"
#include "support/injected_calls.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

constexpr int kPlain = -1;  // renameat(2) rather than renameat2(2)

// The `occurrence`th call on `name` (the name moved from) of this kind fails.
struct Fault {
  std::string name;
  int kind;  // the renameat2 flags, or kPlain
  int occurrence;
};

constexpr int kUnlink = -2;  // unlinkat(2)

struct Calls {
  std::vector<Fault> faults{};
  bool exchange = true;  // the file system exchanges names
  bool links = true;     // and takes a second name for a file
};
const Calls* calls = nullptr;
std::map<std::pair<std::string, int>, int> seen;  // calls made, by name and kind

bool Strikes(const char* from, int kind) {
  const int n = ++seen[{from, kind}];
  for (const Fault& f : calls->faults) {
    if (f.name == from && f.kind == kind && f.occurrence == n) return true;
  }
  return false;
}

int FaultyRenameAt2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  if (!calls->exchange && (flags & kRenameExchange) != 0) {
    errno = EINVAL;
    return -1;
  }
  if (Strikes(from, static_cast<int>(flags))) {
    errno = EIO;
    return -1;
  }
  return RenameAt2(from_dir, from, to_dir, to, flags);
}

int FaultyRenameAt(int from_dir, const char* from, int to_dir, const char* to) {
  if (Strikes(from, kPlain)) {
    errno = EIO;
    return -1;
  }
  return ::renameat(from_dir, from, to_dir, to);
}

int FaultyUnlinkAt(int dir_fd, const char* name, int flags) {
  if (Strikes(name, kUnlink)) {
    errno = EIO;
    return -1;
  }
  return ::unlinkat(dir_fd, name, flags);
}

// The writer's own links (from a descriptor's path) always work.
int FaultyLinkAt(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  if (!calls->links && from_dir != AT_FDCWD &&
      ::faccessat(from_dir, from, F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EPERM;
    return -1;
  }
  return ::linkat(from_dir, from, to_dir, to, flags);
}

constexpr auto kExchange = static_cast<int>(kRenameExchange);
constexpr auto kNoReplace = static_cast<int>(kRenameNoReplace);
const char kPng[] = "(a snapshot)";

// Three key waits and the end: 0001..0003-key.png, 0004-end.png, where the
// folder holds an old 0001 and 0003 (exchanged) and no 0002 or 0004 (new).
struct Case {
  const char* what;
  Calls calls;
  const char* failed;  // whose placing fails; "" for none
  std::string said;    // the line's words after the reason, @ for the folder
  // The folder afterwards: "old N", kPng, or a file in the kept folder.
  std::map<std::string, std::string> after;
  bool folder_at_0002 = false;  // a folder stands under a new one's name
  int error = EIO;              // the line's reason
};

const std::map<std::string, std::string> kOld = {{"0001-key.png", "old 1"},
                                                 {"0003-key.png", "old 3"}};
const std::map<std::string, std::string> kAllNew = {
    {"0001-key.png", kPng}, {"0002-key.png", kPng}, {"0003-key.png", kPng}, {"0004-end.png", kPng}};

ino_t InodeOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string WithFolder(std::string text, const fs::path& dir) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir.string());
  return text;
}

TEST(SnapshotsInPlace, APlacingThatFailsGivesTheFolderBackAsItWas) {
  const std::string pid = std::to_string(::getpid());
  const std::string not_kept = " is replaced: it could not be kept (" + ErrorText(EPERM) + ")";
  const Case cases[] = {
      {"none fails", {}, "", "", kAllNew},
      {"none fails, no exchange", {.exchange = false}, "", "", kAllNew},
      {"the first, an exchange",
       {.faults = {{"0001-key.png", kExchange, 1}}},
       "0001-key.png",
       "",
       kOld},
      {"the second, a new name",
       {.faults = {{"0002-key.png", kNoReplace, 1}}},
       "0002-key.png",
       "",
       kOld},
      {"the third, an exchange",
       {.faults = {{"0003-key.png", kExchange, 1}}},
       "0003-key.png",
       "",
       kOld},
      {"the last, a new name",
       {.faults = {{"0004-end.png", kNoReplace, 1}}},
       "0004-end.png",
       "",
       kOld},
      {"the exchange back fails once",
       {.faults = {{"0004-end.png", kNoReplace, 1}, {"0003-key.png", kExchange, 2}}},
       "0004-end.png",
       "",
       kOld},
      {"the new name's way back fails once",
       {.faults = {{"0003-key.png", kExchange, 1}, {"0002-key.png", kNoReplace, 2}}},
       "0003-key.png",
       "",
       kOld},
      {"a new name that can neither go back nor be removed: the line says it stays",
       {.faults = {{"0003-key.png", kExchange, 1},
                   {"0002-key.png", kNoReplace, 2},
                   {"0002-key.png", kUnlink, 1}}},
       "0003-key.png",
       "; @/0002-key.png is this run's and stays: it could not be taken back",
       {{"0001-key.png", "old 1"}, {"0002-key.png", kPng}, {"0003-key.png", "old 3"}}},
      {"no exchange: the old files kept by a second name",
       {.faults = {{"0004-end.png", kNoReplace, 1}}, .exchange = false},
       "0004-end.png",
       "",
       kOld},
      {"no exchange and no second name: the line says what is lost",
       {.faults = {{"0004-end.png", kNoReplace, 1}}, .exchange = false, .links = false},
       "0004-end.png",
       "; the old @/0003-key.png" + not_kept + "; the old @/0001-key.png" + not_kept,
       {{"0001-key.png", kPng}, {"0003-key.png", kPng}}},
      {"both ways back fail: the old file is kept and the line says where",
       {.faults = {{"0004-end.png", kNoReplace, 1},
                   {"0003-key.png", kExchange, 2},
                   {"0003-key.png", kPlain, 1}}},
       "0004-end.png",
       "; the old 0003-key.png is kept in @/luminota-kept." + pid,
       {{"0001-key.png", "old 1"},
        {"0003-key.png", kPng},
        {"luminota-kept." + pid + "/0003-key.png", "old 3"}}},
      {"a folder under a snapshot's name is not replaced",
       {},
       "0002-key.png",
       "",
       {{"0001-key.png", "old 1"},
        {"0002-key.png/inside", "in a folder"},
        {"0003-key.png", "old 3"}},
       true,
       EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir temp;
    const fs::path dir = temp / "shots";
    fs::create_directories(dir);
    std::map<std::string, ino_t> inodes;
    for (const auto& [name, bytes] : kOld) {
      WriteFile(dir / name, bytes);
      inodes[bytes] = InodeOf(dir / name);
    }
    if (c.folder_at_0002) {
      fs::create_directories(dir / "0002-key.png");
      WriteFile(dir / "0002-key.png" / "inside", "in a folder");
      inodes["in a folder"] = InodeOf(dir / "0002-key.png" / "inside");
    }
    calls = &c.calls;
    seen.clear();
    FileCalls table = CurrentFileCalls();
    table.renameat2 = &FaultyRenameAt2;
    table.renameat = &FaultyRenameAt;
    table.linkat = &FaultyLinkAt;
    table.unlinkat = &FaultyUnlinkAt;
    int exit_code = -1;
    std::string line;
    {
      test::InjectedCalls swapped(table);
      test::HeadlessMachine machine("abc");
      Snapshots shots(dir, machine.display());
      shots.Attach(machine.host(), machine.services().ending);
      exit_code = machine.Run([](Services& s) {
        for (int i = 0; i < 2; ++i) s.console.WaitForKey();
      });
      line = machine.host().failure().line();
    }
    calls = nullptr;
    const bool fails = *c.failed != '\0';
    EXPECT_EQ(exit_code, fails ? 2 : 0);
    EXPECT_EQ(line, fails ? (dir / c.failed).string() + ": " + ErrorText(c.error) +
                                WithFolder(c.said, dir)
                          : "");
    std::vector<std::string> top;
    for (const auto& [name, bytes] : c.after) {
      const std::string first = fs::path(name).begin()->string();
      if (top.empty() || top.back() != first) top.push_back(first);
      const std::string got = ReadFile(dir / name);
      if (bytes == kPng) {
        EXPECT_EQ(got.rfind("\x89PNG", 0), 0u) << name;
      } else {
        EXPECT_EQ(got, bytes) << name;
        EXPECT_EQ(InodeOf(dir / name), inodes[bytes]) << name << ": not the old file";
      }
    }
    EXPECT_EQ(test::Entries(dir), top);  // no other name, no hidden folder
  }
}

// A run over the snapshots of an earlier one exchanges every name: the same
// bytes under the same names, each a new file, nothing else left beside them.
TEST(SnapshotsInPlace, ARunOverAnEarlierOnesSnapshotsWritesTheSameBytes) {
  test::TempDir dir;
  WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
  const std::vector<std::string> args = {"--headless", "--type",
                                         "13\nkk0\nA\nS\nL\nR\nR\nS\nkk{wait 1}/xxx",
                                         "--snapshot-dir", "shots"};
  ASSERT_EQ(test::RunLuminota(args, dir.path()).exit_code, 0);
  const std::vector<std::string> names = test::Entries(dir / "shots");
  ASSERT_GE(names.size(), 3u);
  std::map<std::string, std::pair<std::string, ino_t>> first;
  for (const std::string& name : names) {
    first[name] = {ReadFile(dir / "shots" / name), InodeOf(dir / "shots" / name)};
  }
  const auto r = test::RunLuminota(args, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(test::Entries(dir / "shots"), names);
  for (const auto& [name, earlier] : first) {
    EXPECT_EQ(ReadFile(dir / "shots" / name), earlier.first) << name;
    EXPECT_NE(InodeOf(dir / "shots" / name), earlier.second) << name << ": not replaced";
  }
}

}  // namespace
}  // namespace lum
