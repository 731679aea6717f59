// One run as every front end builds it: its files opened before anything
// else, its parts made on its services and told of the program's end before
// the ending, the console's characters heard by a listener as the
// transcript has them.
#include "app/run/machine_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "host/headless/headless_host.h"
#include "output/output_file.h"
#include "program/program.h"
#include "program/run_machine.h"
#include "runtime/errors/raise.h"
#include "support/case_name.h"
#include "support/headless_machine.h"
#include "support/test_support.h"

namespace lum::test {
namespace {

namespace fs = std::filesystem;

// The run's files, named in a folder; one of them in a folder that is not
// there.
struct UnopenedCase {
  const char* name;
  const char* missing;  // the option whose file cannot be made
};

const UnopenedCase kUnopened[] = {
    {"Transcript", "transcript"}, {"Stdout", "stdout"}, {"Wav", "wav"}, {"Flac", "flac"},
    {"ToneLog", "tone-log"},      {"Midi", "midi"},
};

class UnopenedFile : public ::testing::TestWithParam<UnopenedCase> {};

TEST_P(UnopenedFile, EndsTheRunBeforeAnyPartAndLeavesEveryFileAsItWas) {
  TempDir dir;
  const auto name = [&](const std::string& option, const char* file) {
    return (option == GetParam().missing ? dir / "no such folder" / file : dir / file).string();
  };
  // One file of the run there before it: it must keep its bytes.
  WriteFile(dir / "transcript.txt", "the last run's\n");
  RunOptions options;
  options.console = {name("transcript", "transcript.txt"), name("stdout", "stdout.txt")};
  options.tone.wav_file = name("wav", "tone.wav");
  options.tone.flac_file = name("flac", "tone.flac");
  options.tone.tone_log_file = name("tone-log", "tones.csv");
  options.tone.midi_file = name("midi", "tone.mid");
  options.setup.drive_root = dir.path();
  HeadlessHost host(MachineOptions{});
  int parts_made = 0;
  const std::vector<RunPartMaker> parts = {[&](Host&, Services&) {
    ++parts_made;
    return std::unique_ptr<RunPart>();
  }};
  EXPECT_THROW(MachineRun(host, options, {}, parts), OutputError);
  EXPECT_EQ(parts_made, 0);
  EXPECT_EQ(ReadFile(dir / "transcript.txt"), "the last run's\n");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"transcript.txt"});
}

INSTANTIATE_TEST_SUITE_P(Files, UnopenedFile, ::testing::ValuesIn(kUnopened),
                         [](const auto& info) { return CaseName(info.index, info.param.name); });

// What a part heard, and what the ending had done by then.
struct Heard {
  std::vector<std::string> events;
};

class ListeningPart : public RunPart {
 public:
  explicit ListeningPart(Heard& heard) : heard_(heard) {}
  ~ListeningPart() override { heard_.events.emplace_back("gone"); }
  ListeningPart(const ListeningPart&) = delete;
  ListeningPart& operator=(const ListeningPart&) = delete;
  void ProgramEnded() override { heard_.events.emplace_back("program ended"); }

 private:
  Heard& heard_;
};

struct EndingCase {
  const char* name;
  const char* keys;
  void (*program)(Services&);
  int exit_code;
};

const EndingCase kEndings[] = {
    {"TheStop", "x", [](Services& s) { s.console.PrintLine(Cp437("bye")); }, 0},
    {"AnError", "x", [](Services&) { throw RunTimeError(ErrorNumber::kOverflow); },
     kErrorReportExit},
    {"TheScriptUsedUp", "", [](Services& s) { s.console.WaitForKey(); }, 3},
};

class RunEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(RunEnding, APartHearsTheProgramEndBeforeTheEndingAndGoesWithTheRun) {
  TempDir dir;
  Heard heard;
  HeadlessHost host({ParseKeyScript(GetParam().keys, true)});
  RunOptions options;
  options.setup.drive_root = dir.path();
  const Services* made_on = nullptr;
  const std::vector<RunPartMaker> parts = {[&](Host& on, Services& services) {
    EXPECT_EQ(&on, &host);
    made_on = &services;
    services.ending.RegisterCleanUp(CleanUpStep::kFiles,
                                    [&] { heard.events.emplace_back("ending"); });
    return std::make_unique<ListeningPart>(heard);
  }};
  {
    MachineRun run(host, options, {}, parts);
    EXPECT_EQ(made_on, &run.services());
    EXPECT_EQ(run.Machine(GetParam().program), GetParam().exit_code);
  }
  EXPECT_EQ(heard.events, (std::vector<std::string>{"program ended", "ending", "gone"}));
}

INSTANTIATE_TEST_SUITE_P(Endings, RunEnding, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return CaseName(info.index, info.param.name); });

// A tone file that fails: the run's failure (exit 2), or, where the run
// says so (the page's files in memory), that file's alone.
struct ToneFailureCase {
  const char* name;
  bool ends_the_run;
  int exit_code;
};

const ToneFailureCase kToneFailures[] = {
    {"EndsTheRun", true, 2},
    {"LeftToTheFile", false, 0},
};

class ToneFileFailure : public ::testing::TestWithParam<ToneFailureCase> {};

TEST_P(ToneFileFailure, FailsTheRunOnlyWhereTheRunSaysSo) {
  TempDir dir;
  HeadlessHost host({ParseKeyScript("x", true)});
  RunOptions options;
  options.tone.tone_log_file = "/dev/full";  // every write fails: no room
  options.setup.drive_root = dir.path();
  options.tone_failures_end_the_run = GetParam().ends_the_run;
  MachineRun run(host, options);
  EXPECT_EQ(run.Machine([](Services& s) { s.tone.PlayTone(440, 2); }), GetParam().exit_code);
  EXPECT_EQ(host.failure().failed(), GetParam().ends_the_run);
}

INSTANTIATE_TEST_SUITE_P(Files, ToneFileFailure, ::testing::ValuesIn(kToneFailures),
                         [](const auto& info) { return CaseName(info.index, info.param.name); });

TEST(ConsoleListener, HearsEveryCharacterTheTranscriptGetsInItsOrder) {
  HeadlessMachine m("12\nabc\n");
  std::string heard;
  m.console().AddListener([&](uint8_t c) {
    if (c == '\n') {
      heard += '\n';
    } else {
      AppendUtf8(heard, Cp437ToUnicode(c));
    }
  });
  const int code = m.Run([](Services& s) {
    s.console.PrintLine(Cp437("Numero é"));
    s.console.ReadNumber(Cp437("Quanti"));
    s.console.ReadText(Cp437("Nome"));
    s.console.WriteText(Cp437("fine"));
  });
  EXPECT_EQ(code, 3);  // the exit prompt waits for a key the script has not
  EXPECT_NE(heard.find("abc"), std::string::npos);
  EXPECT_EQ(heard, m.Transcript());
}

}  // namespace
}  // namespace lum::test
