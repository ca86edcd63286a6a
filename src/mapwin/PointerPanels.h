#pragma once
// What the pointer over a map shows, without widgets: the status line (place, elevation, coordinates), the
// hit tests of labelled items and item titles, and the contents and placement of the two information panels
// (the navaid box and the flight bar). The window applies the results to its widgets; skyloom-tool prints them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "globe/engine/GlobeTypes.h"

namespace skyloom {

class FlightStore;
class MapView;
class PositionLookup;
class ReferenceData;
class TDuded3;
class TGlobeObject;

// Texts the pointer takes from the place and local-time code. An empty hook leaves its part out.
struct PointerTextHooks {
  // Degrees -> "N45 30.0" / "W000 30.0"; empty outside the range.
  std::function<std::string(double latitude)> LatitudeText;
  std::function<std::string(double longitude)> LongitudeText;
  // Local "hh:nn" of the record's actual departure / estimated arrival; empty when unknown.
  std::function<std::string(int line)> LocalActualDeparture;
  std::function<std::string(int line)> LocalEstimatedArrival;
};

struct PointerStatus {
  // Label3; empty off the globe.
  std::string text;
  // The elevation class under the pointer (the legend box to mark); none off the globe.
  std::optional<int> elevationClass;
};

// The title of the first object of a visible layer whose drawn symbol or title rectangle holds the pixel
// (bounds inclusive); empty while a mouse button is down, for an invisible layer and when nothing is hit.
std::string ItemTitleAt(TDuded3& globe, int layerIndex, int x, int y, bool mouseDown);

// The labelled airport or navaid (items of the last paint, in drawing order) whose drawn symbol rectangle holds
// the pixel; nullptr while a mouse button is down or when there is none. `layerIndex` receives its layer.
TGlobeObject* LabelledItemAt(TDuded3& globe, int x, int y, bool mouseDown, int* layerIndex = nullptr);

// The status line for the pointer at (x, y) of the view: country and state from the reference look-up (none
// without one), town and elevation from the window's own layers (by where the last paint drew them).
PointerStatus PointerStatusAt(MapView& view, PositionLookup* reference, int x, int y, bool mouseDown,
                              const PointerTextHooks& hooks);

struct PanelRow {
  std::string caption;
  std::string value;
  bool operator==(const PanelRow&) const = default;
};

enum class InfoPanelKind { None, NavaidBox, FlightBar };

// One information panel as it is to be shown.
struct InfoPanel {
  InfoPanelKind kind = InfoPanelKind::None;
  // Navaid box: Memo2 captions / Memo1 lines. Flight bar: Memo4 captions / Memo3 values.
  std::vector<PanelRow> rows;
  // Flight bar only: Memo5 captions / Memo6 values.
  std::vector<PanelRow> rows2;
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = false;
  // Navaid box caption colour (0x00BBGGRR).
  TColor captionColor = 0;
  // Flight bar: the record shown.
  int line = -1;
};

struct PanelPlacement {
  int left = 0;
  int top = 0;
  bool visible = false;
  bool operator==(const PanelPlacement&) const = default;
};

// A panel whose right (bottom) edge comes within 50 pixels of the window's width (height) moves left (up) by
// its width (height) + 60; it is shown only when its left and top both stay above 0.
PanelPlacement KeepPanelInside(int left, int top, int width, int height, int windowWidth, int windowHeight);

// The navaid box for an object of layer 16, 19, 20, 21 or 22 at pixel (px, py); kind None for other layers.
InfoPanel NavaidBoxFor(const TGlobeObject& object, int layerIndex, int px, int py, int windowWidth,
                       int windowHeight, const PointerTextHooks& hooks);

// Seconds as "hh:nn" with total hours (past 24 they keep counting: "26:05").
std::string TotalHoursMinutes(std::int64_t seconds);
// Seconds as "hh:nn" of the time of day (the derived times of the store).
std::string TimeOfDayText(std::int64_t seconds);

// The flight bar of record `line` whose symbol sits at pixel row `symbolY` of a canvas of the given size.
// Without reference data names stay codes and distances unknown.
InfoPanel FlightBarFor(const FlightStore& store, const ReferenceData* ref, int line, int symbolY, int canvasWidth,
                       int canvasHeight, const PointerTextHooks& hooks);

}  // namespace skyloom
