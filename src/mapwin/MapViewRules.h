#pragma once
// Small rules of the map window that need no window: the home-location reply, the bottom bar at a width, the
// scale bar text, the graticule step, the zoom steps and the mouse wheel.
#include <cstdint>
#include <optional>
#include <string>

namespace skyloom {

class TDuded3;

// Zoom limits and steps.
constexpr std::int32_t MIN_MAP_ALTITUDE = 100000;       // the window clamps zooming in here
constexpr std::int32_t ZOOM_MAX_ALTITUDE = 30000000;    // "Zoom Max"
constexpr std::int32_t HOME_ALTITUDE = 42000000;        // "Centers Map at Home Location"
constexpr std::int32_t GRATICULE_ALTITUDE_STEP = 56000000;
std::int32_t ZoomInAltitude(std::int32_t altitude);   // round(x 75 / 100), not below MIN_MAP_ALTITUDE
std::int32_t ZoomOutAltitude(std::int32_t altitude);  // round(x 175 / 100), saturating

// Graticule step in degrees at an altitude: altitude / 56,000,000, at least 1.
int GraticuleStep(std::int32_t altitude);

// Label44: the distance the 250-pixel bar covers, "<n> NM".
std::string ScaleBarText(const TDuded3& globe);

struct HomeLocation {
  double latitude = 0;
  double longitude = 0;
};
// A location reply "OK;...": fields 6 (latitude) and 7 (longitude) with "." as decimal point. Nothing unless it
// starts with "OK", has at least 8 fields, both are numbers, |latitude| <= 90 and |longitude| <= 180.
std::optional<HomeLocation> ParseHomeReply(const std::string& reply);
inline constexpr const char* HOME_CENTERED_STATUS = "Centered at your home location (based on your IP address)";

// What the bottom bar shows at a window width: the status line (Panel6) from 1050 pixels, the scale bar
// (Label7, Label44, Bevel1-3) from 700.
struct BottomBarLayout {
  bool statusLine = true;
  bool scaleBar = true;
  bool operator==(const BottomBarLayout&) const = default;
};
BottomBarLayout FormResizeLayout(int width);

// The wheel over a map: angle deltas add up and every full 120 is one zoom step (positive = away from the
// user = zoom in). A delta of 0 (a sideways swipe) does nothing.
class WheelZoom {
 public:
  // Returns the signed number of zoom steps this delta completes.
  int Feed(int angleDeltaY);
  void Reset() { pending_ = 0; }
  int Pending() const { return pending_; }

 private:
  int pending_ = 0;
};

}  // namespace skyloom
