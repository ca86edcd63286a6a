// The main window's "Save Screen Shot" button drops down the two screen shot commands, which are on only
// while a map window is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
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

namespace fs = std::filesystem;

class NoNetwork : public HttpFetcher {
 public:
  std::string FetchText(const std::string&) override { return {}; }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
};

TEST(ScreenShotWiring, TheButtonDropsDownBothCommandsWhileAMapIsOpen) {
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  QTemporaryDir temp;
  const std::string home = temp.path().toStdString() + "/";
  fs::create_directories(home + "data");
  for (const auto& e : fs::directory_iterator(fs::path(SKYLOOM_SOURCE_DIR) / "tests/refdata/fixtures"))
    fs::copy_file(e.path(), home + "data/" + e.path().filename().string());
  SetAppDir(home);
  Settings::Instance().SetPath(home + "settings.ini");

  Tfligmodu mod;
  Tmainform form(mod);
  MapsWiring maps(form, form.MdiArea(), mod, home, [&form] { return form.ListsPanel(); });
  Tbasemodu basemodu(home + "data/", &form.Status());
  NoNetwork offline;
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
    emit menu->aboutToShow();
    EXPECT_EQ(save->isEnabled(), mapOpen);
    EXPECT_EQ(send->isEnabled(), mapOpen);
  }
}

}  // namespace
}  // namespace skyloom
