#pragma once
// Colours of the map windows: the two schemes of the "Map Colors" button as tables of colour slots, the
// elevation classes, how each layer of the fixed set is coloured, and the legend's class list. The scheme is
// shared by every map window: the window set owns one MapColors and hands it to each window.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "globe/engine/GlobeTypes.h"

namespace skyloom {

class TDuded3;

enum class MapColorScheme { Plain, Relief };  // "Map Colors" up / down

// Colour slots, in the order of the scheme table.
enum class MapColorSlot {
  Rivers,           // R
  States,           // S
  Runways,          // W
  Airways,          // Y
  Fixes,            // F
  Vors,             // V
  Ndbs,             // N
  Airports,         // P, also the airports' 5 NM circles
  Routes,           // T, layer 24 and presenter "PFRT"
  Countries,        // C
  Aircraft,         // A, presenter "PACF"
  Urban,            // U, urban areas and cities
  Boundaries,       // B, ATC boundary segments
  TrackMarker,      // G, selected-flight marker in tracks
  SelectedFlight,   // H
  RouteLines,       // L, route lines of the selected flight
  FollowedFlight,   // O
  NavaidLabels,     // K
};
constexpr int MAP_COLOR_SLOT_COUNT = 18;

// The fill colour of an elevation class (feet) in a scheme.
TColor ElevationColor(MapColorScheme scheme, int feet);

class MapColors {
 public:
  explicit MapColors(MapColorScheme scheme = MapColorScheme::Plain) { ApplyColorScheme(scheme); }

  // Fills the slots from the scheme.
  void ApplyColorScheme(MapColorScheme scheme);
  MapColorScheme Scheme() const { return scheme_; }
  TColor Slot(MapColorSlot slot) const { return slots_[static_cast<int>(slot)]; }
  TColor ElevationColor(int feet) const { return skyloom::ElevationColor(scheme_, feet); }

 private:
  MapColorScheme scheme_ = MapColorScheme::Plain;
  std::array<TColor, MAP_COLOR_SLOT_COUNT> slots_{};
};

// The elevation class of an elevation or sea-depth object: the integer before the first blank of its title,
// truncated toward zero to a multiple of 1000 ("3500 ft" -> 3000); nothing when the title starts with no number.
std::optional<int> ElevationClassOfTitle(std::string_view title);

// GlobeColor := the sea colour, then the layer's colours by its index in the fixed set (layers 0 and 2 per
// object by elevation class, pen style clear; an object whose title is no number is skipped and the rest of the
// layer is still coloured). Indexes outside the globe's layers are ignored.
void ApplyLayerColors(TDuded3& globe, int layer, const MapColors& colors);

// Every layer coloured again and every object marked changed, then a full redraw of the static layers. The
// legend is the caller's (one legend for all windows): see ElevationLegend.
void RecolorMap(TDuded3& globe, const MapColors& colors);

// One box of the legend panel: its control, its class, its caption and colour; 9000 ft first, -15000 last.
struct LegendEntry {
  std::string control;  // "Shape14" ... "Shape19", "Shape21" ... "Shape24", "Shape25", "Shape26", "Shape7"
  int elevationClass;
  std::string caption;  // "> 9000 FT" ... "< -10000 FT"
  TColor color;
};
std::vector<LegendEntry> ElevationLegend(const MapColors& colors);

}  // namespace skyloom
