#pragma once
// Shared pieces of the list tests: the off-screen application, stores built from records, and fakes of the
// image lists, the map windows and the main window.
#include <QApplication>
#include <QImage>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/flightdata/RecordBuilder.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FlightImageSource.h"
#include "flightdata/MapLink.h"
#include "lists/ListsHost.h"
#include "tests/platform/RecordingStatus.h"
#include "platform/Text.h"

namespace skyloom::test {

// Never destroyed: at exit the application object would delete the input devices that key events create
// after the GUI state they refer to is gone.
inline QApplication& App() {
  static int argc = 1;
  static char name[] = "test_lists";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Fills the store; in-flight lines get their map index as the loader gives it.
inline void Fill(Tfligmodu& mod, const std::vector<Record>& records, bool mapWindowOpen = true) {
  std::vector<std::string> lines;
  int mapIndex = 0;
  for (const auto& r : records) {
    std::string line = r.Line();
    if (r.state == 'A') line += ZeroPad(mapIndex++, 6);
    lines.push_back(line);
  }
  mod.Store.MutableLines() = std::move(lines);
  mod.Store.SetMapWindowOpen(mapWindowOpen);
}

inline Record Flight(char state, std::string id, std::string progress = "50") {
  Record r;
  r.state = state;
  r.id = std::move(id);
  r.progress = std::move(progress);
  return r;
}

inline QImage Solid(int w, int h, QColor c, QImage::Format format = QImage::Format_ARGB32) {
  QImage img(w, h, format);
  img.fill(c);
  return img;
}

// Icon 13 blue, 105 magenta, 106 cyan; logo row 7 (airline "BAW") is a half-transparent orange 85 x 20 picture;
// silhouette row 3 (type "B744") is a 76 x 17 picture with a transparent left half and a dark right half.
class FakeImages : public FlightImageSource {
 public:
  int AirlineLogoIndex(int record) const override { return store && store->FlightId(record).rfind("BAW", 0) == 0 ? 7 : -1; }
  QImage AirlineLogo(int row) const override { return row == 7 ? Solid(85, 20, QColor(255, 128, 0, 60)) : QImage(); }
  std::string SilhouetteIndex(int record) const override {
    return store && store->AircraftType(record) == "B744" ? "3" : "";
  }
  QImage Silhouette(int row) const override {
    if (row != 3) return {};
    QImage img = Solid(76, 17, QColor(0, 0, 0, 0));
    for (int y = 0; y < 17; ++y)
      for (int x = 38; x < 76; ++x) img.setPixelColor(x, y, QColor(40, 40, 40));
    return img;
  }
  QImage Icon(int index) const override {
    switch (index) {
      case kIconFaaAsdi: return Solid(16, 16, Qt::blue);
      case kIconReceiverNetwork: return Solid(16, 16, Qt::magenta);
      case kIconFlightPlan: return Solid(16, 16, Qt::cyan);
      default: return {};
    }
  }
  const FlightStore* store = nullptr;
};

class FakeMaps : public MapLink {
 public:
  int MapWindowCount() const override { return open ? 1 : 0; }
  void ArrangeFlightLabels() override { ++arranged; }
  void SetFlightLegend(const std::string& a, const std::string& b, const std::string& c, bool third) override {
    legend = {a, b, c};
    showThird = third;
  }
  void MarkSelectedSymbol(int m) override { marked.push_back(m); }
  void CenterOnSymbol(int m) override { centred.push_back(m); }
  void ShowSymbolInfo(int m) override { shown.push_back(m); }
  void CenterOnPosition(int lon, int lat) override { centredOn.push_back({lon, lat}); }
  void RefreshActiveFlightSymbols() override { ++refreshed; }

  bool open = true;
  int arranged = 0;   // once per Loadgrid on the monitor page
  int refreshed = 0;  // the filters' map refreshes
  std::vector<std::pair<int, int>> centredOn;
  std::vector<std::string> legend;
  bool showThird = false;
  std::vector<int> marked, centred, shown;
};

class FakeHost : public ListsHost {
 public:
  bool FlightPassesFilters(int record) override { return !hidden.count(record); }
  bool InFleetIds(const std::string& id) override { return fleet.count(ToUpper(id)) > 0; }

  std::set<int> hidden;
  std::set<std::string> fleet;
};

}  // namespace skyloom::test
