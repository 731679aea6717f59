// The mode question on the headless machine: what is asked again and what
// the loop lets through.
#include <gtest/gtest.h>

#include "program/geometry.h"
#include "support/case_name.h"
#include "support/headless_machine.h"

namespace lum {
namespace {

// `accepted` is the value returned, and `questions` counts the prompts shown, the accepted one
// included.
struct Asked {
  const char* keys;
  Single accepted;
  int questions;
};

class ModeQuestion : public ::testing::TestWithParam<Asked> {};

TEST_P(ModeQuestion, AcceptsTheFirstAnswerNotRefused) {
  test::HeadlessMachine m(GetParam().keys);
  Services& s = m.services();
  EXPECT_EQ(AskScreenMode(s), GetParam().accepted) << GetParam().keys;
  const Bytes prompt = "Schermo N\xF8 (1..2, 7..11, 13): ";
  // Each question takes one screen row from row 1 on, so the prompt must stand on as many rows as
  // there were questions.
  for (int row = 1; row <= GetParam().questions; ++row) {
    Bytes shown;
    for (size_t col = 1; col <= prompt.size(); ++col) {
      shown += static_cast<char>(s.display.CharAt(row, static_cast<int>(col)));
    }
    EXPECT_EQ(shown, prompt) << "row " << row;
  }
  // The last Enter moves the cursor one row below the final question: six questions leave it on
  // row 7.
  EXPECT_EQ(s.display.cursor_row(), GetParam().questions + 1);
}

// 5, 6, 12 and values above 13 are asked again, 13.5 among them. Zero, negatives, 3, 4 and
// fractions such as 12.5 pass although the prompt does not list them, and an empty line counts as
// 0.
INSTANTIATE_TEST_SUITE_P(
    All, ModeQuestion,
    ::testing::Values(Asked{"13{Enter}", 13, 1},
                      Asked{"14{Enter}5{Enter}6{Enter}12{Enter}100{Enter}13{Enter}", 13, 6},
                      Asked{"13.5{Enter}1{Enter}", 1, 2}, Asked{"0{Enter}", 0, 1},
                      Asked{"-3{Enter}", -3, 1}, Asked{"3{Enter}", 3, 1}, Asked{"4{Enter}", 4, 1},
                      Asked{"7.5{Enter}", 7.5f, 1}, Asked{"12.5{Enter}", 12.5f, 1},
                      Asked{"1.5{Enter}", 1.5f, 1}, Asked{"{Enter}", 0, 1}),
    [](const auto& info) { return test::CaseName(info.index, info.param.keys); });

}  // namespace
}  // namespace lum
