#include "globe/engine/Ellipsoid.h"

#include <algorithm>
#include <cmath>

namespace skyloom {

namespace {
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
  const auto i = static_cast<unsigned>(spheroid);
  return kEllipsoids[i < SPHEROID_COUNT ? i : static_cast<unsigned>(TSpheroid::WGS84)];
}

namespace {


struct Arc {
  double sigma;      // arc length on the auxiliary sphere
  double sinSigma;
  double cosSigma;
  double cos2SigmaM;
  double cosSqAlpha;  // cos^2 of the azimuth at the equator
};

// Longitude difference minus spherical longitude difference, from Vincenty's relation.
double LambdaCorrection(double f, double sinAlpha, const Arc& a) {
  const double C = f / 16 * a.cosSqAlpha * (4 + f * (4 - 3 * a.cosSqAlpha));
  return (1 - C) * f * sinAlpha *
         (a.sigma + C * a.sinSigma * (a.cos2SigmaM + C * a.cosSigma * (-1 + 2 * a.cos2SigmaM * a.cos2SigmaM)));
}

double Length(double a, double b, const Arc& arc) {
  const double uSq = arc.cosSqAlpha * (a * a - b * b) / (b * b);
  const double r = std::sqrt(1 + uSq);
  const double k1 = (r - 1) / (r + 1);
  const double A = (1 + k1 * k1 / 4) / (1 - k1);
  const double B = k1 * (1 - 3 * k1 * k1 / 8);
  const double c2 = arc.cos2SigmaM;
  const double dSigma =
      B * arc.sinSigma *
      (c2 + B / 4 *
                (arc.cosSigma * (-1 + 2 * c2 * c2) -
                 B / 6 * c2 * (-3 + 4 * arc.sinSigma * arc.sinSigma) * (-3 + 4 * c2 * c2)));
  return b * A * (arc.sigma - dSigma);
}

// Vincenty's longitude iteration; false when it does not settle (nearly antipodal points).
bool VincentyArc(double f, double U1, double U2, double L, Arc& arc) {
  const double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);
  double lambda = L;
  for (int i = 0; i < 200; ++i) {
    const double sinL = std::sin(lambda), cosL = std::cos(lambda);
    const double t1 = cosU2 * sinL, t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosL;
    arc.sinSigma = std::sqrt(t1 * t1 + t2 * t2);
    arc.cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosL;
    arc.sigma = std::atan2(arc.sinSigma, arc.cosSigma);
    if (arc.sinSigma == 0) {
      arc.cosSqAlpha = 1;
      arc.cos2SigmaM = 0;
      return true;
    }
    const double sinAlpha = cosU1 * cosU2 * sinL / arc.sinSigma;
    arc.cosSqAlpha = 1 - sinAlpha * sinAlpha;
    arc.cos2SigmaM = arc.cosSqAlpha != 0 ? arc.cosSigma - 2 * sinU1 * sinU2 / arc.cosSqAlpha : 0;
    const double next = L + LambdaCorrection(f, sinAlpha, arc);
    if (!std::isfinite(next) || std::fabs(next) > kPi) return false;
    if (std::fabs(next - lambda) < 1e-13) return true;
    lambda = next;
  }
  return false;
}

// For nearly antipodal points the longitude iteration above oscillates. There the azimuth at the first
// point is found instead: with the points arranged so that the first lies south and at least as far from
// the equator as the second, and the longitude difference in 0 ... pi, the longitude difference reached
// along a geodesic grows steadily with that azimuth over 0 ... pi, so a bisection always converges.
Arc BisectedArc(double f, double U1, double U2, double L) {
  if (std::fabs(U2) > std::fabs(U1)) std::swap(U1, U2);
  if (U1 > 0) {
    U1 = -U1;
    U2 = -U2;
  }
  // Both points on the equator: start a hair south of it so that the geodesic leaving southward reaches
  // the second point on its way back north, as for every other start latitude.
  if (U1 == 0) U1 = -1e-15;
  const double sb1 = std::sin(U1), cb1 = std::cos(U1), sb2 = std::sin(U2), cb2 = std::cos(U2);
  Arc arc{};
  auto evaluate = [&](double alpha1) {
    const double sinA1 = std::sin(alpha1), cosA1 = std::cos(alpha1);
    const double sinA0 = sinA1 * cb1;
    const double cosA2sq = (cb2 * cb2 - cb1 * cb1 + cosA1 * cosA1 * cb1 * cb1) / (cb2 * cb2);
    const double cosA2 = std::sqrt(std::max(0.0, cosA2sq));
    const double s1 = std::atan2(sb1, cosA1 * cb1);
    const double s2 = std::atan2(sb2, cosA2 * cb2);
    const double w1 = std::atan2(sinA0 * std::sin(s1), std::cos(s1));
    const double w2 = std::atan2(sinA0 * std::sin(s2), std::cos(s2));
    arc.sigma = s2 - s1;
    arc.sinSigma = std::sin(arc.sigma);
    arc.cosSigma = std::cos(arc.sigma);
    arc.cos2SigmaM = std::cos(s1 + s2);
    arc.cosSqAlpha = 1 - sinA0 * sinA0;
    return (w2 - w1) - LambdaCorrection(f, sinA0, arc);
  };
  double lo = 0, hi = kPi;
  for (int i = 0; i < 200 && hi - lo > 1e-16; ++i) {
    const double mid = (lo + hi) / 2;
    if (evaluate(mid) < L) lo = mid;
    else hi = mid;
  }
  evaluate((lo + hi) / 2);
  return arc;
}

}  // namespace

std::int32_t EllipsoidDistance(const TGlobePoint& p1, const TGlobePoint& p2, TSpheroid spheroid) {
  if (p1.Long == p2.Long && p1.Lat == p2.Lat) return 0;
  const TEllipsoid& e = EllipsoidOf(spheroid);
  const double a = e.SemiMajorAxis;
  const double f = 1 / e.InverseFlattening;
  const double b = (1 - f) * a;
  const double phi1 = std::clamp(p1.Lat * RADIAN_PER_GU, -kPi / 2, kPi / 2);
  const double phi2 = std::clamp(p2.Lat * RADIAN_PER_GU, -kPi / 2, kPi / 2);
  const double U1 = std::atan((1 - f) * std::tan(phi1));
  const double U2 = std::atan((1 - f) * std::tan(phi2));
  // Longitude difference folded into 0 ... pi (the distance is symmetric in its sign).
  double L = std::fabs(std::remainder((static_cast<double>(p2.Long) - p1.Long) * RADIAN_PER_GU, 2 * kPi));
  Arc arc{};
  if (!VincentyArc(f, U1, U2, L, arc)) arc = BisectedArc(f, U1, U2, L);
  return RoundGU(Length(a, b, arc));
}

}  // namespace skyloom
