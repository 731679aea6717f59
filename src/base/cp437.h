#pragma once
// Code page 437, the character set of the emulated screen, and its mapping to
// Unicode (for transcripts, reports on stderr, key scripts and text input).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lum {

using Bytes = std::string;  // CP437 byte strings, as the program sees text

// Unicode code point shown for a CP437 byte (control codes as their glyphs).
char32_t Cp437ToUnicode(uint8_t byte);

// The CP437 byte of a code point; nothing when the code page lacks it.
// Code points below 0x20 and 0x7F map to themselves.
std::optional<uint8_t> UnicodeToCp437(char32_t code_point);

// UTF-8 of CP437 text, control codes as their glyphs.
std::string Cp437ToUtf8(std::string_view cp437);

// CP437 bytes of a UTF-8 literal; every character must exist in the code page.
// Used for the program's own texts, written in UTF-8 in the source.
Bytes Cp437(std::string_view utf8);

// The letters a to z upper-cased; every other byte (accented letters
// included) stays as it is.
constexpr char UpperCaseAToZ(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
Bytes UpperCaseAToZ(std::string_view text);

// Decodes one UTF-8 sequence at text[pos]; advances pos. Malformed input
// (overlong forms, surrogates and code points past U+10FFFF too) gives
// nothing and advances by one byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace lum
