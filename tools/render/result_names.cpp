#include "render/result_names.h"

#include <cstdio>

namespace lum::render {
namespace {

// NAME_MAX is 255; the longest suffix, ".tones.csv" or "%-1024", fits in
// what is left.
constexpr size_t kMostNameBytes = 200;

std::string Hex(unsigned char c, const char* prefix) {
  char text[8];
  std::snprintf(text, sizeof text, "%s%02X", prefix, c);
  return text;
}

// The length of the UTF-8 sequence at `i`, or 0 where it is not one.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  if (c >= 0xE0 && c <= 0xEF) n = 3;
  if (c >= 0xF0 && c <= 0xF4) n = 4;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  // Overlong forms, surrogates and beyond U+10FFFF.
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
      (c == 0xF4 && c1 > 0x8F)) {
    return 0;
  }
  return n;
}

std::string Escaped(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '%' || c < 0x20 || c == 0x7F || (i == 0 && c == '.')) {
      out += Hex(c, "%");
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Cut to at most `bytes`, never inside an escape or a UTF-8 sequence.
std::string Cut(const std::string& s, size_t bytes) {
  if (s.size() <= bytes) return s;
  size_t end = 0;
  for (size_t i = 0; i < s.size();) {
    size_t n = s[i] == '%' ? 3 : Utf8Length(s, i);
    if (n == 0) n = 1;
    if (i + n > bytes) break;
    i += n;
    end = i;
  }
  return s.substr(0, end);
}

}  // namespace

std::string FolderName(const std::string& file_name) {
  return Cut(Escaped(file_name), kMostNameBytes);
}

std::string NumberedName(const std::string& folder, int n) {
  return folder + "%-" + std::to_string(n);
}

std::string FileStem(const std::string& stem) {
  return Cut(Escaped(stem), kMostNameBytes);
}

std::string Shown(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const size_t n = Utf8Length(name, i);
    if (c == '\\') {
      out += "\\\\";
      i += 1;
    } else if (n == 0 || c < 0x20 || c == 0x7F) {
      out += Hex(c, "\\x");
      i += 1;
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0) {
      // The C1 controls (U+0080 to U+009F) act on some terminals too.
      out += Hex(c, "\\x") + Hex(static_cast<unsigned char>(name[i + 1]), "\\x");
      i += 2;
    } else {
      out.append(name, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace lum::render
