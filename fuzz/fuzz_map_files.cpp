// The desktop file and the names that map files and desktop records carry, on arbitrary bytes: the record
// reader and writer (what is written reads back whole), the layer lines of a set-up, the name rules, and the
// whole restore over real off-screen map windows followed by the save at close, which must keep every file
// it writes inside the home folder's map/ and data/.
#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "flightdata/FlightSelection.h"
#include "flightdata/Tfligmodu.h"
#include "mapwin/DesktopFile.h"
#include "mapwin/MapCommands.h"
#include "mapwin/MapFileRules.h"
#include "mapwin/MapFiles.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"
#include "platform/AppPaths.h"
#include "platform/DebugLog.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;
using namespace skyloom;

// One run of the map side over a home folder with two map files; kept for the whole fuzzing run.
struct Harness {
  Harness() {
    home = dir.path().toStdString() + "/";
    fs::create_directories(home + "map");
    fs::create_directories(home + "data");
    std::string setup = "0\r\n2\r\n3229?3\r\n0\r\n0\r\n0\r\n0\r\n0\r\n378000000\r\n-523800000\r\n210600000\r\n";
    for (int i = 11; i <= 18; ++i) setup += "0\r\n";
    setup += "1\r\n4\r\n23";
    for (const char* name : {"USA.ml3", "Mine.ml3", "Old.mlv"}) std::ofstream(home + "map/" + name) << setup;
    settings.SetPath(home + "settings.ini");
    settings.WriteString("General", "extentsfile", "USA.ml3");
    auto* central = new QWidget(&main);
    auto* row = new QHBoxLayout(central);
    mdi = new QMdiArea(central);
    row->addWidget(mdi);
    main.setCentralWidget(central);
    main.resize(900, 700);
    main.show();
    maps = std::make_unique<MapWindowSet>(fligmodu, selection, home, mdi);
    commands = std::make_unique<MapCommands>(*maps, main);
    files = std::make_unique<MapFiles>(*maps, *commands, main, &settings);
    files->ErrorBox = [](const QString&) {};
    files->AskYesNo = [](const QString&) { return false; };
    files->AskOpenFiles = [] { return std::vector<std::string>{}; };
    files->AskSaveFile = [](const std::string&) { return std::string(); };
  }
  QTemporaryDir dir;
  std::string home;
  Settings settings;
  QMainWindow main;
  QMdiArea* mdi = nullptr;
  Tfligmodu fligmodu;
  FlightSelection selection;
  std::unique_ptr<MapWindowSet> maps;
  std::unique_ptr<MapCommands> commands;
  std::unique_ptr<MapFiles> files;
};

Harness* g_harness = nullptr;

// Every file below the home folder with its size, to see that nothing new appears outside map/ and data/.
std::vector<std::string> FilesOutside(const std::string& home) {
  std::vector<std::string> out;
  for (auto it = fs::recursive_directory_iterator(home); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), home).string();
    if (rel.rfind("map", 0) == 0 || rel.rfind("data", 0) == 0 || rel == "settings.ini") continue;
    out.push_back(rel);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int qargc = 1;
  new QApplication(qargc, *argv);
  // The fuzz home has no layer files; their log lines would only slow the run down.
  skyloom::SetDebugLogCommandLine({"fuzz", "/DEBUG", "/LEVEL2"});
  g_harness = new Harness;
  return 0;
}

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libQt6Widgets\nleak:libdbus\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Harness& h = *g_harness;

  // The reader and the writer: what is written reads back whole, with the same files.
  const DesktopContents read = ParseDesktop(text);
  if (read.records.size() > static_cast<std::size_t>(kDesktopMaxRecords)) std::abort();
  const DesktopContents again = ParseDesktop(FormatDesktop(read.records));
  if (again.damaged || again.records.size() != read.records.size()) std::abort();
  for (std::size_t i = 0; i < read.records.size(); ++i) {
    if (again.records[i].mapFile != read.records[i].mapFile) std::abort();
    if (read.records[i].geometry && again.records[i].geometry != read.records[i].geometry) std::abort();
  }

  // The rules over the same bytes as names and set-ups.
  (void)ListedMapLayers(text, false);
  (void)ListedMapLayers(text, true);
  const std::string name = NamedMapName(text);
  if (name.find('/') != std::string::npos) std::abort();
  if (const auto path = ResolveNamedMap(h.home, name); path && path->rfind(h.home + "map/", 0) != 0) std::abort();
  (void)ExtentsFromLocationReply(text);
  (void)PlanSaveMap(text, h.home);
  (void)QuickMapCaption(text);
  for (const DesktopRecord& r : read.records) (void)MapPathInsideHome(h.home, r.mapFile);

  // The restore and the save at close over the windows; a little of the bytes also names records' files
  // relative to the map folder, so the fuzzer reaches the windows without guessing the temporary path.
  std::string desktop = text;
  for (std::size_t at = 0; (at = desktop.find("@/", at)) != std::string::npos;) desktop.replace(at, 2, h.home + "map/");
  {
    std::ofstream(h.files->DesktopPath(), std::ios::binary) << desktop;
  }
  h.files->StartUp();
  QCoreApplication::processEvents();
  if (h.maps->Count() > kDesktopMaxRecords + 1) std::abort();
  for (int i = 0; i < h.maps->Count(); ++i) {
    const std::string& file = h.maps->Form(i)->View().mapFileName;
    if (!file.empty() && file.rfind(h.home + "map/", 0) != 0) std::abort();
  }
  if (!h.maps->ActiveForm() && h.maps->Count() > 0) std::abort();
  h.files->SaveDesktop();
  if (ParseDesktop(std::string()).damaged) std::abort();
  std::string written;
  ReadFileBytes(h.files->DesktopPath(), written);
  if (ParseDesktop(written).damaged) std::abort();
  if (!FilesOutside(h.home).empty()) std::abort();
  h.maps->CloseAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
