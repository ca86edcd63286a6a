// The shared geographic maths: the two degree rules and the quaternion rotation.
#include <gtest/gtest.h>

#include "platform/GeoUnits.h"

#include <cmath>

namespace skyloom {
namespace {

// 0.0000625 degrees is exactly 337.5 GU: the airport rule rounds the tie to even, the degree-minute-second
// rule meets it just below after its steps. Callers rely on each keeping its own answer.
TEST(GeoUnits, TheTwoDegreeRulesKeepTheirOwnRounding) {
  EXPECT_EQ(DecimalDegreesToGU(0.0000625), 337);
  EXPECT_EQ(AirportDegreesToGU(0.0000625), 338);
  EXPECT_EQ(DecimalDegreesToGU(-8.5), -45900000);
  EXPECT_EQ(AirportDegreesToGU(-8.5), -45900000);
  EXPECT_EQ(DegreesToGU(47.25), DecimalDegreesToGU(47.25));
  EXPECT_EQ(AirportDegreesToGU(1e12), 0);
  EXPECT_EQ(DecimalDegreesToGU(-1e12), 0);
  EXPECT_DOUBLE_EQ(GUToDegrees(-45900000), -8.5);
}

// A rotation about a unit axis keeps the axis, keeps lengths (orthonormal rows) and turns a perpendicular
// vector by the angle; a wrong sign or index in the one routine breaks one of them.
TEST(GeoUnits, AxisRotationIsAProperRotation) {
  const double s = 1 / std::sqrt(3.0);
  const double axes[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {s, s, s}};
  for (const auto& axis : axes) {
    for (double theta : {0.3, kPi / 2, -2.0}) {
      double m[3][3];
      AxisRotationMatrix(axis, theta, m);
      for (int i = 0; i < 3; ++i) {
        double along = 0;
        for (int j = 0; j < 3; ++j) along += m[i][j] * axis[j];
        EXPECT_NEAR(along, axis[i], 1e-12) << "axis moved, theta " << theta;
        for (int k = 0; k < 3; ++k) {
          double dot = 0;
          for (int j = 0; j < 3; ++j) dot += m[i][j] * m[k][j];
          EXPECT_NEAR(dot, i == k ? 1.0 : 0.0, 1e-12);
        }
      }
      // axis x (1, 1, 1) is perpendicular to the axis and turns by |theta|.
      const double v[3] = {axis[1] - axis[2], axis[2] - axis[0], axis[0] - axis[1]};
      const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      double w[3] = {0, 0, 0};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) w[i] += m[i][j] * v[j];
      if (len == 0) continue;  // (1,1,1) x the diagonal axis: none of this form
      const double cosTurn = (v[0] * w[0] + v[1] * w[1] + v[2] * w[2]) / (len * len);
      EXPECT_NEAR(cosTurn, std::cos(theta), 1e-12);
    }
  }
}

TEST(GeoUnits, QuaternionOfNoTurnIsTheIdentity) {
  double m[3][3];
  QuaternionToMatrix(0, 0, 0, 1, m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m[i][j], i == j ? 1.0 : 0.0);
}

}  // namespace
}  // namespace skyloom
