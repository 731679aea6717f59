#include "runtime/tone/unit_turn.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace lum {
namespace {

// 1 / n! for n = 0 .. 18: the series of cos and sin to a part in 10^19 for
// angles up to a quarter of pi.
constexpr std::array<double, 19> kInverseFactorial = [] {
  std::array<double, 19> f{};
  double n_factorial = 1;
  for (int n = 0; n < 19; ++n) {
    if (n > 0) n_factorial *= n;
    f[static_cast<std::size_t>(n)] = 1 / n_factorial;
  }
  return f;
}();

}  // namespace

Turn UnitTurn(double turns) {
  // The nearest quarter turn, exactly, and what is left of it: at most an
  // eighth of a turn either way.
  const double quarters = turns * 4;
  const auto q = static_cast<int>(std::floor(quarters + 0.5));
  const double x = (quarters - q) * (std::numbers::pi / 2);
  const double x2 = x * x;
  // Alternating signs: the term of x^n is negative when n / 2 is odd.
  const auto term = [](int n) {
    return (n / 2 % 2 ? -1 : 1) * kInverseFactorial[static_cast<std::size_t>(n)];
  };
  double c = 0, s = 0;
  for (int n = 18; n >= 0; n -= 2) c = c * x2 + term(n);
  for (int n = 17; n >= 1; n -= 2) s = s * x2 + term(n);
  s *= x;
  switch (q & 3) {
    case 1:
      return {-s, c};
    case 2:
      return {-c, -s};
    case 3:
      return {s, -c};
    default:
      return {c, s};
  }
}

}  // namespace lum
