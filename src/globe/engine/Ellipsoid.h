#pragma once
// Reference ellipsoids and the geodesic distance between two globe points.
#include "globe/engine/GlobeTypes.h"

#include <cstdint>

namespace skyloom {

enum class TSpheroid : std::uint8_t {
  Airy1830,
  Australian1965,
  Bessel1841,
  Clarke1866,
  Clarke1880,
  Everest1830,
  GRS1967,
  GRS1980,
  Helmert1906,
  Hough,
  International1920,
  Krassovsky1940,
  SouthAmerican1969,
  WGS60,
  WGS66,
  WGS72,
  WGS84,
};
constexpr int SPHEROID_COUNT = 17;

struct TEllipsoid {
  const char* Name;
  std::int32_t SemiMajorAxis;  // GU
  double InverseFlattening;
};

const TEllipsoid& EllipsoidOf(TSpheroid spheroid);

// Geodesic distance in GU on the ellipsoid (Vincenty's inverse formula; nearly antipodal pairs, where its
// longitude iteration does not settle, are solved by a different convergent method).
std::int32_t EllipsoidDistance(const TGlobePoint& p1, const TGlobePoint& p2, TSpheroid spheroid);

}  // namespace skyloom
