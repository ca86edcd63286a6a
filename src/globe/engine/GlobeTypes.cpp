/*
 * Rounding, integer multiply-divide and the conversion of globe points to 3-D, all in GU. RoundGU
 * clamps to int32 instead of casting out of range, and MulDiv mirrors the platform call's rounding
 * and its -1 results.
 */
#include "globe/engine/GlobeTypes.h"
#include "globe/engine/GlobeGeometry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace skyloom {

std::int32_t RoundGU(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::nearbyint(x);  // the default rounding mode rounds half to even
  // Because the test uses >=, 2147483647.0 itself returns the maximum, and anything beyond it
  // saturates instead of going through the cast.
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

std::int32_t RoundGU(long double x) {
  if (std::isnan(x)) return 0;
  const long double r = std::nearbyint(x);
  if (r >= 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0L) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  // Example: MulDiv(7, 3, 2) gives p = 21, q = 10, rem = 1; since 2 * 1 >= 2, q becomes 11.
  // MulDiv(-7, 3, 2) gives -11.
  if (c == 0) return -1;
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  std::int64_t q = p / c;
  const std::int64_t rem = p % c;
  // Half away from zero, as the platform's MulDiv.
  if (2 * std::llabs(rem) >= std::llabs(c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > std::numeric_limits<std::int32_t>::max() || q < std::numeric_limits<std::int32_t>::min()) return -1;
  return static_cast<std::int32_t>(q);
}

TPoint3D LLToXYZ(const TGlobePoint& p) {
  const double lam = p.Long * RADIAN_PER_GU;
  const double phi = p.Lat * RADIAN_PER_GU;
  // The point's height is added to the globe radius, so Long 0, Lat 0 lands at Z = GLOBE_RADIUS +
  // height.
  const double r = static_cast<double>(GLOBE_RADIUS) + p.Height;
  const double cphi = std::cos(phi);
  return {RoundGU(std::sin(lam) * cphi * r), RoundGU(std::sin(phi) * r), RoundGU(std::cos(lam) * cphi * r)};
}

void LLToUnitVector(const TGlobePoint& p, double v[3]) {
  const double lam = p.Long * RADIAN_PER_GU;
  const double phi = p.Lat * RADIAN_PER_GU;
  const double cphi = std::cos(phi);
  v[0] = std::sin(lam) * cphi;
  v[1] = std::sin(phi);
  v[2] = std::cos(lam) * cphi;
}

void TTempGeometry::GeoEnsureExtent() { State |= osExtentValid; }

const std::string& TTempGeometry::GeoTitle() const {
  static const std::string empty;
  return empty;
}

}  // namespace skyloom
