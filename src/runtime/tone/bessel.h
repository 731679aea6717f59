#pragma once
// The modified Bessel function of order 0, for Kaiser windows.
namespace lum {

double BesselI0(double x);

}  // namespace lum
