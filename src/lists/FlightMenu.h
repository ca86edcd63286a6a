#pragma once
// The flight context menu (AdvPopupMenu8): opened on a flight by the flight grids' right button and by the
// map windows, it finds similar flights, goes to the flight's airports, centres the map on it, adds it to
// Fleet Watch and starts or ends following. Its entries are enabled by FlightMenuEnables when it opens.
//
// The menu keeps its flight from one opening to the next as a line index plus the identity of the record
// (identifier and origin): the menu stays open across the event loop, so a load may replace the store before
// an entry is chosen, and the entry then acts on the same flight found again, or does nothing.
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "lists/FlightMenuEnables.h"

class QAction;
class QWidget;

namespace skyloom {

class FlightFilters;
class FlightListsPanel;
class ReferenceData;
class Tfligmodu;

// The entries whose work belongs to the followed-flight page. Each may be left empty; its entry is then
// disabled.
struct FlightMenuActions {
  // Requests the flight plan of this record.
  std::function<void(int record)> showFlightPlan;
  // Starts following this record (which the menu has made the selected flight).
  std::function<void(int record)> followFlight;
  std::function<void()> cancelFollowing;
};

class FlightMenu : public QObject {
  Q_OBJECT
 public:
  enum class SearchPreset { SameOrigin, SameDestination, SameAirline, SameAircraftType };

  // `filters` and `reference` may be null (no filter test, no airports to go to); everything passed in must
  // outlive the menu. `menuParent` parents the menu widget only. Connects itself to the panel's grids.
  FlightMenu(Tfligmodu& mod, FlightListsPanel& panel, FlightFilters* filters, const ReferenceData* reference,
             QWidget* menuParent = nullptr);
  ~FlightMenu() override;

  void SetActions(FlightMenuActions actions);
  // "Center Flight on Map"'s question; a modal Yes/No box unless replaced (tests replace it).
  void SetQuestionDialog(std::function<bool(const QString&)> ask) { question_ = std::move(ask); }

  // Prepares the menu for `flight` and shows it at `globalPos` (screen coordinates); returns at once.
  void OpenFlightMenu(int flight, const QPoint& globalPos);
  // The opening handler: fixes the menu's flight, writes the title, sets every entry's enabled state.
  void Prepare(int flight);

  QMenu* Menu() const { return menu_; }
  int Flight() const { return flight_; }
  FlightMenuState Enables() const { return enables_; }

  // --- the entries ---
  void FindFlights(SearchPreset preset);
  void GoToOrigin() { GoTo(true); }
  void GoToDestination() { GoTo(false); }
  void CenterFlightOnMap();
  void AddToFleetWatch();
  void ShowFlightPlan();
  void FollowThisFlight();
  void CancelFlightFollowing();

 private:
  QAction* AddEntry(QMenu* menu, const QString& caption, const char* name, std::function<void()> run);
  void GoTo(bool origin);
  // The menu's flight in the current store: its line while that still holds the same record, else the record
  // with the same identifier and origin, else -1.
  int CurrentFlight() const;
  void ApplyEnables();

  Tfligmodu& mod_;
  FlightListsPanel& panel_;
  FlightFilters* filters_;
  const ReferenceData* reference_;
  FlightMenuActions actions_;
  std::function<bool(const QString&)> question_;

  int flight_ = -1;
  std::string flightId_, origin_;
  FlightMenuState enables_;

  // Lives among the parent window's children; gone already when that window was destroyed first.
  QPointer<QMenu> menu_;
  QAction* title_ = nullptr;
  QMenu* find_ = nullptr;
  QMenu* goTo_ = nullptr;
  QAction* sameOrigin_ = nullptr;
  QAction* sameDestination_ = nullptr;
  QAction* sameAirline_ = nullptr;
  QAction* sameAircraftType_ = nullptr;
  QAction* goToOrigin_ = nullptr;
  QAction* goToDestination_ = nullptr;
  QAction* centerFlight_ = nullptr;
  QAction* addToFleetWatch_ = nullptr;
  QAction* showFlightPlan_ = nullptr;
  QAction* followFlight_ = nullptr;
  QAction* cancelFollowing_ = nullptr;
};

}  // namespace skyloom
