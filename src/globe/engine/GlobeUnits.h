#pragma once
// Units of sizes, zoom limits and font heights, their conversion to globe units and pixels, decimal degrees.
#include "globe/engine/GlobeTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace skyloom {

// Stream value = position in this list.
enum class TGlobeUnits : std::uint8_t {
  Degree,
  Minute,
  NauticalMile,
  Kilometer,
  Mile,
  Second,
  Third,
  Hundreth,
  Thousanth,
  Meter,
  CentiMeter,
  Yard,
  Foot,
  Inch,
  GlobeUnit,
  Pixel,
};
constexpr int GLOBE_UNIT_COUNT = 16;

// GU per unit (0 for Pixel, whose size depends on the scale).
long double GlobeUnitFactor(TGlobeUnits unit);
// "D", "MN", "NM", ... ("" for a value outside the list).
std::string UnitsToStr(TGlobeUnits unit);
// Case-insensitive, first match in list order, so "T" is Third; unknown texts raise
// EGlobeException "StrToUnits: Unknown Unit <text>".
TGlobeUnits StrToUnits(std::string_view text);

// round(value x factor), or round(value / scaleFactor) for Pixel; when that overflows, round(value).
std::int32_t UnitsToGU(TGlobeUnits unit, double value, long double scaleFactor);
// Pixel: value x canvasPPI / screenPPI (integer multiply-divide); otherwise round(UnitsToGU x scaleFactor).
std::int32_t UnitsToPixels(double value, TGlobeUnits unit, long double scaleFactor, int canvasPPI, int screenPPI);
// GU to a value in the unit (GU / factor); Pixel uses the scale.
double GUToUnits(std::int32_t gu, TGlobeUnits unit, long double scaleFactor = 0);
// round(canvasPPI / scaleFactor).
std::int32_t GUPerInch(int canvasPPI, long double scaleFactor);

// DegreesToGU and GUToDegrees: platform/GeoUnits.h.

}  // namespace skyloom
