// The main window's "Save Screen Shot" button drops down the two screen shot commands, which are on only
// while a map window is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "AppTestSupport.h"
#include <QMenu>
#include <QTemporaryDir>
#include <filesystem>

#include "app/MapsWiring.h"
#include "app/ScreenShotWiring.h"
#include "app/Tbasemodu.h"
#include "app/Tmainform.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/Tfligmodu.h"
#include "mapwin/MapWindowSet.h"
#include "platform/AppPaths.h"
#include "platform/HttpFetch.h"
#include "platform/Settings.h"

namespace skyloom {
namespace {

using apptest::App;
using apptest::Offline;

namespace fs = std::filesystem;

// The window is wired with a MapsWiring that is given only the lists-panel getter. Both commands
// must be off with no map window and on once the start map is open.
TEST(ScreenShotWiring, TheButtonDropsDownBothCommandsWhileAMapIsOpen) {
  App();
  QTemporaryDir temp;
  const std::string home = temp.path().toStdString() + "/";
  apptest::MakeFixtureHome(home);

  Tfligmodu mod;
  Tmainform form(mod);
  MapsWiring maps(form, form.MdiArea(), mod, home, [&form] { return form.ListsPanel(); });
  Tbasemodu basemodu(home + "data/", &form.Status());
  Offline offline;
  TDownloadWorker worker(mod, offline, MainThreadHandOver(&form, [](TSync_params_mensagem&) {}));
  form.AttachModules(basemodu, worker, offline);
  ScreenShotWiring shots(form, maps);

  QAction* button = form.findChild<QAction*>("AdvToolBarButton23");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled());
  QMenu* menu = button->menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  QAction* save = menu->actions()[0];
  QAction* send = menu->actions()[1];
  EXPECT_EQ(save->text(), "Save Screen Shot on Disk");
  EXPECT_EQ(send->text(), "Send Screen Shot by Email");
  for (bool mapOpen : {false, true}) {
    if (mapOpen) maps.OpenStartMap();
    // Emitting aboutToShow directly triggers the refresh that sets both commands' enabled state,
    // the same as when the menu is opened.
    emit menu->aboutToShow();
    EXPECT_EQ(save->isEnabled(), mapOpen);
    EXPECT_EQ(send->isEnabled(), mapOpen);
  }
}

}  // namespace
}  // namespace skyloom
