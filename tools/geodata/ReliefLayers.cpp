#include "ReliefLayers.h"

#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "LayerKit.h"
#include "NavData.h"
#include "ReliefGrid.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"

namespace skyloom::geodata {
namespace {

struct Ref {
  int grey;
  double metres;
};

// Calibration points (grey read at the place in the level-3 tiles): land Netherlands polders 0 m (94),
// central Kansas about 450 m (150), Denver 1,609 m (188), Tibetan plateau at 33 N 88 E about 4,900 m (231), Everest 8,848 m (242); sea North
// Sea -60 m (78), Puerto Rico Trench -8,400 m (15), Mariana Trench -10,900 m (0), and the abyssal plain of the
// central Pacific at 20 N 150 W about -5,000 m (26).
const std::vector<Ref> LAND = {{94, 0}, {150, 450}, {188, 1609}, {231, 4900}, {242, 8848}};
const std::vector<Ref> SEA = {{0, -10900}, {15, -8400}, {26, -5000}, {78, -60}};

double Interpolate(const std::vector<Ref>& refs, int grey) {
  if (grey <= refs.front().grey) return refs.front().metres;
  if (grey >= refs.back().grey) return refs.back().metres;
  for (std::size_t i = 1; i < refs.size(); ++i) {
    if (grey <= refs[i].grey) {
      const Ref& a = refs[i - 1];
      const Ref& b = refs[i];
      return a.metres + (b.metres - a.metres) * (grey - a.grey) / (b.grey - a.grey);
    }
  }
  return refs.back().metres;
}

struct DatasetCloser {
  void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

constexpr int CELL = 5;  // tiles are 2 arc-minutes; classes are drawn on 10-minute cells

}  // namespace

double GreyToMetres(int grey, bool land) { return Interpolate(land ? LAND : SEA, grey); }

std::pair<LayerReport, LayerReport> BuildReliefLayers(const std::string& srtmDir, const std::string& landTopojson,
                                                      const std::string& elevationOut, const std::string& depthOut) {
  GDALAllRegister();
  const ReliefGrid relief = ReadReliefTiles(srtmDir);
  const int w = relief.width / CELL, h = relief.height / CELL;
  GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
  if (!mem) throw std::runtime_error("GDAL has no MEM driver");
  double transform[6] = {-180, 360.0 / w, 0, 90, 0, -180.0 / h};

  // Land mask from the same land polygons the map draws.
  Dataset mask(mem->Create("", w, h, 1, GDT_Byte, nullptr));
  mask->SetGeoTransform(transform);
  CheckSourceFile(landTopojson);
  Dataset land(static_cast<GDALDataset*>(GDALOpenEx(landTopojson.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
  if (!land || !land->GetLayerByName("land")) throw std::runtime_error("cannot read land from " + landTopojson);
  int bands[1] = {1};
  OGRLayerH layers[1] = {OGRLayer::ToHandle(land->GetLayerByName("land"))};
  double burn[1] = {1};
  if (GDALRasterizeLayers(mask.get(), 1, bands, 1, layers, nullptr, nullptr, burn, nullptr, nullptr, nullptr) != CE_None)
    throw std::runtime_error("cannot rasterise the land mask");
  std::vector<std::uint8_t> isLand(static_cast<std::size_t>(w) * h);
  if (mask->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, w, h, isLand.data(), w, h, GDT_Byte, 0, 0) != CE_None)
    throw std::runtime_error("cannot read the land mask");

  // Class codes per cell: 1-9 = 1000-9000 ft, 10 = deeper than 10000 ft, 11 = deeper than 15000 ft.
  std::vector<std::uint8_t> classes(isLand.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int dy = 0; dy < CELL; ++dy)
        for (int dx = 0; dx < CELL; ++dx) sum += relief.grey[static_cast<std::size_t>(y * CELL + dy) * relief.width + x * CELL + dx];
      const int grey = (sum + CELL * CELL / 2) / (CELL * CELL);
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      const double feet = GreyToMetres(grey, isLand[i]) / 0.3048;
      if (isLand[i]) classes[i] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(feet / 1000), 0, 9));
      else classes[i] = feet <= -15000 ? 11 : feet <= -10000 ? 10 : 0;
    }
  }
  Dataset raster(mem->Create("", w, h, 1, GDT_Byte, nullptr));
  raster->SetGeoTransform(transform);
  if (raster->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, w, h, classes.data(), w, h, GDT_Byte, 0, 0) != CE_None)
    throw std::runtime_error("cannot fill the class raster");
  GDALDriver* memVector = GetGDALDriverManager()->GetDriverByName("Memory");
  Dataset vectors(memVector->Create("", 0, 0, 0, GDT_Unknown, nullptr));
  OGRLayer* polys = vectors->CreateLayer("classes", nullptr, wkbPolygon, nullptr);
  OGRFieldDefn field("cls", OFTInteger);
  polys->CreateField(&field);
  if (GDALPolygonize(raster->GetRasterBand(1), raster->GetRasterBand(1), polys, 0, nullptr, nullptr, nullptr) != CE_None)
    throw std::runtime_error("cannot contour the classes");

  std::map<int, std::vector<Ring>> byClass;
  for (auto& f : *polys) {
    const int cls = f->GetFieldAsInteger(0);
    const OGRGeometry* g = f->GetGeometryRef();
    if (!g || cls == 0) continue;
    std::unique_ptr<OGRGeometry> simple(g->SimplifyPreserveTopology(0.1));
    const OGRGeometry* s = simple ? simple.get() : g;
    // Single cells (about 0.03 square degrees) are noise of the grey model at this scale.
    if (wkbFlatten(s->getGeometryType()) != wkbPolygon || s->toPolygon()->get_Area() < 0.05) continue;
    const auto* ring = s->toPolygon()->getExteriorRing();
    if (!ring) continue;
    Ring r;
    for (int i = 0; i < ring->getNumPoints(); ++i) r.push_back({ring->getX(i), ring->getY(i)});
    byClass[cls].push_back(std::move(r));
  }

  const auto build = [&](const char* name, const std::string& out, int first, int last, const char* content) {
    TDuded3 globe;
    TGlobeLayer& layer = *globe.AddLayer(name);
    int id = 0;
    // Lower classes first, so that higher ground (and deeper sea) is drawn over the class around it.
    for (int cls = first; cls <= last; ++cls) {
      const int feet = cls <= 9 ? cls * 1000 : cls == 10 ? -10000 : -15000;
      // The relief scheme's colours, which the map window sets again when it colours the layer.
      static const std::map<int, TColor> relief = {
          {1000, RGB(115, 196, 117)}, {2000, RGB(154, 213, 149)}, {3000, RGB(228, 220, 190)}, {4000, RGB(203, 188, 136)},
          {5000, RGB(182, 164, 92)},  {6000, RGB(164, 140, 68)},  {7000, RGB(136, 107, 28)},  {8000, RGB(116, 88, 12)},
          {9000, RGB(108, 84, 11)},   {-10000, RGB(20, 20, 255)}, {-15000, RGB(0, 0, 220)}};
      const TColor colour = relief.at(feet);
      auto* presenter = AddPolygonPresenter(layer, "P" + std::to_string(feet), colour, colour, true);
      static_cast<TPolygonPresenter*>(presenter)->PolygonPen().SetPenStyle(TPenStyle::psClear);
      for (const auto& ring : byClass[cls]) AddShape(layer, presenter, ring, std::to_string(feet) + " ft", ++id, true, 3);
    }
    LayerReport r{FileNamePart(out), content, "contoured from the grey relief of marble-qt-data (srtm theme), 10' cells"};
    r.objects = layer.ObjectCount();
    for (const auto* o : layer.Objects()) r.points += o->Count();
    r.bytes = SaveLayer(layer, out);
    return r;
  };
  return {build("LELE", elevationOut, 1, 9, "elevation classes"), build("Luwa", depthOut, 10, 11, "sea-depth classes")};
}

}  // namespace skyloom::geodata
