#include "host/key_script.h"

#include <cstdlib>

#include "host/cp437.h"
#include "host/host.h"

namespace lum {
namespace {

[[noreturn]] void Fail(int line, int column, const std::string& what) {
  throw KeyScriptError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                       ": " + what);
}

bool ParseWait(std::string_view body, double& seconds) {
  if (body.rfind("wait ", 0) != 0 && body.rfind("Wait ", 0) != 0) return false;
  std::string number(body.substr(5));
  char* end = nullptr;
  seconds = std::strtod(number.c_str(), &end);
  return end != number.c_str() && *end == '\0' && seconds >= 0 && seconds < 1e6;
}

}  // namespace

std::vector<ScriptedKey> ParseKeyScript(std::string_view s, bool line_end_is_enter) {
  std::vector<ScriptedKey> keys;
  uint64_t pending_delay = 0;
  int line = 1, column = 1;
  auto add = [&](Key key) {
    keys.push_back({key, pending_delay});
    pending_delay = 0;
  };
  size_t pos = 0;
  while (pos < s.size()) {
    const char c = s[pos];
    if (c == '\n' || c == '\r') {
      if (c == '\r' && pos + 1 < s.size() && s[pos + 1] == '\n') ++pos;
      ++pos;
      if (line_end_is_enter) add(*KeyFromName("Enter"));
      ++line;
      column = 1;
      continue;
    }
    if (c == '{' && pos + 1 < s.size() && s[pos + 1] == '{') {
      add(KeyForCharacter('{'));
      pos += 2;
      column += 2;
      continue;
    }
    if (c == '}') {
      if (pos + 1 < s.size() && s[pos + 1] == '}') {
        add(KeyForCharacter('}'));
        pos += 2;
        column += 2;
        continue;
      }
      Fail(line, column, "a lone '}' (write '}}' for the brace)");
    }
    if (c == '{') {
      const size_t close = s.find('}', pos);
      const size_t newline = s.find('\n', pos);
      if (close == std::string_view::npos || (newline != std::string_view::npos && newline < close))
        Fail(line, column, "'{' without its '}'");
      const std::string_view body = s.substr(pos + 1, close - pos - 1);
      double seconds = 0;
      if (ParseWait(body, seconds)) {
        pending_delay += SecondsToTicks(seconds);
      } else if (const auto key = KeyFromName(body)) {
        add(*key);
      } else {
        Fail(line, column, "unknown key {" + std::string(body) + "}");
      }
      column += static_cast<int>(close - pos + 1);
      pos = close + 1;
      continue;
    }
    const size_t start = pos;
    const auto cp = DecodeUtf8(s, pos);
    if (!cp) Fail(line, column, "not valid UTF-8");
    const auto byte = UnicodeToCp437(*cp);
    if (*cp < 0x20 && *cp != '\t') {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*cp));
      Fail(line, column,
           std::string("control character ") + hex +
               " cannot be typed as it stands (write it as {Ctrl+...})");
    }
    if (!byte) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*cp));
      Fail(line, column,
           std::string("character ") + hex + " (" + std::string(s.substr(start, pos - start)) +
               ") is not in code page 437");
    }
    if (*cp == '\t') {
      add(*KeyFromName("Tab"));
    } else {
      add(KeyForCharacter(*byte));
    }
    ++column;
  }
  return keys;
}

}  // namespace lum
