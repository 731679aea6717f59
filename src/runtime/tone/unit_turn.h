#pragma once
// cos and sin of a fraction of a whole turn, the same to the last bit on
// every machine: no library call, only additions and multiplications in a
// fixed order (the tone code is built without fused multiply-add).
namespace lum {

struct Turn {
  double c = 1, s = 0;
};

// e^(2 pi i turns) for 0 <= turns < 1, to about one unit in the last place.
Turn UnitTurn(double turns);

inline Turn operator*(const Turn& a, const Turn& b) {
  return {a.c * b.c - a.s * b.s, a.c * b.s + a.s * b.c};
}

}  // namespace lum
