/*
 * Computes haversine arc lengths directly in globe units and converts them to nautical miles, both
 * rounded half to even.
 */
#include "refdata/GreatCircle.h"

#include <algorithm>
#include <cmath>

#include "platform/GeoUnits.h"

namespace skyloom {

namespace {
constexpr double kHalfCircleGU = kGUHalfCircle;
}  // namespace

std::int64_t GreatCircleDistance(std::int64_t lon1, std::int64_t lat1, std::int64_t lon2, std::int64_t lat2) {
  // Globe units become radians by the ratio of pi to half a circle's globe units; the arc in
  // radians is turned back the same way at the end.
  constexpr double toRadians = kPi / kHalfCircleGU;
  const double phi1 = static_cast<double>(lat1) * toRadians;
  const double phi2 = static_cast<double>(lat2) * toRadians;
  const double dPhi = static_cast<double>(lat2 - lat1) * toRadians;
  const double dLambda = static_cast<double>(lon2 - lon1) * toRadians;
  const double sPhi = std::sin(dPhi / 2), sLambda = std::sin(dLambda / 2);
  double a = sPhi * sPhi + std::cos(phi1) * std::cos(phi2) * sLambda * sLambda;
  // Rounding can carry a just above 1 for antipodes, where arcsin has no value.
  a = std::clamp(a, 0.0, 1.0);
  const double distance = 2 * std::asin(std::sqrt(a)) * kHalfCircleGU / kPi;
  return static_cast<std::int64_t>(RoundHalfEven(distance));
}

std::int64_t GUToNauticalMiles(std::int64_t gu) {
  // Globe units to degrees, then 60 nautical miles per degree.
  return static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(gu) / kGUPerDegree * 60.0));
}

}  // namespace skyloom
