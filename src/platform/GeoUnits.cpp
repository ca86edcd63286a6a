/*
 * Converts decimal degrees to 32-bit globe units by two rules: one splits the value into degrees,
 * minutes and seconds and rounds only the rest of the second, the other rounds the whole value
 * once. Both round half to even and give 0 when the result does not fit.
 */
#include "platform/GeoUnits.h"

#include <cmath>

namespace skyloom {

double RoundHalfEven(double x) { return std::nearbyint(x); }  // the default rounding mode is to-nearest-even

std::int32_t DecimalDegreesToGU(double degrees) {
  const double wholeDeg = std::trunc(degrees);
  const double minutesAll = (degrees - wholeDeg) * 60.0;
  const double wholeMin = std::trunc(minutesAll);
  const double secondsAll = (minutesAll - wholeMin) * 60.0;
  const double wholeSec = std::trunc(secondsAll);
  const double rest = RoundHalfEven((secondsAll - wholeSec) * kGUPerSecond);
  const double gu = wholeDeg * kGUPerDegree + wholeMin * kGUPerMinute + wholeSec * kGUPerSecond + rest;
  // The negated test also sends NaN to 0, since every comparison with NaN is false; both ends of
  // the range are excluded.
  if (!(gu > -2147483648.0 && gu < 2147483647.0)) return 0;
  return static_cast<std::int32_t>(gu);
}

std::int32_t AirportDegreesToGU(double degrees) {
  const double gu = RoundHalfEven(degrees * 3600.0 * kGUPerSecond);
  if (!(gu > -2147483648.0 && gu < 2147483647.0)) return 0;
  return static_cast<std::int32_t>(gu);
}

}  // namespace skyloom
