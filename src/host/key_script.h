#pragma once
// Key scripts: the keys a run types by itself.
//
//   text        typed as it stands (any character code page 437 has)
//   line end    Enter (in a file)
//   {Name}      a special key: {Enter} {Esc} {Tab} {Backspace} {Del} {Ins}
//               {Home} {End} {PgUp} {PgDn} {Up} {Down} {Left} {Right}
//               {F1}..{F12}, with Ctrl+ Alt+ Shift+ prefixes, {Grey+Up},
//               {Ctrl+Break}, {Ctrl+C}, {Alt+X}
//   {{  }}      the braces themselves
//   {wait S}    the next key comes S seconds (machine clock) after the last
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/key.h"

namespace lum {

struct ScriptedKey {
  Key key;
  uint64_t delay_ticks = 0;  // after the previous key was delivered
};

class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws KeyScriptError naming the line and column of the fault.
std::vector<ScriptedKey> ParseKeyScript(std::string_view utf8, bool line_end_is_enter);

}  // namespace lum
