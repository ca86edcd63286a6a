// skyloom-tool mapwin layers --home DIR [--map FILE]
//     the layers of a new 800x600 map window just after creation, or after opening FILE in it
// skyloom-tool mapwin view --home DIR --map FILE --size WxH --ops 'OP;OP;...'
//     a map window opened from FILE, then the view commands one by one, with the view after each:
//     zoomin, zoomout, back, forward, min, fit, pan:DX,DY (a drag), center:X,Y (Center Here after a right
//     click there), projection:spherical|cartesian|mercator, rotate:N (auto-rotate ticks)
// Rows are tab-separated with a header row.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapView.h"
#include "platform/Text.h"

namespace skyloom::tool {
namespace {

// Options parsed from the command line; sized records that --size was given, because View insists
// on it while Layers keeps the default 800x600.
struct MapwinOptions {
  std::string home, map, ops;
  int width = 800, height = 600;
  bool sized = false;
};

// Parsing starts after the subcommand word at index 0; the result is an error text, or empty on
// success.
std::string Parse(const Args& args, MapwinOptions& o) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Every option takes a value, so a trailing option is rejected before its name is checked: a
    // lone "--foo" reports "--foo needs a value", not an unknown option.
    if (i + 1 >= args.size()) return a + " needs a value";
    const std::string& v = args[++i];
    if (a == "--home") o.home = v;
    else if (a == "--map") o.map = v;
    else if (a == "--ops") o.ops = v;
    else if (a == "--size") {
      // "1024x768" splits at the first 'x' into 1024 and 768; text without an 'x' such as "800"
      // fails, as does either side outside 1..16384.
      const auto x = v.find('x');
      const auto w = x == std::string::npos ? std::nullopt : ParseInteger(v.substr(0, x));
      const auto h = x == std::string::npos ? std::nullopt : ParseInteger(v.substr(x + 1));
      if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return "--size needs WxH";
      o.width = static_cast<int>(*w);
      o.height = static_cast<int>(*h);
      o.sized = true;
    } else {
      return "unknown option '" + a + "'";
    }
  }
  if (o.home.empty()) return "--home DIR is needed";
  // The trailing slash lets file names be appended directly, so "data" becomes "data/".
  if (!o.home.empty() && o.home.back() != '/') o.home += '/';
  return {};
}

// The map window without its widget: a sized off-screen globe, the shared state as after start-up.
struct Window {
  // view gets references to globe and shared, which are declared before it and so are already
  // constructed; reordering the members would break this.
  explicit Window(const MapwinOptions& o) : view(globe, o.home, shared) {
    globe.SetClientSize(o.width, o.height);
    // Recording is on as after start-up; the history, position, back and forward columns of View
    // report this history.
    shared.historyRecording = true;
    view.CreateLayers();
  }
  TDuded3 globe;
  MapViewShared shared;
  MapView view;
};

// Opens the map file as opening a map window does; an error text or empty.
std::string OpenMap(Window& w, const std::string& map) {
  // The error_code overload does not throw, so a failing check counts as a missing file.
  std::error_code ec;
  if (!std::filesystem::exists(map, ec)) return "File " + map + " does not exist.";
  std::string bytes;
  if (std::string error = ReadArgFile(map, bytes, "map file"); !error.empty()) return error;
  const MapSetupResult r = w.view.Open(map);
  // A stopped line only warns on stderr and still returns empty, so Layers and View carry on with
  // the map; any other failed result is an error.
  if (r.status == MapSetupResult::Status::BadLine)
    std::fprintf(stderr, "skyloom-tool: %s: applying stopped at line %d\n", map.c_str(), r.line);
  else if (!r.ok()) return "cannot apply " + map;
  return {};
}

// Prints one row for each index below MAP_LAYER_COUNT, with the file name from LayerFileBaseName
// for that index.
int Layers(const MapwinOptions& o) {
  Window w(o);
  if (!o.map.empty())
    if (const std::string error = OpenMap(w, o.map); !error.empty()) return Fail(error);
  std::printf("index\tname\tfile\tvisible\tobjects\tpresenters\n");
  for (int i = 0; i < MAP_LAYER_COUNT; ++i) {
    const TGlobeLayer& l = *w.globe.GetLayer(i);
    std::printf("%d\t%s\t%s\t%d\t%d\t%d\n", i, l.Name().c_str(), LayerFileBaseName(i).c_str(), l.Visible() ? 1 : 0,
                l.ObjectCount(), l.PresenterCount());
  }
  return 0;
}

void ViewRow(Window& w, const std::string& op) {
  TGlobePoint c;
  // The center is the lon/lat under the client midpoint; integer division maps an 801x600 window
  // to pixel (400,300).
  w.globe.ScreenToLL(w.globe.ClientWidth() / 2, w.globe.ClientHeight() / 2, c);
  const ViewHistory& h = w.view.History();
  std::printf("%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", op.c_str(), w.globe.Altitude(), h.Count(), h.Position(),
              w.view.CanZoomBack() ? 1 : 0, w.view.CanZoomForward() ? 1 : 0, c.Long, c.Lat);
}

// Parses "10, -5" as 10 and -5, trimming both parts; a and b are written only when both values
// parse and lie in -100000..100000.
bool TwoInts(const std::string& text, int& a, int& b) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) return false;
  const auto x = ParseInteger(Trim(text.substr(0, comma)));
  const auto y = ParseInteger(Trim(text.substr(comma + 1)));
  if (!x || !y || *x < -100000 || *x > 100000 || *y < -100000 || *y > 100000) return false;
  a = static_cast<int>(*x);
  b = static_cast<int>(*y);
  return true;
}

// Runs one op; an error text or empty.
std::string RunOp(Window& w, const std::string& op) {
  MapView& v = w.view;
  TDuded3& g = w.globe;
  // name is the text before the first colon and arg the rest; without a colon, name is the whole
  // op and arg is empty.
  const auto colon = op.find(':');
  const std::string name = op.substr(0, colon);
  const std::string arg = colon == std::string::npos ? std::string() : op.substr(colon + 1);
  static const std::map<std::string, TGlobeProjection> projections = {
      {"spherical", TGlobeProjection::gpSpherical},
      {"cartesian", TGlobeProjection::gpCartesian},
      {"mercator", TGlobeProjection::gpMercator}};
  int x = 0, y = 0;
  // Plain ops compare the whole op, so "zoomin:1" falls through to unknown.
  if (op == "zoomin") v.ZoomIn();
  else if (op == "zoomout") v.ZoomOut();
  else if (op == "back") v.ZoomBack();
  else if (op == "forward") v.ZoomForward();
  else if (op == "min") v.ZoomMin();
  else if (op == "fit") v.FitToWindow();
  else if (name == "pan" && TwoInts(arg, x, y)) {
    // A drag from the client center to center plus (DX,DY): "pan:10,0" on 800x600 drags from
    // (400,300) to (410,300).
    const int cx = g.ClientWidth() / 2, cy = g.ClientHeight() / 2;
    g.MouseDown(TGlobeMouseButton::mzbLeft, 0, cx, cy);
    g.MouseMove(0, cx + x, cy + y);
    g.MouseUp(TGlobeMouseButton::mzbLeft, 0, cx + x, cy + y);
  } else if (name == "center" && TwoInts(arg, x, y)) {
    // A right press and release at X,Y comes before CenterHere, as the right click does in the
    // window.
    g.MouseDown(TGlobeMouseButton::mzbRight, 0, x, y);
    g.MouseUp(TGlobeMouseButton::mzbRight, 0, x, y);
    v.CenterHere();
  } else if (name == "projection" && projections.count(arg)) {
    v.SetProjection(projections.at(arg));
  } else if (name == "rotate" && ParseInteger(arg) && *ParseInteger(arg) >= 0 && *ParseInteger(arg) <= 100000) {
    // Auto-rotate is forced on only for the ticks and then restored, so the flag is unchanged
    // afterwards; "rotate:0" runs no ticks.
    const bool was = v.autoRotate;
    v.autoRotate = true;
    for (long long i = *ParseInteger(arg); i > 0; --i) v.AutoRotateTick();
    v.autoRotate = was;
  } else {
    return "unknown op '" + op + "'";
  }
  return {};
}

int View(const MapwinOptions& o) {
  if (o.map.empty()) return Fail("--map FILE is needed");
  if (!o.sized) return Fail("--size WxH is needed");
  std::vector<std::string> ops;
  // Ops are trimmed and empty ones dropped, so "zoomin;;fit;" gives two ops.
  for (const std::string& op : Split(o.ops, ';'))
    if (!Trim(op).empty()) ops.push_back(Trim(op));
  Window w(o);
  if (const std::string error = OpenMap(w, o.map); !error.empty()) return Fail(error);
  std::printf("op\taltitude\thistory\tposition\tback\tforward\tcenter_lon\tcenter_lat\n");
  ViewRow(w, "open");
  // The first bad op fails after the rows already printed for the open and earlier ops.
  for (const std::string& op : ops) {
    if (const std::string error = RunOp(w, op); !error.empty()) return Fail(error);
    ViewRow(w, op);
  }
  return 0;
}

int RunMapwin(const Args& args) {
  MapwinOptions o;
  if (args.empty()) return Fail("mapwin layers|view ...");
  // Options are parsed before dispatch, so an option error is reported even for an unknown
  // subcommand.
  if (const std::string error = Parse(args, o); !error.empty()) return Fail(error);
  if (args[0] == "layers") return Layers(o);
  if (args[0] == "view") return View(o);
  return Fail("unknown mapwin command '" + args[0] + "'");
}

Registrar reg({"mapwin",
               "mapwin layers --home DIR [--map FILE] | view --home DIR --map FILE --size WxH "
               "--ops 'zoomin;zoomout;back;forward;min;fit;pan:DX,DY;center:X,Y;projection:P;rotate:N'",
               RunMapwin});

}  // namespace
}  // namespace skyloom::tool
