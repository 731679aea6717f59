#include "runtime/tone/unit_turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace lum {
namespace {

TEST(UnitTurn, AgreesWithTheLibraryToTheLastPlacesAndIsExactOnQuarters) {
  double worst = 0;
  for (int i = 0; i < 100'000; ++i) {
    const double turns = i / 100'000.0;
    const Turn t = UnitTurn(turns);
    const double angle = 2 * std::numbers::pi * turns;
    worst = std::max({worst, std::fabs(t.c - std::cos(angle)), std::fabs(t.s - std::sin(angle))});
    // On the circle, whatever the angle.
    ASSERT_NEAR(t.c * t.c + t.s * t.s, 1.0, 7e-16) << turns;
  }
  // (The library's own angle is rounded to 2 pi's last place, about 1e-15
  // of a turn near the end.)
  EXPECT_LT(worst, 2e-15);
  const struct {
    double turns, c, s;
  } quarters[] = {{0, 1, 0}, {0.25, 0, 1}, {0.5, -1, 0}, {0.75, 0, -1}};
  for (const auto& q : quarters) {
    EXPECT_EQ(UnitTurn(q.turns).c, q.c) << q.turns;
    EXPECT_EQ(UnitTurn(q.turns).s, q.s) << q.turns;
  }
  // Just below a whole turn it is just below 1 + 0i, not a quarter off.
  EXPECT_NEAR(UnitTurn(std::nextafter(1.0, 0.0)).c, 1.0, 1e-15);
}

}  // namespace
}  // namespace lum
