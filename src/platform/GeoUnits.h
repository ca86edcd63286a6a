#pragma once
// The one home of the system's geographic maths: pi, globe units (5,400,000 to the degree, 90,000 to the
// arc-minute, 1,500 to the arc-second), the position type in globe units, the conversions between decimal
// degrees and globe units, and the rotation matrix of a quaternion.
#include <cmath>
#include <cstdint>
#include <numbers>

namespace skyloom {

constexpr double kPi = std::numbers::pi;
// The long double pi of the engine's view maths (the same digits, kept at long double precision).
constexpr long double kPiLong = 3.14159265358979323846L;

constexpr std::int32_t kGUPerDegree = 5400000;
constexpr std::int32_t kGUPerMinute = 90000;
constexpr std::int32_t kGUPerSecond = 1500;
// 180 degrees: the sphere of globe units has this divided by pi as its radius.
constexpr std::int32_t kGUHalfCircle = 972000000;

// A position: longitude, latitude and height above the sphere, all in globe units.
struct TGlobePoint {
  std::int32_t Long = 0;
  std::int32_t Lat = 0;
  std::int32_t Height = 0;
  bool operator==(const TGlobePoint&) const = default;
};

// Round half to even, the rounding used throughout the system.
double RoundHalfEven(double x);

// Two rules turn decimal degrees into globe units, and they give different answers in the last unit, so
// each keeps its own function:
// - DecimalDegreesToGU (flight positions, the map engine): whole degrees, whole minutes and whole seconds
//   truncated toward zero, plus the rest of the second rounded half to even. The degree-minute-second
//   steps are what the flight data and the layer files were built with, so symbols land on the same unit.
// - AirportDegreesToGU (the airport table): the whole value rounded half to even at once,
//   round(degrees x 3600 x 1500), as the reference files store airport coordinates.
// Both give 0 when the result does not fit 32 bits.
std::int32_t DecimalDegreesToGU(double degrees);
std::int32_t AirportDegreesToGU(double degrees);
// The map engine's name for DecimalDegreesToGU.
inline std::int32_t DegreesToGU(double degrees) { return DecimalDegreesToGU(degrees); }
// Globe units to decimal degrees: a plain division, no rounding.
inline double GUToDegrees(std::int32_t gu) { return gu / static_cast<double>(kGUPerDegree); }

// Rotation matrix of the quaternion (q0, q1, q2) + q3 (q3 the scalar part), in the engine's convention: the
// rows turn globe coordinates (Y north, Z through longitude 0 on the equator) into view coordinates.
inline void QuaternionToMatrix(double q0, double q1, double q2, double q3, double (&r)[3][3]) {
  r[0][0] = 1 - 2 * (q1 * q1 + q2 * q2);
  r[0][1] = 2 * (q1 * q0 + q2 * q3);
  r[0][2] = 2 * (q2 * q0 - q1 * q3);
  r[1][0] = 2 * (q1 * q0 - q2 * q3);
  r[1][1] = 1 - 2 * (q0 * q0 + q2 * q2);
  r[1][2] = 2 * (q2 * q1 + q0 * q3);
  r[2][0] = 2 * (q2 * q0 + q1 * q3);
  r[2][1] = 2 * (q2 * q1 - q0 * q3);
  r[2][2] = 1 - 2 * (q0 * q0 + q1 * q1);
}

// Rotation by theta (radians) about a unit axis.
inline void AxisRotationMatrix(const double (&axis)[3], double theta, double (&r)[3][3]) {
  const double s = std::sin(theta / 2);
  QuaternionToMatrix(axis[0] * s, axis[1] * s, axis[2] * s, std::cos(theta / 2), r);
}

}  // namespace skyloom
