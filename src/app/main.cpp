// skyloom: the desktop client.
#include <QApplication>
#include <QIcon>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "app/LocateWiring.h"
#include "app/MapsWiring.h"
#include "app/ScreenShotWiring.h"
#include "app/ShellDialogs.h"
#include "mapwin/MapWindowSet.h"
#include "app/WeatherWiring.h"
#include "flightdata/FlightStore.h"
#include "platform/DateTime.h"
#include "mapwin/ReferenceGlobeLookup.h"
#include "mapwin/PointerPanels.h"
#include "mapwin/MapPointer.h"
#include "mapwin/PointerTexts.h"
#include "mapwin/WeatherOverlays.h"
#include "app/SplashWindow.h"
#include "app/Tbasemodu.h"
#include "app/TdhsOneInstanceApp.h"
#include "app/Tmainform.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/Tfligmodu.h"
#include "platform/AppPaths.h"
#include "platform/AsyncFetch.h"
#include "platform/CurlHttpFetcher.h"
#include "platform/DebugLog.h"
#include "platform/InputFile.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "refdata/RefDataError.h"

using namespace skyloom;

namespace {

struct Options {
  std::string home, load, screenshot, logFile;
  // "--overlays nexrad,cloud": the weather overlays switched on in the first map window.
  std::string overlays;
};

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const auto& a = args[i];
    auto next = [&](std::string& into) {
      if (i + 1 < args.size()) into = args[++i];
    };
    if (a == "--home") next(o.home);
    else if (a == "--load") next(o.load);
    else if (a == "--screenshot") next(o.screenshot);
    else if (a == "--log-file") next(o.logFile);
    else if (a == "--overlays") next(o.overlays);
  }
  return o;
}

// SIGTERM and SIGINT close the main window as the user would, through a pipe into the event loop.
int g_signalPipe[2] = {-1, -1};
void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

void ShowStartupError(const std::string& message) {
  std::fprintf(stderr, "skyloom: %s\n", message.c_str());
  if (QGuiApplication::platformName() != "offscreen" && QGuiApplication::platformName() != "minimal")
    QMessageBox::critical(nullptr, "Zeltar Skyloom 8", QString::fromStdString(message));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  SetDebugLogCommandLine(args);
  const Options options = ParseOptions(args);
  if (!options.logFile.empty()) SetDebugLogFile(options.logFile);

  QApplication app(argc, argv);
  // The launcher entry names the same icon; the window shows it where the desktop's theme has none.
  QGuiApplication::setDesktopFileName("skyloom");
  QApplication::setWindowIcon(QIcon(":/skyloom.svg"));

  // The guard runs before anything is shown; its name is the executable's name.
  TdhsOneInstanceApp guard(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
  if (!guard.Acquire()) return TdhsOneInstanceApp::kSecondInstanceExitCode;

  QApplication::setApplicationDisplayName(kProductTitle);
  const std::string exeDir = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath().toStdString();
  std::string homeProblem;
  const std::string home = ResolveHomeDir(options.home, exeDir, &homeProblem);
  if (home.empty()) {
    ShowStartupError(homeProblem);
    return 1;
  }
  SetAppDir(home);

  auto splash = std::make_unique<SplashWindow>();
  splash->show();
  splash->AddLine("Initialization...");
  splash->AddLine("Loading framework...");

  Tfligmodu fligmodu;
  Tmainform mainform(fligmodu);
  MapsWiring maps(mainform, mainform.MdiArea(), fligmodu, AppDir(), [&mainform] { return mainform.ListsPanel(); },
                  [&mainform] { return mainform.Filters(); });
  maps.SetFlightMenu([&mainform] { return mainform.AdvPopupMenu8(); });
  guard.OnActivate([&mainform] { mainform.BringToFront(); });

  splash->AddLine("Loading Databases...");
  std::unique_ptr<Tbasemodu> basemodu;
  try {
    basemodu = std::make_unique<Tbasemodu>(AppDir() + "data/", &mainform.Status());
  } catch (const RefDataError& e) {
    splash.reset();
    ShowStartupError(e.what());
    return 1;
  }
  splash->AddLine(VersionText());
  // The flight bar names airlines, airports, aircraft and sources and gives local times; the status line and the
  // navaid box give coordinates.
  WirePointerTexts(maps.Maps().Pointer(), basemodu->Reference(), maps.Maps().ReferenceLookup().LocalTime());

  // Each request has its own client; a request still running when the window closes is abandoned.
  CurlHttpFetcher fetcher(
      {},
      [&mainform](const std::string& message) { mainform.ShowErrorMessage(message); },
      [&fligmodu] { return fligmodu.StopFlag == 1; });
  TDownloadWorker worker(fligmodu, fetcher,
                         MainThreadHandOver(&mainform, [&](TSync_params_mensagem& p) {
                           if (fligmodu.StopFlag == 1) return;
                           ProcessCommand_sync(fligmodu, mainform.Downloads(), p);
                         }));
  mainform.AttachModules(*basemodu, worker, fetcher);
  maps.Connect(basemodu->Timer_decseg, mainform.Background(), fligmodu.Server.Location(),
               [&mainform](const std::string& text) {
                 mainform.Status().ShowStatus(StatusType::Progress, text, StatusKind::Plain);
               });
  WeatherWiring weather(mainform, maps);
  LocateWiring locate(mainform, maps);
  SecretStore secrets(MakeKeychainBackend());
  ShellDialogs shell(mainform, maps, fligmodu, secrets, Settings::Instance(), AppDir());
  const bool nexradAtStart = options.overlays.find("nexrad") != std::string::npos;
  const bool cloudAtStart = options.overlays.find("cloud") != std::string::npos;
  weather.SwitchOnAtStart(nexradAtStart, cloudAtStart);
  ScreenShotWiring screenShots(mainform, maps);
  screenShots.UseMailSettingsOf(shell);
  splash->AddLine("Starting application...");

  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &mainform, [&mainform] {
      char c;
      [[maybe_unused]] auto n = ::read(g_signalPipe[0], &c, 1);
      mainform.close();
    });
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
  }

  splash.reset();
  Log("Running application");
  mainform.show();

  if (!options.load.empty()) {
    std::string bytes;
    if (const std::string reason = ReadInputFile(options.load, bytes); !reason.empty()) {
      std::fprintf(stderr, "skyloom: cannot read flight data file '%s': %s\n", options.load.c_str(), reason.c_str());
      return 1;
    }
    // Decoded as strictly as a download: a damaged file is reported and nothing of it is loaded.
    std::unique_ptr<Stream> stream;
    try {
      stream = OpenFlightDataFile(std::move(bytes));
    } catch (const std::exception& e) {
      Log(std::string("Error processing flight data: ") + e.what());
      std::fprintf(stderr, "skyloom: cannot load flight data file '%s': %s\n", options.load.c_str(), e.what());
      return 1;
    }
    // A file named on the command line takes the place of live traffic (so no blocked list either).
    mainform.DownloadInternetData()->setChecked(false);
    maps.OpenStartMap();
    Loadfromfile(fligmodu, mainform.Downloads().FlightLoadHost(), stream.get());
    mainform.Downloads().RebuildFlightLists();
    fligmodu.Maps().RepaintMapWindows();
  } else {
    // Once the deferred start has run: the desktop of map windows, or the default map without one; the
    // desktop is saved again when the window closes.
    QObject::connect(&basemodu->Timer_tip, &QTimer::timeout, &mainform, [&maps, &shell] {
                       shell.StartUp();
                       maps.StartUp();
                     }, Qt::SingleShotConnection);
    mainform.OnSaveDesktop = [&maps] { maps.SaveDesktop(); };
    basemodu->Timer_tip.start();
  }

  if (!options.screenshot.empty()) {
    // The picture is taken once the first flight data is on screen.
    auto take = [&] {
      QTimer::singleShot(300, &mainform, [&] {
        const bool ok = mainform.grab().save(QString::fromStdString(options.screenshot));
        if (ok)
          std::fprintf(stderr, "skyloom: screenshot written to %s\n", options.screenshot.c_str());
        else
          std::fprintf(stderr, "skyloom: cannot write screenshot '%s'\n", options.screenshot.c_str());
        mainform.close();
      });
    };
    if (nexradAtStart || cloudAtStart) {
      // With overlays the picture waits until each of them has been received and shown.
      auto pending = std::make_shared<int>(int{nexradAtStart} + int{cloudAtStart});
      QObject::connect(&weather.Overlays(), &TWeatherOverlays::DownloadApplied, &mainform, [pending, take](int) {
        if (--*pending == 0) take();
      });
    } else if (!options.load.empty()) {
      take();
    } else {
      QObject::connect(&mainform, &Tmainform::FlightDataLoaded, &mainform, take, Qt::SingleShotConnection);
    }
  }

  const int rc = app.exec();

  // The background requests use the fetcher, which is destroyed before the main window that owns them: they
  // end here, while it still exists.
  if (AsyncFetch* background = mainform.Background()) background->Shutdown();

  // The worker may be waiting for the main thread; serve it until it has ended (a request in flight is
  // aborted by the stop flag), then let it go.
  fligmodu.StopFlag = 1;
  FinishWorker(worker, std::chrono::seconds(5));
  return rc;
}
