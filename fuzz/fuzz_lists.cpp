// Arbitrary record lines through the monitor grouping of every mode and the cell painter of every column.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <string>

#include "flightdata/Tfligmodu.h"
#include "lists/FlightCellPainter.h"
#include "lists/FlightGridColumns.h"
#include "lists/FlightGridModel.h"
#include "lists/MonitorLists.h"
#include "platform/Text.h"

namespace {

QGuiApplication& App() {
  // Never destroyed: the fuzzer exits from inside its loop.
  static int argc = 1;
  static char name[] = "fuzz_lists";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

}  // namespace

// Font look-ups keep their caches in the system libraries until exit; those are not leaks of the lists.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libdbus\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace skyloom;
  App();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = Split(text, '\n');
  if (lines.size() > 64) lines.resize(64);
  // The first line names the filter: airline, airport, Fleet Watch flag.
  const std::string filterLine = lines.empty() ? std::string() : lines.front();
  Tfligmodu mod;
  mod.Store.MutableLines() = lines;
  mod.Store.SetMapWindowOpen(true);
  mod.Selection.Follow(static_cast<int>(lines.size()) - 1);

  MonitorFilter filter{Trim(Columns(filterLine, 1, 3)), Trim(Columns(filterLine, 4, 4)), false};
  FlightRowLists lists;
  for (int mode = 0; mode < 4; ++mode) {
    MonitorFilter f = filter;
    if (mode == 0) f = {};
    if (mode == 1) f.airline.clear();
    if (mode == 3) {
      f.airline.clear();
      f.fleetWatch = true;
    }
    const MonitorResult r = BuildMonitorLists(mod.Store, f, [](const std::string& id) { return id.size() % 2 == 0; });
    for (const auto* list : {&r.list1, &r.list2, &r.list3})
      for (int i : *list)
        if (i < 0 || i >= mod.Store.Count()) __builtin_trap();
    lists.MonitorList1 = r.list1;
    lists.MonitorList2 = r.list2;
  }

  static QImage image(120, 20, QImage::Format_RGB32);
  QPainter painter(&image);
  FlightCellPainter cells(nullptr);
  for (FlightGridId id : {FlightGridId::StringGrid1, FlightGridId::StringGrid14, FlightGridId::StringGrid2}) {
    FlightGridModel model(id, mod, lists);
    for (int row = 0; row <= mod.Store.Count() + 1 && row < 8; ++row)
      for (int col = 0; col < kFlightGridColumnCount; ++col)
        cells.PaintCell(painter, model, col, row, QRect(0, 0, kFlightGridColumns[static_cast<std::size_t>(col)].width, 17),
                        row % 2 == 0);
  }
  return 0;
}
