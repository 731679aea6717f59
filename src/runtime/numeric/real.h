#pragma once
// The program's numbers: every variable is an IEEE single; expressions are
// evaluated with a 64-bit significand (long double on x86-64) and rounded to
// single, ties to even, only when stored. Faults are numbered run-time errors.
#include <cstdint>

namespace lum {

using Single = float;          // what a variable holds
using Extended = long double;  // what an expression is evaluated in

// Rounds to single for storing; error 6 when the value is too large for a
// single (or is not a number). Underflow gives 0 (or a denormal) silently.
Single Store(Extended value);

// Nearest integer, ties to even; error 6 outside -32768..32767.
int16_t ToInteger(Extended value);

// A 16-bit offset or length: -32768..65535 accepted, error 6 otherwise;
// negative values travel as their unsigned bit pattern.
uint16_t ToWord(Extended value);

// Nearest whole number, ties to even, as a real.
Extended RoundEven(Extended value);

Extended Floor(Extended value);
Extended Sign(Extended value);  // 1, 0 or -1
Extended Abs(Extended value);
Extended SquareRoot(Extended value);  // error 5 for a negative value
// b^e as 2^(e * log2 b); see real.cpp for the special cases.
Extended Power(Extended base, Extended exponent);
// a / b: error 11 for non-zero by zero, 6 for zero by zero.
Extended Divide(Extended dividend, Extended divisor);

// Arithmetic that can overflow the extended range raises error 6.
Extended Checked(Extended value);

}  // namespace lum
