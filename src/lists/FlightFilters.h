#pragma once
// The airline and airport filter, Fleet Watch and the advanced filters working together: the filter bar of
// the monitor page, the "Advanced Filters" window and the Fleet Watch editor feed one compiled FlightFilter,
// rebuilt whenever their state changes, which answers FlightPassesFilters for the lists and the maps.
// Update (Toolbutton48Click) and its second half, "Show All", ResetFilters, the FleetWatch box, the editor's
// OK, "Add to Fleet Watch" and "Apply to Map" live here. Main thread only.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "lists/FleetWatch.h"
#include "lists/FlightFilter.h"
#include "lists/ListsHost.h"

namespace skyloom {

class AsyncFetch;
class FlightListsPanel;
class ReferenceData;
class TAdvaForm;
class Tfleeform;
class Tfligmodu;

class FlightFilters : public QObject, public ListsHost {
  Q_OBJECT
 public:
  // `reference` (code conversions, airport positions) and `fetch` (METAR) may be null. `fleetFile` is the
  // Fleet Watch file ("data/D006.dat" of the home folder); its entries become the module's FleetEntries.
  // Installs itself as the panel's host. Everything passed in must outlive the filters.
  FlightFilters(Tfligmodu& mod, FlightListsPanel& panel, TAdvaForm& adva, Tfleeform& fleetForm,
                const ReferenceData* reference, AsyncFetch* fetch, std::string fleetFile, QObject* parent = nullptr);
  ~FlightFilters() override;

  // --- what the lists and the maps ask ---
  bool FlightPassesFilters(int record) override;
  bool InFleetIds(const std::string& id) override;
  bool ShowAirlineFlights() const;
  bool ShowGeneralAviationFlights() const;
  void ShowAllFlightClasses();
  // Whether the flight layer draws the record: the followed flight always, else the class split and
  // FlightPassesFilters both.
  bool FlightDrawn(int record);
  const FlightFilter& Compiled() const { return compiled_; }

  // --- operations ---
  // Update from its button or Enter: code conversions, METAR and centring for the airport, histories,
  // Loadgrid, then the second half.
  void Toolbutton48Click();
  // The second half (every start): refuses both classes hidden, then the active map window redraws.
  void RefreshMaps();
  void ShowAll();
  // Empties both boxes and resets the advanced filters; refreshes nothing.
  void ResetFilters();
  // Rebuilds FleetIds from FleetEntries over the current store (after every load, and by the editor's OK).
  void CompileFleetWatch();
  const FleetIds& Ids() const { return ids_; }
  // "Setup...": the editor shows the entries.
  void ShowFleetSetup();
  // The editor's OK.
  void FleetSetupOk();
  // "Add to Fleet Watch" of a flight; never for a blocked flight.
  static bool CanAddToFleetWatch(const std::string& flightId);
  void AddToFleetWatch(int record);
  // "Apply to Map" of the search page: its Airline, Aircraft and Airport box texts.
  void ApplyToMap(const QString& airline, const QString& aircraft, const QString& airport);

  // The dialogs; modal message boxes unless replaced (tests replace them).
  void SetWarningDialog(std::function<void(const QString&)> show) { warning_ = std::move(show); }
  void SetQuestionDialog(std::function<bool(const QString&)> ask) { question_ = std::move(ask); }

 private:
  void FleetWatchToggled();
  void Recompile();
  void FetchMetar(const std::string& airport);
  void CentreOnAirport(const std::string& airport);

  Tfligmodu& mod_;
  FlightListsPanel& panel_;
  TAdvaForm& adva_;
  Tfleeform& fleetForm_;
  const ReferenceData* reference_;
  AsyncFetch* fetch_;
  std::string fleetFile_;
  FleetIds ids_;
  FlightFilter compiled_;
  std::function<void(const QString&)> warning_;
  std::function<bool(const QString&)> question_;
};

}  // namespace skyloom
