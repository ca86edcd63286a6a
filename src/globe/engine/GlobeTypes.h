#pragma once
// Basic types of the map engine: globe points and extents in globe units (GU, 5,400,000 to the degree),
// Windows-style colours, the engine's exception and the longitude wrap.
#include "platform/Error.h"
#include "platform/GeoUnits.h"

#include <QPoint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace skyloom {

constexpr std::int32_t GU_DEGREE = kGUPerDegree;
constexpr std::int32_t GU_MINUTE = kGUPerMinute;
constexpr std::int32_t GU_SECOND = kGUPerSecond;
constexpr std::int32_t GU_90 = kGUHalfCircle / 2;
constexpr std::int32_t GU_180 = kGUHalfCircle;
constexpr std::int64_t GU_360 = std::int64_t{2} * kGUHalfCircle;
// Radians to GU and back.
constexpr double GU_PER_RADIAN = kGUHalfCircle / kPi;
constexpr double RADIAN_PER_GU = kPi / kGUHalfCircle;
// Radius of the globe in GU, an integer close to 972,000,000/pi.
constexpr std::int32_t GLOBE_RADIUS = 309397230;

// TGlobePoint (a position in GU) is platform/GeoUnits.h's, shared with the reference tables.

// A geographic rectangle: Left = west longitude, Top = south latitude, Width and Height in GU.
struct TGlobeExtent {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool Empty() const { return Width == 0 || Height == 0; }
  bool operator==(const TGlobeExtent&) const = default;
};

// A rectangle by its edges (model extents, screen rectangles).
struct TGlobeRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  bool operator==(const TGlobeRect&) const = default;
};

// Screen point of the shared point buffers; QPoint so a buffer can go to QPainter as it is.
using TPoint = QPoint;

struct TPoint3D {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Z = 0;
  bool operator==(const TPoint3D&) const = default;
};

// Windows colour value 0x00BBGGRR.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Errors of the map engine; the message is the whole payload.
class EGlobeException : public Error {
 public:
  explicit EGlobeException(const std::string& message) : Error(message) {}
  const char* Subsystem() const noexcept override { return "globe"; }
};

// Longitudes live in -972,000,000 ... 971,999,999; one correction only.
constexpr std::int32_t WrapLong(std::int64_t lon) {
  if (lon >= GU_180) lon -= GU_360;
  else if (lon < -GU_180) lon += GU_360;
  return static_cast<std::int32_t>(lon);
}

// Round half to even, saturating at the int32 range (NaN gives 0).
std::int32_t RoundGU(double x);
std::int32_t RoundGU(long double x);

// Round half to even for pixel values (the processor's rounding), saturating at the int32 range.
inline std::int32_t RoundPixel(double x) {
#if defined(__SSE2__)
  x = x < 2147483647.0 ? x : 2147483647.0;
  x = x > -2147483648.0 ? x : -2147483648.0;
  return _mm_cvtsd_si32(_mm_set_sd(x));
#else
  return RoundGU(x);
#endif
}

// A rounded screen offset added to an origin, saturating instead of overflowing far off the canvas.
inline std::int32_t ToPixel(double offset, std::int32_t origin) {
  const std::int64_t v = static_cast<std::int64_t>(RoundPixel(offset)) + origin;
  return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}

// Multiply and divide with rounding half away from zero (the Windows MulDiv); 0 divisor gives -1.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// Unit vector and 3-D point of a globe point: Y north, Z through longitude 0 on the equator.
TPoint3D LLToXYZ(const TGlobePoint& p);
void LLToUnitVector(const TGlobePoint& p, double v[3]);

}  // namespace skyloom
