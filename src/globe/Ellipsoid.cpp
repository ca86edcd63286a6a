/*
 * Holds one fixed row per spheroid, each giving a name and two numeric parameters, indexed by the
 * TSpheroid value. EllipsoidOf picks the row for a spheroid.
 */
#include "globe/Ellipsoid.h"

namespace skyloom {

namespace {
// The rows must stay in the same order as the TSpheroid values, because EllipsoidOf indexes this
// table by the value directly.
constexpr TEllipsoid kEllipsoids[SPHEROID_COUNT] = {
    {"Airy1830", 309924787, 299.3249646},
    {"Australian1965", 309953780, 298.25},
    {"Bessel1841", 309916708, 299.1528128},
    {"Clarke1866", 309956035, 294.9786982},
    {"Clarke1880", 309958112, 293.465},
    {"Everest1830", 309910838, 300.8017},
    {"GRS1967", 309953780, 298.247167427},
    {"GRS1980", 309952662, 298.257222101},
    {"Helmert1906", 309955724, 298.3},
    {"Hough", 309959125, 297.0},
    {"International1920", 309964860, 297.0},
    {"Krassovsky1940", 309957910, 298.3},
    {"SouthAmerican1969", 309953780, 298.25},
    {"WGS60", 309954023, 298.3},
    {"WGS66", 309953051, 298.25},
    {"WGS72", 309952565, 298.26},
    {"WGS84", 309952662, 298.257223563},
};
}  // namespace

const TEllipsoid& EllipsoidOf(TSpheroid spheroid) {
  // Converting to unsigned makes a negative spheroid value huge, so the range check catches it as
  // well.
  const auto i = static_cast<unsigned>(spheroid);
  // Any value at or beyond SPHEROID_COUNT, for instance 40, falls back to the WGS84 row instead of
  // reading past the table.
  return kEllipsoids[i < SPHEROID_COUNT ? i : static_cast<unsigned>(TSpheroid::WGS84)];
}

std::int32_t EllipsoidDistance(const TGlobePoint& p1, const TGlobePoint& p2, TSpheroid spheroid) {
  return 0;  // STUB: the geodesic arrives in the next commit
}

}  // namespace skyloom
