// The seven questions on the headless machine: the letter rule and the
// prompts as they stand.
#include <gtest/gtest.h>

#include "program/sound_settings.h"
#include "program/texts.h"
#include "support/headless_machine.h"

namespace lum {
namespace {

TEST(SettingsDialogue, LetterQuestionsAskUntilOneOfTheirTwoLetters) {
  // "b" is taken as "B"; "BA", "B." and an empty line ask again; blanks
  // around a letter are dropped; a comma makes the line entry ask again.
  test::HeadlessMachine d("2.5\nBA\nB.\n\nb\n  d  \nx,y\nl\nc\nL\ng\n");
  const SoundSettings st = AskSoundSettings(d.services(), ComputeGeometry(13));
  EXPECT_EQ(st.SilenceColour, 2.5f);
  EXPECT_EQ(st.InnerFrom, 199);  // "B" (bottom), columns: the inner axis is the rows
  EXPECT_EQ(st.OuterFrom, 319);  // "D" (right)
  EXPECT_EQ(st.InnerTile, 5);    // "l": limited
  EXPECT_FALSE(st.ScanByRows);
  EXPECT_TRUE(st.WideBand);
  EXPECT_TRUE(st.GaussianRhythm);
  EXPECT_EQ(d.Transcript(),
            "Colore del SILENZIO (sfondo): 2.5\n"
            "INIZIO dal (B)asso o dall' (A)lto: BA\n"
            "INIZIO dal (B)asso o dall' (A)lto: B.\n"
            "INIZIO dal (B)asso o dall' (A)lto: \n"
            "INIZIO dal (B)asso o dall' (A)lto: b\n"
            "...da (D)estra o da (S)inistra:   d  \n"
            "Tasselli (A)mpi o (L)imitati: x,y\n"
            "\n"
            "Ricominciare da capo\n"
            "Tasselli (A)mpi o (L)imitati: l\n"
            "Scansione per (R)ighe o (C)olonne: c\n"
            "Banda (L)arga o (R)istretta: L\n"
            "Ritmo (G)aussiano o (S)erpentino: g\n");
}

TEST(SettingsDialogue, AccentedLettersAreNotUpperCased) {
  // "à" stays as it is and is no answer; the question comes again.
  test::HeadlessMachine d("0\nà\na\ns\na\nr\nr\ns\n");
  const SoundSettings st = AskSoundSettings(d.services(), ComputeGeometry(1));
  EXPECT_EQ(st.OuterFrom, 0);
  EXPECT_EQ(st.OuterTo, 199);
  const std::string t = d.Transcript();
  // One "(" in the silence prompt, two in each of the six letter prompts,
  // two more for the question asked again.
  EXPECT_EQ(std::count(t.begin(), t.end(), '('), 1 + 2 * 6 + 2);
  EXPECT_NE(t.find("INIZIO dal (B)asso o dall' (A)lto: à\n"), std::string::npos);
}

TEST(FixedLines, BannerAndCreditHaveTheirShapes) {
  const Bytes& banner = TitleBanner();
  ASSERT_EQ(banner.size(), 76u);
  EXPECT_EQ(banner.substr(0, 9), std::string(9, ' '));
  EXPECT_EQ(banner.substr(67), std::string(9, ' '));
  EXPECT_NE(banner[9], ' ');
  EXPECT_NE(banner[66], ' ');
  const Bytes& credit = CreditLine();
  ASSERT_EQ(credit.size(), 57u);
  EXPECT_EQ(static_cast<unsigned char>(credit.front()), 247);
  EXPECT_EQ(static_cast<unsigned char>(credit.back()), 247);
}

}  // namespace
}  // namespace lum
