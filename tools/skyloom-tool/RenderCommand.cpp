// skyloom-tool render LAYERFILE... --projection spherical|cartesian|mercator --center LON,LAT --altitude GU
//                    --size WxH -o OUT.png [--texture BMP] [--night YYYY-MM-DDTHH:MM] [--grid off]
//                    [--navaids LAYERFILE...] [--flights FILE] [--select LINE] [--print OUT.pdf]
//                    [--arrange] [--label-seed N] [--labels-tsv OUT.tsv]
// Draws the layers off-screen over background, surface and graticule, as a map window paints them. Navaid
// layers take the map window's places from the airports layer (index 22) on; the flights of a flight data file
// become the aircraft symbol layer (index 25 or the next free one) with their labels. --print also prints the
// same view to a PDF file as the globe's Print does. --arrange runs the label passes a map window runs after a
// zoom before drawing; the initial label codes come from --label-seed (1 by default); --labels-tsv lists every
// aircraft symbol drawn with its label code and rectangles.
#include <QDateTime>
#include <QImage>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/LabelPasses.h"
#include "mapwin/MapLayers.h"
#include "platform/AppPaths.h"
#include "platform/Stream.h"

namespace skyloom::tool {
namespace {

// Defaults: 800x600 spherical view with the grid on, no selected flight (-1) and label seed 1.
// altitude 0 keeps the globe's own altitude.
struct RenderOptions {
  std::vector<std::string> layers;
  TGlobeProjection projection = TGlobeProjection::gpSpherical;
  bool hasCenter = false;
  double lon = 0, lat = 0;
  long long altitude = 0;
  int width = 800, height = 600;
  std::string output, texture, night, print;
  bool grid = true;
  std::vector<std::string> navaids;
  std::string flights;
  int select = -1;
  bool arrange = false;
  long long labelSeed = 1;
  std::string labelsTsv;
};


// Options that take one value; each handler returns an error text or empty.
using OptionHandler = std::function<std::string(RenderOptions&, const std::string&)>;

// The table is built once, on the first call, and shared by every later call.
const std::map<std::string, OptionHandler>& ValueOptions() {
  static const std::map<std::string, OptionHandler> options = {
      {"--projection",
       [](RenderOptions& o, const std::string& v) -> std::string {
         if (v == "spherical") o.projection = TGlobeProjection::gpSpherical;
         else if (v == "cartesian") o.projection = TGlobeProjection::gpCartesian;
         else if (v == "mercator") o.projection = TGlobeProjection::gpMercator;
         else return "--projection is spherical, cartesian or mercator";
         return {};
       }},
      {"--center",
       [](RenderOptions& o, const std::string& v) -> std::string {
         const auto comma = v.find(',');
         if (comma == std::string::npos) return "--center needs LON,LAT";
         // std::stod throws on text that is not a number; Parse turns that into a "bad value"
         // error. Trailing text after a number is accepted.
         o.lon = std::stod(v.substr(0, comma));
         o.lat = std::stod(v.substr(comma + 1));
         // The range check runs after assignment, so a rejected value is still stored, but Parse
         // stops with the error.
         if (o.lon < -180 || o.lon > 180 || o.lat < -90 || o.lat > 90) return "--center is out of range";
         o.hasCenter = true;
         return {};
       }},
      {"--altitude",
       [](RenderOptions& o, const std::string& v) -> std::string {
         // The upper limit is the largest 32-bit signed value, since RunRender narrows the
         // altitude to std::int32_t.
         o.altitude = std::stoll(v);
         if (o.altitude < 0 || o.altitude > 2147483647) return "--altitude is out of range";
         return {};
       }},
      {"--size",
       [](RenderOptions& o, const std::string& v) -> std::string {
         const auto x = v.find('x');
         if (x == std::string::npos) return "--size needs WxH";
         // Splits at the first 'x', so "1024x768" gives 1024 by 768.
         o.width = std::stoi(v.substr(0, x));
         o.height = std::stoi(v.substr(x + 1));
         if (o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384) return "--size is out of range";
         return {};
       }},
      {"-o", [](RenderOptions& o, const std::string& v) -> std::string { o.output = v; return {}; }},
      {"--texture", [](RenderOptions& o, const std::string& v) -> std::string { o.texture = v; return {}; }},
      {"--night", [](RenderOptions& o, const std::string& v) -> std::string { o.night = v; return {}; }},
      {"--grid", [](RenderOptions& o, const std::string& v) -> std::string { o.grid = v != "off"; return {}; }},
      {"--flights", [](RenderOptions& o, const std::string& v) -> std::string { o.flights = v; return {}; }},
      {"--print", [](RenderOptions& o, const std::string& v) -> std::string { o.print = v; return {}; }},
      {"--label-seed",
       [](RenderOptions& o, const std::string& v) -> std::string {
         std::size_t used = 0;
         // used counts the characters parsed, so "12x" (used 2 of 3) is rejected. The limit fits
         // the 32-bit seed that LabelCodeSource receives.
         o.labelSeed = std::stoll(v, &used);
         if (used != v.size() || o.labelSeed < 0 || o.labelSeed > 4294967295LL) return "--label-seed is 0 ... 4294967295";
         return {};
       }},
      {"--labels-tsv", [](RenderOptions& o, const std::string& v) -> std::string { o.labelsTsv = v; return {}; }},
      {"--select",
       [](RenderOptions& o, const std::string& v) -> std::string {
         // No range check is done; the line is handed to the draw host as given.
         o.select = std::stoi(v);
         return {};
       }},
  };
  return options;
}

std::string Parse(const Args& args, RenderOptions& o) {
  // Plain file names go to the list the last list option opened (the base layers at first).
  std::vector<std::string>* files = &o.layers;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A plain argument, or a lone "-", is a file name.
    if (a.empty() || a[0] != '-' || a.size() == 1) {
      files->push_back(a);
      continue;
    }
    if (a == "--navaids") {
      files = &o.navaids;
      continue;
    }
    // Any other option closes the navaid list. With "a --navaids b c --size 9x9 d", the base
    // layers are {a, d} and the navaids are {b, c}.
    files = &o.layers;
    if (a == "--arrange") {
      o.arrange = true;
      continue;
    }
    const auto option = ValueOptions().find(a);
    if (option == ValueOptions().end()) return "unknown option '" + a + "'";
    if (i + 1 >= args.size()) return a + " needs a value";
    // The value is copied before ++i moves on.
    const std::string v = args[++i];
    // Exceptions from std::stod, std::stoll and std::stoi are reported as a bad value for the
    // option.
    try {
      if (std::string error = option->second(o, v); !error.empty()) return error;
    } catch (const std::exception&) {
      return a + " has a bad value '" + v + "'";
    }
  }
  // At least one of the PNG and PDF outputs is required.
  if (o.output.empty() && o.print.empty()) return "-o OUT.png or --print OUT.pdf is needed";
  if ((o.arrange || !o.labelsTsv.empty()) && o.flights.empty()) return "--arrange and --labels-tsv need --flights";
  return {};
}

// Four tab-separated columns in the order left, top, right, bottom.
std::string RectColumns(const TGlobeRect& r) {
  return std::to_string(r.Left) + "\t" + std::to_string(r.Top) + "\t" + std::to_string(r.Right) + "\t" +
         std::to_string(r.Bottom);
}

// Label book entry k is paired with object k of the symbol layer. Entries with no object, or not
// drawn in this paint, give no row.
std::string WriteLabelsTsv(TDuded3& globe, const TGlobeLayer& symbols, const std::string& path) {
  std::string out =
      "map_index\tline\tlabelled\tcode\tsym_left\tsym_top\tsym_right\tsym_bottom\tlab_left\tlab_top\tlab_right\tlab_bottom\n";
  const std::vector<TLabelBook::TAircraft>& book = LabelBook(globe).Aircraft;
  for (std::size_t k = 0; k < book.size(); ++k) {
    const TGlobeObject* o = symbols.GetObject(static_cast<int>(k));
    if (!o || !book[k].Drawn) continue;
    const std::string& title = o->Title();
    // A title too short to hold the code gives '0'.
    const char code = title.size() > TITLE_CODE_POS ? title[TITLE_CODE_POS] : '0';
    const bool labelled = book[k].Labelled;
    out += std::to_string(k) + "\t" + std::to_string(LineIndexOfSymbol(symbols, static_cast<int>(k))) + "\t" +
           (labelled ? "1" : "0") + "\t" + code + "\t" + RectColumns(o->SymbolRect) + "\t" +
           RectColumns(o->TitleRect) + "\n";
  }
  if (!WriteFileAtomic(path, out)) return "cannot write '" + path + "'";
  return {};
}

int RunRender(const Args& args) {
  RenderOptions o;
  if (const std::string error = Parse(args, o); !error.empty()) return Fail(error);
  TDuded3 globe;
  AviationPainter(globe);
  globe.SetClientSize(o.width, o.height);
  globe.SetProjection(o.projection);
  globe.SetZoom(0);
  // The base layers take indexes from 0, in the order given.
  for (const std::string& file : o.layers) globe.AddLayer()->SetFilename(file);
  // Empty layers pad the list so the first navaid layer lands at LAYER_AIRPORTS. With more base
  // layers than that, the navaids simply follow them.
  if (!o.navaids.empty())
    while (globe.LayerCount() < LAYER_AIRPORTS) globe.AddLayer();
  for (const std::string& file : o.navaids) globe.AddLayer()->SetFilename(file);
  Tfligmodu flightData;
  std::unique_ptr<StoreDrawHost> host;
  // The globe's draw host must not outlive the store it reads, whichever way this returns.
  struct HostReset {
    TDuded3& globe;
    ~HostReset() { SetFlightDrawHost(globe, nullptr); }
  } hostReset{globe};
  int aircraft = 0;
  TGlobeLayer* flightsLayer = nullptr;
  if (!o.flights.empty()) {
    std::unique_ptr<Stream> stream;
    if (std::string error = OpenFlightDataArg(o.flights, stream); !error.empty()) return Fail(error);
    LoadHost loadHost;
    Loadfromfile(flightData, loadHost, stream.get());
    while (globe.LayerCount() < LAYER_FLIGHTS) globe.AddLayer();
    // Parse has limited the seed to 0 ... 4294967295, so the narrowing loses nothing.
    LabelCodeSource codes(static_cast<std::uint32_t>(o.labelSeed));
    flightsLayer = globe.AddLayer();
    aircraft = BuildFlightSymbolLayer(globe, *flightsLayer, flightData.Store, codes);
    host = std::make_unique<StoreDrawHost>(flightData.Store);
    host->selected = o.select;
    SetFlightDrawHost(globe, host.get());
    LabelBook(globe).DrawnAircraft = 0;
  }
  // Runs after every layer has been added, so the roles cover the navaid and flight layers as
  // well.
  ApplyMapLayerRoles(globe);
  if (!o.texture.empty()) {
    globe.SetTextureFilename(o.texture);
    // An empty texture name after setting it means the bitmap was not taken.
    if (globe.TextureFilename().empty()) return Fail("'" + o.texture + "' is not an 8-bit uncompressed bitmap");
    globe.SetTextureBackground(true);
  }
  if (o.altitude > 0) globe.SetAltitude(static_cast<std::int32_t>(o.altitude));
  // Degrees are turned into globe units before centring.
  if (o.hasCenter) globe.CenterOnLL(DegreesToGU(o.lon), DegreesToGU(o.lat));
  // Both flags force a full redraw of the new view.
  globe.RedrawPending = true;
  globe.ViewChanged = true;
  if (o.arrange) {
    std::vector<TGlobeLayer*> items;
    // Every layer from LAYER_AIRPORTS on except the flight layer takes part. flightsLayer is set
    // because Parse requires --flights with --arrange.
    for (int i = LAYER_AIRPORTS; i < globe.LayerCount(); ++i)
      if (globe.GetLayer(i) != flightsLayer) items.push_back(globe.GetLayer(i));
    RunLabelPasses(globe, *flightsLayer, items, 1);
  }
  // As a window's paint starts: the lists describe this drawing only.
  LabelBook(globe).Reset();
  // Background, then graticule, then layers; the night shade is drawn over all of them.
  globe.DrawBackground();
  if (o.grid) globe.DrawGraticule();
  globe.RenderLayers();
  if (!o.night.empty()) {
    QDateTime t = QDateTime::fromString(QString::fromStdString(o.night), Qt::ISODate);
    if (!t.isValid()) return Fail("--night needs YYYY-MM-DDTHH:MM");
    t.setTimeSpec(Qt::UTC);
    // The time is counted in days since 1899-12-30 00:00 UTC, so 1900-01-01T12:00 gives 2.5.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const double days = static_cast<double>(epoch.msecsTo(t)) / 86400000.0;
    TGlobePoint sun;
    // sun receives the sub-solar point, which is printed below.
    globe.DrawNightShade(RGB(0, 0, 60), RGB(60, 60, 110), sun, 1, days);
    std::printf("sub-solar point %.4f,%.4f\n", GUToDegrees(sun.Long), GUToDegrees(sun.Lat));
  }
  // Painting ends before the image is saved or printed.
  globe.Canvas().EndPaint();
  if (!o.output.empty()) {
    if (!globe.Canvas().Image().save(QString::fromLocal8Bit(o.output.c_str()), "PNG"))
      return Fail("cannot write '" + o.output + "'");
    std::printf("wrote %s (%dx%d, altitude %d GU)\n", o.output.c_str(), o.width, o.height, globe.Altitude());
  }
  if (!o.print.empty()) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(o.print.c_str()));
    // The printer is a local variable, so it is detached on both the success and the error paths.
    globe.SetPrinter(&printer);
    try {
      globe.Print();
    } catch (const EGlobeException& e) {
      globe.SetPrinter(nullptr);
      return Fail(std::string("cannot print to '") + o.print + "': " + e.what());
    }
    globe.SetPrinter(nullptr);
    std::printf("printed %s (page %dx%d at %d dpi)\n", o.print.c_str(), printer.width(), printer.height(),
                printer.resolution());
  }
  if (!o.labelsTsv.empty()) {
    // flightsLayer is set, since Parse rejects --labels-tsv without --flights.
    if (const std::string error = WriteLabelsTsv(globe, *flightsLayer, o.labelsTsv); !error.empty()) return Fail(error);
    std::printf("wrote %s\n", o.labelsTsv.c_str());
  }
  if (!o.flights.empty())
    std::printf("aircraft %d, drawn %d, labelled %d\n", aircraft, LabelBook(globe).DrawnAircraft,
                LabelBook(globe).LabelledAircraft());
  return 0;
}

Registrar reg({"render",
               "render LAYERFILE... --projection spherical|cartesian|mercator --center LON,LAT --altitude GU "
               "--size WxH -o OUT.png [--texture BMP] [--night YYYY-MM-DDTHH:MM] [--grid off] [--navaids LAYERFILE...] "
               "[--flights FILE] [--select LINE] [--print OUT.pdf] [--arrange] [--label-seed N] [--labels-tsv OUT.tsv]",
               RunRender});

}  // namespace
}  // namespace skyloom::tool
