// The flight lists: painting the visible page of the All Flights grid for a small and a large store (only the
// visible cells may cost time), and Loadgrid in airline mode against a pass that only reads every FlightId.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "BenchFlightText.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FlightGridView.h"
#include "lists/FlightListsPanel.h"
#include "platform/DebugLog.h"
#include "platform/Stream.h"

using namespace skyloom;
using Clock = std::chrono::steady_clock;

namespace {


// A loaded store and the panel over it, showing the given page.
struct Lists {
  Lists(int records, int page) {
    const std::string text = bench::MakeFlightText(records);
    ViewStream stream(text);
    LoadHost host;
    Loadfromfile(mod, host, &stream);
    panel = std::make_unique<FlightListsPanel>(mod, nullptr, nullptr);
    panel->resize(1000, 800);
    panel->InspectorBar1()->setCurrentIndex(page);
    panel->show();
    panel->SetAllFlightsRowCount(mod.Store.Count() + 1);
    QApplication::processEvents();
  }

  // Paints what the All Flights grid shows now: its visible rows, in the middle of the store.
  void PaintAllFlights(QImage& image) {
    FlightGridView* grid = panel->Grid(FlightGridId::StringGrid1);
    grid->viewport()->render(&image);
  }

  Tfligmodu mod;
  std::unique_ptr<FlightListsPanel> panel;
};

// The panels are released at the end of main, while the application object still exists.
std::unique_ptr<Lists> g_small, g_large, g_monitor;

Lists& Small() {
  if (!g_small) g_small = std::make_unique<Lists>(1000, 3);
  return *g_small;
}
Lists& Large() {
  if (!g_large) g_large = std::make_unique<Lists>(50000, 3);
  return *g_large;
}
Lists& Monitor() {
  if (!g_monitor) g_monitor = std::make_unique<Lists>(50000, 0);
  return *g_monitor;
}

QImage& Canvas() {
  static QImage image(1000, 800, QImage::Format_RGB32);
  return image;
}

void ScrollToMiddle(Lists& lists) {
  FlightGridView* grid = lists.panel->Grid(FlightGridId::StringGrid1);
  grid->SetCurrentRow(lists.mod.Store.Count() / 2);
  QApplication::processEvents();
}

void BM_PaintAllFlightsPage_1000(benchmark::State& state) {
  Lists& lists = Small();
  ScrollToMiddle(lists);
  for (auto _ : state) lists.PaintAllFlights(Canvas());
}

void BM_PaintAllFlightsPage_50000(benchmark::State& state) {
  Lists& lists = Large();
  ScrollToMiddle(lists);
  for (auto _ : state) lists.PaintAllFlights(Canvas());
}

std::size_t ReadEveryFlightId(const FlightStore& store) {
  std::size_t sum = 0;
  for (int i = 0; i < store.Count(); ++i) sum += store.FlightId(i).size();
  return sum;
}

void BM_Baseline_ReadEveryFlightId_50000(benchmark::State& state) {
  Lists& lists = Monitor();
  for (auto _ : state) benchmark::DoNotOptimize(ReadEveryFlightId(lists.mod.Store));
}

void BM_Loadgrid_AirlineMode_50000(benchmark::State& state) {
  Lists& lists = Monitor();
  lists.panel->ComboBox10()->setEditText("BAW");
  for (auto _ : state) lists.panel->Loadgrid();
}

template <typename A, typename B>
double MedianRatio(A baseline, B measured, int rounds) {
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    const auto t0 = Clock::now();
    baseline();
    const auto t1 = Clock::now();
    measured();
    const auto t2 = Clock::now();
    ratios.push_back(std::chrono::duration<double>(t2 - t1).count() / std::chrono::duration<double>(t1 - t0).count());
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace

BENCHMARK(BM_PaintAllFlightsPage_1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintAllFlightsPage_50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ReadEveryFlightId_50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Loadgrid_AirlineMode_50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qargc = 1;
  QApplication app(qargc, argv);
  // Loadgrid writes its log lines on every call; the benchmark keeps them out of the terminal.
  SetDebugLogCommandLine({"bench_lists", "/DEBUG", "/LEVEL9"});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // Both sides timed alternately so that machine load affects them alike.
  Lists& small = Small();
  Lists& large = Large();
  ScrollToMiddle(small);
  ScrollToMiddle(large);
  const double paint = MedianRatio([&] { small.PaintAllFlights(Canvas()); },
                                   [&] { large.PaintAllFlights(Canvas()); }, 41);
  std::printf("\npainting the visible All Flights page, 50,000 vs 1,000 records: ratio %.2f (goal <= 1.2)\n", paint);

  Lists& monitor = Monitor();
  monitor.panel->ComboBox10()->setEditText("BAW");
  std::size_t sink = 0;
  const double loadgrid = MedianRatio([&] { sink += ReadEveryFlightId(monitor.mod.Store); },
                                      [&] { monitor.panel->Loadgrid(); }, 15);
  std::printf("Loadgrid in airline mode over 50,000 records vs reading every FlightId: ratio %.2f (goal <= 5)\n",
              loadgrid);
  benchmark::DoNotOptimize(sink);
  g_small.reset();
  g_large.reset();
  g_monitor.reset();
  benchmark::Shutdown();
  return 0;
}
