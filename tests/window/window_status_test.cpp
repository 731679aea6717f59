// What the window tells beside the program's screen: the title follows the
// waits, the walk's controls, the key script and the pause; Pause holds the
// whole machine; a real key takes over from a playing key script.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstring>
#include <set>
#include <sstream>

#include "host/host.h"
#include "host/sdl/window_title.h"
#include "support/test_support.h"
#include "window/headless_reference.h"
#include "window/x_session.h"

namespace lum {
namespace {

using namespace std::chrono_literals;
using test::Child;
using test::Eventually;
using test::RunHeadlessReference;

// Joins the parts of an expected title below. The table in the first test spells the same dot out
// inside its literals instead, so a new separator has to be changed in both places.
const char kDot[] = " \u00B7 ";

TEST(WindowTitle, SaysWhatTheMachineDoes) {
  using A = MachineStatus::Activity;
  struct Case {
    A activity;
    const char* question;
    int octave;
    double note_length;
    bool script, paused;
    const char* title;
  };
  // The order of the parts is fixed: pause, then script, then what the machine does; kRunning adds
  // no part. The question loses its closing ": " and its byte F8 becomes a degree sign. Lengths
  // take a decimal comma and no idle zeros: 1.0 reads "1", 1.125 reads "1,125".
  const Case cases[] = {
      {A::kRunning, "", 0, 0, false, false, "LUMINOTA"},
      {A::kKeyWait, "", 0, 0, false, false, "LUMINOTA · premi un tasto"},
      {A::kQuestion, "Schermo N\xF8 (1..2, 7..11, 13): ", 0, 0, false, false,
       "LUMINOTA · Schermo N° (1..2, 7..11, 13)"},
      {A::kWalk, "", 5, 1.0, false, false, "LUMINOTA · ottava 5 · durata 1"},
      {A::kWalk, "", 0, 1.125, false, false, "LUMINOTA · ottava 0 · durata 1,125"},
      {A::kWalk, "", 9, 0.25, true, false, "LUMINOTA · script · ottava 9 · durata 0,25"},
      {A::kKeyWait, "", 0, 0, true, true, "LUMINOTA · pausa · script · premi un tasto"},
      {A::kRunning, "", 0, 0, false, true, "LUMINOTA · pausa"},
  };
  for (const auto& c : cases) {
    const MachineStatus status{c.activity, c.question, c.octave, c.note_length};
    EXPECT_EQ(WindowTitle(status, c.script, c.paused), c.title);
  }
}

// The tone log's rows: the tick of each call.
std::vector<uint64_t> CallTicks(const std::filesystem::path& tone_log) {
  std::vector<uint64_t> ticks;
  std::error_code ec;
  // No log yet counts as no calls, so a test can poll from the moment the program starts.
  if (!std::filesystem::exists(tone_log, ec)) return ticks;
  std::istringstream rows(test::ReadFile(tone_log));
  std::string row;
  std::getline(rows, row);  // the header
  while (std::getline(rows, row)) {
    const size_t comma = row.find(',');
    // The log is read while the program may still be writing it. Only a second comma proves the
    // tick complete: a last row cut to "3,12" might be the start of "3,1234,", and would otherwise
    // give a tick of 12.
    if (comma == std::string::npos || row.find(',', comma + 1) == std::string::npos) break;
    ticks.push_back(std::stoull(row.substr(comma + 1)));
  }
  return ticks;
}

// Each test gets its own X server and folder. The Child is a local of the test body, so it is gone
// before the folder and the server it uses are.
class WindowStatus : public ::testing::Test {
 protected:
  std::unique_ptr<Child> Start(std::vector<std::string> args, test::Environment env = {}) {
    return test::StartWindowed(x_, dir_.path(), std::move(args), std::move(env));
  }

  std::string Transcript() const {
    std::error_code ec;
    if (!std::filesystem::exists(dir_ / "window.txt", ec)) return "";
    return test::ReadFile(dir_ / "window.txt");
  }

  // Takes the keys, not the text: a headless run in the same folder, hence with the same picture
  // file, supplies the transcript. The whole text must match, so a key typed too many fails as
  // surely as one missing.
  void ExpectTranscript(const std::string& keys) {
    const std::string expected = RunHeadlessReference(keys, dir_.path()).transcript;
    EXPECT_TRUE(Eventually([&] { return Transcript() == expected; }, test::kPatience))
        << "window:\n"
        << Transcript() << "\nheadless, " << keys << ":\n"
        << expected;
  }

  // The title is asked for again for the message, so a failure may print a later title than the
  // last one compared.
  void ExpectTitle(const std::string& id, const std::string& title) {
    EXPECT_TRUE(Eventually([&] { return x_.Title(id) == title; }, test::kPatience))
        << "title: " << x_.Title(id) << "\nnot: " << title;
  }

  std::string Window() { return x_.FocusWindow(test::kPatience); }

  void Keys(const std::vector<std::string>& names) { x_.Keys(names); }

  test::XServer x_;
  test::TempDir dir_;
};

const std::string kTitle = "LUMINOTA";

TEST_F(WindowStatus, TheTitleNamesTheQuestionTheKeyWaitAndTheWalksControls) {
  test::WriteMode13Picture(dir_ / "luminota.bsv");
  auto run = Start({});
  const std::string id = Window();
  ExpectTitle(id, kTitle + kDot + "Schermo N° (1..2, 7..11, 13)");
  Keys({"1", "3", "Return"});
  ExpectTitle(id, kTitle + kDot + "premi un tasto");
  Keys({"x", "x", "0", "Return"});
  ExpectTitle(id, kTitle + kDot + "INIZIO dal (B)asso o dall' (A)lto");
  // Six more answers after the 0, then a key for each of the two waits before the walk.
  Keys({"A", "Return", "S", "Return", "L", "Return", "R", "Return", "R", "Return", "S", "Return",
        "x", "x"});
  ExpectTitle(id, kTitle + kDot + "ottava 5" + kDot + "durata 1");
  Keys({"plus"});
  ExpectTitle(id, kTitle + kDot + "ottava 5" + kDot + "durata 1,125");
  // A digit sets the octave and must leave the length at 1,125.
  Keys({"7"});
  ExpectTitle(id, kTitle + kDot + "ottava 7" + kDot + "durata 1,125");
  Keys({"slash"});
  ExpectTitle(id, kTitle + kDot + "premi un tasto");
  // The screen stayed the program's own.
  ExpectTranscript("13{Enter}xx0{Enter}A{Enter}S{Enter}L{Enter}R{Enter}R{Enter}S{Enter}xx+7/");
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
}

TEST_F(WindowStatus, ARealKeyEndsTheKeyScriptAndIsTypedItself) {
  // The long wait holds back "3{Enter}", so the real key arrives with the script unfinished.
  auto run = Start({"--type", "1{wait 60}3{Enter}"});
  const std::string id = Window();
  ExpectTranscript("1");
  ExpectTitle(id, kTitle + kDot + "script" + kDot + "Schermo N° (1..2, 7..11, 13)");
  Keys({"7"});
  // The title losing "script" is what shows the script has ended; the transcript alone could not
  // tell that from a wait still running.
  ExpectTitle(id, kTitle + kDot + "Schermo N° (1..2, 7..11, 13)");
  ExpectTranscript("17");
  Keys({"Return"});
  ExpectTranscript("17{Enter}");
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
}

TEST_F(WindowStatus, PauseHoldsTheProgramAndTheNextKeyOnlyResumes) {
  auto run = Start({});
  const std::string id = Window();
  ExpectTranscript("");
  Keys({"Pause"});
  ExpectTitle(id, kTitle + kDot + "pausa" + kDot + "Schermo N° (1..2, 7..11, 13)");
  Keys({"7"});  // resumes, and is not typed
  ExpectTitle(id, kTitle + kDot + "Schermo N° (1..2, 7..11, 13)");
  // Had the 7 been typed as well, the transcript could never equal that of "1" alone.
  Keys({"1"});
  ExpectTranscript("1");
  // Pause twice is no pause.
  Keys({"Pause", "Pause", "3"});
  ExpectTranscript("13");
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
}

TEST_F(WindowStatus, PauseStopsTheSoundAndTheClockForItsLength) {
  test::WriteMode13Picture(dir_ / "luminota.bsv");
  const std::string keys = "13{Enter}xx0{Enter}A{Enter}S{Enter}L{Enter}R{Enter}R{Enter}S{Enter}xx";
  auto run =
      Start({"--type", keys, "--tone-log", "window.csv"},
            {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (dir_ / "played.raw").string()}});
  const std::string id = Window();
  // Six logged calls put the walk under way, and make sure that calls - 1 below is a valid index.
  ASSERT_TRUE(
      Eventually([&] { return CallTicks(dir_ / "window.csv").size() > 5; }, test::kPatience));
  Keys({"Pause"});
  ExpectTitle(id, kTitle + kDot + "pausa" + kDot + "ottava 5" + kDot + "durata 1");
  // Paused, the device goes on playing, silence only: a second of it once
  // the block under way has gone out.
  const size_t calls = CallTicks(dir_ / "window.csv").size();
  const auto played_before = test::ReadFile(dir_ / "played.raw").size();
  constexpr size_t kBlockUnderWay = 2048 * sizeof(float);
  // 8,192 bytes for the block and 192,000 for the second: the file must grow by more than 200,192
  // bytes.
  ASSERT_TRUE(Eventually([&] {
    return test::ReadFile(dir_ / "played.raw").size() >
           played_before + kBlockUnderWay + 48000 * sizeof(float);
  }));
  const std::string raw = test::ReadFile(dir_ / "played.raw");
  std::vector<float> during((raw.size() - played_before - kBlockUnderWay) / sizeof(float));
  std::memcpy(during.data(), raw.data() + played_before + kBlockUnderWay,
              during.size() * sizeof(float));
  // An empty vector would pass too; the wait above guarantees at least 48,000 samples.
  EXPECT_TRUE(std::all_of(during.begin(), during.end(), [](float v) { return v == 0.0f; }));
  // And the clock stood: a call the program was making as the pause came
  // may be logged since, at the tick the clock stands at, none after it.
  const auto paused_ticks = CallTicks(dir_ / "window.csv");
  // Keeps the iterator below within the vector.
  ASSERT_GE(paused_ticks.size(), calls);
  std::set<uint64_t> since(paused_ticks.begin() + static_cast<ptrdiff_t>(calls),
                           paused_ticks.end());
  // Calls at the last tick seen before don't count. If that was 900 and the rows since say 900,
  // 912, 912, the set shrinks to 912 alone and passes; a further 915 would make two and fail.
  since.erase(paused_ticks[calls - 1]);
  EXPECT_LE(since.size(), 1u);
  Keys({"slash"});  // resumes only: the walk goes on
  ASSERT_TRUE(Eventually([&] { return CallTicks(dir_ / "window.csv").size() > calls + 3; }));
  // Slash ends an unpaused walk, so both the new calls and a program still running show that this
  // one was swallowed.
  EXPECT_FALSE(run->Wait(0ms).has_value());
  // The clock stood still: no two calls are as far apart as the pause.
  const auto ticks = CallTicks(dir_ / "window.csv");
  uint64_t widest = 0;
  // The ticks are unsigned: one running backwards would wrap to a huge gap and fail the check too.
  for (size_t i = 1; i < ticks.size(); ++i) widest = std::max(widest, ticks[i] - ticks[i - 1]);
  EXPECT_LT(widest, SecondsToTicks(1.0));
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(test::kPatience), 0);
}

}  // namespace
}  // namespace lum
