#pragma once
// What the flight lists need of the open map windows. The map windows implement it; until one exists every
// operation does nothing, so the lists work without maps.
#include <string>

namespace skyloom {

class FlightMapLink {
 public:
  virtual ~FlightMapLink() = default;

  virtual bool AnyMapWindowOpen() const { return false; }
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
};

}  // namespace skyloom
