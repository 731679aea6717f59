// The first screen and the mode question, end to end through the luminota
// binary: the transcript of the console, the exit code.
#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"
#include "program/texts.h"
#include "support/case_name.h"
#include "support/test_support.h"

namespace lum {
namespace {

const std::string kPrompt = "Schermo N\xC2\xB0 (1..2, 7..11, 13): ";

struct DialogueRun {
  int exit_code;
  std::string transcript;
  std::string stderr_text;
};

// Runs the program headless with the keys typed, in an empty folder.
DialogueRun RunWithKeys(const std::string& keys) {
  test::TempDir dir;
  const auto transcript = dir / "transcript.txt";
  const test::RunResult r = test::RunLuminota(
      {"--headless", "--type", keys, "--transcript", transcript.string()}, dir.path());
  return {r.exit_code, test::ReadFile(transcript), r.stderr_text};
}

std::string FirstScreen() {
  return "\n\"" + Cp437ToUtf8(TitleBanner()) + "\"\n\n\n\n";
}

// Steps 4 and 5 after the accepted mode, up to the key wait of step 7.
std::string FileMessages() {
  return "File Grafico-BasicSave da 'musicare': luminota.bsv\n"
         "\n"
         "\"ANCHE DOPO la SCHERMATA, premi un tasto per continuare...\"\n"
         "\"salver\xC3\xB2 lo stesso file con estensione .TON\"\n"
         "\"ma, solo alla fine, scambier\xC3\xB2 i COLORI pari/dispari.\"\n";
}

TEST(ConsoleDialogue, TheFirstScreenEndsWithTheModeQuestion) {
  const DialogueRun r = RunWithKeys("");
  EXPECT_EQ(r.exit_code, 3);  // the script is used up in the question
  EXPECT_EQ(r.transcript, FirstScreen() + kPrompt);
  EXPECT_EQ(TitleBanner().size(), 76u);
}

TEST(ConsoleDialogue, ModesNotOfferedAreAskedAgainAndThirteenIsAccepted) {
  const DialogueRun r = RunWithKeys("14{Enter}5{Enter}6{Enter}12{Enter}100{Enter}13{Enter}");
  std::string expected = FirstScreen();
  for (const char* answer : {"14", "5", "6", "12", "100", "13"}) {
    expected += kPrompt + answer + "\n";
  }
  // Then the key wait of step 7, where the script runs out.
  EXPECT_EQ(r.transcript, expected + FileMessages());
  EXPECT_EQ(r.exit_code, 3);
}

TEST(ConsoleDialogue, UnreadableEntriesGiveTheRedoRows) {
  const DialogueRun r = RunWithKeys("12x{Enter}1,5{Enter}1E40{Enter}13{Enter}");
  const std::string redo = "\nRicominciare da capo\n";
  EXPECT_EQ(r.transcript, FirstScreen() + kPrompt + "12x\n" + redo + kPrompt + "1,5\n" + redo +
                              kPrompt + "1E40\n\nOverflow\nRicominciare da capo\n" + kPrompt +
                              "13\n" + FileMessages());
}

struct Edit {
  const char* keys;
  const char* entry;  // as it stands when Enter ends it
};

class EditedEntry : public ::testing::TestWithParam<Edit> {};

TEST_P(EditedEntry, GivesTheValueOfTheEditedText) {
  const DialogueRun r = RunWithKeys(GetParam().keys);
  EXPECT_EQ(r.transcript, FirstScreen() + kPrompt + GetParam().entry + "\n" + FileMessages());
}

INSTANTIATE_TEST_SUITE_P(
    All, EditedEntry,
    ::testing::Values(
        // 3, insert 1 before it, append x, take it back, tab from the end: 13.
        Edit{"3{Home}{Ins}1{End}x{Backspace}{Left}{Left}{End}{Tab}{Enter}", "13      "},
        // 7, insert 1 before it, delete the 7: 1.
        Edit{"7{Left}{Ins}1{Del}{Enter}", "1"},
        // Backspace at the start takes the 8 at the position; then 11.
        Edit{"8{Home}{Backspace}1{Ins}{Ins}1{Enter}", "11"}),
    [](const auto& info) { return test::CaseName(info.index, info.param.keys); });

TEST(ConsoleDialogue, CtrlCInTheModeQuestionEndsWithTheExitPrompt) {
  const DialogueRun r = RunWithKeys("1{Ctrl+C}x");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.transcript,
            FirstScreen() + kPrompt + "1*Interruzione*\nPremere un tasto per tornare al sistema\n");
  EXPECT_EQ(r.stderr_text, "luminota: *Interruzione*\n");
}

TEST(ConsoleDialogue, CtrlBreakInTheModeQuestionEndsTheSameWay) {
  const DialogueRun r = RunWithKeys("{Ctrl+Break}x");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.transcript,
            FirstScreen() + kPrompt + "*Interruzione*\nPremere un tasto per tornare al sistema\n");
}

}  // namespace
}  // namespace lum
