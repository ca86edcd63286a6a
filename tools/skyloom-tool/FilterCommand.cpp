// skyloom-tool filter [--airline A] [--airport P] [--fleet D006 --fleetwatch] [--aircraft LIST]
//                     [--altitude BASE:TOP] [--range LAT,LON,NM] [--hide-airline] [--hide-ga] [--followed LINE]
//                     [--data DIR] FILE
// Loads a flight data file as with a map window open, puts the options into the filter controls, runs the
// filter Update as its button does and prints the in-flight records the flight layer would draw:
// LINE<TAB>MAPINDEX<TAB>FlightId, then "<n> drawn".
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <cstdio>
#include <iostream>
#include <memory>

#include "ToolCommand.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FilterComboBox.h"
#include "lists/FlightFilter.h"
#include "lists/FlightFilters.h"
#include "lists/FlightListsPanel.h"
#include "lists/TAdvaForm.h"
#include "lists/Tfleeform.h"
#include "platform/AppPaths.h"
#include "platform/Text.h"
#include "refdata/ReferenceData.h"

namespace skyloom::tool {
namespace {

const char* const kUsage =
    "filter [--airline A] [--airport P] [--fleet D006 --fleetwatch] [--aircraft LIST] [--altitude BASE:TOP] "
    "[--range LAT,LON,NM] [--hide-airline] [--hide-ga] [--followed LINE] [--data DIR] FILE";

// One map window that shows nothing: the records carry their map indexes as with a window open.
class OneMapWindow : public MapLink {
 public:
  int MapWindowCount() const override { return 1; }
};

struct Options {
  std::string airline, airport, fleetFile, aircraft, dataDir, file;
  bool fleetWatch = false, aircraftSet = false, hideAirline = false, hideGa = false;
  bool altitudeSet = false, rangeSet = false;
  int base = 0, top = 0, radius = 0;
  std::string lat, lon;
  long long followed = -1;
};

std::optional<int> IntIn(const std::string& text, int low, int high) {
  const auto v = ParseInteger(Trim(text));
  if (!v || *v < low || *v > high) return std::nullopt;
  return static_cast<int>(*v);
}

// Returns an error message, empty when the options are fine.
std::string Parse(const Args& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--airline" && hasValue) {
      o.airline = args[++i];
    } else if (a == "--airport" && hasValue) {
      o.airport = args[++i];
    } else if (a == "--fleet" && hasValue) {
      o.fleetFile = args[++i];
    } else if (a == "--fleetwatch") {
      o.fleetWatch = true;
    } else if (a == "--aircraft" && hasValue) {
      o.aircraft = args[++i];
      o.aircraftSet = true;
    } else if (a == "--altitude" && hasValue) {
      const std::vector<std::string> p = Split(args[++i], ':');
      const auto base = p.size() == 2 ? IntIn(p[0], 0, 70000) : std::nullopt;
      const auto top = p.size() == 2 ? IntIn(p[1], 0, 70000) : std::nullopt;
      if (!base || !top) return "--altitude takes BASE:TOP, feet from 0 to 70000";
      o.base = *base;
      o.top = *top;
      o.altitudeSet = true;
    } else if (a == "--range" && hasValue) {
      const std::vector<std::string> p = Split(args[++i], ',');
      const auto radius = p.size() == 3 ? IntIn(p[2], 1, 15000) : std::nullopt;
      if (!radius || !CentreCoordinate(p[0], 90) || !CentreCoordinate(p[1], 180))
        return "--range takes LAT,LON,NM (|LAT| <= 90, |LON| <= 180, NM from 1 to 15000)";
      o.lat = Trim(p[0]);
      o.lon = Trim(p[1]);
      o.radius = *radius;
      o.rangeSet = true;
    } else if (a == "--hide-airline") {
      o.hideAirline = true;
    } else if (a == "--hide-ga") {
      o.hideGa = true;
    } else if (a == "--followed" && hasValue) {
      const auto v = ParseInteger(args[++i]);
      if (!v || *v < 0) return "--followed takes a record index";
      o.followed = *v;
    } else if (a == "--data" && hasValue) {
      o.dataDir = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option '" + a + "'";
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      return "more than one file given";
    }
  }
  if (o.file.empty()) return std::string("usage: ") + kUsage;
  if (o.fleetWatch && o.fleetFile.empty()) return "--fleetwatch needs --fleet D006";
  return {};
}

int RunFilter(const Args& args) {
  Options o;
  if (const std::string error = Parse(args, o); !error.empty()) return Fail("filter: " + error);

  std::unique_ptr<Stream> stream;
  if (std::string error = OpenFlightDataArg(o.file, stream); !error.empty()) return Fail(error);
  if (std::string fleet; !o.fleetFile.empty())
    if (std::string error = ReadArgFile(o.fleetFile, fleet, "fleet file"); !error.empty()) return Fail(error);
  std::unique_ptr<ReferenceData> reference;
  if (!o.dataDir.empty()) {
    reference = std::make_unique<ReferenceData>(o.dataDir);
    try {
      reference->DataModuleCreate();
    } catch (const std::exception& e) {
      return Fail(std::string("filter: ") + e.what());
    }
  }

  Tfligmodu mod;
  OneMapWindow map;
  mod.SetMapLink(&map);
  mod.Store.SetMapWindowOpen(true);
  LoadHost loadHost;
  Loadfromfile(mod, loadHost, stream.get());
  const FlightStore& store = mod.Store;
  if (o.followed >= store.Count()) return Fail("filter: --followed: no record " + std::to_string(o.followed));

  // The controls as the user would leave them, then Update from its button.
  FlightListsPanel panel(mod, nullptr, nullptr);
  TAdvaForm adva;
  Tfleeform fleetForm;
  FlightFilters filters(mod, panel, adva, fleetForm, reference.get(), nullptr, o.fleetFile);
  filters.SetWarningDialog([](const QString& text) { std::cerr << text.toLatin1().toStdString() << "\n"; });
  filters.CompileFleetWatch();
  // The panel starts with no flight followed.
  mod.Selection.Follow(static_cast<int>(o.followed));
  panel.ComboBox10()->setEditText(QString::fromLatin1(o.airline.c_str()));
  panel.ComboBox11()->setEditText(QString::fromLatin1(o.airport.c_str()));
  {
    // Ticking the box by hand would empty the two boxes; the options give both.
    const QSignalBlocker block(panel.CheckBox9());
    panel.CheckBox9()->setChecked(o.fleetWatch);
  }
  if (o.altitudeSet) {
    adva.SpinEdit4()->setValue(o.base);
    adva.SpinEdit5()->setValue(o.top);
  }
  if (o.rangeSet) {
    adva.SpinEdit6()->setValue(o.radius);
    adva.Edit5()->setText(QString::fromLatin1(o.lat.c_str()));
    adva.Edit4()->setText(QString::fromLatin1(o.lon.c_str()));
  }
  adva.SetFilters(!o.hideAirline, !o.hideGa, QString::fromLatin1(o.aircraft.c_str()), o.aircraftSet,
                  o.altitudeSet, o.rangeSet);
  filters.Toolbutton48Click();

  int drawn = 0;
  for (int i = 0; i < store.Count(); ++i) {
    if (store.State(i) != "A" || !filters.FlightDrawn(i)) continue;
    std::printf("%d\t%d\t%s\n", i, store.MapIndex(i), store.FlightId(i).c_str());
    ++drawn;
  }
  std::printf("%d drawn\n", drawn);
  return 0;
}

Registrar reg({"filter", kUsage, RunFilter});

}  // namespace
}  // namespace skyloom::tool
