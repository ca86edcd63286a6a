// The extent-cell look-up answers exactly as the layer's own walk over every object: the same (last) object or
// none, for overlapping, nested, tiny and date-line polygons, and over the generated reference layers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/GlobeUnits.h"
#include "mapwin/GeoHitGrid.h"
#include "mapwin/MapLayers.h"

namespace skyloom {
namespace {

// Every `step` degrees over the globe, and the cell edges of the grid (even degrees) just inside and outside.
void ExpectSameAnswers(TGlobeLayer& layer, double step) {
  // A new grid per call; it is handed the layer on every look-up rather than being bound to one.
  GeoHitGrid grid;
  int hits = 0;
  // Latitude runs from -89.5 up to below 90, so the poles themselves are never probed; at a step
  // of 0.5 that is 359 rows by 720 columns, each probed twice.
  for (double lat = -89.5; lat < 90; lat += step)
    for (double lon = -180; lon < 180; lon += step)
      for (const double nudge : {0.0, -1e-6}) {
        // The -1e-6 nudge moves the probe just south and west of each whole-degree point, so both
        // sides of an even-degree cell edge get tried.
        const std::int32_t x = DegreesToGU(lon + nudge), y = DegreesToGU(lat + nudge);
        TGlobeObject* expected = layer.ObjectAtLL(x, y);
        hits += expected != nullptr;
        // A null from the layer walk must also be a null from the grid, not some other object.
        ASSERT_EQ(grid.ObjectAtLL(layer, x, y), expected) << layer.Name() << " at " << lon + nudge << ", " << lat + nudge;
      }
  // Without this count, a sweep that never met an object would pass without testing anything.
  EXPECT_GT(hits, 0) << layer.Name() << ": the sweep never met an object";
}

TEST(GeoHitGrid, AnswersAsTheLayerWalk) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LTST");
  // All shapes share this one presenter.
  auto* presenter = CreatePresenter<TPolygonPresenter>(&layer);
  const struct {
    const char* title;
    std::vector<std::pair<double, double>> points;
  } shapes[] = {
      {"big", {{-20, -10}, {30, -10}, {30, 40}, {-20, 40}}},
      {"inside big, drawn later", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"across the date line", {{170, 10}, {-170, 10}, {-170, 20}, {170, 20}}},
      {"triangle", {{100, -50}, {140, -50}, {120, -20}}},
      {"tiny, between cells", {{51.99, 1.99}, {52.01, 1.99}, {52.01, 2.01}, {51.99, 2.01}}},
      {"wider than half the globe", {{-170, 60}, {10, 60}, {179, 70}, {-170, 70}}},
  };
  int id = 0;
  for (const auto& s : shapes) {
    // Ids start at 1 and follow the array order. So "inside big, drawn later" comes after "big"
    // and must be the answer wherever the two overlap.
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(&layer, presenter, ++id, s.title);
    for (const auto& [lon, lat] : s.points) o->Add({DegreesToGU(lon), DegreesToGU(lat), 0});
  }
  ExpectSameAnswers(layer, 0.5);
  GeoHitGrid grid;
  const struct {
    double lon, lat;
    const char* title;
  } probes[] = {{5, 5, "inside big, drawn later"}, {-5, 5, "big"}, {52, 2, "tiny, between cells"},
                {120, -30, "triangle"}, {60, 0, nullptr}};
  for (const auto& p : probes) {
    TGlobeObject* o = grid.ObjectAtLL(layer, DegreesToGU(p.lon), DegreesToGU(p.lat));
    EXPECT_EQ(o ? o->Title() : std::string("none"), p.title ? p.title : "none") << p.lon << ", " << p.lat;
  }
}

TEST(GeoHitGrid, AnswersAsTheLayerWalkOnTheGeneratedReferenceLayers) {
  const char* env = std::getenv("SKYLOOM_HOME");
  std::string home = env ? env : "";
  // The home path gets a trailing slash so that "data/L002.dat" can be appended to it directly.
  if (!home.empty() && home.back() != '/') home += '/';
  if (home.empty() || !std::filesystem::exists(home + "data/L002.dat"))
    GTEST_SKIP() << "SKYLOOM_HOME with generated data is not set";
  TDuded3 globe1;
  CreateReferenceGlobe(globe1, home);
  // At 2.9 degrees the sweep makes 62 rows by 125 columns, 15,500 probes per layer with the
  // nudges. Because 2.9 is not a multiple of 2, the probes fall at shifting offsets inside the
  // even-degree cells.
  for (const int layer : {REF_LAYER_TIME_ZONES, REF_LAYER_STATES, REF_LAYER_COUNTRIES})
    ExpectSameAnswers(*globe1.GetLayer(layer), 2.9);
}

}  // namespace
}  // namespace skyloom
