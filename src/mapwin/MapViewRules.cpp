/*
 * Small map-window rules that need no window: the zoom-in and zoom-out altitudes, the graticule
 * step, the scale bar text, the home-location reply, the bottom bar at a given width, and turning
 * mouse-wheel deltas into zoom steps. The altitude results are rounded half to even and clamped to
 * the int32 range.
 */
#include "mapwin/MapViewRules.h"

#include <algorithm>
#include <cmath>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeUnits.h"
#include "platform/GeoUnits.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

constexpr int SCALE_BAR_PIXELS = 250;
constexpr int WHEEL_STEP = 120;

// The clamp comes before the cast, so a result beyond int32 gives INT32_MAX or INT32_MIN instead
// of an out-of-range conversion.
std::int32_t Saturate(double v) {
  return static_cast<std::int32_t>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

std::int32_t ZoomInAltitude(std::int32_t altitude) {
  // Example: 1,000,000 becomes 750,000, and 120,000 becomes 90,000, which is raised to 100,000.
  return std::max(MIN_MAP_ALTITUDE, Saturate(RoundHalfEven(static_cast<double>(altitude) * 75 / 100)));
}

std::int32_t ZoomOutAltitude(std::int32_t altitude) {
  // Example: 30,000,000 becomes 52,500,000, and 2,000,000,000 saturates at INT32_MAX.
  return Saturate(RoundHalfEven(static_cast<double>(altitude) * 175 / 100));
}

// Integer division truncates: 120,000,000 gives 2, and anything below 56,000,000 gives 0, which is
// raised to 1.
int GraticuleStep(std::int32_t altitude) { return std::max(1, altitude / GRATICULE_ALTITUDE_STEP); }

std::string ScaleBarText(const TDuded3& globe) {
  const double nm = globe.GUPerInch() / static_cast<double>(GlobeUnitFactor(TGlobeUnits::NauticalMile));
  // Nautical miles per inch times 250 pixels, divided by pixels per inch, is the distance the bar
  // spans.
  const double bar = RoundHalfEven(nm * SCALE_BAR_PIXELS / TDuded3::SCREEN_PIXELS_PER_INCH);
  return std::to_string(static_cast<long long>(bar)) + " NM";
}

std::optional<HomeLocation> ParseHomeReply(const std::string& reply) {
  if (!StartsWith(reply, "OK")) return std::nullopt;
  const std::vector<std::string> fields = Split(reply, ';');
  if (fields.size() < 8) return std::nullopt;
  const auto lat = ParseDecimal(Trim(fields[6]));
  const auto lon = ParseDecimal(Trim(fields[7]));
  if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
  return HomeLocation{*lat, *lon};
}

BottomBarLayout FormResizeLayout(int width) { return {width >= 1050, width >= 700}; }

int WheelZoom::Feed(int angleDeltaY) {
  if (angleDeltaY == 0) return 0;
  // A turn back the other way starts a new count rather than first paying off the old remainder.
  if ((pending_ > 0 && angleDeltaY < 0) || (pending_ < 0 && angleDeltaY > 0)) pending_ = 0;
  pending_ += angleDeltaY;
  // Division truncates toward zero, so the remainder keeps its sign: 200 gives 1 step with 80
  // left, and -250 gives -2 steps with -10 left.
  const int steps = pending_ / WHEEL_STEP;
  pending_ -= steps * WHEEL_STEP;
  return steps;
}

}  // namespace skyloom
