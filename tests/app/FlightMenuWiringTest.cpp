// The main window with its maps: the flight context menu reaches the maps' side (a map window asks for it
// through the lists side it reads) and every "..." button of the lists is wired to the finder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "AppTestSupport.h"
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <filesystem>

#include "app/MapsWiring.h"
#include "app/Tbasemodu.h"
#include "app/Tmainform.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FlightListsPanel.h"
#include "lists/FlightMenu.h"
#include "lists/SearchPage.h"
#include "lists/TAdvaForm.h"
#include "lists/Tspecform.h"
#include "mapwin/MapListsSide.h"
#include "mapwin/MapWindowSet.h"
#include "platform/AppPaths.h"
#include "platform/HttpFetch.h"
#include "platform/Settings.h"

namespace skyloom {
namespace {

using apptest::App;
using apptest::Offline;

namespace fs = std::filesystem;

// Builds a store line of 180 characters: "A", then the id, then space padding. For example,
// Line("AAL1") gives "AAAL1" followed by 175 spaces.
std::string Line(const char* id) {
  std::string l = std::string("A") + id;
  l.resize(180, ' ');
  return l;
}

TEST(FlightMenuWiring, TheMapsOpenTheMenuOnTheirFlightAndEveryFinderButtonIsOn) {
  App();
  QTemporaryDir temp;
  const std::string home = temp.path().toStdString() + "/";
  apptest::MakeFixtureHome(home);

  Tfligmodu mod;
  Tmainform form(mod);
  // The lists panel and the filters are passed as getters, so the wiring reads them whenever it
  // needs them.
  MapsWiring maps(form, form.MdiArea(), mod, home, [&form] { return form.ListsPanel(); },
                  [&form] { return form.Filters(); });
  maps.SetFlightMenu([&form] { return form.AdvPopupMenu8(); });
  Tbasemodu basemodu(home + "data/", &form.Status());
  Offline offline;
  TDownloadWorker worker(mod, offline, MainThreadHandOver(&form, [](TSync_params_mensagem&) {}));
  form.AttachModules(basemodu, worker, offline);
  ASSERT_NE(form.AdvPopupMenu8(), nullptr);
  ASSERT_NE(form.Specform(), nullptr);

  // Two lines replace the store outright: index 0 is AAL1 and index 1 is DLH2.
  mod.Store.MutableLines() = {Line("AAL1"), Line("DLH2")};
  // The menu is reached through the MapListsSide interface, the same path a map window takes.
  MapListsSide& side = maps;
  // The menu's first action carries the flight's id, which is "DLH2" for index 1.
  side.OpenFlightMenu(1, QPoint(20, 20));
  FlightMenu& menu = *form.AdvPopupMenu8();
  EXPECT_EQ(menu.Flight(), 1);
  EXPECT_TRUE(menu.Menu()->isVisible());
  EXPECT_EQ(menu.Menu()->actions().value(0)->text(), "DLH2");
  // No map window yet: every entry off.
  EXPECT_FALSE(menu.Menu()->findChild<QAction*>("CenterFlightonMap1")->isEnabled());
  // The menu is hidden before each reopening so that it is shown again on the next flight.
  menu.Menu()->hide();

  // With one map window open, the map entries of the menu turn on.
  maps.OpenStartMap();
  ASSERT_EQ(maps.Maps().MapWindowCount(), 1);
  side.OpenFlightMenu(0, QPoint(20, 20));
  EXPECT_EQ(menu.Flight(), 0);
  EXPECT_TRUE(menu.Menu()->findChild<QAction*>("CenterFlightonMap1")->isEnabled());
  EXPECT_TRUE(menu.Menu()->findChild<QAction*>("SameAirline1")->isEnabled());
  // The followed-flight entries reach the followed-flight page: following the menu's flight, then ending it.
  QAction* follow = menu.Menu()->findChild<QAction*>("FollowthisFlight1");
  ASSERT_NE(follow, nullptr);
  EXPECT_TRUE(follow->isEnabled());
  EXPECT_FALSE(menu.Menu()->findChild<QAction*>("CancelFlightFollowing1")->isEnabled());
  // Following sets the followed index to the menu's flight, 0, and switches the inspector bar to
  // page 2.
  follow->trigger();
  EXPECT_EQ(mod.Selection.Followed(), 0);
  EXPECT_EQ(form.ListsPanel()->InspectorBar1()->currentIndex(), 2) << "the Followed Flight page is shown";
  // The menu is reopened so its entries reflect the new followed flight, and only then is the
  // cancel entry on.
  side.OpenFlightMenu(0, QPoint(20, 20));
  QAction* cancel = menu.Menu()->findChild<QAction*>("CancelFlightFollowing1");
  EXPECT_TRUE(cancel->isEnabled());
  cancel->trigger();
  // A followed index of -1 means no flight is followed.
  EXPECT_EQ(mod.Selection.Followed(), -1);
  menu.Menu()->hide();

  FlightListsPanel& panel = *form.ListsPanel();
  // The search page has five finder buttons, indices 0 to 4.
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(panel.Search()->FinderButton(k)->isEnabled()) << k;
  EXPECT_TRUE(panel.SpeedButton50()->isEnabled());
  EXPECT_TRUE(panel.SpeedButton51()->isEnabled());
  EXPECT_TRUE(form.AdvaForm()->speedbutton53()->isEnabled());

  // The window is closed and the worker is finished within 10 s before the locals go out of scope.
  form.close();
  FinishWorker(worker, std::chrono::seconds(10));
}

}  // namespace
}  // namespace skyloom
