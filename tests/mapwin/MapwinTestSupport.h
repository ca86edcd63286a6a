#pragma once
// A small home folder for the map window tests: a few objects per layer file (land, lakes, rivers, states,
// countries, time zones, airports, runways, elevation and sea depth with class titles), and map files.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/PointPresenter.h"
#include "globe/engine/GlobeUnits.h"
#include "mapwin/MapLayers.h"

namespace skyloom::mapwintest {

inline void EnsureGuiApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_mapwin";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

struct Shape {
  std::string title;
  double lon, lat, size;  // a square of `size` degrees around (lon, lat)
};

// One layer file: polygons (each its own presenter when `ownPresenters`), polylines or points.
enum class Kind { Polygons, Polylines, Points };
inline void WriteLayer(const std::string& path, const std::string& name, Kind kind, const std::vector<Shape>& shapes,
                       bool ownPresenters = false) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer(name);
  auto make = [&]() -> TGlobePresenter* {
    switch (kind) {
      case Kind::Polygons: return CreatePresenter<TPolygonPresenter>(&layer);
      case Kind::Polylines: return CreatePresenter<TPolylinePresenter>(&layer);
      default: return CreatePresenter<TPointPresenter>(&layer);
    }
  };
  TGlobePresenter* shared = ownPresenters ? nullptr : make();
  int id = 0;
  for (const Shape& s : shapes) {
    TGlobePresenter* p = ownPresenters ? make() : shared;
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(&layer, p, ++id, s.title);
    const double h = s.size / 2;
    if (kind == Kind::Points) {
      o->Add({DegreesToGU(s.lon), DegreesToGU(s.lat), 0});
    } else {
      o->Add({DegreesToGU(s.lon - h), DegreesToGU(s.lat - h), 0});
      o->Add({DegreesToGU(s.lon + h), DegreesToGU(s.lat - h), 0});
      o->Add({DegreesToGU(s.lon + h), DegreesToGU(s.lat + h), 0});
      if (kind == Kind::Polygons) o->Add({DegreesToGU(s.lon - h), DegreesToGU(s.lat + h), 0});
    }
  }
  layer.SaveToFile(path);
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// The USA map file: Mercator around 97 W 39 N, land, lakes, rivers, states, countries, airports, time zones.
inline std::string UsaSetup() {
  std::string t = "0\r\n2\r\n3229?3\r\n0\r\n0\r\n0\r\n0\r\n0\r\n378000000\r\n-523800000\r\n210600000\r\n";
  for (int i = 11; i <= 18; ++i) t += "0\r\n";
  t += "1\r\n4\r\n5\r\n8\r\n9\r\n22\r\n23";
  return t;
}

class HomeFolder {
 public:
  HomeFolder() {
    EnsureGuiApp();
    const std::string d = Data();
    QDir().mkpath(QString::fromStdString(d));
    QDir().mkpath(QString::fromStdString(home() + "map"));
    const std::vector<Shape> land = {{"North America", -100, 40, 40}, {"Europe", 10, 50, 20}};
    WriteLayer(d + "L000.dat", "LWOR", Kind::Polygons, land);
    WriteLayer(d + "L001.dat", "LLAK", Kind::Polygons, {{"Lake", -87, 44, 2}});
    WriteLayer(d + "L003.dat", "LRIV", Kind::Polylines, {{"River", -90, 35, 5}});
    WriteLayer(d + "L002.dat", "LSTA", Kind::Polylines, {{"Kansas", -98, 38, 4}, {"Iowa", -93, 42, 3}});
    WriteLayer(d + "L022.dat", "LCTR", Kind::Polylines, {{"USA", -100, 40, 30}});
    WriteLayer(d + "L020.dat", "LTZN", Kind::Polygons, {{"-6", -95, 40, 15}});
    WriteLayer(d + "L005.dat", "LATB", Kind::Polylines, {{"ZKC", -95, 39, 8}});
    WriteLayer(d + "L010.dat", "LAPT", Kind::Points, {{"KMCI", -94.7, 39.3, 0}, {"KJFK", -73.8, 40.6, 0}});
    WriteLayer(d + "L004.dat", "LRWY", Kind::Polylines, {{"01L", -94.7, 39.3, 0.05}});
    WriteLayer(d + "L008.dat", "LVOR", Kind::Points, {{"MCI", -94.6, 39.2, 0}});
    // Elevation: classes by title; one title is no number.
    WriteLayer(d + "L013.dat", "LELE", Kind::Polygons,
               {{"3500 ft", -105, 39, 4}, {"peak", -110, 40, 2}, {"1000 ft", -95, 37, 4}}, true);
    WriteLayer(d + "L014.dat", "Luwa", Kind::Polygons, {{"-10000 ft", -40, 30, 10}, {"-15000 ft", -30, 20, 5}}, true);
    WriteText(home() + "map/USA.ml3", UsaSetup());
  }
  std::string home() const { return dir_.path().toStdString() + "/"; }
  std::string Data() const { return home() + "data/"; }

 private:
  QTemporaryDir dir_;
};

}  // namespace skyloom::mapwintest
