/*
 * Builds the flight context menu once and runs its entries. The constructor creates the tree of
 * sub-menus and actions through AddEntry and connects the panel's FlightMenuRequested to
 * OpenFlightMenu, which calls Prepare and then pops the menu up. Prepare stores the flight's line,
 * identifier and origin, and takes a snapshot of the enable flags from FlightMenuInputOf and
 * FlightMenuEnables. ApplyEnables combines those flags with the optional collaborators: reference
 * data, filters and the followed-flight actions. Each entry handler finds the flight again through
 * CurrentFlight, because a load may have replaced the store while the menu was open, and does
 * nothing if the flight is gone.
 */
#include "lists/FlightMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>

#include "flightdata/Tfligmodu.h"
#include "lists/FlightFilters.h"
#include "lists/FlightListsPanel.h"
#include "lists/SearchPage.h"
#include "platform/DebugLog.h"
#include "platform/GeoUnits.h"
#include "refdata/FlightIdRules.h"
#include "refdata/ReferenceData.h"

namespace skyloom {

namespace {

// The length is taken from the std::string rather than a terminator, and each byte becomes one
// Latin-1 character.
QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

const char* const kNotVisibleQuestion =
    "Due to the current activated filters the flight is not currently visible.\n"
    "Do you want to reset all the filters and see the flight?";

// The index of the "Flight Search" page in InspectorBar1, which FindFlights brings forward after
// running the search.
constexpr int kSearchPage = 1;

}  // namespace

FlightMenu::FlightMenu(Tfligmodu& mod, FlightListsPanel& panel, FlightFilters* filters,
                       const ReferenceData* reference, QWidget* menuParent)
    : mod_(mod), panel_(panel), filters_(filters), reference_(reference) {
  // The default question is modal over the panel; any answer other than Yes counts as no.
  question_ = [this](const QString& text) {
    return QMessageBox::question(&panel_, QString(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };

  menu_ = new QMenu(menuParent);
  menu_->setObjectName("AdvPopupMenu8");
  // The title action holds the flight identifier, written by Prepare. Its triggered signal is
  // never connected, so it only labels the menu.
  title_ = menu_->addAction(QString());
  title_->setObjectName("FlightMenuTitle");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  menu_->addSeparator();

  find_ = menu_->addMenu("Find Flights");
  find_->setObjectName("FindFlights1");
  sameOrigin_ = AddEntry(find_, "Same Origin", "SameOrigin1", [this] { FindFlights(SearchPreset::SameOrigin); });
  sameDestination_ =
      AddEntry(find_, "Same Destination", "SameDestination1", [this] { FindFlights(SearchPreset::SameDestination); });
  sameAirline_ = AddEntry(find_, "Same Airline", "SameAirline1", [this] { FindFlights(SearchPreset::SameAirline); });
  sameAircraftType_ = AddEntry(find_, "Same Aircraft Type", "SameAircraftType1",
                               [this] { FindFlights(SearchPreset::SameAircraftType); });
  goTo_ = menu_->addMenu("Go to");
  goTo_->setObjectName("Goto1");
  goToOrigin_ = AddEntry(goTo_, "Origin", "GotoOrigin1", [this] { GoToOrigin(); });
  goToDestination_ = AddEntry(goTo_, "Destination", "GotoDestination1", [this] { GoToDestination(); });
  menu_->addSeparator();
  centerFlight_ = AddEntry(menu_, "Center Flight on Map", "CenterFlightonMap1", [this] { CenterFlightOnMap(); });
  addToFleetWatch_ = AddEntry(menu_, "Add to Fleet Watch", "AddtoFleetWatch1", [this] { AddToFleetWatch(); });
  menu_->addSeparator();
  showFlightPlan_ = AddEntry(menu_, "Show Flight Plan", "ShowFlightPlan1", [this] { ShowFlightPlan(); });
  followFlight_ = AddEntry(menu_, "Follow this Flight", "FollowthisFlight1", [this] { FollowThisFlight(); });
  cancelFollowing_ =
      AddEntry(menu_, "Cancel Flight Following", "CancelFlightFollowing1", [this] { CancelFlightFollowing(); });

  // The menu opens for every request the panel emits. The lambda is tied to this object's
  // lifetime.
  connect(&panel_, &FlightListsPanel::FlightMenuRequested, this,
          [this](int flight, const QPoint& globalPos) { OpenFlightMenu(flight, globalPos); });
  // Runs with no flight so every entry starts in its no-flight state: only Cancel Flight Following
  // can be enabled, and only while a map window is open and a flight is followed.
  Prepare(-1);
}

// menu_ is a QPointer, so it is already null if the parent window destroyed the menu first;
// deleting null does nothing.
FlightMenu::~FlightMenu() { delete menu_; }

// The action's connection uses this object as its context, so the command stops running once the
// FlightMenu is destroyed.
QAction* FlightMenu::AddEntry(QMenu* menu, const QString& caption, const char* name, std::function<void()> run) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  connect(action, &QAction::triggered, this, [run = std::move(run)] {
    try {
      run();
    } catch (...) {
      // A menu command that fails leaves the lists and maps as they were.
      LogCaught("Flight menu command failed");
    }
  });
  return action;
}

// Re-applies the stored flags at once, so the followed-flight entries reflect which callbacks now
// exist without waiting for the next opening.
void FlightMenu::SetActions(FlightMenuActions actions) {
  actions_ = std::move(actions);
  ApplyEnables();
}

// popup returns immediately; the chosen entry runs later from the event loop.
void FlightMenu::OpenFlightMenu(int flight, const QPoint& globalPos) {
  Prepare(flight);
  menu_->popup(globalPos);
}

void FlightMenu::Prepare(int flight) {
  const FlightStore& store = mod_.Store;
  // Any index outside the store, -1 included, becomes -1. Example: with 10 records, 10 gives -1.
  flight_ = flight >= 0 && flight < store.Count() ? flight : -1;
  flightId_ = flight_ >= 0 ? store.FlightId(flight_) : std::string();
  origin_ = flight_ >= 0 ? store.Origin(flight_) : std::string();
  title_->setText(FromLatin1(flightId_));
  // The flags are a snapshot: a map window opening or following starting after this point is not
  // reflected until the next Prepare.
  enables_ = FlightMenuEnables(
      FlightMenuInputOf(store, flight_, mod_.Maps().AnyMapWindowOpen(), mod_.Selection.IsFollowing()));
  ApplyEnables();
}

void FlightMenu::ApplyEnables() {
  const FlightMenuState& e = enables_;
  // Unlike the snapshot flags, the title's state is read afresh on every apply, including calls
  // made from SetActions.
  title_->setEnabled(mod_.Maps().AnyMapWindowOpen());
  find_->menuAction()->setEnabled(e.findFlights);
  sameOrigin_->setEnabled(e.sameOrigin);
  sameDestination_->setEnabled(e.sameDestination);
  sameAirline_->setEnabled(e.sameAirline);
  sameAircraftType_->setEnabled(e.sameAircraftType);
  goTo_->menuAction()->setEnabled(e.goTo);
  // The "Go to" entries also need reference data to look up airports.
  goToOrigin_->setEnabled(e.goToOrigin && reference_);
  goToDestination_->setEnabled(e.goToDestination && reference_);
  centerFlight_->setEnabled(e.centerFlight);
  addToFleetWatch_->setEnabled(e.addToFleetWatch && filters_);
  // The followed-flight page's commands are there only once they are connected.
  showFlightPlan_->setEnabled(e.showFlightPlan && actions_.showFlightPlan);
  followFlight_->setEnabled(e.followFlight && actions_.followFlight);
  cancelFollowing_->setEnabled(e.cancelFollowing && actions_.cancelFollowing);
}

int FlightMenu::CurrentFlight() const {
  if (flight_ < 0) return -1;
  const FlightStore& store = mod_.Store;
  if (flight_ >= 0 && flight_ < store.Count() && store.FlightId(flight_) == flightId_ && store.Origin(flight_) == origin_)
    return flight_;
  // The scan returns the first match in store order.
  for (int i = 0; i < store.Count(); ++i)
    if (store.FlightId(i) == flightId_ && store.Origin(i) == origin_) return i;
  return -1;
}

void FlightMenu::FindFlights(SearchPreset preset) {
  const int flight = CurrentFlight();
  SearchPage* search = panel_.Search();
  if (flight < 0 || !search) return;
  const FlightStore& store = mod_.Store;
  // The other criteria are cleared first, so the search runs on the one field set below.
  search->ClearCriteria();
  switch (preset) {
    case SearchPreset::SameOrigin:
      search->ComboBox41()->setEditText(FromLatin1(store.Origin(flight)));
      break;
    case SearchPreset::SameDestination:
      search->ComboBox42()->setEditText(FromLatin1(store.Destination(flight)));
      break;
    case SearchPreset::SameAirline: {
      // A registration names no airline: the criteria stay empty and the search finds nothing.
      const std::string id = store.FlightId(flight);
      // Otherwise the first three characters of the identifier serve as the airline; a shorter
      // identifier is used whole.
      if (!IsGeneralAviationId(id)) search->ComboBox40()->setEditText(FromLatin1(id.substr(0, 3)));
      break;
    }
    case SearchPreset::SameAircraftType:
      search->ComboBox43()->setEditText(FromLatin1(store.AircraftType(flight)));
      break;
  }
  // Runs the search as its button would, then shows the results page.
  search->Button18Click();
  panel_.InspectorBar1()->setCurrentIndex(kSearchPage);
}

void FlightMenu::GoTo(bool origin) {
  const int flight = CurrentFlight();
  if (flight < 0 || !reference_) return;
  const FlightStore& store = mod_.Store;
  const std::string code = origin ? store.Origin(flight) : store.Destination(flight);
  // An airport code the reference data does not know leaves the map as it was.
  const auto airport = reference_->FindAirport(code);
  if (!airport) return;
  mod_.Maps().CenterOnPosition(AirportDegreesToGU(airport->lon), AirportDegreesToGU(airport->lat));
}

void FlightMenu::CenterFlightOnMap() {
  const int flight = CurrentFlight();
  if (flight < 0) return;
  // Only a flight that the maps would not draw calls for the question (the followed flight is always drawn).
  if (filters_ && !filters_->FlightDrawn(flight) && question_ && question_(kNotVisibleQuestion)) {
    filters_->ResetFilters();
    // Fleet Watch would still hide the flight; unticking it runs its own update.
    if (panel_.CheckBox9()->isChecked()) panel_.CheckBox9()->setChecked(false);
  }
  const int mapIndex = mod_.Store.MapIndex(flight);
  // A map index of -1 means the flight has no symbol; then nothing is centred and no information
  // is shown.
  if (mapIndex == -1) return;
  mod_.Maps().CenterOnSymbol(mapIndex);
  panel_.ShowFlightInfo(flight);
}

void FlightMenu::AddToFleetWatch() {
  const int flight = CurrentFlight();
  if (flight < 0 || !filters_) return;
  filters_->AddToFleetWatch(flight);
}

void FlightMenu::ShowFlightPlan() {
  const int flight = CurrentFlight();
  if (flight < 0 || !actions_.showFlightPlan) return;
  actions_.showFlightPlan(flight);
}

void FlightMenu::FollowThisFlight() {
  const int flight = CurrentFlight();
  if (flight < 0 || !actions_.followFlight) return;
  // The selection moves first (not from a grid, so the current page's grid follows), because
  // followFlight expects the menu's flight to be the selected one.
  if (mod_.Selection.Selected() != flight) panel_.SelectFlight(flight, false);
  actions_.followFlight(flight);
}

void FlightMenu::CancelFlightFollowing() {
  // Does not use CurrentFlight: it ends whatever following is active, even if the menu's flight
  // has since vanished.
  if (!mod_.Selection.IsFollowing() || !actions_.cancelFollowing) return;
  actions_.cancelFollowing();
}

}  // namespace skyloom
