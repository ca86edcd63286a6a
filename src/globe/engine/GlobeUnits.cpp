/*
 * Converts the stream's unit list to GU or pixels and back through one table indexed by the enum
 * value, so the table must follow the order of TGlobeUnits. Conversions round with nearbyint. A
 * result outside int32, or a non-finite one, falls back to the value itself rounded.
 */
#include "globe/engine/GlobeUnits.h"

#include "platform/GeoUnits.h"

#include <cmath>
#include <strings.h>

namespace skyloom {

namespace {

struct UnitRow {
  const char* Abbreviation;
  long double Factor;
};

// The factors are the engine's fixed constants (the foot is taken as 14.802631598424515 GU, and the
// yard, inch and mile follow from that value).
constexpr UnitRow kUnits[GLOBE_UNIT_COUNT] = {
    {"D", static_cast<long double>(kGUPerDegree)},
    {"MN", 90000.0L},
    {"NM", 90000.0L},
    {"KM", 48596.11231101512L},
    {"MI", 78157.89483968144L},
    {"S", 1500.0L},
    {"T", 250.0L},
    {"H", 15.0L},
    {"T", 1.0L},
    {"M", 48.59611231101512L},
    {"CM", 0.48596112311015116L},
    {"YD", 44.40789479527355L},
    {"FT", 14.802631598424515L},
    {"IN", 1.233552633202043L},
    {"GU", 1.0L},
    {"PI", 0.0L},
};

bool InInt32(long double r) { return r >= -2147483648.0L && r <= 2147483647.0L; }

}  // namespace

long double GlobeUnitFactor(TGlobeUnits unit) {
  const auto i = static_cast<unsigned>(unit);
  // An enum value outside the list gives factor 0, the same as Pixel.
  return i < GLOBE_UNIT_COUNT ? kUnits[i].Factor : 0.0L;
}

std::string UnitsToStr(TGlobeUnits unit) {
  const auto i = static_cast<unsigned>(unit);
  return i < GLOBE_UNIT_COUNT ? kUnits[i].Abbreviation : "";
}

TGlobeUnits StrToUnits(std::string_view text) {
  const std::string t(text);
  for (int i = 0; i < GLOBE_UNIT_COUNT; ++i)
    if (strcasecmp(t.c_str(), kUnits[i].Abbreviation) == 0) return static_cast<TGlobeUnits>(i);
  throw EGlobeException("StrToUnits: Unknown Unit " + t);
}

std::int32_t UnitsToGU(TGlobeUnits unit, double value, long double scaleFactor) {
  long double r;
  // A zero scale gives NaN, which fails the isfinite test and takes the fallback.
  if (unit == TGlobeUnits::Pixel)
    r = scaleFactor != 0 ? std::nearbyint(static_cast<long double>(value) / scaleFactor) : NAN;
  else
    r = std::nearbyint(static_cast<long double>(value) * GlobeUnitFactor(unit));
  // Example: 2 kilometres is 2 × 48596.112... = 97192.22, which rounds to 97192 GU.
  if (std::isfinite(r) && InInt32(r)) return static_cast<std::int32_t>(r);
  // The conversion overflowed: the value is taken as it stands.
  return RoundGU(value);
}

std::int32_t UnitsToPixels(double value, TGlobeUnits unit, long double scaleFactor, int canvasPPI, int screenPPI) {
  if (unit == TGlobeUnits::Pixel) {
    if (screenPPI == 0) return 0;
    // Example: 10 pixels at 300 canvas PPI and 96 screen PPI give MulDiv(10, 300, 96) = 31, since
    // 31.25 rounds down.
    return MulDiv(RoundGU(std::trunc(value)), canvasPPI, screenPPI);
  }
  return RoundGU(static_cast<long double>(UnitsToGU(unit, value, scaleFactor)) * scaleFactor);
}

double GUToUnits(std::int32_t gu, TGlobeUnits unit, long double scaleFactor) {
  // Pixel reverses UnitsToGU by multiplying the GU by the scale.
  if (unit == TGlobeUnits::Pixel) return static_cast<double>(gu * scaleFactor);
  return static_cast<double>(gu / GlobeUnitFactor(unit));
}

std::int32_t GUPerInch(int canvasPPI, long double scaleFactor) {
  if (scaleFactor == 0) return 0;
  return RoundGU(canvasPPI / scaleFactor);
}

}  // namespace skyloom
