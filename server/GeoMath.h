/*
 * Great-circle distance, initial course and intermediate points on a spherical earth of radius
 * kEarthRadiusNm. Angles are taken and returned in degrees and distances in nautical miles.
 */
#pragma once
// Great-circle helpers on a sphere, in degrees and nautical miles.
#include <cmath>

namespace skyloom::server {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kEarthRadiusNm = 3440.065;

inline double Rad(double deg) { return deg * kPi / 180.0; }
inline double Deg(double rad) { return rad * 180.0 / kPi; }

struct LatLon {
  double lat = 0;
  double lon = 0;
};

inline double DistanceNm(LatLon a, LatLon b) {
  double dLat = Rad(b.lat - a.lat), dLon = Rad(b.lon - a.lon);
  double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
             std::cos(Rad(a.lat)) * std::cos(Rad(b.lat)) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Haversine formula; fmin keeps rounding from pushing h past 1, where asin would give NaN for
  // nearly antipodal points.
  return 2 * kEarthRadiusNm * std::asin(std::sqrt(std::fmin(1.0, h)));
}

// Initial true course from a to b, 0..360.
inline double CourseDeg(LatLon a, LatLon b) {
  double la1 = Rad(a.lat), la2 = Rad(b.lat), dLon = Rad(b.lon - a.lon);
  double y = std::sin(dLon) * std::cos(la2);
  double x = std::cos(la1) * std::sin(la2) - std::sin(la1) * std::cos(la2) * std::cos(dLon);
  // atan2 returns -180..180; adding 360 and taking fmod maps the result into [0, 360), so -90
  // becomes 270.
  double c = std::fmod(Deg(std::atan2(y, x)) + 360.0, 360.0);
  return c;
}

// The point at fraction f (0..1) of the great circle from a to b.
inline LatLon Intermediate(LatLon a, LatLon b, double f) {
  double la1 = Rad(a.lat), lo1 = Rad(a.lon), la2 = Rad(b.lat), lo2 = Rad(b.lon);
  double d = DistanceNm(a, b) / kEarthRadiusNm;
  // For coincident points sin(d) is near zero and the weights below would divide by it, so the
  // start point is returned instead.
  if (d < 1e-9) return a;
  double s = std::sin(d);
  // Weights of the two end vectors in spherical interpolation: f = 0 gives a, f = 1 gives b.
  double wa = std::sin((1 - f) * d) / s, wb = std::sin(f * d) / s;
  double x = wa * std::cos(la1) * std::cos(lo1) + wb * std::cos(la2) * std::cos(lo2);
  double y = wa * std::cos(la1) * std::sin(lo1) + wb * std::cos(la2) * std::sin(lo2);
  double z = wa * std::sin(la1) + wb * std::sin(la2);
  return {Deg(std::atan2(z, std::sqrt(x * x + y * y))), Deg(std::atan2(y, x))};
}

}  // namespace skyloom::server
