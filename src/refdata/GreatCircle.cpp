#include "refdata/GreatCircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/GeoUnits.h"

namespace skyloom {

namespace {
// 180 degrees of globe units: the sphere's radius is this divided by pi.
constexpr double kHalfCircleGU = 972000000.0;
}  // namespace

std::int64_t GreatCircleDistance(std::int64_t lon1, std::int64_t lat1, std::int64_t lon2, std::int64_t lat2) {
  constexpr double toRadians = std::numbers::pi / kHalfCircleGU;
  const double phi1 = static_cast<double>(lat1) * toRadians;
  const double phi2 = static_cast<double>(lat2) * toRadians;
  const double dPhi = static_cast<double>(lat2 - lat1) * toRadians;
  const double dLambda = static_cast<double>(lon2 - lon1) * toRadians;
  const double sPhi = std::sin(dPhi / 2), sLambda = std::sin(dLambda / 2);
  double a = sPhi * sPhi + std::cos(phi1) * std::cos(phi2) * sLambda * sLambda;
  // Rounding can carry a just above 1 for antipodes, where arcsin has no value.
  a = std::clamp(a, 0.0, 1.0);
  const double distance = 2 * std::asin(std::sqrt(a)) * kHalfCircleGU / std::numbers::pi;
  return static_cast<std::int64_t>(RoundHalfEven(distance));
}

std::int64_t GUToNauticalMiles(std::int64_t gu) {
  return static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(gu) / kGUPerDegree * 60.0));
}

std::int32_t AirportDegreesToGU(double degrees) {
  const double gu = RoundHalfEven(degrees * 3600.0 * 1500.0);
  if (!(gu > -2147483648.0 && gu < 2147483647.0)) return 0;
  return static_cast<std::int32_t>(gu);
}

}  // namespace skyloom
