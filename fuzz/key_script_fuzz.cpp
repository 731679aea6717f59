// Arbitrary key scripts for the parser, with line ends typing Enter and
// without: only its own fault may come out of it, a fault names a place
// inside the script, and the script cut at any line end parses, piece by
// piece, to the keys of the whole (or to the same fault at the same place).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_script.h"

namespace {

using namespace lum;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

struct Outcome {
  bool ok = false;
  KeyScript keys;
  uint64_t line = 0, column = 0;
  size_t offset = 0;
  std::string what;  // after "line L, column C: "
};

Outcome Parse(std::string_view script, bool enter) {
  Outcome o;
  try {
    o.keys = ParseKeyScript(script, enter);
    o.ok = true;
  } catch (const KeyScriptError& e) {
    o.line = e.line();
    o.column = e.column();
    o.offset = e.offset();
    const std::string what = e.what();
    const size_t colon = what.find(": ");
    Check(colon != std::string::npos);
    o.what = what.substr(colon + 2);
    // One short line: no control character, no whole line echoed (a
    // character the code page lacks is shown as itself).
    for (const char c : what) Check(static_cast<uint8_t>(c) >= 0x20 && c != 0x7F);
    Check(what.size() < 200);
  }
  return o;
}

// The offsets just after each line end (CR, LF or CR LF).
std::vector<size_t> LineStarts(std::string_view s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    if (s[i] == '\r' || s[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const std::vector<size_t> starts = LineStarts(script);
  for (const bool enter : {true, false}) {
    const Outcome whole = Parse(script, enter);
    if (!whole.ok) {
      Check(whole.offset < size);
      size_t lines_before = 0;
      while (lines_before < starts.size() && starts[lines_before] <= whole.offset) ++lines_before;
      Check(whole.line == lines_before + 1);
      const size_t line_start = lines_before ? starts[lines_before - 1] : 0;
      Check(whole.column >= 1 && whole.column <= whole.offset - line_start + 1);
    }
    // Cut at the first, the middle and the last line end.
    if (starts.empty()) continue;
    for (const size_t i : {size_t{0}, starts.size() / 2, starts.size() - 1}) {
      const size_t cut = starts[i];  // after i + 1 line ends
      const Outcome head = Parse(script.substr(0, cut), enter);
      const Outcome tail = Parse(script.substr(cut), enter);
      if (whole.ok) {
        Check(head.ok && tail.ok);
        KeyScript joined = head.keys;
        joined.Append(tail.keys);
        Check(joined == whole.keys);
      } else if (whole.offset < cut) {
        Check(!head.ok && head.offset == whole.offset && head.line == whole.line &&
              head.column == whole.column && head.what == whole.what);
      } else {
        Check(head.ok && !tail.ok && tail.offset + cut == whole.offset &&
              tail.line + i + 1 == whole.line && tail.column == whole.column &&
              tail.what == whole.what);
      }
    }
  }
  return 0;
}
