// skyloom-tool pointer --home DIR [--flights FILE] --map FILE --size WxH X Y
//     a map window of that size opened from FILE (with the flights of FILE when given), painted once with its
//     labels, then the pointer moved to pixel (X, Y): the status line, what is hovered and the rows of the
//     information panel shown.
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/FlightDrawHost.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/LabelPasses.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapPointer.h"
#include "mapwin/MapView.h"
#include "mapwin/PointerTexts.h"
#include "mapwin/ReferenceGlobeLookup.h"
#include "platform/Text.h"
#include "refdata/ReferenceData.h"

namespace skyloom::tool {
namespace {

// Options read by Parse. After a successful Parse, home ends in '/', width and height lie in 1 ...
// 16384, and x and y hold the pointer pixel.
struct PointerOptions {
  std::string home, flights, map;
  int width = 0, height = 0;
  int x = 0, y = 0;
};

// Returns an error text, or empty on success. Every "--" option takes the next argument as its
// value, and the value of a repeated option is the last one given. All other arguments are
// collected and must end up as exactly the two coordinates X and Y.
std::string Parse(const Args& args, PointerOptions& o) {
  std::vector<std::string> positional;
  bool sized = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An argument is kept as a coordinate when it does not start with "--", or when a digit
    // follows the "--" directly. So "-5" and "--5" are never read as option names.
    if (a.rfind("--", 0) != 0 || (a.size() > 2 && std::isdigit(static_cast<unsigned char>(a[2])))) {
      positional.push_back(a);
      continue;
    }
    // A value-taking option as the last argument fails here rather than reading past the end.
    if (i + 1 >= args.size()) return a + " needs a value";
    const std::string& v = args[++i];
    if (a == "--home") o.home = v;
    else if (a == "--flights") o.flights = v;
    else if (a == "--map") o.map = v;
    else if (a == "--size") {
      // Splits at the first 'x', so "800x600" gives w = 800 and h = 600. Without an 'x', both
      // parts stay empty and the check below rejects the value.
      const auto cut = v.find('x');
      const auto w = cut == std::string::npos ? std::nullopt : ParseInteger(v.substr(0, cut));
      const auto h = cut == std::string::npos ? std::nullopt : ParseInteger(v.substr(cut + 1));
      if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return "--size needs WxH";
      o.width = static_cast<int>(*w);
      o.height = static_cast<int>(*h);
      sized = true;
    } else {
      return "unknown option '" + a + "'";
    }
  }
  // The required options are checked after the loop, so they may appear in any order.
  if (o.home.empty()) return "--home DIR is needed";
  if (o.map.empty()) return "--map FILE is needed";
  if (!sized) return "--size WxH is needed";
  if (positional.size() != 2) return "X Y are needed";
  const auto x = ParseInteger(positional[0]);
  const auto y = ParseInteger(positional[1]);
  if (!x || !y) return "X Y must be whole numbers";
  o.x = static_cast<int>(*x);
  o.y = static_cast<int>(*y);
  // Later code appends file names straight to home (home + "data"), so it must end in a slash. The
  // check above guarantees home is not empty, so back() is valid.
  if (o.home.back() != '/') o.home += '/';
  return {};
}

// One window alone: always active, panels kept as values, menus not opened.
class ToolPointerHost : public PointerHost, public MapViewHost {
 public:
  // Keeps references only, so the store and the symbol layer must outlive the host.
  ToolPointerHost(FlightStore& store, TGlobeLayer& symbols) : store_(store), symbols_(symbols) {}

  bool IsActiveView(const MapView&) const override { return true; }
  // Hiding a panel resets it to a default InfoPanel, whose rows are the ones printed at the end.
  void HideInfoPanels() override { panel = InfoPanel{}; }
  void ApplyInfoPanel(MapView&, const InfoPanel& p) override { panel = p; }
  InfoPanelKind ShownPanel(const MapView&) const override { return panel.kind; }
  int SelectedFlight() const override { return selected; }
  void SelectFlight(int line) override { selected = line; }
  // Maps a symbol's index in the flight symbol layer to the line of its flight, through the shared
  // helper.
  int LineIndexOfSymbol(MapView&, int symbolIndex) const override {
    return skyloom::LineIndexOfSymbol(symbols_, symbolIndex);
  }
  // Only the status text is kept; the rest of the PointerStatus is dropped.
  void ShowStatus(MapView&, const PointerStatus& s) override { status = s.text; }
  // Menus are never opened, so clicks that would open one do nothing.
  void OpenFlightMenu(MapView&, int, int, int) override {}
  void OpenMapMenu(MapView&, int, int) override {}

  // MapViewHost: the label passes of the window.
  void RunLabelPasses(MapView& view, int itemPassRuns) override {
    // Only the visible layers among fixes, VORs, NDBs and airports, in that order, take part as
    // items in the label passes.
    TDuded3& globe = view.Globe();
    std::vector<TGlobeLayer*> items;
    for (int i : {LAYER_FIXES, LAYER_VORS, LAYER_NDBS, LAYER_AIRPORTS})
      if (globe.GetLayer(i)->Visible()) items.push_back(globe.GetLayer(i));
    skyloom::RunLabelPasses(globe, symbols_, items, itemPassRuns);
  }

  // Public results read by RunPointer after the move. selected stays -1 until SelectFlight is
  // called.
  InfoPanel panel;
  std::string status;
  int selected = -1;

 private:
  FlightStore& store_;
  TGlobeLayer& symbols_;
};

// Gives "none" when nothing is hovered. A hovered flight is reported by the host's selected line,
// not by the object. Any other object is reported by its title up to the first CR or LF, trimmed:
// a title "AB \r\nxyz" gives "navaid AB" unless the layer is airports.
std::string HoverText(const MapView& view, int selected) {
  if (!view.hoveredObject) return "none";
  if (view.hoveredLayer == LAYER_FLIGHTS) return "flight " + std::to_string(selected);
  std::string ident = view.hoveredObject->Title();
  ident = Trim(ident.substr(0, ident.find_first_of("\r\n")));
  return (view.hoveredLayer == LAYER_AIRPORTS ? "airport " : "navaid ") + ident;
}

int RunPointer(const Args& args) {
  PointerOptions o;
  if (const std::string error = Parse(args, o); !error.empty()) return Fail(error);
  std::error_code ec;
  // Passing an error_code makes a filesystem error count as a missing file instead of throwing.
  if (!std::filesystem::exists(o.map, ec)) return Fail("File " + o.map + " does not exist.");

  Tfligmodu flightData;
  // Without --flights, flightData stays empty and the flight symbol layer is built from an empty
  // store.
  if (!o.flights.empty()) {
    std::unique_ptr<Stream> stream;
    if (std::string error = OpenFlightDataArg(o.flights, stream); !error.empty()) return Fail(error);
    LoadHost loadHost;
    Loadfromfile(flightData, loadHost, stream.get());
  }
  // Reference data is read from the "data" folder under home. A load failure is only reported, and
  // the run goes on with whatever was loaded.
  ReferenceData ref(o.home + "data");
  try {
    ref.DataModuleCreate();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skyloom-tool: reference data: %s\n", e.what());
  }

  TDuded3 globe;
  AviationPainter(globe);
  globe.SetClientSize(o.width, o.height);
  // A second, small globe serves place look-ups for the pointer texts and is never painted here.
  TDuded3 referenceGlobe;
  referenceGlobe.SetClientSize(25, 27);
  CreateReferenceGlobe(referenceGlobe, o.home);
  ReferenceGlobeLookup lookup(referenceGlobe, o.home);
  MapViewShared shared;
  shared.historyRecording = true;
  MapView view(globe, o.home, shared);
  view.CreateLayers();
  // A map that stops at a bad line is reported and still used. Other statuses are not checked
  // here.
  const MapSetupResult opened = view.Open(o.map);
  if (opened.status == MapSetupResult::Status::BadLine)
    std::fprintf(stderr, "skyloom-tool: %s: applying stopped at line %d\n", o.map.c_str(), opened.line);

  // The flight layer exists because CreateLayers ran before Open.
  TGlobeLayer& symbols = *globe.GetLayer(LAYER_FLIGHTS);
  flightData.Store.SetMapWindowOpen(true);
  LabelCodeSource codes;
  BuildFlightSymbolLayer(globe, symbols, flightData.Store, codes);
  StoreDrawHost drawHost(flightData.Store);
  SetFlightDrawHost(globe, &drawHost);
  // Declared after drawHost, so it is destroyed first and clears the globe's pointer before
  // drawHost goes away on every return path.
  struct HostReset {
    TDuded3& globe;
    ~HostReset() { SetFlightDrawHost(globe, nullptr); }
  } hostReset{globe};

  ToolPointerHost host(flightData.Store, symbols);
  view.SetHost(&host);
  MapPointer pointer(host, &lookup);
  pointer.store = &flightData.Store;
  // Connects the pointer's texts to the reference data and to the local time of the look-up globe.
  WirePointerTexts(pointer, ref, lookup.LocalTime());
  // A window's first paint arranges the labels; the picture drawn with them records what is where.
  QImage image(o.width, o.height, QImage::Format_RGB32);
  // Each pass has its own painter, which is destroyed at the end of the iteration, so the first
  // paint is finished before the second starts.
  for (int pass = 0; pass < 2; ++pass) {
    QPainter painter(&image);
    globe.Paint(painter);
  }
  // The view handles the move before the pointer does, and HoverText later reads the hovered
  // object from the view.
  view.GlobeMouseMove(0, o.x, o.y);
  pointer.GlobeMouseMove(view, 0, o.x, o.y);

  // The output is tab separated: one status line, one hover line, then one line per row of rows
  // followed by rows2.
  std::printf("status\t\"%s\"\n", host.status.c_str());
  std::printf("hover\t%s\n", HoverText(view, host.selected).c_str());
  for (const auto* rows : {&host.panel.rows, &host.panel.rows2})
    for (const PanelRow& row : *rows) std::printf("panel\t%s\t%s\n", row.caption.c_str(), row.value.c_str());
  // host is declared after view and so is destroyed first; detaching it here keeps the view from
  // holding a dangling host.
  view.SetHost(nullptr);
  return 0;
}

// Registers the command under the name "pointer" with its usage text.
const Registrar reg({"pointer", "pointer --home DIR [--flights FILE] --map FILE --size WxH X Y", RunPointer});

}  // namespace
}  // namespace skyloom::tool
