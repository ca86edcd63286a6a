/*
 * Checks the map colour table in several ways. Each slot must have its value under the plain and
 * the relief scheme and must switch back again. The elevation colour of a height or depth in feet
 * and the class read from an elevation object's title are checked too. Other tests cover what
 * applying colours to a loaded elevation layer does when a title gives no class, how rivers, land
 * and sea are recoloured on an existing globe, and the order of the elevation legend. Where a
 * globe is needed, the layers are created from the fixture home folder before loading or
 * recolouring.
 */
#include <gtest/gtest.h>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeAttributes.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "mapwin/MapColors.h"
#include "mapwin/MapLayers.h"
#include "MapwinTestSupport.h"

namespace skyloom {
namespace {

using mapwintest::HomeFolder;

TEST(MapColors, SlotsOfBothSchemes) {
  struct Row {
    MapColorSlot slot;
    TColor plain, relief;
  };
  const Row rows[] = {
      {MapColorSlot::Rivers, 0x420000, 0xDC0000},         {MapColorSlot::Airways, 0x73273F, 0x6F3915},
      {MapColorSlot::Airports, 0x7D5640, 0x000080},       {MapColorSlot::Routes, 0xA80054, 0xFF0080},
      {MapColorSlot::Aircraft, 0x00FF00, 0x00FF00},       {MapColorSlot::TrackMarker, 0xA80054, 0xFF83BD},
      {MapColorSlot::SelectedFlight, 0xFFFFFF, 0x00FF00}, {MapColorSlot::NavaidLabels, 0x969696, 0x444444},
  };
  MapColors colors;
  // A default-constructed MapColors gives the plain values, so this loop checks the default
  // scheme.
  for (const Row& r : rows) EXPECT_EQ(colors.Slot(r.slot), r.plain) << static_cast<int>(r.slot);
  colors.ApplyColorScheme(MapColorScheme::Relief);
  for (const Row& r : rows) EXPECT_EQ(colors.Slot(r.slot), r.relief) << static_cast<int>(r.slot);
  // Switching back brings back the plain value, so the relief values do not stick.
  colors.ApplyColorScheme(MapColorScheme::Plain);
  EXPECT_EQ(colors.Slot(MapColorSlot::Rivers), 0x420000u);
}

TEST(MapColors, ElevationClasses) {
  struct Row {
    int feet;
    TColor plain, relief;
  };
  // The rows sit on class edges. Plain gives 0x420000 at -15000 and -5000 but RGB(0,0,76) at
  // -10000. Both 12000 and -20000 take the same colour as 9000 in relief, and the land colour
  // 0x251010 in plain.
  const Row rows[] = {
      {-15000, 0x420000, RGB(0, 0, 220)},      {-10000, RGB(0, 0, 76), RGB(20, 20, 255)},
      {-5000, 0x420000, RGB(80, 80, 255)},     {0, 0x251010, RGB(76, 172, 92)},
      {3000, 0x251010, RGB(228, 220, 190)},    {9000, 0x251010, RGB(108, 84, 11)},
      {12000, 0x251010, RGB(108, 84, 11)},     {-20000, 0x251010, RGB(108, 84, 11)},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ElevationColor(MapColorScheme::Plain, r.feet), r.plain) << r.feet;
    EXPECT_EQ(ElevationColor(MapColorScheme::Relief, r.feet), r.relief) << r.feet;
  }
}

TEST(MapColors, ElevationClassOfTitle) {
  EXPECT_EQ(ElevationClassOfTitle("3500 ft"), 3000);
  // Titles fall into whole thousands: 999 drops to class 0 and 3500 to 3000.
  EXPECT_EQ(ElevationClassOfTitle("999 ft"), 0);
  EXPECT_EQ(ElevationClassOfTitle("-10000 ft"), -10000);
  EXPECT_EQ(ElevationClassOfTitle("-12500"), -12000);  // toward zero, as integer division does
  EXPECT_EQ(ElevationClassOfTitle("peak"), std::nullopt);
  EXPECT_EQ(ElevationClassOfTitle(""), std::nullopt);
  // A stray character inside the number rejects the whole title; the number is not read up to the
  // x.
  EXPECT_EQ(ElevationClassOfTitle("35x00 ft"), std::nullopt);
}

// The elevation layer in the fixture: "3500 ft", "peak", "1000 ft", each with its own presenter.
TEST(MapColors, ElevationLayerSkipsABadTitleAndColoursTheRest) {
  HomeFolder home;
  TDuded3 globe;
  MapColors relief(MapColorScheme::Relief);
  CreateMapLayers(globe, home.home(), relief);
  ASSERT_TRUE(LoadMapLayer(globe, home.home(), LAYER_ELEVATION));
  TGlobeLayer& layer = *globe.GetLayer(LAYER_ELEVATION);
  ASSERT_EQ(layer.ObjectCount(), 3);
  auto* peak = dynamic_cast<TPolygonPresenter*>(layer.GetObject(1)->Presenter());
  ASSERT_NE(peak, nullptr);
  // The colour of the "peak" object before colours are applied, kept to show that the unreadable
  // title leaves it alone.
  const TColor untouched = peak->PolygonBrush().BrushColor();
  ApplyLayerColors(globe, LAYER_ELEVATION, relief);
  auto brush = [&](int i) -> TGlobeBrush& { return dynamic_cast<TPolygonPresenter*>(layer.GetObject(i)->Presenter())->PolygonBrush(); };
  auto pen = [&](int i) -> TGlobePen& { return dynamic_cast<TPolygonPresenter*>(layer.GetObject(i)->Presenter())->PolygonPen(); };
  EXPECT_EQ(brush(0).BrushColor(), RGB(228, 220, 190));  // 3500 ft is the 3000 class
  EXPECT_EQ(pen(0).PenStyle(), TPenStyle::psClear);
  EXPECT_EQ(brush(1).BrushColor(), untouched);
  // 1000 ft is its own class, and its relief colour differs from class 0's RGB(76,172,92).
  EXPECT_EQ(brush(2).BrushColor(), RGB(115, 196, 117));  // after the bad title
  EXPECT_EQ(pen(2).PenStyle(), TPenStyle::psClear);
}

TEST(MapColors, RecolorMapSwitchesRiversLandAndSea) {
  HomeFolder home;
  TDuded3 globe;
  MapColors colors;
  CreateMapLayers(globe, home.home(), colors);
  auto* rivers = dynamic_cast<TPolylinePresenter*>(globe.GetLayer(LAYER_RIVERS)->GetPresenter(0));
  auto* land = dynamic_cast<TPolygonPresenter*>(globe.GetLayer(LAYER_WORLD)->GetPresenter(0));
  ASSERT_TRUE(rivers && land);
  EXPECT_EQ(rivers->PolylinePen().PenColor(), 0x420000u);
  EXPECT_EQ(land->PolygonBrush().BrushColor(), 0x251010u);
  EXPECT_EQ(globe.GlobeColor(), 0x420000u);
  colors.ApplyColorScheme(MapColorScheme::Relief);
  // Cleared first, so the check at the end shows that RecolorMap itself asks for a repaint.
  globe.RedrawPending = false;
  RecolorMap(globe, colors);
  EXPECT_EQ(rivers->PolylinePen().PenColor(), 0xDC0000u);
  EXPECT_EQ(land->PolygonBrush().BrushColor(), RGB(76, 172, 92));
  EXPECT_EQ(land->PolygonPen().PenColor(), RGB(76, 172, 92));
  // In relief, the globe's sea takes the same colour as the -5000 ft elevation class,
  // RGB(80,80,255).
  EXPECT_EQ(globe.GlobeColor(), RGB(80, 80, 255));
  EXPECT_TRUE(globe.RedrawPending);
}

TEST(MapColors, LegendRunsFromTheHighestClassToTheDeepest) {
  const MapColors relief(MapColorScheme::Relief);
  const std::vector<LegendEntry> legend = ElevationLegend(relief);
  // Thirteen entries, from above 9000 down to below -10000; class 0 sits at index 9.
  ASSERT_EQ(legend.size(), 13u);
  EXPECT_EQ(legend.front().caption, "> 9000 FT");
  EXPECT_EQ(legend.front().control, "Shape14");
  EXPECT_EQ(legend.back().caption, "< -10000 FT");
  EXPECT_EQ(legend.back().control, "Shape7");
  // Each entry's colour must be the scheme's own elevation colour for its class, so legend and map
  // agree.
  for (const LegendEntry& e : legend) EXPECT_EQ(e.color, relief.ElevationColor(e.elevationClass)) << e.control;
  EXPECT_EQ(legend[9].elevationClass, 0);
  EXPECT_EQ(legend[9].control, "Shape24");
}

}  // namespace
}  // namespace skyloom
