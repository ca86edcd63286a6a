// The main window's start-up and shutdown: server script address, "Temp", "QVTRpath", the commands of the
// menus, the deferred start and FormClose.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QThread>
#include <thread>
#include <filesystem>
#include <fstream>

#include "app/StatusPanels.h"
#include "app/Tbasemodu.h"
#include "app/Tmainform.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/ServerInterface.h"
#include "flightdata/Tfligmodu.h"
#include "platform/AppPaths.h"
#include "platform/CurlHttpFetcher.h"
#include "platform/HttpFetch.h"
#include "platform/Settings.h"
#include "refdata/RefDataError.h"

namespace skyloom {
namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

class NoServer : public HttpFetcher {
 public:
  std::atomic<int> asked{0};
  std::string FetchText(const std::string&) override {
    ++asked;
    return {};
  }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
};

// A home folder with the fixture reference files and a settings file of its own.
class HomeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    home_ = temp_.path().toStdString() + "/";
    fs::create_directories(home_ + "data");
    for (const auto& e : fs::directory_iterator(fs::path(SKYLOOM_SOURCE_DIR) / "tests/refdata/fixtures"))
      fs::copy_file(e.path(), home_ + "data/" + e.path().filename().string());
    SetAppDir(home_);
    Settings::Instance().SetPath(home_ + "settings.ini");
  }
  QTemporaryDir temp_;
  std::string home_;
};

TEST_F(HomeFolder, ScriptAddressFromS001OrTheBuiltInDefault) {
  EXPECT_EQ(ServerScriptAddress(home_), kDefaultScriptAddress);
  EXPECT_EQ(std::string(kDefaultScriptAddress), "http://127.0.0.1:8730/cgi-bin/QVTR_SV/QVTR_SV_user.dll");
  std::ofstream(home_ + "data/S001.dat") << "http://other.example:81/cgi-bin/QVTR_SV/QVTR_SV_user.dll\r\n";
  EXPECT_EQ(ServerScriptAddress(home_), "http://other.example:81/cgi-bin/QVTR_SV/QVTR_SV_user.dll");
  Tfligmodu mod;
  Tmainform form(mod);
  EXPECT_EQ(mod.Server.ScriptAddress(), "http://other.example:81/cgi-bin/QVTR_SV/QVTR_SV_user.dll");
}

TEST_F(HomeFolder, TempIsEmptiedOrCreatedAndQVTRpathWritten) {
  PrepareTempFolder(home_);
  ASSERT_TRUE(fs::is_directory(home_ + "Temp"));
  std::ofstream(home_ + "Temp/old.zip") << "x";
  std::ofstream(home_ + "Temp/old.shp") << "y";
  Tfligmodu mod;
  Tmainform form(mod);
  EXPECT_TRUE(fs::is_empty(home_ + "Temp"));
  EXPECT_EQ(Settings::Instance().ReadString("General", "QVTRpath"), home_);
  EXPECT_EQ(VersionText(), "Version 8.10");
  EXPECT_EQ(form.windowTitle().toStdString(), "Zeltar Skyloom 8");
}

TEST_F(HomeFolder, MissingReferenceFileStopsTheStart) {
  fs::remove(home_ + "data/D004.dat");
  EXPECT_THROW(Tbasemodu(home_ + "data/", nullptr), RefDataError);
}

TEST_F(HomeFolder, CloseAllClosesEveryMapWindow) {
  Tfligmodu mod;
  Tmainform form(mod);
  for (const char* name : {"Map1", "GoogleEarth", "Map3"}) {
    auto* w = form.MdiArea()->addSubWindow(new QWidget);
    w->setObjectName(name);
    w->show();
  }
  ASSERT_EQ(form.MdiArea()->subWindowList().size(), 3);
  form.CloseAll()->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
}

TEST_F(HomeFolder, DownloadCommandIsCheckedWithItsShortcutAndLaterCommandsWait) {
  Tfligmodu mod;
  Tmainform form(mod);
  QAction* download = form.DownloadInternetData();
  EXPECT_TRUE(download->isCheckable());
  EXPECT_TRUE(download->isChecked());
  EXPECT_EQ(download->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F9));
  EXPECT_TRUE(form.DoUpdates()->isChecked());
  EXPECT_TRUE(form.CloseAll()->isEnabled());
  EXPECT_EQ(form.CloseAll()->text().toStdString(), "Close &All");
  EXPECT_EQ(form.StartMapServerAction()->text().toStdString(), "Start Map Server");
  auto* newMap = form.findChild<QAction*>("newmap1");
  ASSERT_NE(newMap, nullptr);
  EXPECT_FALSE(newMap->isEnabled());
}

TEST_F(HomeFolder, InvalidProxyMessageFromTheWorkerShowsOnTheMainThread) {
  Tfligmodu mod;
  Tmainform form(mod);
  std::vector<std::string> shown;
  Qt::HANDLE shownOn = nullptr;
  form.SetErrorDialog([&](const std::string& text) {
    shown.push_back(text);
    shownOn = QThread::currentThreadId();
  });
  ProxySettings p;
  p.options = 1;
  p.server = "127.0.0.1";
  p.port = "eighty";
  CurlHttpFetcher fetch([p] { return p; }, [&form](const std::string& m) { form.ShowErrorMessage(m); });
  std::atomic<bool> done{false};
  std::thread worker([&] {
    fetch.FetchText("http://127.0.0.1:9/");  // nobody listens there; the message comes first
    done = true;
  });
  while (!done) QApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(shown, std::vector<std::string>{"Invalid Proxy Definition."});
  EXPECT_EQ(shownOn, QThread::currentThreadId());
}

TEST_F(HomeFolder, DeferredStartRequestsTheFirstDownloadAndCloseStopsEverything) {
  Tfligmodu mod;
  Tmainform form(mod);
  Tbasemodu basemodu(home_ + "data/", &form);
  NoServer server;
  TDownloadWorker worker(mod, server, MainThreadHandOver(&form, [&](TSync_params_mensagem& p) {
                           if (mod.StopFlag == 1) return;
                           ProcessCommand_sync(mod, form, p);
                         }));
  form.AttachModules(basemodu, worker, server);
  ASSERT_NE(form.ListsPanel(), nullptr);

  form.Timer_tipTimer();
  EXPECT_FALSE(basemodu.Timer_tip.isActive());
  EXPECT_TRUE(basemodu.Timer_seg.isActive());
  EXPECT_EQ(form.Panels()->PanelText(3), "00:29 to Next Update ");
  EXPECT_NE(form.Panels()->PanelText(4).find(" UTC    "), std::string::npos);
  EXPECT_TRUE(worker.Running());

  // The server cannot be reached: the worker reports it through the main thread.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (form.Panels()->PanelText(1).rfind("Unable to contact server", 0) != 0 &&
         std::chrono::steady_clock::now() < until)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(form.Panels()->PanelText(1),
            "Unable to contact server. Trying again in 10 seconds. Click here for details...");
  EXPECT_EQ(mod.RequestType, 1);

  form.close();
  EXPECT_FALSE(basemodu.Timer_seg.isActive());
  EXPECT_FALSE(basemodu.Timer_decseg.isActive());
  EXPECT_EQ(mod.StopFlag, 1);
  EXPECT_TRUE(FinishWorker(worker, std::chrono::seconds(10)));
  // Requests after the close start nothing.
  const int asked = server.asked;
  form.RequestDownload();
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(server.asked, asked);
}

}  // namespace
}  // namespace skyloom
