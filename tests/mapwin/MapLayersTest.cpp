/*
 * Checks the map layer table and how globes are built from it. Each slot has a name and, if it is
 * backed by a file, a data file in the home folder's data directory. CreateMapLayers gives a globe
 * one layer per slot. It loads only the base layers, sets presenters coloured from MapColors and
 * hides most layers. CreateReferenceGlobe builds a separate four-layer globe, and
 * LayerFileHasObjects tells a file with objects from an empty or missing one.
 */
#include <gtest/gtest.h>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeAttributes.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/PointPresenter.h"
#include "mapwin/MapColors.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapWindowError.h"
#include "MapwinTestSupport.h"

namespace skyloom {
namespace {

using mapwintest::HomeFolder;

TEST(MapLayers, TableOrderNamesAndFiles) {
  // Indexed by layer slot, so a reordered table fails at the first slot that moved.
  const char* names[MAP_LAYER_COUNT] = {"Luwa", "LWOR", "LELE", "LURB", "LLAK", "LRIV", "LCLO", "LNXR", "LSTA",
                                        "LCTR", "LROAS", "LROAU", "LROAI", "LRRL", "LCIT", "LRSG", "LRWY", "LATB",
                                        "LAWY", "LFIX", "LVOR", "LNDB", "LAPT", "LTZN", "LFRT", "LACF"};
  for (int i = 0; i < MAP_LAYER_COUNT; ++i) EXPECT_STREQ(MapLayerAt(i).name, names[i]) << i;
  EXPECT_EQ(LayerFileBaseName(LAYER_SEA_DEPTH), "L014.dat");
  EXPECT_EQ(LayerFileBaseName(LAYER_ATC_BOUNDARIES), "L005.dat");
  EXPECT_EQ(LayerFileBaseName(LAYER_AIRPORTS), "L010.dat");
  // Layers with no file, and indices outside the table, give an empty name instead of throwing;
  // MapLayerAt below throws for the same index.
  for (int i : {LAYER_CLOUDS, LAYER_NEXRAD, LAYER_ROUTES, LAYER_FLIGHTS, -1, MAP_LAYER_COUNT})
    EXPECT_EQ(LayerFileName("/h/", i), "") << i;
  // A home path with no trailing slash still gets its separator: "/h" becomes "/h/data/L020.dat".
  EXPECT_EQ(LayerFileName("/h", LAYER_TIME_ZONES), "/h/data/L020.dat");
  EXPECT_THROW(MapLayerAt(MAP_LAYER_COUNT), MapWindowError);
}

TEST(MapLayers, CreationLoadsOnlyTheBaseLayersAndKeepsThemHidden) {
  HomeFolder home;
  TDuded3 globe;
  MapColors colors;
  CreateMapLayers(globe, home.home(), colors);
  ASSERT_EQ(globe.LayerCount(), MAP_LAYER_COUNT);
  // The data directory is the home path joined directly with "data", so the home path comes with
  // its trailing separator.
  EXPECT_EQ(globe.DataDirectory, home.home() + "data");
  for (int i = 0; i < MAP_LAYER_COUNT; ++i) {
    const TGlobeLayer& l = *globe.GetLayer(i);
    EXPECT_EQ(l.Name(), MapLayerAt(i).name) << i;
    EXPECT_FALSE(l.Animated()) << i;
    // Only these four base layers are read at creation; every other file-backed layer stays empty
    // until it is switched on.
    const bool loaded = i == LAYER_WORLD || i == LAYER_LAKES || i == LAYER_RIVERS || i == LAYER_TIME_ZONES;
    // States, airports, elevation... have files in the folder but wait until switched on.
    EXPECT_EQ(l.ObjectCount() > 0, loaded) << i;
    // Routes and flights start visible; every other layer, loaded or not, starts hidden.
    EXPECT_EQ(l.Visible(), i == LAYER_ROUTES || i == LAYER_FLIGHTS) << i;
  }
  // The base layers are coloured as they load: land with the 0-ft class, rivers with slot R.
  auto* land = dynamic_cast<TPolygonPresenter*>(globe.GetLayer(LAYER_WORLD)->GetPresenter(0));
  ASSERT_NE(land, nullptr);
  EXPECT_EQ(land->PolygonBrush().BrushColor(), colors.ElevationColor(0));
  // The globe's background takes the -5000 ft class, so open water is drawn in that depth colour.
  EXPECT_EQ(globe.GlobeColor(), colors.ElevationColor(-5000));

  const std::string pacfName = "PACF", pfrtName = "PFRT";
  // The flight and route presenters are made in code, not loaded from files, so they exist even
  // though those layers have no file.
  auto* pacf = dynamic_cast<TPointPresenter*>(globe.GetLayer(LAYER_FLIGHTS)->FindPresenter(&pacfName, 0));
  ASSERT_NE(pacf, nullptr);
  EXPECT_EQ(pacf->PointType, TPointPresenterType::ppacf);
  EXPECT_EQ(pacf->TitleAlignment(), TTitleAlignment::taRight);
  EXPECT_EQ(pacf->TitleFont().FontName(), "Terminal");
  EXPECT_EQ(pacf->TitleFont().FontSize(), 8);
  EXPECT_EQ(pacf->PointPen().PenColor(), colors.Slot(MapColorSlot::Aircraft));
  auto* pfrt = dynamic_cast<TPolylinePresenter*>(globe.GetLayer(LAYER_ROUTES)->FindPresenter(&pfrtName, 0));
  ASSERT_NE(pfrt, nullptr);
  EXPECT_EQ(pfrt->TitleOffset(), 5);
  EXPECT_EQ(pfrt->PolylinePen().PenColor(), colors.Slot(MapColorSlot::Routes));
  EXPECT_EQ(pfrt->TitleFont().FontColor(), colors.Slot(MapColorSlot::Routes));
}

TEST(MapLayers, MissingFilesLeaveEmptyLayersAndTheWindowStillOpens) {
  mapwintest::EnsureGuiApp();
  QTemporaryDir empty;
  TDuded3 globe;
  // With no data folder every load finds nothing, yet creation does not throw and still makes all
  // the layers.
  ASSERT_NO_THROW(CreateMapLayers(globe, empty.path().toStdString(), MapColors()));
  EXPECT_EQ(globe.LayerCount(), MAP_LAYER_COUNT);
  EXPECT_EQ(globe.GetLayer(LAYER_WORLD)->ObjectCount(), 0);
  EXPECT_FALSE(LayerFileHasObjects(empty.path().toStdString(), LAYER_WORLD));
}

TEST(MapLayers, ReferenceGlobeHoldsTimeZonesStatesCountriesAndBoundaries) {
  HomeFolder home;
  TDuded3 globe;
  CreateReferenceGlobe(globe, home.home());
  // The reference globe is indexed by its own REF_LAYER constants, not by the map slots.
  ASSERT_EQ(globe.LayerCount(), 4);
  const char* names[] = {"LTZN", "LSTA", "LCTR", "LATB"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(globe.GetLayer(i)->Name(), names[i]);
    EXPECT_GT(globe.GetLayer(i)->ObjectCount(), 0) << i;
  }
  const std::string psta = "PSTA", pctr = "PCTR";
  EXPECT_NE(dynamic_cast<TPolygonPresenter*>(globe.GetLayer(REF_LAYER_STATES)->FindPresenter(&psta, 0)), nullptr);
  EXPECT_NE(dynamic_cast<TPolygonPresenter*>(globe.GetLayer(REF_LAYER_COUNTRIES)->FindPresenter(&pctr, 0)), nullptr);
  // The boundaries are looked up as areas: their objects take the polygon presenter.
  for (TGlobeObject* o : globe.GetLayer(REF_LAYER_STATES)->Objects()) EXPECT_EQ(o->Presenter()->Name, "PSTA");
  for (TGlobeObject* o : globe.GetLayer(REF_LAYER_COUNTRIES)->Objects()) EXPECT_EQ(o->Presenter()->Name, "PCTR");
  EXPECT_EQ(globe.ClientWidth(), 25);
  EXPECT_EQ(globe.ClientHeight(), 27);
}

TEST(MapLayers, LayerFileHasObjectsTellsEmptyFilesApart) {
  HomeFolder home;
  // Interstates get a file with no objects, which separates "empty" from "missing".
  mapwintest::WriteLayer(home.Data() + "L011.dat", "LROAI", mapwintest::Kind::Polylines, {});
  // The airports file from the test home folder holds objects.
  EXPECT_TRUE(LayerFileHasObjects(home.home(), LAYER_AIRPORTS));
  EXPECT_FALSE(LayerFileHasObjects(home.home(), LAYER_INTERSTATES));  // the file exists but is empty
  EXPECT_FALSE(LayerFileHasObjects(home.home(), LAYER_RAILROADS));    // no file
  EXPECT_FALSE(LayerFileHasObjects(home.home(), LAYER_CLOUDS));       // no file name at all
}

}  // namespace
}  // namespace skyloom
