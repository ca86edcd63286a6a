// skyloom-tool lists [--data DIR] [--airline A] [--airport P] [--fleet ID,ID...] [--search-airline A]
//                    [--search-aircraft T] [--search-airport P] [--page N] [--size WxH] --png OUT FILE
// Loads a flight data file, fills the flight lists side panel as the client does after a load, and saves a
// picture of the panel. With --data the logos and silhouettes come from that data folder. The --search-...
// options are typed into the search page's boxes and the search is run.
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QImage>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>
#include <set>

#include "ToolCommand.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"
#include "lists/ReferenceImageSource.h"
#include "lists/FlightListsPanel.h"
#include "lists/ListsHost.h"
#include "lists/SearchPage.h"
#include "platform/AppPaths.h"
#include "platform/Text.h"
#include "refdata/Matchers.h"
#include "refdata/RefDataError.h"
#include "refdata/ReferenceData.h"

namespace skyloom::tool {
namespace {

// Answers the panel's fleet membership question from the IDs given with --fleet. Both the stored
// IDs and the asked ID are upper-cased, so "abc123" matches a stored "ABC123".
class FleetHost : public ListsHost {
 public:
  bool InFleetIds(const std::string& id) override { return fleet.count(ToUpper(id)) > 0; }
  std::set<std::string> fleet;
};

// Reads the options in one pass. For repeated options the last one wins, except --fleet, whose IDs
// are added to the set each time. The defaults are page 0 and a 1000 by 700 panel.
int RunLists(const Args& args) {
  std::string airline, airport, png, file, dataDir;
  std::string searchAirline, searchAircraft, searchAirport;
  int page = 0, width = 1000, height = 700;
  FleetHost host;
  bool fleetWatch = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--data" && hasValue) {
      dataDir = args[++i];
    } else if (a == "--airline" && hasValue) {
      airline = args[++i];
    } else if (a == "--airport" && hasValue) {
      airport = args[++i];
    } else if (a == "--fleet" && hasValue) {
      // Any --fleet option ticks the fleet watch box, even when the list yields no usable ID.
      fleetWatch = true;
      for (const auto& id : Split(args[++i], ',')) host.fleet.insert(ToUpper(Trim(id)));
    } else if (a == "--search-airline" && hasValue) {
      searchAirline = args[++i];
    } else if (a == "--search-aircraft" && hasValue) {
      searchAircraft = args[++i];
    } else if (a == "--search-airport" && hasValue) {
      searchAirport = args[++i];
    } else if (a == "--page" && hasValue) {
      const auto n = ParseInteger(args[++i]);
      // The panel's pages are numbered 0 to 3. The value goes to the inspector bar's
      // setCurrentIndex after the grid is loaded.
      if (!n || *n < 0 || *n > 3) return Fail("lists: --page takes 0 to 3");
      page = static_cast<int>(*n);
    } else if (a == "--size" && hasValue) {
      // sscanf must fill both numbers: "800x" fills only one and fails, and "50x600" passes the
      // parse but fails the range check.
      if (std::sscanf(args[++i].c_str(), "%dx%d", &width, &height) != 2 || width < 100 || height < 100 ||
          width > 8000 || height > 8000)
        return Fail("lists: --size takes WxH between 100 and 8000");
    } else if (a == "--png" && hasValue) {
      png = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Fail("lists: unknown option '" + a + "'");
    } else if (file.empty()) {
      file = a;
    } else {
      return Fail("lists: more than one file given");
    }
  }
  if (file.empty() || png.empty())
    return Fail("usage: lists [--data DIR] [--airline A] [--airport P] [--fleet IDS] [--search-airline A] "
                "[--search-aircraft T] [--search-airport P] [--page N] [--size WxH] --png OUT FILE");

  std::unique_ptr<Stream> stream;
  if (std::string error = OpenFlightDataArg(file, stream); !error.empty()) return Fail(error);
  Tfligmodu mod;
  LoadHost loadHost;
  // The flight data is loaded before the reference data, which only the image source built below
  // uses.
  Loadfromfile(mod, loadHost, stream.get());

  // The reference object is built even without --data, but its tables are read only when a folder
  // is given, so the image source always has an object to refer to.
  ReferenceData ref(dataDir);
  if (!dataDir.empty()) {
    try {
      ref.DataModuleCreate();
    } catch (const std::exception& e) {
      return Fail(std::string("lists: ") + e.what());
    }
  }
  ReferenceImageSource icons(mod.Store, ref);
  FlightListsPanel panel(mod, &icons, &host);
  panel.resize(width, height);
  // Airline, airport and fleet watch are set before show and Loadgrid, so the first grid fill
  // already uses them.
  panel.ComboBox10()->setEditText(QString::fromStdString(airline));
  panel.ComboBox11()->setEditText(QString::fromStdString(airport));
  panel.CheckBox9()->setChecked(fleetWatch);
  panel.show();
  // The row count is set to one more than the record count before Loadgrid fills the grid.
  panel.SetAllFlightsRowCount(mod.Store.Count() + 1);
  panel.Loadgrid();
  panel.InspectorBar1()->setCurrentIndex(page);
  if (!searchAirline.empty() || !searchAircraft.empty() || !searchAirport.empty()) {
    SearchPage* search = panel.Search();
    // The search text is upper-cased before it is typed into the three boxes. Button18Click then
    // runs the search as the button would.
    search->ComboBox40()->setEditText(QString::fromStdString(AsciiUpper(searchAirline)));
    search->ComboBox43()->setEditText(QString::fromStdString(AsciiUpper(searchAircraft)));
    search->ComboBox44()->setEditText(QString::fromStdString(AsciiUpper(searchAirport)));
    search->Button18Click();
  }
  // Lets pending layout and paint events run, so grab() captures the filled panel rather than its
  // first empty layout.
  QApplication::processEvents();
  if (!panel.grab().save(QString::fromStdString(png), "PNG")) return Fail("cannot write '" + png + "'");
  // MonitorMode is read after all the controls were set, so it reflects the airline, airport and
  // fleet options given.
  std::printf("%d records, monitor mode %d, page %d -> %s\n", mod.Store.Count(), panel.MonitorMode(), page,
              png.c_str());
  return 0;
}

Registrar reg({"lists", "lists [--data DIR] [--airline A] [--airport P] [--fleet IDS] [--search-airline A] [--search-aircraft T] "
               "[--search-airport P] [--page N] [--size WxH] --png OUT FILE",
               RunLists});

}  // namespace
}  // namespace skyloom::tool
