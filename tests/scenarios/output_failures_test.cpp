// Outputs that cannot be written: a run whose output cannot be opened ends
// before the program starts, one whose disk fills up ends at the program's
// next wait; either way with exit code 2, one line naming the file and its
// reason, and every file the run did not finish as it was before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include "output/error_text.h"
#include "runtime/tone/tone_outputs.h"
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

// The patience, in the seconds that Started::Wait takes.
const double kPatienceSeconds = std::chrono::duration<double>(test::kPatience).count();

// The whole program: mode 13, the answers, a second of the walk, its end
// key, the closing sequence's keys and the exit prompt's.
const char kKeys[] = "13\nkk0\nA\nS\nL\nR\nR\nS\nkk{wait 1}/xxx";

struct Output {
  const char* option;
  const char* name;  // a file, or the snapshots' folder
  // The recordings say more: what could not be made.
  const char* what = "";
};
const Output kOutputs[] = {
    {"--wav", "out.wav"},
    {"--flac", "out.flac"},
    {"--midi", "out.mid"},
    {"--tone-log", "tones.csv"},
    {"--transcript", "t.txt"},
    {"--stdout", "stdout.txt"},
    {"--snapshot-dir", "shots"},
    {"--video", "out.mkv", "cannot write the video "},
    {"--piano-roll", "roll.png", "cannot write the piano roll "},
};

bool IsFolder(const Output& o) {
  return std::string(o.option) == "--snapshot-dir";
}

// What stands at an output before the run: "old <name>" in the file, or in
// the folder's first snapshot.
fs::path OldFile(const fs::path& at, const Output& o) {
  return IsFolder(o) ? at / "0001-key.png" : at;
}
void PutOld(const fs::path& at, const Output& o) {
  if (IsFolder(o)) fs::create_directories(at);
  WriteFile(OldFile(at, o), std::string("old ") + o.name);
}

std::vector<std::string> Arguments(const fs::path& dir, const Output& odd, const fs::path& odd_at) {
  std::vector<std::string> args = {"--headless", "--type", kKeys};
  for (const Output& o : kOutputs) {
    args.push_back(o.option);
    args.push_back(o.name == odd.name ? odd_at.string() : (dir / o.name).string());
  }
  return args;
}

bool IsStdout(const Output& o) {
  return std::string(o.option) == "--stdout";
}

// Written only after the program's report: the redirected output (which
// takes the report itself) and the piano roll (drawn at the end).
bool WrittenAfterTheReport(const Output& o) {
  return IsStdout(o) || std::string(o.option) == "--piano-roll";
}

// Every file as it was; the snapshots' folder too: the snapshots taken
// before the failure stand back with the rest, none added, none replaced.
void ExpectOthersAsTheyWere(const fs::path& dir, const Output& odd) {
  for (const Output& o : kOutputs) {
    if (o.name == odd.name) continue;
    if (IsFolder(o)) {
      EXPECT_EQ(test::Entries(dir / o.name), std::vector<std::string>{"0001-key.png"})
          << "after " << odd.option;
    }
    EXPECT_EQ(ReadFile(OldFile(dir / o.name, o)), std::string("old ") + o.name)
        << o.option << " after " << odd.option;
  }
}

// A small file system filled to the last byte; skipped where none can be
// mounted (not root).
class FullDisk {
 public:
  explicit FullDisk(const fs::path& at) : at_(at) {
    fs::create_directories(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  void Fill() const {
    std::ofstream filler(at_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
           filler.flush()) {
    }
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST(OutputFailures, AnOutputThatCannotBeOpenedEndsTheRunBeforeTheProgramStarts) {
  for (const Output& odd : kOutputs) {
    for (const bool others_exist : {true, false}) {
      test::TempDir dir;
      WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
      if (others_exist) {
        for (const Output& o : kOutputs) PutOld(dir / o.name, o);
      }
      // A folder that is missing, or a file where the snapshots' folder
      // would have to be made.
      WriteFile(dir / "plain", "a file");
      const fs::path bad = IsFolder(odd) ? dir / "plain" / "shots" : dir / "missing" / odd.name;
      const auto r = test::RunLuminota(Arguments(dir.path(), odd, bad), dir.path());
      EXPECT_EQ(r.exit_code, 2) << odd.option;
      EXPECT_EQ(r.stderr_text, "luminota: " + std::string(odd.what) + bad.string() + ": " +
                                   ErrorText(IsFolder(odd) ? ENOTDIR : ENOENT) + "\n");
      EXPECT_FALSE(fs::exists(dir / "LUMINOTA.TON")) << "the program started: " << odd.option;
      if (others_exist) {
        if (!IsFolder(odd)) PutOld(dir / odd.name, odd);  // not given to this run
        ExpectOthersAsTheyWere(dir.path(), odd);
      } else {
        for (const Output& o : kOutputs) EXPECT_FALSE(fs::exists(dir / o.name)) << o.option;
      }
    }
  }
}

TEST(OutputFailures, AFullDiskUnderAnyOutputEndsTheRunAndLeavesEveryFileAsItWas) {
  for (const Output& odd : kOutputs) {
    test::TempDir dir;
    WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
    FullDisk disk(dir / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system: " << ErrorText(errno);
    for (const Output& o : kOutputs)
      PutOld((o.name == odd.name ? dir / "disk" : dir.path()) / o.name, o);
    disk.Fill();
    const fs::path full = dir / "disk" / odd.name;
    const auto r = test::RunLuminota(Arguments(dir.path(), odd, full), dir.path());
    EXPECT_EQ(r.exit_code, 2) << odd.option;
    const std::string line =
        "luminota: " + OldFile(full, odd).string() + ": " + ErrorText(ENOSPC) + "\n";
    // The program stops at its next wait, before its report; only the
    // outputs written after the report fail after it (stderr echoes it).
    const std::string echo = "luminota: STOP nel riga 8888";
    ASSERT_GE(r.stderr_text.size(), line.size()) << r.stderr_text;
    EXPECT_EQ(r.stderr_text.substr(r.stderr_text.size() - line.size()), line);
    EXPECT_EQ(r.stderr_text.size() == line.size(), !WrittenAfterTheReport(odd)) << r.stderr_text;
    if (WrittenAfterTheReport(odd)) {
      EXPECT_EQ(r.stderr_text.rfind(echo, 0), 0u) << r.stderr_text;
    }
    EXPECT_EQ(ReadFile(OldFile(full, odd)), std::string("old ") + odd.name);
    ExpectOthersAsTheyWere(dir.path(), odd);
    // No temporary file left beside any of them.
    for (const fs::path& folder : {dir.path(), dir / "disk"}) {
      for (const auto& e : fs::directory_iterator(folder)) {
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
      }
    }
  }
}

TEST(OutputFailures, ASnapshotFolderThatTakesNoFilesIsRefusedAtTheStart) {
  test::TempDir dir;
  WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
  const fs::path shots = dir / "shots";
  fs::create_directories(shots);
  // Read-only for everyone: a read-only mount where we may mount one, else
  // a folder without write permission (which stops all but root).
  const bool mounted = ::mount("tmpfs", shots.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
  if (!mounted) {
    if (::geteuid() == 0) GTEST_SKIP() << "cannot mount a read-only file system";
    fs::permissions(shots, fs::perms(0555));
  }
  const auto r = test::RunLuminota(
      {"--headless", "--type", kKeys, "--snapshot-dir", shots.string()}, dir.path());
  if (mounted) ::umount2(shots.c_str(), MNT_DETACH);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.stderr_text,
            "luminota: " + shots.string() + ": " + ErrorText(mounted ? EROFS : EACCES) + "\n");
  EXPECT_FALSE(fs::exists(dir / "LUMINOTA.TON"));
}

TEST(OutputFailures, TwoOutputsInOneFileAreRefused) {
  test::TempDir dir;
  WriteFile(dir / "a.wav", "old");
  const auto r = test::RunLuminota(
      {"--headless", "--type", kKeys, "--wav", "a.wav", "--tone-log", "./a.wav"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.stderr_text, "luminota: --wav and --tone-log name the same file a.wav\n");
  EXPECT_EQ(ReadFile(dir / "a.wav"), "old");
}

// Two names too long to resolve are not the same file for that: the run
// says why the first cannot be written.
TEST(OutputFailures, TwoNamesTooLongAreRefusedForTheirLength) {
  test::TempDir dir;
  const std::string stem(250, 'n');
  const auto r = test::RunLuminota({"--headless", "--type", kKeys, "--tone-log",
                                    stem + ".tones.csv", "--piano-roll", stem + ".roll.png"},
                                   dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.stderr_text, "luminota: " + stem + ".tones.csv: " + ErrorText(ENAMETOOLONG) + "\n");
}

// An output over an input would lose the input: the picture, the key
// script, the drive's copy. Each is found by what the name reaches (links
// and hard links included), and in the drive by its name in any case.
TEST(OutputFailures, AnOutputOverAnInputIsRefusedBeforeTheRun) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after --headless; "@" stands for the drive's folder
    const char* line;               // after "luminota: "
  };
  const Case cases[] = {
      {"the picture",
       {"--wav", "@/luminota.bsv"},
       "--wav and the drive's luminota.bsv name the same file @/luminota.bsv"},
      {"the picture in another case",
       {"--tone-log", "@/LUMINOTA.BSV"},
       "--tone-log and the drive's luminota.bsv name the same file @/LUMINOTA.BSV"},
      {"the picture through a link",
       {"--midi", "../elsewhere/link.mid"},
       "--midi and the drive's luminota.bsv name the same file ../elsewhere/link.mid"},
      {"the key script",
       {"--keys", "../s.keys", "--midi", "../s.keys"},
       "--midi and --keys name the same file ../s.keys"},
      {"the key script through a hard link",
       {"--keys", "../s.keys", "--transcript", "../hard.txt"},
       "--transcript and --keys name the same file ../hard.txt"},
      {"the copy",
       {"--type", "x", "--wav", "@/LUMINOTA.TON"},
       "--wav and the drive's LUMINOTA.TON name the same file @/LUMINOTA.TON"},
      {"the copy yet to be made",
       {"--type", "x", "--dir", "@", "--stdout", "@/luminota.ton"},
       "--stdout and the drive's LUMINOTA.TON name the same file @/luminota.ton"},
      {"a snapshot",
       {"--type", "x", "--snapshot-dir", "@", "--midi", "@/0002-key.png"},
       "--midi and --snapshot-dir name the same file @/0002-key.png"},
      {"the last snapshot",
       {"--type", "x", "--snapshot-dir", "@", "--wav", "@/0010-end.png"},
       "--wav and --snapshot-dir name the same file @/0010-end.png"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const fs::path drive = dir / "drive";
    fs::create_directories(drive);
    fs::create_directories(dir / "elsewhere");
    const std::string picture = test::MakeInputPicture(13, [](int x, int) { return x % 7; });
    WriteFile(drive / "luminota.bsv", picture);
    WriteFile(dir / "s.keys", kKeys);
    fs::create_hard_link(dir / "s.keys", dir / "hard.txt");
    fs::create_symlink(drive / "luminota.bsv", dir / "elsewhere" / "link.mid");
    const bool copy_made = std::string(c.what) == "the copy";
    if (copy_made) WriteFile(drive / "LUMINOTA.TON", "the copy");
    const auto with_drive = [&](std::string text) {
      for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
        text.replace(at, 1, drive.string());
      return text;
    };
    std::vector<std::string> args = {"--headless"};
    for (const auto& a : c.args) args.push_back(with_drive(a));
    // The picture is read from the current folder unless --dir says.
    const auto r = test::RunLuminota(args, drive);
    EXPECT_EQ(r.exit_code, 2) << c.what;
    EXPECT_EQ(r.stderr_text, "luminota: " + with_drive(c.line) + "\n") << c.what;
    EXPECT_EQ(ReadFile(drive / "luminota.bsv"), picture) << c.what;
    EXPECT_EQ(ReadFile(dir / "s.keys"), kKeys) << c.what;
    EXPECT_EQ(fs::exists(drive / "LUMINOTA.TON"), copy_made) << c.what;
    if (copy_made) {
      EXPECT_EQ(ReadFile(drive / "LUMINOTA.TON"), "the copy");
    }
    EXPECT_EQ(test::Entries(drive).size(), copy_made ? 2u : 1u) << c.what;
  }
}

TEST(OutputFailures, AFolderIsRefusedAPipeWrittenThrough) {
  test::TempDir dir;
  WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
  fs::create_directories(dir / "folder.wav");
  auto r = test::RunLuminota({"--headless", "--type", kKeys, "--wav", "folder.wav"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.stderr_text, std::string("luminota: folder.wav: ") + ErrorText(EISDIR) + "\n");
  // A pipe is written through, never replaced by a file.
  {
    test::PipeReader pipe(dir / "pipe.csv");
    r = test::RunLuminota({"--headless", "--type", kKeys, "--tone-log", "pipe.csv"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(pipe.Text().rfind("index,tick,frequency", 0), 0u);
  }
  EXPECT_EQ(fs::status(dir / "pipe.csv").type(), fs::file_type::fifo);
  // So is a name for a file the process holds, such as /dev/stdout (here a
  // link of our own to it, and stdout a regular file): written through the
  // link, which stays a link.
  fs::create_symlink("/proc/self/fd/1", dir / "out-link");
  r = test::RunLuminota({"--headless", "--type", kKeys, "--stdout", "out-link"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_NE(r.stdout_text.find("STOP nel riga 8888"), std::string::npos) << r.stdout_text;
  EXPECT_TRUE(fs::is_symlink(dir / "out-link"));
}

// Where no small file system can be mounted, the disk fills up through the
// table of file calls instead: the n-th write of the run, a flush or a
// rename fails. The program is run in-process over outputs that exist
// already, which the replacing writer (the table's user) writes.
int failing_call = 0;
int calls_made = 0;
ssize_t WriteFailingAt(int fd, const void* bytes, size_t count) {
  if (++calls_made == failing_call) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, bytes, count);
}
int FlushFailing(int) {
  errno = EIO;
  return -1;
}
int RenameFailing(int, const char*, int, const char*) {
  errno = EROFS;
  return -1;
}

TEST(OutputFailures, AFailedWriteFlushOrRenameAtAnyPointLeavesEveryFileAsItWas) {
  struct Case {
    const char* what;
    int write_number;  // 0: none
    int (*fsync)(int);
    int (*renameat)(int, const char*, int, const char*);
    int error;
  };
  const Case cases[] = {
      {"the first write", 1, nullptr, nullptr, ENOSPC},
      {"the second write", 2, nullptr, nullptr, ENOSPC},
      {"the tenth write", 10, nullptr, nullptr, ENOSPC},
      {"the hundredth write", 100, nullptr, nullptr, ENOSPC},
      {"the flush", 0, &FlushFailing, nullptr, EIO},
      {"the rename", 0, nullptr, &RenameFailing, EROFS},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const char* names[] = {"out.wav", "out.mid", "tones.csv", "transcript.txt"};
    for (const char* name : names) WriteFile(dir / name, std::string("old ") + name);
    ToneOutputOptions o;
    o.wav_file = (dir / "out.wav").string();
    o.midi_file = (dir / "out.mid").string();
    o.tone_log_file = (dir / "tones.csv").string();
    int exit_code = -1;
    std::string line;
    {
      FileCalls calls = CurrentFileCalls();
      failing_call = c.write_number;
      calls_made = 0;
      if (c.write_number > 0) calls.write = &WriteFailingAt;
      if (c.fsync) calls.fsync = c.fsync;
      if (c.renameat) calls.renameat = c.renameat;
      test::InjectedCalls injected(calls);
      test::HeadlessMachine machine(
          "x", {.line_ends_type_enter = false, .drive = dir.path(), .tone_outputs = o});
      exit_code = machine.Run([](Services& s) {
        s.console.PrintLine(Cp437("una riga"));
        for (int i = 0; i < 20; ++i) s.tone.PlayTone(static_cast<int16_t>(440 + 10 * i), 2);
        s.console.PrintLine(Cp437("e un'altra"));
      });
      line = machine.host().failure().line();
    }
    EXPECT_EQ(exit_code, 2) << c.what;
    EXPECT_NE(line.find(ErrorText(c.error)), std::string::npos) << c.what << ": " << line;
    EXPECT_TRUE(line.rfind(dir.path().string(), 0) == 0) << c.what << ": " << line;
    for (const char* name : names) {
      EXPECT_EQ(ReadFile(dir / name), std::string("old ") + name) << c.what << ", " << name;
    }
    for (const auto& e : fs::directory_iterator(dir.path())) {
      EXPECT_NE(e.path().filename().string()[0], '.') << c.what << ": " << e.path();
    }
  }
}

TEST(OutputFailures, MemoryRunningOutIsOneLineAndExitTwoAndAbandonsTheOutputs) {
  test::TempDir dir;
  WriteFile(dir / "transcript.txt", "old transcript.txt");
  ToneOutputOptions o;
  o.tone_log_file = (dir / "tones.csv").string();
  test::HeadlessMachine machine("", {.drive = dir.path(), .tone_outputs = o});
  const int exit_code = machine.Run([](Services& s) {
    s.console.PrintLine(Cp437("una riga"));
    s.tone.PlayTone(440, 2);
    throw std::bad_alloc();
  });
  EXPECT_EQ(exit_code, 2);
  EXPECT_EQ(machine.host().failure().line(), "out of memory");
  EXPECT_EQ(ReadFile(dir / "transcript.txt"), "old transcript.txt");
  EXPECT_FALSE(fs::exists(dir / "tones.csv"));
}

TEST(OutputFailures, ASuccessfulRunReplacesEachOutputWholeAndKeepsItsPermissions) {
  test::TempDir dir;
  WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
  const fs::path old_dir = dir / "old";
  const fs::path new_dir = dir / "new";
  fs::create_directories(new_dir);
  fs::create_directories(old_dir);
  for (const Output& o : kOutputs) {
    if (!IsFolder(o)) {
      PutOld(old_dir / o.name, o);
      fs::permissions(old_dir / o.name, fs::perms(0640));
    }
  }
  fs::create_directories(old_dir / "shots");
  const auto replaced =
      test::RunLuminota(Arguments(old_dir, kOutputs[0], old_dir / "out.wav"), dir.path());
  ASSERT_EQ(replaced.exit_code, 0) << replaced.stderr_text;
  fs::remove(dir / "LUMINOTA.TON");
  const auto fresh =
      test::RunLuminota(Arguments(new_dir, kOutputs[0], new_dir / "out.wav"), dir.path());
  ASSERT_EQ(fresh.exit_code, 0) << fresh.stderr_text;
  for (const Output& o : kOutputs) {
    if (IsFolder(o)) continue;
    EXPECT_EQ(ReadFile(old_dir / o.name), ReadFile(new_dir / o.name)) << o.option;
    EXPECT_EQ(fs::status(old_dir / o.name).permissions(), fs::perms(0640)) << o.option;
  }
}

// The pid of a process that has come and gone.
pid_t ADeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(OutputFailures, EveryRunClearsTheCopysHiddenNamesThatKilledRunsLeft) {
  test::TempDir dir;
  const std::string dead = std::to_string(ADeadPid());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> cleared = {".LUMINOTA.TON." + dead + ".0",
                                            ".luminota.ton." + dead + ".7"};
  const std::vector<std::string> kept = {".LUMINOTA.TON." + alive + ".0", ".LUMINOTA.TON.notes",
                                         ".out.wav." + dead + ".0"};
  for (const auto& name : cleared) WriteFile(dir / name, "left");
  for (const auto& name : kept) WriteFile(dir / name, "kept");
  // A run that ends at its first question, long before any save.
  const auto r = test::RunLuminota({"--headless", "--type", ""}, dir.path());
  EXPECT_EQ(r.exit_code, 3) << r.stderr_text;
  for (const auto& name : cleared) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const auto& name : kept) EXPECT_EQ(ReadFile(dir / name), "kept") << name;
}

// A picture, and a snapshot folder that holds an old 0001-key.png.
fs::path PictureAndAnOldSnapshot(const test::TempDir& dir) {
  WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
  fs::path shots = dir / "shots";
  fs::create_directories(shots);
  WriteFile(shots / "0001-key.png", "old shots");
  return shots;
}

// The snapshots of a good run take the place of the old ones at its end,
// with their permissions; the hidden folder they waited in goes, and so
// does one that a killed run left.
TEST(OutputFailures, AGoodRunPutsItsSnapshotsInPlaceAtTheEnd) {
  test::TempDir dir;
  const fs::path shots = PictureAndAnOldSnapshot(dir);
  fs::permissions(shots / "0001-key.png", fs::perms(0640));
  WriteFile(shots / "9999-key.png", "older still");
  const fs::path left = shots / (".luminota-snapshots." + std::to_string(ADeadPid()));
  fs::create_directories(left);
  WriteFile(left / "0001-key.png", "left");
  const auto r =
      test::RunLuminota({"--headless", "--type", kKeys, "--snapshot-dir", "shots"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const std::vector<std::string> names = test::Entries(shots);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.back(), "9999-key.png");  // not this run's: left alone
  EXPECT_EQ(ReadFile(shots / "9999-key.png"), "older still");
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%04zu-%s.png", i + 1, i + 2 < names.size() ? "key" : "end");
    EXPECT_EQ(names[i], name);
    EXPECT_EQ(ReadFile(shots / names[i]).rfind("\x89PNG", 0), 0u) << names[i];
  }
  EXPECT_EQ(test::ModeOf(shots / "0001-key.png"), 0640u);
}

// A pipe that nobody reads, yet or any more, holds off no stop signal: the
// run ends as a stop does, with exit code 0 and its other outputs finished.
TEST(OutputFailures, AStopSignalEndsARunWhosePipeOutputStalls) {
  const std::pair<int, const char*> signals[] = {
      {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& [signal_number, signal_name] : signals) {
    for (const bool reader : {false, true}) {
      const std::string what =
          std::string(signal_name) + (reader ? ", a reader that takes nothing" : ", no reader");
      test::TempDir dir;
      WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int x, int) { return x % 7; }));
      ASSERT_EQ(::mkfifo((dir / "p.wav").c_str(), 0600), 0);
      UniqueFd held;
      if (reader) {
        held = UniqueFd(::open((dir / "p.wav").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(held.valid());
        ASSERT_GT(::fcntl(held.get(), F_SETPIPE_SZ, 4096), 0);
      }
      test::Started run(LUMINOTA_BINARY,
                        {"--headless", "--type", kKeys, "--wav", "p.wav", "--tone-log", "tones.csv",
                         "--transcript", "t.txt"},
                        dir.path());
      // Ready when the pipe is full, or, with no reader, when the transcript
      // (opened just before the pipe) is there.
      const auto ready = [&] {
        if (!reader) return fs::exists(dir / "t.txt");
        int queued = 0;
        return ::ioctl(held.get(), FIONREAD, &queued) == 0 &&
               queued >= ::fcntl(held.get(), F_GETPIPE_SZ);
      };
      ASSERT_TRUE(test::Eventually([&] { return !run.Running() || ready(); })) << what;
      ASSERT_TRUE(ready()) << what;
      ASSERT_TRUE(run.Running()) << what;
      ASSERT_EQ(::kill(run.pid(), signal_number), 0);
      const auto r = run.Wait(kPatienceSeconds);
      EXPECT_EQ(r.exit_code, 0) << what << ": " << r.stderr_text;
      EXPECT_EQ(r.stderr_text.find("p.wav"), std::string::npos) << what << ": " << r.stderr_text;
      EXPECT_EQ(fs::status(dir / "p.wav").type(), fs::file_type::fifo) << what;
      EXPECT_EQ(ReadFile(dir / "tones.csv").rfind("index,tick,frequency", 0), 0u) << what;
      EXPECT_NE(ReadFile(dir / "t.txt").find("ogni colore una nota"), std::string::npos) << what;
    }
  }
}

// A run that fails after it has taken snapshots leaves their folder as it
// was: here the reader of its WAV goes away once the first one is taken.
TEST(OutputFailures, ARunThatFailsAfterItsFirstSnapshotLeavesTheFolderAsItWas) {
  test::TempDir dir;
  const fs::path shots = PictureAndAnOldSnapshot(dir);
  ASSERT_EQ(::mkfifo((dir / "p.wav").c_str(), 0600), 0);
  UniqueFd reader(::open((dir / "p.wav").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(reader.valid());
  test::Started run(LUMINOTA_BINARY,
                    {"--headless", "--type", kKeys, "--wav", "p.wav", "--snapshot-dir", "shots"},
                    dir.path());
  // The first snapshot is taken: aside, or (as it must not be) in place.
  const fs::path aside = shots / (".luminota-snapshots." + std::to_string(run.pid()));
  const auto taken = [&] {
    return fs::exists(aside / "0001-key.png") || ReadFile(shots / "0001-key.png") != "old shots";
  };
  ASSERT_TRUE(test::Eventually([&] { return !run.Running() || taken(); }));
  ASSERT_TRUE(taken());
  reader.Reset();
  const auto r = run.Wait(kPatienceSeconds);
  EXPECT_EQ(r.exit_code, 2) << r.stderr_text;
  EXPECT_NE(r.stderr_text.find("p.wav: " + ErrorText(EPIPE)), std::string::npos) << r.stderr_text;
  EXPECT_EQ(test::Entries(shots), std::vector<std::string>{"0001-key.png"});
  EXPECT_EQ(ReadFile(shots / "0001-key.png"), "old shots");
}

}  // namespace
}  // namespace lum
