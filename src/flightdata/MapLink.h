#pragma once
// What the loader and the flight lists ask of the open map windows. Exactly one object implements it: the map
// window set. Until one is installed the null link below answers (no windows), so the core loads and the
// lists work without any map.
#include <string>
#include <vector>

namespace skyloom {

struct TrackPoint {
  int x = 0, y = 0, z = 0;
};

class MapLink {
 public:
  virtual ~MapLink() = default;

  // Map windows, addressed 0 .. MapWindowCount()-1; window 0 is the first, ActiveMapWindow() the active one.
  virtual int MapWindowCount() const { return 0; }
  virtual int ActiveMapWindow() const { return 0; }
  bool AnyMapWindowOpen() const { return MapWindowCount() > 0; }

  // The loader's steps (a load rebuilds every window's flight symbols and carries the followed track).
  virtual std::vector<TrackPoint> TrackPoints(int window, int mapIndex) { return {}; }
  virtual void RemoveAllFlightSymbols(int window) {}
  virtual void CreateFlightSymbol(int window, int lineIndex) {}
  // CreateFlightSymbol for each line, in order.
  virtual void CreateFlightSymbols(int window, const std::vector<int>& lineIndexes) {
    for (int line : lineIndexes) CreateFlightSymbol(window, line);
  }
  // Empties the track of the flight with this map index, adds the points and makes the track visible.
  virtual void SetTrack(int window, int mapIndex, const std::vector<TrackPoint>& points) {}
  // Places the flight symbols of this window (and only this window) from the store.
  virtual void UpdateFlightSymbols(int window) {}
  // UpdateFlightSymbols for every window.
  virtual void UpdateAllFlightSymbols() {
    for (int w = 0; w < MapWindowCount(); ++w) UpdateFlightSymbols(w);
  }
  virtual void CenterOnFlightSymbol(int window, int mapIndex) {}
  // After a load and the list rebuild: every map window repaints.
  virtual void RepaintMapWindows() {}

  // The lists' requests.
  // Re-places the flight labels of every open map window.
  virtual void ArrangeFlightLabels() {}
  // The three labels of every map window's flight legend; the third label and its colour swatch are shown
  // only when `showThird` is set.
  virtual void SetFlightLegend(const std::string& first, const std::string& second, const std::string& third,
                               bool showThird) {}
  // The symbol with this map index is redrawn as the selected flight in every open map window, whose
  // information panels are then hidden and shown again.
  virtual void MarkSelectedSymbol(int mapIndex) {}
  // Centres the active map window on the first point of the symbol with this map index.
  virtual void CenterOnSymbol(int mapIndex) {}
  // The active map window's hovered object becomes this symbol and its panel timer restarts.
  virtual void ShowSymbolInfo(int mapIndex) {}
  // Centres the active map window on a position in globe units.
  virtual void CenterOnPosition(int lon, int lat) {}
  // The filters changed: the active map window's flight labels are arranged anew and its symbols redrawn.
  virtual void RefreshActiveFlightSymbols() {}
};

// The link used while no map window set is installed: no windows, every request ignored.
inline MapLink& NullMapLink() {
  static MapLink none;
  return none;
}

}  // namespace skyloom
