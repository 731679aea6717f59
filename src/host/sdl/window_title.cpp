/*
 * Joins the parts that apply with a middle dot, pause and script ahead of the activity; an empty
 * part, such as a question of only blanks and colons, adds no separator.
 */
#include "host/sdl/window_title.h"

#include <cmath>
#include <cstdio>

#include "base/cp437.h"

namespace lum {
namespace {

// The length factor as the user reads it: "1", "1,125", "0,25".
std::string LengthText(double factor) {
  char text[32];
  // A factor of a million or more, an infinity or a NaN reads as 0, so the text always fits the
  // buffer.
  std::snprintf(text, sizeof text, "%.3f", std::abs(factor) < 1e6 ? factor : 0.0);
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  // The point ends the stripping of zeros: 10.000 becomes 10, not 1, and 0.250 becomes 0.25.
  if (!out.empty() && out.back() == '.') out.pop_back();
  for (char& c : out) {
    if (c == '.') c = ',';
  }
  return out;
}

// The question without its trailing blanks and colon.
std::string QuestionText(const std::string& cp437) {
  std::string q = Cp437ToUtf8(cp437);
  while (!q.empty() && (q.back() == ' ' || q.back() == ':')) q.pop_back();
  return q;
}

}  // namespace

std::string WindowTitle(const MachineStatus& status, bool script_playing, bool paused) {
  std::string title = "LUMINOTA";
  auto add = [&](const std::string& part) {
    if (!part.empty()) title += " \u00B7 " + part;
  };
  if (paused) add("pausa");
  if (script_playing) add("script");
  using A = MachineStatus::Activity;
  switch (status.activity) {
    case A::kRunning:
      break;
    case A::kKeyWait:
      add("premi un tasto");
      break;
    case A::kQuestion:
      add(QuestionText(status.question));
      break;
    case A::kWalk:
      add("ottava " + std::to_string(status.octave));
      add("durata " + LengthText(status.note_length));
      break;
  }
  return title;
}

}  // namespace lum
