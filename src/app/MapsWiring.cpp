/*
 * Builds the map window set, its commands and its file handling in that order, each made over the
 * ones before it, and links them to the lists and to the flight data module. The set's lists side
 * is this object: each query asks the `lists`, `filters` or `menu` callback at call time, so
 * panels made later are seen, and it gives permissive answers while they are absent. Connect must
 * follow construction once the timer, the fetch facility and the status line exist. The destructor
 * unlinks the module first and then destroys the pieces in reverse order of building.
 */
#include "app/MapsWiring.h"

#include <QComboBox>
#include <QMainWindow>
#include <QTimer>

#include "flightdata/Tfligmodu.h"
#include "app/DesktopFilterControls.h"
#include "lists/FlightFilters.h"
#include "lists/FlightListsPanel.h"
#include "lists/FlightMenu.h"
#include "mapwin/MapCommands.h"
#include "mapwin/MapFiles.h"
#include "mapwin/MapLegendPanel.h"
#include "mapwin/MapPopupMenu.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"

namespace skyloom {

MapsWiring::MapsWiring(QMainWindow& main, QMdiArea* mdi, Tfligmodu& fligmodu, const std::string& home,
                       std::function<FlightListsPanel*()> lists, std::function<FlightFilters*()> filters)
    : fligmodu_(fligmodu), lists_(std::move(lists)), filters_(std::move(filters)) {
  maps_ = std::make_unique<MapWindowSet>(fligmodu, fligmodu.Selection, home, mdi);
  // Installed before any map opens, so the maps always have a lists side to ask.
  maps_->SetListsSide(this);
  commands_ = std::make_unique<MapCommands>(*maps_, main);
  files_ = std::make_unique<MapFiles>(*maps_, *commands_, main);
  // The right button over a map where nothing is hovered.
  maps_->OpenMapMenu = [this](TglobForm& form, const QPoint& pos) {
    // The popup gets the commands and files so its entries can act on them and on the form that
    // was clicked.
    OpenMapPopupMenu(*commands_, *files_, &form, pos);
  };
  // While the legend is shown, the elevation class under the pointer is marked in it.
  maps_->OnElevationClass = [this](std::optional<int> elevationClass) {
    MapLegendPanel* legend = commands_->Legend();
    // Dropped when there is no legend or it is hidden.
    if (legend && legend->isVisible()) legend->HighlightClass(elevationClass);
  };
  // Gets the member callback, so it finds the lists panel once that exists.
  desktopFilters_ = std::make_unique<DesktopFilterControls>(main, lists_);
  files_->SetFilterSide(desktopFilters_.get());
  // The module's link is set last, once the set is fully wired.
  fligmodu_.SetMapLink(maps_.get());
}

MapsWiring::~MapsWiring() {
  // Cleared first so the module holds no pointer to a set that is being destroyed.
  fligmodu_.SetMapLink(nullptr);
  // Files, then commands, then the set: each goes before the objects it was built over; the
  // desktop filter controls, which files was given, outlive it.
  files_.reset();
  commands_.reset();
  maps_.reset();
}

void MapsWiring::Connect(QTimer& autoRotate, AsyncFetch* background, const std::string& locationAddress,
                         std::function<void(const std::string&)> status) {
  commands_->ConnectAutoRotateTimer(autoRotate);
  commands_->SetLocationSource(background, locationAddress);
  files_->SetLocationSource(background, locationAddress);
  // Copied into files before it is moved into commands; swapping these two lines would leave files
  // with an empty function.
  files_->ShowStatus = status;
  commands_->ShowStatus = std::move(status);
  // The flight tools action is adopted only when the panel exists at Connect time.
  if (FlightListsPanel* panel = lists_ ? lists_() : nullptr)
    commands_->AdoptFlightToolsAction(panel->FlightToolsAction());
}

void MapsWiring::OpenStartMap() { maps_->OpenStartMap(); }

void MapsWiring::StartUp() { files_->StartUp(); }

void MapsWiring::SaveDesktop() { files_->SaveDesktop(); }

int MapsWiring::MonitorMode() const {
  FlightListsPanel* panel = lists_ ? lists_() : nullptr;
  // Mode 0 without a panel.
  return panel ? panel->MonitorMode() : 0;
}

std::string MapsWiring::MonitoredAirportText() const {
  FlightListsPanel* panel = lists_ ? lists_() : nullptr;
  return panel ? panel->ComboBox11()->currentText().trimmed().toLatin1().toStdString() : std::string();
}

// Tag 1 when any airport text remains after trimming, else 0.
int MapsWiring::MonitoredAirportTag() const { return MonitoredAirportText().empty() ? 0 : 1; }

bool MapsWiring::FlightPassesFilters(int lineIndex) {
  FlightFilters* filters = filters_ ? filters_() : nullptr;
  // Without filters every flight passes, and both flight classes are shown.
  return filters ? filters->FlightPassesFilters(lineIndex) : true;
}

bool MapsWiring::ShowAirlineFlights() const {
  FlightFilters* filters = filters_ ? filters_() : nullptr;
  return filters ? filters->ShowAirlineFlights() : true;
}

bool MapsWiring::ShowGeneralAviationFlights() const {
  FlightFilters* filters = filters_ ? filters_() : nullptr;
  return filters ? filters->ShowGeneralAviationFlights() : true;
}

void MapsWiring::ShowAllFlightClasses() {
  if (FlightFilters* filters = filters_ ? filters_() : nullptr) filters->ShowAllFlightClasses();
}

void MapsWiring::OpenFlightMenu(int lineIndex, const QPoint& globalPos) {
  // Nothing opens until SetFlightMenu has supplied the menu.
  if (FlightMenu* menu = menu_ ? menu_() : nullptr) menu->OpenFlightMenu(lineIndex, globalPos);
}

}  // namespace skyloom
