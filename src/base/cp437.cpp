/*
 * Converts between CP437 bytes, Unicode code points and UTF-8. Cp437ToUtf8 sends each byte through
 * the glyph tables and AppendUtf8; Cp437 goes the other way, through DecodeUtf8 and
 * UnicodeToCp437. Every byte survives the trip to Unicode and back, but a control code point does
 * not: 0x0A becomes byte 0x0A, which goes out as the glyph 0x25D9.
 */
#include "base/cp437.h"

#include <array>
#include <stdexcept>

namespace lum {
namespace {

// Glyphs of 0x00..0x1F and 0x7F..0xFF.
constexpr char32_t kLow[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                               0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                               0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                               0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// Indexed by byte - 0x7F, so entry 0 belongs to 0x7F, entry 1 to 0x80 and entry 128 to 0xFF.
constexpr char32_t kHigh[129] = {
    0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB,
    0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3,
    0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB,
    0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551,
    0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E,
    0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565,
    0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590,
    0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9,
    0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte < 0x7F) return byte;
  return kHigh[byte - 0x7F];
}

std::optional<uint8_t> UnicodeToCp437(char32_t cp) {
  if (cp < 0x80) return static_cast<uint8_t>(cp);
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (kHigh[b - 0x7F] == cp) return static_cast<uint8_t>(b);
  }
  // Starts at 1 because kLow[0] is code point 0, which the first test has already returned.
  for (int b = 1; b < 0x20; ++b) {
    if (kLow[b] == cp) return static_cast<uint8_t>(b);
  }
  // The search of kHigh begins at 0x80 and so passes over its entry for 0x7F.
  if (cp == 0x2302) return 0x7F;
  return std::nullopt;
}

// The code point is not checked, so the caller must pass a valid one. 0x2592 takes the three-byte
// branch and gives E2 96 92.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (unsigned char c : cp437) AppendUtf8(out, Cp437ToUnicode(c));
  return out;
}

// pos must lie inside s, as the lead byte is read unchecked. Every path moves pos forward, so a
// caller's loop always ends.
std::optional<char32_t> DecodeUtf8(std::string_view s, size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  // The shortest form only: the lead byte and the range of the byte after it
  // rule out overlong forms, surrogates and code points past U+10FFFF.
  int extra = 0;
  char32_t cp = 0;
  // These bounds hold for the first byte after the lead only. E0 80 is refused because 80 is below
  // A0, and ED A0, which would begin a surrogate, because A0 is above 9F.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++pos;
    return std::nullopt;
  }
  // The last byte needed is at pos + extra, so a sequence cut short by the end of the text is
  // malformed.
  if (pos + extra >= s.size()) {
    ++pos;
    return std::nullopt;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto c = static_cast<unsigned char>(s[pos + i]);
    if (c < low || c > high) {
      // Steps past the lead byte only, so the byte that did not fit is tried as a lead itself on
      // the next call.
      ++pos;
      return std::nullopt;
    }
    low = 0x80;
    high = 0xBF;
    // Each byte adds six bits: E2 96 92 goes from 0x2 to 0x96 to 0x2592.
    cp = (cp << 6) | (c & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

Bytes UpperCaseAToZ(std::string_view text) {
  Bytes out(text);
  // Calls the overload for a single char, so this is no recursion.
  for (char& c : out) c = UpperCaseAToZ(c);
  return out;
}

Bytes Cp437(std::string_view utf8) {
  Bytes out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const auto cp = DecodeUtf8(utf8, pos);
    const auto byte = cp ? UnicodeToCp437(*cp) : std::nullopt;
    // Malformed UTF-8 and a character the code page lacks end the same way, with no partial
    // result.
    if (!byte) throw std::invalid_argument("text outside code page 437");
    out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace lum
