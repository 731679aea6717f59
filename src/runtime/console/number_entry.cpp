#include "runtime/console/number_entry.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace lum {
namespace {

struct Scanner {
  const Bytes& text;
  size_t at = 0;
  bool AtEnd() const { return at >= text.size(); }
  char Peek() const { return AtEnd() ? '\0' : text[at]; }
  char PeekUpper() const { return UpperCaseAToZ(Peek()); }
  void SkipBlanks() {
    while (Peek() == ' ') ++at;
  }
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A whole number as the scanner found it, before its type mark is checked.
struct Parsed {
  long double value = 0;  // exact for whole numbers
  bool whole = false;     // written without point or exponent, or &H / &O
  bool overflow = false;
};

int DigitValue(char upper) {
  if (IsDigit(upper)) return upper - '0';
  if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return 99;
}

// &H and &O numbers: 16 bits when they fit, else 32; both as signed.
Parsed ScanRadix(Scanner& s) {
  ++s.at;  // the '&'
  int radix = 8;
  if (s.PeekUpper() == 'H') {
    radix = 16;
    ++s.at;
  } else if (s.PeekUpper() == 'O') {
    ++s.at;
  }
  uint64_t value = 0;
  Parsed p;
  p.whole = true;
  while (DigitValue(s.PeekUpper()) < radix) {
    value = value * radix + DigitValue(s.PeekUpper());
    if (value > 0xFFFFFFFFull) p.overflow = true;
    ++s.at;
  }
  if (value <= 0xFFFF) {
    p.value = static_cast<int16_t>(static_cast<uint16_t>(value));
  } else {
    p.value = static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  return p;
}

// Gathers sign, digits, point and exponent (blanks between them ignored) into
// the plain form that strtof reads, which rounds straight to single.
Parsed ScanDecimal(Scanner& s, Single& single) {
  std::string plain;
  Parsed p;
  p.whole = true;
  s.SkipBlanks();
  if (s.Peek() == '+' || s.Peek() == '-') plain += s.text[s.at++];
  bool digits = false;
  auto take_digits = [&] {
    for (;; ++s.at) {
      if (s.Peek() == ' ') continue;
      if (!IsDigit(s.Peek())) break;
      plain += s.Peek();
      digits = true;
    }
  };
  take_digits();
  if (s.Peek() == '.') {
    p.whole = false;
    plain += '.';
    ++s.at;
    take_digits();
  }
  if (!digits) plain += '0';
  if (s.PeekUpper() == 'E' || s.PeekUpper() == 'D') {
    p.whole = false;
    ++s.at;
    s.SkipBlanks();
    std::string exponent = "e";
    if (s.Peek() == '+' || s.Peek() == '-') exponent += s.text[s.at++];
    for (;; ++s.at) {
      if (s.Peek() == ' ') continue;
      if (!IsDigit(s.Peek())) break;
      exponent += s.Peek();
    }
    if (IsDigit(exponent.back())) plain += exponent;
  }
  errno = 0;
  single = std::strtof(plain.c_str(), nullptr);
  p.overflow = errno == ERANGE && (single > 1 || single < -1);
  p.value = std::strtold(plain.c_str(), nullptr);
  return p;
}

bool FitsMark(char mark, const Parsed& p) {
  if (mark == '%') return p.whole && p.value >= -32768 && p.value <= 32767;
  if (mark == '&') return p.whole && p.value >= -2147483648.0L && p.value <= 2147483647.0L;
  return true;  // '!' and '#' change nothing
}

NumberReading Failed(ErrorNumber error) {
  NumberReading r;
  r.kind = EntryReading::kFailed;
  r.error = error;
  return r;
}

}  // namespace

NumberReading ReadNumberEntry(const Bytes& entry) {
  Scanner s{entry};
  s.SkipBlanks();
  Single single = 0;
  Parsed p;
  if (s.Peek() == '&') {
    p = ScanRadix(s);
    single = static_cast<Single>(p.value);
  } else {
    p = ScanDecimal(s, single);
  }
  const char mark = s.Peek();
  const bool marked = mark == '!' || mark == '#' || mark == '%' || mark == '&';
  if (marked) ++s.at;
  s.SkipBlanks();
  if (!s.AtEnd()) return NumberReading{};  // refused: the redo rows
  if (p.overflow) return Failed(ErrorNumber::kOverflow);
  if (marked && !FitsMark(mark, p)) return Failed(ErrorNumber::kTypeMismatch);
  NumberReading r;
  r.kind = EntryReading::kAccepted;
  r.value = single;
  return r;
}

}  // namespace lum
