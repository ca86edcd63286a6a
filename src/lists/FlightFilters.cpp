/*
 * Ties the lists panel's filter widgets, the advanced filter form and the Fleet Watch editor to
 * one compiled FlightFilter that maps and grids query per record. Widget changes lead to
 * Recompile(), which gathers the boxes, the Fleet Watch check box and the advanced state into a
 * FlightFilterState and rebuilds compiled_ over ids_, the compiled Fleet Watch identifiers.
 * Toolbutton48Click is the common apply path: it normalises the box texts, fetches weather and
 * centres the maps on an airport, recompiles, reloads the grid and refreshes the maps. The Fleet
 * Watch entries live in mod_.FleetEntries, read from the fleet file at construction and saved on
 * the editor's OK.
 */
#include "lists/FlightFilters.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "flightdata/Tfligmodu.h"
#include "lists/FlightListsPanel.h"
#include "lists/FlightSearch.h"
#include "lists/SearchPage.h"
#include "lists/TAdvaForm.h"
#include "lists/Tfleeform.h"
#include "platform/AsyncFetch.h"
#include "platform/DebugLog.h"
#include "platform/Text.h"
#include "refdata/ReferenceData.h"

namespace skyloom {

namespace {

// Characters outside Latin-1 do not survive the conversion to bytes.
std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }
QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// Shown by RefreshMaps when both flight classes are off, just before both are turned back on.
const char* const kBothClassesWarning =
    "You selected not to view Commercial and General Aviation flights\nNo flights will be shown.\n"
    "Zeltar Skyloom 8 will turn both filters on.";

}  // namespace

FlightFilters::FlightFilters(Tfligmodu& mod, FlightListsPanel& panel, TAdvaForm& adva, Tfleeform& fleetForm,
                             const ReferenceData* reference, AsyncFetch* fetch, std::string fleetFile,
                             QObject* parent)
    : QObject(parent),
      mod_(mod),
      panel_(panel),
      adva_(adva),
      fleetForm_(fleetForm),
      reference_(reference),
      fetch_(fetch),
      fleetFile_(std::move(fleetFile)) {
  // Dialogs go through these callables, both parented to the panel; question_ is true only for
  // Yes.
  warning_ = [this](const QString& text) { QMessageBox::warning(&panel_, QString(), text, QMessageBox::Ok); };
  question_ = [this](const QString& text) {
    return QMessageBox::question(&panel_, QString(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };

  // The entries of the last session; the editor's memo starts with them.
  mod_.FleetEntries = ReadFleetFile(fleetFile_);
  fleetForm_.SetMemoLines(mod_.FleetEntries);
  // The panel reaches back to this object until the destructor clears it.
  panel_.SetHost(this);

  connect(panel_.Toolbutton48(), &QPushButton::clicked, this, [this] { Toolbutton48Click(); });
  for (FilterComboBox* box : {panel_.ComboBox10(), panel_.ComboBox11()}) {
    connect(box, &FilterComboBox::EnterPressed, this, [this] { Toolbutton48Click(); });
    // Picking from a list only recompiles and refreshes the maps, without the text normalisation,
    // weather and grid reload that Enter or the button runs.
    connect(box, &FilterComboBox::Picked, this, [this] { RefreshMaps(); });
  }
  connect(panel_.CheckBox9(), &QCheckBox::toggled, this, [this] { FleetWatchToggled(); });
  connect(panel_.Button7(), &QPushButton::clicked, this, [this] { ShowFleetSetup(); });
  connect(panel_.Button2(), &QPushButton::clicked, this, [this] { ShowAll(); });

  connect(&adva_, &TAdvaForm::UpdateRequested, this, [this] { Toolbutton48Click(); });
  connect(&adva_, &TAdvaForm::MapRefreshRequested, this, [this] { RefreshMaps(); });
  connect(&adva_, &TAdvaForm::FilterStateChanged, this, [this] { Recompile(); });
  connect(&adva_, &TAdvaForm::TypingHint, this,
          [this] { mod_.Status().ShowStatus(StatusType::Info, "", StatusKind::FilterHint); });
  connect(&fleetForm_, &Tfleeform::OkClicked, this, [this] { FleetSetupOk(); });
  if (SearchPage* search = panel_.Search())
    connect(search, &SearchPage::ApplyToMapRequested, this, [this](const SearchCriteria& c) {
      ApplyToMap(FromLatin1(c.airline), FromLatin1(c.aircraft), FromLatin1(c.airport));
    });

  // ids_ stays empty until CompileFleetWatch runs, and the filter reads it at every test, so a
  // later compile takes effect without another Recompile.
  Recompile();
}

FlightFilters::~FlightFilters() { panel_.SetHost(nullptr); }

void FlightFilters::Recompile() {
  FlightFilterState state;
  state.airline = Latin1(panel_.ComboBox10()->currentText());
  state.airport = Latin1(panel_.ComboBox11()->currentText());
  state.fleetWatch = panel_.CheckBox9()->isChecked();
  adva_.FillState(state);
  // The filter keeps a pointer to ids_, a member that lives as long as this object.
  compiled_ = FlightFilter(state, &ids_);
}

bool FlightFilters::FlightPassesFilters(int record) {
  const FlightStore& store = mod_.Store;
  if (record < 0 || record >= store.Count()) return false;
  return compiled_.Passes(store, record, mod_.Selection.Followed());
}

bool FlightFilters::InFleetIds(const std::string& id) { return ids_.Contains(id); }

bool FlightFilters::ShowAirlineFlights() const { return adva_.ShowAirlineFlights(); }
bool FlightFilters::ShowGeneralAviationFlights() const { return adva_.ShowGeneralAviationFlights(); }
void FlightFilters::ShowAllFlightClasses() { adva_.ShowAllFlightClasses(); }

bool FlightFilters::FlightDrawn(int record) {
  const FlightStore& store = mod_.Store;
  if (record < 0 || record >= store.Count()) return false;
  // The followed flight is always drawn, ahead of the class split and of the filters, which
  // themselves reject it.
  if (record == mod_.Selection.Followed()) return true;
  return FlightClassShown(ShowAirlineFlights(), ShowGeneralAviationFlights(), store.FlightId(record)) &&
         FlightPassesFilters(record);
}

void FlightFilters::Toolbutton48Click() {
  FilterComboBox* airlineBox = panel_.ComboBox10();
  FilterComboBox* airportBox = panel_.ComboBox11();
  // 1
  const std::string airline = Trim(Latin1(airlineBox->currentText()));
  // The airline text is replaced by what AirlineThreeCode gives for it.
  if (!airline.empty() && reference_) airlineBox->setEditText(FromLatin1(reference_->AirlineThreeCode(airline)));
  // 2, 3
  std::string airport = Trim(Latin1(airportBox->currentText()));
  if (!airport.empty()) {
    if (reference_) {
      // The Ident4OfIdent3 result replaces the box text; if it comes back blank, no weather fetch
      // or centring follows.
      airport = Trim(reference_->Ident4OfIdent3(airport));
      airportBox->setEditText(FromLatin1(airport));
    }
    if (!airport.empty()) {
      FetchMetar(airport);
      CentreOnAirport(airport);
    }
  }
  // 4
  airlineBox->RememberText();
  airportBox->RememberText();
  // 5
  Recompile();
  panel_.Loadgrid();
  // 6, 7
  RefreshMaps();
}

void FlightFilters::FetchMetar(const std::string& airport) {
  QPlainTextEdit* memo = panel_.WeatherMemo();
  // Without a fetcher the memo is only cleared.
  if (!fetch_) {
    memo->clear();
    return;
  }
  fetch_->FetchText(this, mod_.Server.Metar(airport), [this, airport](std::string reply) {
    // The reply belongs to the airport it was asked for; the box may name another one by now.
    if (Trim(Latin1(panel_.ComboBox11()->currentText())) != airport) return;
    // Newlines become spaces before the reply is shown.
    for (char& c : reply)
      if (c == '\n') c = ' ';
    panel_.WeatherMemo()->setPlainText(FromLatin1(reply));
  });
}

void FlightFilters::CentreOnAirport(const std::string& airport) {
  if (!reference_ || !mod_.Maps().AnyMapWindowOpen()) return;
  const auto found = reference_->FindAirport(airport);
  // An airport found with latitude 0 leaves the maps where they are.
  if (!found || found->lat == 0) return;
  const GUPoint p = reference_->AirportPosition(airport);
  mod_.Maps().CenterOnPosition(p.Long, p.Lat);
}

void FlightFilters::RefreshMaps() {
  // 6
  if (!ShowAirlineFlights() && !ShowGeneralAviationFlights()) {
    if (warning_) warning_(kBothClassesWarning);
    ShowAllFlightClasses();
  }
  Recompile();
  // 7
  if (mod_.Maps().AnyMapWindowOpen()) mod_.Maps().RefreshActiveFlightSymbols();
}

void FlightFilters::FleetWatchToggled() {
  const bool on = panel_.CheckBox9()->isChecked();
  // Turning Fleet Watch on or off empties both boxes, and while it is on they are disabled, so
  // only the list selects flights.
  panel_.ComboBox10()->setEnabled(!on);
  panel_.ComboBox11()->setEnabled(!on);
  panel_.ComboBox10()->setEditText(QString());
  panel_.ComboBox11()->setEditText(QString());
  Toolbutton48Click();
}

void FlightFilters::ShowAll() {
  panel_.ComboBox10()->setEditText(QString());
  panel_.ComboBox11()->setEditText(QString());
  // If the box was ticked, unticking it emits toggled, whose handler applies once before the call
  // below applies again.
  panel_.CheckBox9()->setChecked(false);
  Toolbutton48Click();
}

void FlightFilters::ResetFilters() {
  panel_.ComboBox10()->setEditText(QString());
  panel_.ComboBox11()->setEditText(QString());
  // The same form call as ApplyToMap, here with no aircraft text; unlike that path, no grid reload
  // or map refresh follows.
  adva_.SetFilters(true, true, QString(), false, false, false);
  Recompile();
}

// Pattern entries match against the flights in the store at this moment.
void FlightFilters::CompileFleetWatch() { skyloom::CompileFleetWatch(mod_.FleetEntries, mod_.Store, ids_); }

void FlightFilters::ShowFleetSetup() {
  fleetForm_.SetMemoLines(mod_.FleetEntries);
  fleetForm_.show();
  fleetForm_.raise();
}

void FlightFilters::FleetSetupOk() {
  // 1, 2
  mod_.FleetEntries = NormalizeFleetEntries(fleetForm_.MemoLines());
  fleetForm_.SetMemoLines(mod_.FleetEntries);
  // 3: a failed write keeps the entries for this run and says so
  if (!WriteFleetFile(fleetFile_, mod_.FleetEntries)) {
    const std::string message = "Fleet Watch list could not be saved to " + fleetFile_;
    Log(message);
    mod_.Status().ShowStatus(StatusType::Error, message, StatusKind::Plain);
  }
  // 4
  CompileFleetWatch();
  // 5
  panel_.CheckBox9()->setChecked(true);
  // 6
  if (fleetForm_.isVisible()) panel_.InspectorBar1()->setCurrentIndex(0);
  // 7
  Toolbutton48Click();
  // 8
  fleetForm_.hide();
}

bool FlightFilters::CanAddToFleetWatch(const std::string& flightId) {
  // An empty identifier or "BLOCKED" is never added.
  return !flightId.empty() && flightId != "BLOCKED";
}

void FlightFilters::AddToFleetWatch(int record) {
  const FlightStore& store = mod_.Store;
  if (record < 0 || record >= store.Count()) return;
  const std::string id = store.FlightId(record);
  if (!CanAddToFleetWatch(id)) return;
  // Appended even if the user declines, so the editor shows it next time; duplicates and the saved
  // file wait for the next OK.
  mod_.FleetEntries.push_back(id);
  if (!question_ || !question_("Do you want to activate Fleet Watch filter?")) return;
  // Showing the editor loads the memo with the new entry, and FleetSetupOk then normalises, saves,
  // compiles, applies and hides it as a user's OK would.
  ShowFleetSetup();
  FleetSetupOk();
  panel_.InspectorBar1()->setCurrentIndex(0);
}

void FlightFilters::ApplyToMap(const QString& airline, const QString& aircraft, const QString& airport) {
  // 1-3
  adva_.SetFilters(true, true, aircraft, !aircraft.trimmed().isEmpty(), false, false);
  panel_.ComboBox10()->setEditText(airline);
  // The boxes take the texts as given; Toolbutton48Click then normalises them.
  panel_.ComboBox11()->setEditText(airport);
  // 4
  Toolbutton48Click();
}

}  // namespace skyloom
