#pragma once
// Locate: the search box's text looked up among the places; one hit centres the active map on it, several
// are offered in the picker. The window set, the status line, the filter's map refresh and the picker come in
// as hooks so the rules run without a main window.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "refdata/PlaceSearch.h"

namespace skyloom {

class MapView;

struct PlaceLocatorHooks {
  // The active map's view; null while no map window is open.
  std::function<MapView*()> activeView;
  // The airline and airport filter's map refresh (only its second half: the map stays on the place found).
  std::function<void()> refreshMaps;
  std::function<void(const std::string&)> status;
  // The warning box.
  std::function<void(const std::string&)> warn;
  // Offers several hits; the index of the one chosen, nothing when the picker was closed.
  std::function<std::optional<std::size_t>(const std::vector<PlaceHit>&)> pick;
};

class PlaceLocator {
 public:
  PlaceLocator(PlaceLayers& places, PlaceLocatorHooks hooks);

  // The whole command for the search box's text. Nothing happens while no map window is open.
  void Locate(const std::string& text);
  // Centres the active map on the hit, refreshes the maps, tells the status line and records the view.
  void CenterOn(const PlaceHit& hit);

 private:
  PlaceLayers& places_;
  PlaceLocatorHooks hooks_;
};

}  // namespace skyloom
