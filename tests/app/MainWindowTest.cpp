// The main window's start-up and shutdown: server script address, "Temp", "QVTRpath", the commands of the
// menus, the deferred start and FormClose.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QThread>
#include <condition_variable>
#include <mutex>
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
#include "lists/FlightFilters.h"
#include "lists/FlightListsPanel.h"
#include "lists/TAdvaForm.h"
#include "lists/Tfleeform.h"
#include "platform/AppPaths.h"
#include "platform/CurlHttpFetcher.h"
#include "platform/HttpFetch.h"
#include "platform/Settings.h"
#include "refdata/RefDataError.h"

namespace skyloom {
namespace {

namespace fs = std::filesystem;

// Returns the one QApplication shared by every test in the process, creating it on the first call.
// The argc and argv it is given are static because QApplication keeps referring to them for as
// long as it lives.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  // Never destroyed: after a window has been shown, tearing the application down among the exit handlers
  // runs into Qt's own statics, which are already gone.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A fetcher for which no server is ever reachable: each text request is counted and answered with
// an empty string, and each stream request fails. The count is atomic so the test can read it on
// the main thread while another thread adds to it.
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
  // Calls App() first so widgets can be built. It then fills a fresh data folder with every
  // fixture file and points the application folder and the settings singleton at the temporary
  // home, so each test works on its own copy, which is removed with the fixture.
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

// With no S001.dat the built-in address is used. Once the file exists, its first line is used
// without the trailing CR LF, and building the window passes that address on to mod.Server.
TEST_F(HomeFolder, ScriptAddressFromS001OrTheBuiltInDefault) {
  EXPECT_EQ(ServerScriptAddress(home_), kDefaultScriptAddress);
  EXPECT_EQ(std::string(kDefaultScriptAddress), "http://127.0.0.1:8730/cgi-bin/QVTR_SV/QVTR_SV_user.dll");
  std::ofstream(home_ + "data/S001.dat") << "http://other.example:81/cgi-bin/QVTR_SV/QVTR_SV_user.dll\r\n";
  EXPECT_EQ(ServerScriptAddress(home_), "http://other.example:81/cgi-bin/QVTR_SV/QVTR_SV_user.dll");
  Tfligmodu mod;
  Tmainform form(mod);
  EXPECT_EQ(mod.Server.ScriptAddress(), "http://other.example:81/cgi-bin/QVTR_SV/QVTR_SV_user.dll");
}

// PrepareTempFolder creates the Temp folder. The two files placed in it afterwards show that
// building the window empties an existing Temp folder. Building the window also records the home
// folder under General/QVTRpath.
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
  // Removing this one reference file makes the Tbasemodu constructor throw RefDataError. No status
  // sink is passed because no window exists here.
  fs::remove(home_ + "data/D004.dat");
  EXPECT_THROW(Tbasemodu(home_ + "data/", nullptr), RefDataError);
}

// Three subwindows with unrelated names show that CloseAll closes every subwindow of the MDI area,
// whatever it is named.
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
  // Runs the event loop so any queued close or deletion finishes before the list is checked.
  QApplication::processEvents();
  EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
}

// Only the start-up state of the commands is checked here. Download and updates begin checked, and
// "newmap1" stays disabled.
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

// A port that is not a number makes CurlHttpFetcher report its error through the callback, which
// calls ShowErrorMessage from a plain std::thread. The test expects the dialog hook to run on the
// main thread, so the message must be passed over to it.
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

// Timer_tipTimer stands for the deferred start. It stops the tip timer, starts the one-second
// timer, shows a 29-second countdown and the UTC clock, and starts the worker, whose first request
// fails against NoServer.
TEST_F(HomeFolder, DeferredStartRequestsTheFirstDownloadAndCloseStopsEverything) {
  Tfligmodu mod;
  Tmainform form(mod);
  Tbasemodu basemodu(home_ + "data/", &form.Status());
  NoServer server;
  TDownloadWorker worker(mod, server, MainThreadHandOver(&form, [&](TSync_params_mensagem& p) {
                           // Once StopFlag is 1 (set by closing the window), messages still
                           // arriving from the worker are dropped instead of being processed.
                           if (mod.StopFlag == 1) return;
                           ProcessCommand_sync(mod, form.Downloads(), p);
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
  // rfind with position 0 tests only the beginning of the text. The 30-second deadline makes a
  // worker that never reports fail the test instead of hanging it.
  while (form.Panels()->PanelText(1).rfind("Unable to contact server", 0) != 0 &&
         std::chrono::steady_clock::now() < until)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(form.Panels()->PanelText(1),
            "Unable to contact server. Trying again in 10 seconds. Click here for details...");
  // The failed download is expected to leave RequestType at 1.
  EXPECT_EQ(mod.RequestType, 1);

  // Closing the window stops both timers and sets StopFlag. FinishWorker then waits up to 10 s for
  // the thread to end.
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

// The window with its modules, as main() wires it, with a worker that finds no server.
struct WiredWindow {
  // Members are built in declaration order: mod, form, basemodu, noServer, worker. basemodu needs
  // form.Status(), and worker needs noServer and form, so this order must be kept. Downloads go to
  // noServer, while the caller's fetcher is given to AttachModules as the background fetcher.
  explicit WiredWindow(const std::string& dataDir, HttpFetcher& backgroundFetcher)
      : basemodu(dataDir, &form.Status()),
        worker(mod, noServer, MainThreadHandOver(&form, [this](TSync_params_mensagem& p) {
                 if (mod.StopFlag == 1) return;
                 ProcessCommand_sync(mod, form.Downloads(), p);
               })) {
    form.AttachModules(basemodu, worker, backgroundFetcher);
  }
  // The window is closed first, which stops the timers and sets StopFlag. The worker is then given
  // up to 10 s to end before the members are destroyed in reverse order.
  ~WiredWindow() {
    form.close();
    FinishWorker(worker, std::chrono::seconds(10));
  }
  Tfligmodu mod;
  Tmainform form{mod};
  Tbasemodu basemodu;
  NoServer noServer;
  TDownloadWorker worker;
};

// Finds the label of panel n by its object name "StatusPanel<n>". It returns nullptr when there is
// no such label.
QLabel* StatusLabel(Tmainform& form, int panel) {
  return form.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel));
}

// At the default window size every status panel shows its whole text, the longest message included.
TEST_F(HomeFolder, StatusTextsFitAtTheDefaultWindowSize) {
  NoServer none;
  WiredWindow w(home_ + "data/", none);
  Tmainform& form = w.form;
  form.show();
  QApplication::processEvents();
  // Every check below depends on this default size.
  ASSERT_EQ(form.size(), QSize(1280, 800));
  StatusSink& status = form.Status();
  status.SetStatusPanel(StatusPanel::Counts, "Total: 12345    In-flight: 6789    Landed: 1234    Planned: 567");
  status.SetStatusPanel(StatusPanel::DataTime, "Flight Data for: 20:58:00 UTC");
  status.SetStatusPanel(StatusPanel::Countdown, "00:29 to Next Update ");
  status.SetStatusPanel(StatusPanel::Clock, "20:58:07 2026/12/13 UTC    ");
  // Shows the server-unreachable message in panel 1. It is the longest text any panel gets, and it
  // is checked after the loop.
  status.ShowStatus(StatusType::Progress, "", StatusKind::ServerUnreachable);
  QApplication::processEvents();
  // For each of the five panels, the label must show the full panel text, with no elision, and
  // that text must fit inside the label's contents rectangle.
  for (int i = 0; i < 5; ++i) {
    QLabel* label = StatusLabel(form, i);
    ASSERT_NE(label, nullptr);
    const std::string whole = form.Panels()->PanelText(i);
    EXPECT_EQ(label->text().toStdString(), whole) << "panel " << i << " shortened";
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
        << "panel " << i << ": " << whole;
  }
  EXPECT_EQ(form.Panels()->PanelText(1),
            "Unable to contact server. Trying again in 10 seconds. Click here for details...");
  // The panels together fill the bar.
  EXPECT_EQ(StatusLabel(form, 4)->geometry().right(), form.Panels()->width() - 1);
}

TEST_F(HomeFolder, FlightToolsSwitchIsTheFirstEntryOfTheToolsMenu) {
  NoServer none;
  WiredWindow w(home_ + "data/", none);
  Tmainform& form = w.form;
  QMenu* toolsMenu = nullptr;
  // The Tools menu is found by its displayed text, mnemonic ampersand included.
  for (QAction* top : form.menuBar()->actions())
    if (top->text() == "&Tools") toolsMenu = top->menu();
  ASSERT_NE(toolsMenu, nullptr);
  ASSERT_FALSE(toolsMenu->actions().isEmpty());
  QAction* first = toolsMenu->actions().first();
  EXPECT_EQ(first->text().toStdString(), "Flight &Tools");
  EXPECT_TRUE(first->isChecked()) << "the panel is visible at start";
  // No other top-level menu may hold the same action object.
  for (QAction* top : form.menuBar()->actions()) {
    if (top->menu() && top->menu() != toolsMenu) {
      EXPECT_FALSE(top->menu()->actions().contains(first)) << top->text().toStdString();
    }
  }
}

// The lists panel is a splitter side: at 1280 x 800 no caption of it is cut, and the user can widen it.
TEST_F(HomeFolder, ListsPanelShowsEveryCaptionWholeAndCanBeWidened) {
  NoServer none;
  WiredWindow w(home_ + "data/", none);
  Tmainform& form = w.form;
  form.show();
  QApplication::processEvents();
  FlightListsPanel* lists = form.ListsPanel();
  ASSERT_NE(lists, nullptr);
  QTabWidget* pages = lists->InspectorBar1();
  // Only pages 0 and 3 are checked. On each, every visible label or button that has text must be
  // at least as wide as its size hint.
  for (int page : {0, 3}) {
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    for (QWidget* widget : pages->currentWidget()->findChildren<QWidget*>()) {
      if (!widget->isVisible()) continue;
      QString text;
      if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
      if (text.isEmpty()) continue;
      EXPECT_GE(widget->width(), widget->sizeHint().width()) << "page " << page << ": " << text.toStdString();
    }
  }
  QTabBar* tabs = pages->tabBar();
  // Each of the four tabs must be wider than its text and must end inside the tab bar.
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(pages->tabText(i)))
        << pages->tabText(i).toStdString();
    EXPECT_LE(tabs->tabRect(i).right(), tabs->width() - 1) << pages->tabText(i).toStdString();
  }

  QSplitter* splitter = form.Splitter();
  ASSERT_NE(splitter, nullptr);
  const int before = splitter->sizes().value(0);
  EXPECT_GE(before, lists->minimumSizeHint().width());
  // Moves 150 pixels from the right side to the lists side.
  splitter->setSizes({before + 150, splitter->width() - before - 150});
  QApplication::processEvents();
  EXPECT_EQ(splitter->sizes().value(0), before + 150);
  // A tolerance of two pixels is allowed between the panel's width and the splitter's size.
  EXPECT_GE(lists->width(), before + 150 - 2);
  // It cannot be dragged narrower than its captions need.
  splitter->setSizes({50, splitter->width() - 50});
  QApplication::processEvents();
  EXPECT_GE(splitter->sizes().value(0), lists->minimumSizeHint().width());
}

// A METAR server that answers only when the test lets it (or after ten seconds, so that a fetch made on the
// main thread fails the test instead of hanging it). Every other request fails at once.
class SlowMetarServer : public HttpFetcher {
 public:
  // Requests that are not for METAR fail at once. A METAR request marks itself started, wakes
  // WaitStarted, then waits up to 10 s for Release. wait_for unlocks the mutex while waiting, so
  // Release can take it. The request answers even when the wait times out.
  std::string FetchText(const std::string& address) override {
    if (address.find("usweather=metar") == std::string::npos) return {};
    std::unique_lock<std::mutex> lock(mutex_);
    started_ = true;
    startedCv_.notify_all();
    open_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
    answered_ = true;
    return "EGLL 131050Z 24012KT\n9999 FEW030";
  }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    open_.notify_all();
  }
  // Returns false if no METAR request has started within 5 s.
  bool WaitStarted() {
    std::unique_lock<std::mutex> lock(mutex_);
    return startedCv_.wait_for(lock, std::chrono::seconds(5), [&] { return started_; });
  }
  bool Answered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return answered_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_, startedCv_;
  bool released_ = false, started_ = false, answered_ = false;
};

// Serves the event loop until `done` holds or five seconds have passed.
template <class Pred>
bool ServeUntil(Pred done) {
  // Each of up to 1000 rounds handles events for at most 5 ms and then sleeps for 5 ms. The
  // predicate is checked once more after the loop, so the result reflects the last state.
  for (int i = 0; i < 1000 && !done(); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(5);
  }
  return done();
}

class PaintCounter : public QObject {
 public:
  int paints = 0;
  // Returning false lets the paint event reach its target, so the counting does not change
  // painting.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// While the METAR of the monitored airport is slow to come, the window goes on: the countdown ticks and the
// status bar repaints; the METAR appears when it arrives.
TEST_F(HomeFolder, WindowRepaintsWhileAMetarFetchIsSlow) {
  SlowMetarServer metar;
  WiredWindow w(home_ + "data/", metar);
  Tmainform& form = w.form;
  form.show();
  QApplication::processEvents();
  form.ListsPanel()->ComboBox11()->setEditText("EGLL");
  PaintCounter counter;
  StatusLabel(form, 3)->installEventFilter(&counter);

  // With the countdown at 29, the next tick is the one that asks for the download and the METAR.
  w.mod.Countdown.Set(29);
  form.Timer_segTimer();  // requests the download and asks for the METAR
  ASSERT_TRUE(metar.WaitStarted());
  EXPECT_TRUE(form.ListsPanel()->WeatherMemo()->toPlainText().isEmpty());

  int ticks = 0;
  // Each tick must lead to a repaint of the countdown label while the METAR fetch is still held
  // back. If the fetch blocked the main thread, no repaint would arrive.
  while (ticks < 5 && !metar.Answered()) {
    const int before = counter.paints;
    form.Timer_segTimer();
    ++ticks;
    EXPECT_TRUE(ServeUntil([&] { return counter.paints > before; })) << "tick " << ticks << " not painted";
  }
  EXPECT_EQ(ticks, 5);
  EXPECT_FALSE(metar.Answered()) << "the test must run while the reply is held back";
  EXPECT_TRUE(form.ListsPanel()->WeatherMemo()->toPlainText().isEmpty());

  metar.Release();
  ServeUntil([&] { return !form.ListsPanel()->WeatherMemo()->toPlainText().isEmpty(); });
  // The line break in the server's reply shows up as a single space in the memo.
  EXPECT_EQ(form.ListsPanel()->WeatherMemo()->toPlainText().toStdString(), "EGLL 131050Z 24012KT 9999 FEW030");
}

}  // namespace
}  // namespace skyloom

namespace skyloom {
namespace {

// The filters as the window wires them: the Fleet Watch file of the home folder, Fleet Watch compiled after
// every load through the lists' side of the loader, the Tools menu's two filter windows.
TEST_F(HomeFolder, FiltersReadTheFleetFileRecompileAfterEachLoadAndOpenFromTheToolsMenu) {
  // The fleet file has padded entries, a blank line and CR LF line ends. Loading trims the
  // entries, drops the blank line and keeps the case of "aal*".
  std::ofstream(home_ + "data/D006.dat", std::ios::binary) << " aal* \r\n\r\nN123AB\r\n";
  NoServer background;
  WiredWindow w(home_ + "data/", background);
  ASSERT_NE(w.form.Filters(), nullptr);
  EXPECT_EQ(w.mod.FleetEntries, (std::vector<std::string>{"aal*", "N123AB"}));

  // Each stored line is "A" followed by the flight id, padded with spaces to 180 characters.
  auto line = [](const char* id) {
    std::string l = std::string("A") + id;
    l.resize(180, ' ');
    return l;
  };
  w.mod.Store.MutableLines() = {line("AAL1"), line("DLH2")};
  // After the rebuild, "aal*" matches AAL1 and not DLH2. The lowercase query "n123ab" also matches
  // the entry N123AB.
  w.form.Downloads().FlightLoadHost().RebuildFleetWatch();
  EXPECT_TRUE(w.form.Filters()->InFleetIds("AAL1"));
  EXPECT_FALSE(w.form.Filters()->InFleetIds("DLH2"));
  EXPECT_TRUE(w.form.Filters()->InFleetIds("n123ab"));

  auto* advanced = w.form.findChild<QAction*>("AdvancedFilters1");
  auto* setup = w.form.findChild<QAction*>("FleetWatchSetup1");
  ASSERT_TRUE(advanced && setup);
  ASSERT_TRUE(advanced->isEnabled() && setup->isEnabled());
  advanced->trigger();
  EXPECT_TRUE(w.form.AdvaForm()->isVisible());
  EXPECT_EQ(w.form.AdvaForm()->windowTitle().toStdString(), "Advanced Filters");
  setup->trigger();
  EXPECT_TRUE(w.form.FleetForm()->isVisible());
  EXPECT_EQ(w.form.FleetForm()->windowTitle().toStdString(), "Fleet Watch Setup");
}

}  // namespace
}  // namespace skyloom
