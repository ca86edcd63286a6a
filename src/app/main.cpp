// skyloom: the desktop client.
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/Tmainform.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/Tfligmodu.h"
#include "platform/AppPaths.h"
#include "platform/DebugLog.h"

using namespace skyloom;

namespace {

struct Options {
  std::string home, load, screenshot, logFile;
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
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  SetDebugLogCommandLine(args);
  const Options options = ParseOptions(args);
  if (!options.logFile.empty()) SetDebugLogFile(options.logFile);

  QApplication app(argc, argv);
  const std::string exeDir = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath().toStdString();
  SetAppDir(ResolveHomeDir(options.home, exeDir));

  Tmainform mainform;
  Tfligmodu fligmodu;
  mainform.show();

  if (!options.load.empty()) {
    std::string bytes;
    if (!ReadFileBytes(options.load, bytes)) {
      std::fprintf(stderr, "skyloom: cannot read flight data file '%s'\n", options.load.c_str());
      return 1;
    }
    auto stream = OpenFlightDataFile(std::move(bytes));
    Loadfromfile(fligmodu, mainform, stream.get());
  }

  if (!options.screenshot.empty()) {
    QTimer::singleShot(200, [&] {
      const bool ok = mainform.grab().save(QString::fromStdString(options.screenshot));
      if (!ok) std::fprintf(stderr, "skyloom: cannot write screenshot '%s'\n", options.screenshot.c_str());
      QCoreApplication::exit(ok ? 0 : 1);
    });
  }
  return app.exec();
}
