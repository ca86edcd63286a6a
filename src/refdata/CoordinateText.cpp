/*
 * Formats signed degrees as a hemisphere letter, zero-padded whole degrees and minutes to a tenth.
 * It works in whole tenths of a minute, so rounding happens once.
 */
#include "refdata/CoordinateText.h"

#include <cmath>
#include <cstdio>

namespace skyloom {
namespace {

std::string Text(double value, double limit, char positive, char negative, int degreeDigits) {
  const float a = static_cast<float>(value);
  if (!std::isfinite(a) || a < -limit || a > limit) return {};
  const char letter = a < 0 ? negative : positive;
  const double magnitude = std::fabs(static_cast<double>(a));
  long degrees = static_cast<long>(std::trunc(magnitude));
  long tenths = std::lround((magnitude - static_cast<double>(degrees)) * 600.0);
  // For example, 45.99999 gives lround(599.994) = 600 tenths, which carries to "N46 00.0".
  // Likewise, -73.75 gives "W073 45.0".
  if (tenths >= 600) {
    ++degrees;
    tenths -= 600;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%c%0*ld %02ld.%ld", letter, degreeDigits, degrees, tenths / 10, tenths % 10);
  return buffer;
}

}  // namespace

std::string LatitudeText(double degrees) { return Text(degrees, 90, 'N', 'S', 2); }
std::string LongitudeText(double degrees) { return Text(degrees, 180, 'E', 'W', 3); }

}  // namespace skyloom
