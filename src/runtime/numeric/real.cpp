/*
 * Rounds, converts and combines extended-precision values, turning results that do not fit into
 * numbered run-time errors. Store, ToInteger and ToWord test for NaN first, since their later
 * range tests would let it through. Divide passes its quotient through Checked, while Power tests
 * its own result for infinity.
 */
#include "runtime/numeric/real.h"

#include <cfloat>
#include <cmath>

#include "runtime/errors/raise.h"

namespace lum {

Single Store(Extended value) {
  if (std::isnan(value)) RaiseError(ErrorNumber::kOverflow);
  // The conversion rounds to nearest, ties to even (the default mode).
  const float stored = static_cast<float>(value);
  // A finite value too large for a single turns infinite only in the conversion, so this test has
  // to follow it.
  if (std::isinf(stored)) RaiseError(ErrorNumber::kOverflow);
  return stored;
}

Extended RoundEven(Extended value) {
  return std::nearbyintl(value);
}

int16_t ToInteger(Extended value) {
  if (std::isnan(value)) RaiseError(ErrorNumber::kOverflow);
  const Extended r = RoundEven(value);
  // The range applies to the rounded value: 32767.4 becomes 32767 and passes, 32767.5 ties to
  // 32768 and raises.
  if (r < -32768.0L || r > 32767.0L) RaiseError(ErrorNumber::kOverflow);
  return static_cast<int16_t>(r);
}

uint16_t ToWord(Extended value) {
  if (std::isnan(value)) RaiseError(ErrorNumber::kOverflow);
  const Extended r = RoundEven(value);
  if (r < -32768.0L || r > 65535.0L) RaiseError(ErrorNumber::kOverflow);
  const long whole = static_cast<long>(r);
  // -1 becomes 0xFFFF, the same word as 65535.
  return static_cast<uint16_t>(whole & 0xFFFF);
}

Extended Floor(Extended value) {
  return std::floor(value);
}

Extended Sign(Extended value) {
  if (value > 0) return 1;
  if (value < 0) return -1;
  return 0;
}

Extended Abs(Extended value) {
  return std::fabs(value);
}

Extended SquareRoot(Extended value) {
  if (value < 0) RaiseError(ErrorNumber::kIllegalFunctionCall);
  return std::sqrt(value);
}

Extended Power(Extended base, Extended exponent) {
  // Tested before the base, so 0^0 is 1.
  if (exponent == 0) return 1;
  if (base == 0) {
    if (exponent < 0) RaiseError(ErrorNumber::kIllegalFunctionCall);
    return 0;
  }
  Extended magnitude = base;
  bool negate = false;
  if (base < 0) {
    // A negative base only with a whole exponent; odd exponents keep the sign.
    if (std::floor(exponent) != exponent) RaiseError(ErrorNumber::kIllegalFunctionCall);
    magnitude = -base;
    // For (-2)^3 fmod gives 1 and 8 is negated; for exponent -3 it gives -1, hence the test
    // against 0.
    negate = std::fmod(exponent, 2.0L) != 0;
  }
  const Extended result = std::exp2(exponent * std::log2(magnitude));
  if (std::isinf(result)) RaiseError(ErrorNumber::kOverflow);
  return negate ? -result : result;  // too small: exp2 gives 0
}

Extended Divide(Extended dividend, Extended divisor) {
  if (divisor == 0)
    RaiseError(dividend == 0 ? ErrorNumber::kOverflow : ErrorNumber::kDivisionByZero);
  return Checked(dividend / divisor);
}

Extended Checked(Extended value) {
  if (std::isinf(value) || std::isnan(value)) RaiseError(ErrorNumber::kOverflow);
  return value;
}

}  // namespace lum
