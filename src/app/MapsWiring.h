#pragma once
// The maps of the main window: the map window set and its commands, wired to the lists (what the lists ask of
// the maps, and what the maps read from the lists' side) and to the loader's map steps. Kept apart from the
// main window's own code so that the two can change independently.
#include <functional>
#include <memory>
#include <string>

#include "flightdata/FlightSelection.h"
#include "lists/FlightMapLink.h"
#include "mapwin/MapListsSide.h"

class QMainWindow;
class QMdiArea;
class QTimer;

namespace skyloom {

class FlightListsPanel;
class HttpFetcher;
class MapCommands;
class MapWindowSet;
class Tfligmodu;

class MapsWiring : public FlightMapLink, public MapListsSide {
 public:
  // `lists` answers the side panel once it exists (it is made after the main window).
  MapsWiring(QMainWindow& main, QMdiArea* mdi, Tfligmodu& fligmodu, const std::string& home,
             std::function<FlightListsPanel*()> lists);
  ~MapsWiring() override;

  MapWindowSet& Maps() { return *maps_; }
  MapCommands& Commands() { return *commands_; }

  // The auto-rotate timer, the fetch of the home location and the status line.
  void Connect(QTimer& autoRotate, HttpFetcher* fetcher, const std::string& locationAddress,
               std::function<void(const std::string&)> status);
  // The first map window: map/USA.ml3 of the home folder, or a world view.
  void OpenStartMap();

  // The loader's map steps.
  int WindowCount() const;
  int ActiveWindow() const;
  void RemoveAllFlightSymbols(int window);
  void CreateFlightSymbol(int window, int lineIndex);
  void UpdateFlightSymbols(int window);
  void CenterOnFlightSymbol(int window, int mapIndex);
  void RepaintMapWindows();

  // FlightMapLink
  bool AnyMapWindowOpen() const override;
  void ArrangeFlightLabels() override;
  void SetFlightLegend(const std::string& first, const std::string& second, const std::string& third,
                       bool showThird) override;
  void MarkSelectedSymbol(int mapIndex) override;
  void CenterOnSymbol(int mapIndex) override;
  void ShowSymbolInfo(int mapIndex) override;

  // MapListsSide
  int MonitorMode() const override;
  std::string MonitoredAirportText() const override;
  int MonitoredAirportTag() const override;

 private:
  Tfligmodu& fligmodu_;
  std::function<FlightListsPanel*()> lists_;
  // The selected and followed flight as the maps see them, following the lists' state.
  FlightSelection selection_;
  std::unique_ptr<MapWindowSet> maps_;
  std::unique_ptr<MapCommands> commands_;
};

}  // namespace skyloom
