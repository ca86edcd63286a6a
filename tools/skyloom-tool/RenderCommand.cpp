// skyloom-tool render LAYERFILE... --projection spherical|cartesian|mercator --center LON,LAT --altitude GU
//                    --size WxH -o OUT.png [--texture BMP] [--night YYYY-MM-DDTHH:MM] [--grid off]
//                    [--print OUT.pdf]
// Draws the layers off-screen over background, surface and graticule, as a map window paints them; --print
// also prints the same view to a PDF file as the globe's Print does.
#include <QDateTime>
#include <QImage>
#include <QPrinter>

#include <cstdio>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "globe/Duded3.h"
#include "globe/GlobeLayer.h"

namespace skyloom::tool {
namespace {

struct RenderOptions {
  std::vector<std::string> layers;
  TGlobeProjection projection = TGlobeProjection::gpSpherical;
  bool hasCenter = false;
  double lon = 0, lat = 0;
  long long altitude = 0;
  int width = 800, height = 600;
  std::string output, texture, night, print;
  bool grid = true;
};

std::string Parse(const Args& args, RenderOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a[0] != '-' || a.size() == 1) {
      o.layers.push_back(a);
      continue;
    }
    if (!hasValue) return a + " needs a value";
    const std::string v = args[++i];
    try {
      if (a == "--projection") {
        if (v == "spherical") o.projection = TGlobeProjection::gpSpherical;
        else if (v == "cartesian") o.projection = TGlobeProjection::gpCartesian;
        else if (v == "mercator") o.projection = TGlobeProjection::gpMercator;
        else return "--projection is spherical, cartesian or mercator";
      } else if (a == "--center") {
        const auto comma = v.find(',');
        if (comma == std::string::npos) return "--center needs LON,LAT";
        o.lon = std::stod(v.substr(0, comma));
        o.lat = std::stod(v.substr(comma + 1));
        if (o.lon < -180 || o.lon > 180 || o.lat < -90 || o.lat > 90) return "--center is out of range";
        o.hasCenter = true;
      } else if (a == "--altitude") {
        o.altitude = std::stoll(v);
        if (o.altitude < 0 || o.altitude > 2147483647) return "--altitude is out of range";
      } else if (a == "--size") {
        const auto x = v.find('x');
        if (x == std::string::npos) return "--size needs WxH";
        o.width = std::stoi(v.substr(0, x));
        o.height = std::stoi(v.substr(x + 1));
        if (o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384) return "--size is out of range";
      } else if (a == "-o") {
        o.output = v;
      } else if (a == "--texture") {
        o.texture = v;
      } else if (a == "--night") {
        o.night = v;
      } else if (a == "--print") {
        o.print = v;
      } else if (a == "--grid") {
        o.grid = v != "off";
      } else {
        return "unknown option '" + a + "'";
      }
    } catch (const std::exception&) {
      return a + " has a bad value '" + v + "'";
    }
  }
  if (o.output.empty() && o.print.empty()) return "-o OUT.png or --print OUT.pdf is needed";
  return {};
}

int RunRender(const Args& args) {
  RenderOptions o;
  if (const std::string error = Parse(args, o); !error.empty()) return Fail(error);
  TDuded3 globe;
  globe.SetClientSize(o.width, o.height);
  globe.SetProjection(o.projection);
  globe.SetZoom(0);
  for (const std::string& file : o.layers) globe.AddLayer()->SetFilename(file);
  if (!o.texture.empty()) {
    globe.SetTextureFilename(o.texture);
    if (globe.TextureFilename().empty()) return Fail("'" + o.texture + "' is not an 8-bit uncompressed bitmap");
    globe.SetTextureBackground(true);
  }
  if (o.altitude > 0) globe.SetAltitude(static_cast<std::int32_t>(o.altitude));
  if (o.hasCenter) globe.CenterOnLL(DegreesToGU(o.lon), DegreesToGU(o.lat));
  globe.RedrawPending = true;
  globe.ViewChanged = true;
  globe.DrawBackground();
  if (o.grid) globe.DrawGraticule();
  globe.RenderLayers();
  if (!o.night.empty()) {
    QDateTime t = QDateTime::fromString(QString::fromStdString(o.night), Qt::ISODate);
    if (!t.isValid()) return Fail("--night needs YYYY-MM-DDTHH:MM");
    t.setTimeSpec(Qt::UTC);
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const double days = static_cast<double>(epoch.msecsTo(t)) / 86400000.0;
    TGlobePoint sun;
    globe.DrawNightShade(RGB(0, 0, 60), RGB(60, 60, 110), sun, 1, days);
    std::printf("sub-solar point %.4f,%.4f\n", GUToDegrees(sun.Long), GUToDegrees(sun.Lat));
  }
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
    globe.SetPrinter(&printer);
    try {
      globe.Print();
    } catch (const EGlobeException& e) {
      return Fail(std::string("cannot print to '") + o.print + "': " + e.what());
    }
    globe.SetPrinter(nullptr);
    std::printf("printed %s (page %dx%d at %d dpi)\n", o.print.c_str(), printer.width(), printer.height(),
                printer.resolution());
  }
  return 0;
}

Registrar reg({"render",
               "render LAYERFILE... --projection spherical|cartesian|mercator --center LON,LAT --altitude GU "
               "--size WxH -o OUT.png [--texture BMP] [--night YYYY-MM-DDTHH:MM] [--grid off] [--print OUT.pdf]",
               RunRender});

}  // namespace
}  // namespace skyloom::tool
