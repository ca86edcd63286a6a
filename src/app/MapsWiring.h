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

class FlightFilters;
class FlightMenu;
class FlightListsPanel;
class AsyncFetch;
class DesktopFilterControls;
class MapCommands;
class MapFiles;
class MapWindowSet;
class Tfligmodu;

class MapsWiring : public MapListsSide {
 public:
  // `lists` and `filters` answer the side panel and its filters once they exist (they are made after the main
  // window); until then every flight passes.
  MapsWiring(QMainWindow& main, QMdiArea* mdi, Tfligmodu& fligmodu, const std::string& home,
             std::function<FlightListsPanel*()> lists, std::function<FlightFilters*()> filters = {});
  ~MapsWiring() override;

  MapWindowSet& Maps() { return *maps_; }
  MapCommands& Commands() { return *commands_; }
  MapFiles& Files() { return *files_; }

  // The auto-rotate timer, the fetch of the home location and the status line; the lists' panel switch
  // (the lists panel exists by then).
  void Connect(QTimer& autoRotate, AsyncFetch* background, const std::string& locationAddress,
               std::function<void(const std::string&)> status);
  // The first map window: map/USA.ml3 of the home folder, or a world view.
  void OpenStartMap();
  // The deferred start's maps: the desktop restored, or the default map (map files and the desktop file).
  void StartUp();
  // At close: the active map and the desktop file (only after StartUp).
  void SaveDesktop();

  // MapListsSide
  int MonitorMode() const override;
  std::string MonitoredAirportText() const override;
  int MonitoredAirportTag() const override;
  bool FlightPassesFilters(int lineIndex) override;
  bool ShowAirlineFlights() const override;
  bool ShowGeneralAviationFlights() const override;
  void ShowAllFlightClasses() override;
  void OpenFlightMenu(int lineIndex, const QPoint& globalPos) override;

  // The flight context menu the maps open (made with the lists, after this).
  void SetFlightMenu(std::function<FlightMenu*()> menu) { menu_ = std::move(menu); }

 private:
  Tfligmodu& fligmodu_;
  std::function<FlightListsPanel*()> lists_;
  std::function<FlightFilters*()> filters_;
  std::function<FlightMenu*()> menu_;
  std::unique_ptr<MapWindowSet> maps_;
  std::unique_ptr<MapCommands> commands_;
  std::unique_ptr<MapFiles> files_;
  std::unique_ptr<DesktopFilterControls> desktopFilters_;
};

}  // namespace skyloom
