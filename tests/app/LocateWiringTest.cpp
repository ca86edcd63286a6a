// The search box of the main toolbar: Enter keeps a sorted list without doubles and locates; nothing is
// searched while no map window is open; a search without hits says so in the status line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "AppTestSupport.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <filesystem>

#include "app/LocateWiring.h"
#include "app/MapsWiring.h"
#include "app/StatusPanels.h"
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

TEST(LocateWiring, EnterKeepsASortedListAndLocatesOnlyWithAMapWindow) {
  App();
  QTemporaryDir temp;
  const std::string home = temp.path().toStdString() + "/";
  apptest::MakeFixtureHome(home);

  Tfligmodu mod;
  Tmainform form(mod);
  MapsWiring maps(form, form.MdiArea(), mod, home, [&form] { return form.ListsPanel(); },
                  [&form] { return form.Filters(); });
  Tbasemodu basemodu(home + "data/", &form.Status());
  Offline offline;
  TDownloadWorker worker(mod, offline, MainThreadHandOver(&form, [](TSync_params_mensagem&) {}));
  form.AttachModules(basemodu, worker, offline);
  LocateWiring locate(form, maps);

  QToolBar* bar = form.findChild<QToolBar*>("AdvToolBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->actions().contains(locate.AdvToolBarButton8()));
  QComboBox* box = form.findChild<QComboBox*>("ComboBoxLocate");
  ASSERT_EQ(box, locate.ComboBoxLocate());

  form.Panels()->SetPanelText(1, "before");
  for (const char* text : {"LOND*", "EGLL", "LOND*", "KJFK"}) {
    box->setEditText(text);
    emit box->lineEdit()->returnPressed();
  }
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), "EGLL");
  EXPECT_EQ(box->itemText(1), "KJFK");
  EXPECT_EQ(box->itemText(2), "LOND*");
  EXPECT_EQ(form.Panels()->PanelText(1), "before");  // no map window: nothing searched

  maps.OpenStartMap();
  ASSERT_EQ(maps.Maps().Count(), 1);
  box->setEditText("ZZZZ");
  locate.AdvToolBarButton8()->trigger();
  EXPECT_EQ(form.Panels()->PanelText(1), "No Locations found.");  // the status line ends each message with "."
  EXPECT_EQ(box->count(), 3);  // the button does not add to the list
}

}  // namespace
}  // namespace skyloom
