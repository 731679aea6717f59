/*
 * Turns UTF-8 script text into keys and the waits between them, and holds the result. The same
 * Parser runs twice over the text: the first pass counts and throws at the first fault, the second
 * fills storage reserved from those counts. Waits lie apart from the keys as pairs of key index
 * and ticks in ascending index order, which the binary search for a key's wait relies on. A wait
 * must therefore be added before the key it delays. While parsing, a fault carries the line,
 * column and byte offset where the parser stood.
 */
#include "host/key_script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/cp437.h"
#include "host/host.h"

namespace lum {
namespace {

constexpr double kLongestWaitSeconds = 1e6;  // a wait is below this

uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
  // Compared before adding, since an unsigned sum would wrap: with b = 10, an a above UINT64_MAX -
  // 10 gives UINT64_MAX.
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::string CodePoint(char32_t cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
  return hex;
}

// A character a terminal shows as itself: no control, no format or
// combining character, no private use.
bool ShowsAsItself(char32_t cp) {
  if (cp < 0xA0 || (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x2000 && cp <= 0x206F)) return false;
  if ((cp >= 0xE000 && cp <= 0xF8FF) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF)
    return false;
  // Code points beyond the 16-bit range fail here too, so an error names them by number alone.
  return cp < 0xFFF0;
}

bool IsWait(std::string_view body) {
  // Five bytes are the word and its blank. "wait" alone is looked up as a key name, while "wait "
  // counts as a wait with empty seconds, which Braced refuses.
  if (body.size() < 5 || body[4] != ' ') return false;
  for (int i = 0; i < 4; ++i) {
    if ((body[i] | 0x20) != "wait"[i]) return false;
  }
  return true;
}

// One pass over the script. Without an output it only checks and counts,
// so that the second pass can fill storage of the exact size.
class Parser {
 public:
  Parser(std::string_view s, bool line_end_is_enter) : s_(s), enter_(line_end_is_enter) {}

  void Run(KeyScript* out);
  size_t keys() const { return keys_; }
  size_t delays() const { return delays_; }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw KeyScriptError(line_, column_, pos_, what);
  }
  void Add(Key key) {
    if (out_) out_->Push(key);
    ++keys_;
    delay_open_ = false;
  }
  void Wait(uint64_t ticks) {
    if (ticks == 0) return;
    if (out_) out_->AddDelay(ticks);
    // Waits in a row share one entry, as in KeyScript::AddDelay: {wait 1}{wait 2}a counts one
    // delay. The two must agree, or the reserved size is no longer exact.
    if (!delay_open_) ++delays_;
    delay_open_ = true;
  }
  void Braced();
  void Text();

  std::string_view s_;
  bool enter_;
  KeyScript* out_ = nullptr;
  size_t pos_ = 0;
  uint64_t line_ = 1, column_ = 1;
  size_t keys_ = 0, delays_ = 0;
  bool delay_open_ = false;  // a wait already waits for the next key
};

void Parser::Run(KeyScript* out) {
  out_ = out;
  static const Key kEnter = *KeyFromName("Enter");
  while (pos_ < s_.size()) {
    const char c = s_[pos_];
    if (c == '\n' || c == '\r') {
      // The bounds test comes before the look at the next byte, so a CR may end the script.
      pos_ += (c == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ? 2 : 1;
      if (enter_) Add(kEnter);
      ++line_;
      column_ = 1;
    } else if ((c == '{' || c == '}') && pos_ + 1 < s_.size() && s_[pos_ + 1] == c) {
      // Doubled braces are tested before single ones, so {{Enter}} types the seven characters
      // {Enter} and presses no Enter.
      Add(KeyForCharacter(static_cast<uint8_t>(c)));
      pos_ += 2;
      column_ += 2;
    } else if (c == '}') {
      Fail("a lone '}' (write '}}' for the brace)");
    } else if (c == '{') {
      Braced();
    } else {
      Text();
    }
  }
}

void Parser::Braced() {
  // A name ends on its line: the search stops at the line end.
  size_t close = pos_ + 1;
  while (close < s_.size() && s_[close] != '}' && s_[close] != '\n' && s_[close] != '\r') ++close;
  if (close == s_.size() || s_[close] != '}') Fail("'{' without its '}'");
  const std::string_view body = s_.substr(pos_ + 1, close - pos_ - 1);
  if (IsWait(body)) {
    const auto seconds = ParsePlainSeconds(body.substr(5));
    // The bound is exclusive: 999999.5 passes, 1000000 fails. A number too long for a double comes
    // back as infinity and fails here too.
    if (!seconds || *seconds >= kLongestWaitSeconds) {
      Fail("unknown key {" + Excerpt(body) +
           "} (a wait takes seconds below 1000000: digits, optionally a point and digits)");
    }
    Wait(SecondsToTicks(*seconds));
  } else if (const auto key = KeyFromName(body)) {
    Add(*key);
  } else {
    Fail("unknown key {" + Excerpt(body) + "}");
  }
  // Both braces count: {Esc} at column 1 has close - pos_ = 4, so the next column is 6.
  column_ += close - pos_ + 1;
  pos_ = close + 1;
}

void Parser::Text() {
  size_t next = pos_;
  // Decoding moves only next; pos_ stays on the character's first byte until it is accepted, so a
  // fault below points at its start.
  const auto cp = DecodeUtf8(s_, next);
  if (!cp) {
    // The bytes of the sequence that went wrong, at most four.
    size_t end = pos_ + 1;
    // Continuation bytes have the form 10xxxxxx; the excerpt stops at the first byte that starts
    // something else.
    while (end < s_.size() && end < pos_ + 4 && (static_cast<uint8_t>(s_[end]) & 0xC0) == 0x80) {
      ++end;
    }
    Fail("not valid UTF-8 (" + Excerpt(s_.substr(pos_, end - pos_)) + ")");
  }
  if (*cp < 0x20 && *cp != '\t') {
    Fail("control character " + CodePoint(*cp) +
         " cannot be typed as it stands (write it as {Ctrl+...})");
  }
  const auto byte = UnicodeToCp437(*cp);
  if (!byte) {
    const std::string shown =
        ShowsAsItself(*cp) ? " (" + std::string(s_.substr(pos_, next - pos_)) + ")" : "";
    Fail("character " + CodePoint(*cp) + shown + " is not in code page 437");
  }
  static const Key kTab = *KeyFromName("Tab");
  Add(*cp == '\t' ? kTab : KeyForCharacter(*byte));
  pos_ = next;
  // One column per character, whatever its byte count: é takes two bytes and one column.
  ++column_;
}

}  // namespace

uint64_t KeyScript::DelayBefore(size_t i) const {
  const auto it = std::lower_bound(delays_.begin(), delays_.end(), i,
                                   [](const Delay& d, size_t index) { return d.before < index; });
  // The search finds the first wait at or after i, so the index must match: with waits before keys
  // 2 and 5, asking for 3 lands on 5 and gives 0.
  return it != delays_.end() && it->before == i ? it->ticks : 0;
}

uint64_t KeyScript::TotalDelayTicks() const {
  uint64_t total = 0;
  for (const Delay& d : delays_) total = SaturatingAdd(total, d.ticks);
  return total;
}

void KeyScript::Reserve(size_t keys, size_t delays) {
  keys_.reserve(keys);
  delays_.reserve(delays);
}

void KeyScript::AddDelay(uint64_t ticks) {
  if (ticks == 0) return;
  // The next key will get index keys_.size(), so a last entry with that index is still open and
  // takes the ticks. This keeps each index unique.
  if (!delays_.empty() && delays_.back().before == keys_.size()) {
    delays_.back().ticks = SaturatingAdd(delays_.back().ticks, ticks);
  } else {
    delays_.push_back({keys_.size(), ticks});
  }
}

void KeyScript::Append(const KeyScript& next) {
  const size_t base = keys_.size();
  keys_.reserve(base + next.keys_.size());
  delays_.reserve(delays_.size() + next.delays_.size());
  for (const Delay& d : next.delays_) {
    if (d.before == 0) {
      // A leading wait of next may meet this script's trailing wait, and the two merge: 5 and 3
      // ticks become 8. Later waits shift by base: with base 4, index 2 becomes 6.
      AddDelay(d.ticks);
    } else {
      delays_.push_back({base + d.before, d.ticks});
    }
  }
  // Keys go in last, because AddDelay above takes keys_.size() as the place of the join.
  keys_.insert(keys_.end(), next.keys_.begin(), next.keys_.end());
}

KeyScriptError::KeyScriptError(uint64_t line, uint64_t column, size_t offset,
                               const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + what),
      line_(line),
      column_(column),
      offset_(offset) {}

KeyScriptError::KeyScriptError(const std::string& source, const KeyScriptError& fault)
    : std::runtime_error(source + ", " + fault.what()),
      line_(fault.line_),
      column_(fault.column_),
      offset_(fault.offset_) {}

KeyScriptError::KeyScriptError(const std::string& what) : std::runtime_error(what) {}

KeyScript ParseKeyScript(std::string_view utf8, bool line_end_is_enter) {
  Parser count(utf8, line_end_is_enter);
  count.Run(nullptr);
  KeyScript script;
  script.Reserve(count.keys(), count.delays());
  Parser(utf8, line_end_is_enter).Run(&script);
  return script;
}

std::optional<double> ParsePlainSeconds(std::string_view text) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  // Without a point, npos + 1 would wrap to 0 and make the whole text the fraction.
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || !std::all_of(whole.begin(), whole.end(), is_digit)) return std::nullopt;
  if (point != std::string_view::npos &&
      (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), is_digit))) {
    return std::nullopt;
  }
  // Digits and one point only, checked above: strtod reads them exactly as
  // written (correctly rounded, the C locale's point).
  const std::string digits(text);
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  // Should strtod stop early, as under a locale with another decimal point, the answer is nothing
  // and not a shortened number.
  if (end != digits.c_str() + digits.size()) return std::nullopt;
  return value;
}

std::string Excerpt(std::string_view text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    // Unsigned first: a negative char would be sign-extended and print as more than two hex
    // digits.
    const auto c = static_cast<uint8_t>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

}  // namespace lum
