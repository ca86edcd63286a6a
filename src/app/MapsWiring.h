#pragma once
// The maps of the main window: the map window set and its commands, installed as the flight data module's
// map link (what the loader and the lists ask of the maps), and the lists' side that the maps read. Kept apart
// from the main window's own code so that the two can change independently.
#include <functional>
#include <memory>
#include <string>

#include "mapwin/MapListsSide.h"

class QMainWindow;
class QMdiArea;
class QTimer;

namespace skyloom {

class FlightListsPanel;
class AsyncFetch;
class MapCommands;
class MapWindowSet;
class Tfligmodu;

class MapsWiring : public MapListsSide {
 public:
  // `lists` answers the side panel once it exists (it is made after the main window).
  MapsWiring(QMainWindow& main, QMdiArea* mdi, Tfligmodu& fligmodu, const std::string& home,
             std::function<FlightListsPanel*()> lists);
  ~MapsWiring() override;

  MapWindowSet& Maps() { return *maps_; }
  MapCommands& Commands() { return *commands_; }

  // The auto-rotate timer, the fetch of the home location and the status line.
  void Connect(QTimer& autoRotate, AsyncFetch* background, const std::string& locationAddress,
               std::function<void(const std::string&)> status);
  // The first map window: map/USA.ml3 of the home folder, or a world view.
  void OpenStartMap();

  // MapListsSide
  int MonitorMode() const override;
  std::string MonitoredAirportText() const override;
  int MonitoredAirportTag() const override;

 private:
  Tfligmodu& fligmodu_;
  std::function<FlightListsPanel*()> lists_;
  std::unique_ptr<MapWindowSet> maps_;
  std::unique_ptr<MapCommands> commands_;
};

}  // namespace skyloom
