#pragma once
// Key scripts: the keys a run types by itself.
//
//   text        typed as it stands (any character code page 437 has; UTF-8,
//               strictly: no overlong forms, surrogates or code points past
//               U+10FFFF)
//   line end    Enter (in a file); CR, LF and CR LF are one line end each
//   {Name}      a special key: {Enter} {Esc} {Tab} {Backspace} {Del} {Ins}
//               {Home} {End} {PgUp} {PgDn} {Up} {Down} {Left} {Right}
//               {F1}..{F12}, with Ctrl+ Alt+ Shift+ prefixes, {Grey+Up},
//               {Ctrl+Break}, {Ctrl+C}, {Alt+X}; a name ends on its line
//   {{  }}      the braces themselves
//   {wait S}    the next key comes S seconds (machine clock) after the last:
//               "wait" in any case, one space, then plain decimal seconds
//               below 1,000,000 (digits, optionally a point and digits:
//               5, 0.25, 007.5; no sign, exponent, hex or other blanks)
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/key.h"

namespace lum {

struct ScriptedKey {
  Key key;
  uint64_t delay_ticks = 0;  // after the previous key was delivered
  friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

// The keys of a script, two bytes each, with the few waits kept apart.
class KeyScript {
 public:
  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  Key key(size_t i) const { return keys_[i]; }
  // The wait before key i (after key i - 1).
  uint64_t DelayBefore(size_t i) const;
  ScriptedKey operator[](size_t i) const { return {keys_[i], DelayBefore(i)}; }
  // A wait after the last key: it delays the first key of a script
  // appended.
  uint64_t trailing_delay() const { return DelayBefore(keys_.size()); }
  // Every wait written, in ticks (saturating).
  uint64_t TotalDelayTicks() const;

  void Reserve(size_t keys, size_t delays);
  // Adds ticks to the wait before the next key.
  void AddDelay(uint64_t ticks);
  void Push(Key key) { keys_.push_back(key); }
  // This script, then `next` (its first key after this one's trailing wait).
  void Append(const KeyScript& next);

  class Iterator {
   public:
    using value_type = ScriptedKey;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const KeyScript* script, size_t i) : script_(script), i_(i) {}
    ScriptedKey operator*() const { return (*script_)[i_]; }
    Iterator& operator++() { return ++i_, *this; }
    Iterator operator++(int) { return Iterator(script_, i_++); }
    bool operator==(const Iterator& o) const { return i_ == o.i_; }

   private:
    const KeyScript* script_ = nullptr;
    size_t i_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, keys_.size()}; }

  friend bool operator==(const KeyScript&, const KeyScript&) = default;

 private:
  struct Delay {
    size_t before;  // the index of the key it delays
    uint64_t ticks;
    friend bool operator==(const Delay&, const Delay&) = default;
  };
  std::vector<Key> keys_;
  std::vector<Delay> delays_;  // by `before`, each index once
};

class KeyScriptError : public std::runtime_error {
 public:
  // "line L, column C: what"; offset: the byte of the script at fault.
  KeyScriptError(uint64_t line, uint64_t column, size_t offset, const std::string& what);
  // The same fault, said with the script's source in front.
  KeyScriptError(const std::string& source, const KeyScriptError& fault);
  // A fault of the script as a whole (no position).
  explicit KeyScriptError(const std::string& what);

  uint64_t line() const { return line_; }
  uint64_t column() const { return column_; }
  size_t offset() const { return offset_; }
  bool has_position() const { return line_ > 0; }

 private:
  uint64_t line_ = 0, column_ = 0;
  size_t offset_ = 0;
};

// Throws KeyScriptError naming the line and column of the fault; its time
// and memory grow in proportion to the script.
KeyScript ParseKeyScript(std::string_view utf8, bool line_end_is_enter);

// Plain decimal seconds as a wait takes them (digits, optionally a point and
// digits); nothing for any other text.
std::optional<double> ParsePlainSeconds(std::string_view text);

// At most `limit` bytes of `text`, printable ASCII as it stands and every
// other byte as \xNN, with "..." when cut: safe to put into an error line.
std::string Excerpt(std::string_view text, size_t limit = 20);

}  // namespace lum
