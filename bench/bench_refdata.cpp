// Loading every reference file at start (about 10,000 airports and navaids, 6,000 airlines, aircraft types,
// Mode-S blocks, sources and some 750 bitmaps) against a baseline that only reads the same files' bytes, in
// the same run. Prints the ratio (goal: at most 5) and the times.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/AppPaths.h"
#include "refdata/Csv.h"
#include "refdata/ReferenceData.h"

namespace {

using namespace skyloom;

// Path of the generated data folder. It ends in a slash, so every file name is appended to it
// directly, as in dir + "D003.dat".
std::string g_dataDir;
// Every path written by Write and WriteImages, tables and bitmaps alike, so the baseline reads
// exactly the files the loader opens.
std::vector<std::string> g_files;

// The length is drawn uniformly from minLen to maxLen inclusive. Only the first letter is
// upper-case, and only when capital is true; for example, 4..12 gives "Abcd" up to twelve letters.
std::string RandomWord(std::mt19937& rng, int minLen, int maxLen, bool capital = true) {
  std::uniform_int_distribution<int> len(minLen, maxLen), letter(0, 25);
  std::string w;
  const int n = len(rng);
  for (int i = 0; i < n; ++i) w += static_cast<char>((i == 0 && capital ? 'A' : 'a') + letter(rng));
  return w;
}

// n upper-case letters with no check for uniqueness, so codes and idents may repeat across rows.
std::string Code(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> letter(0, 25);
  std::string c;
  for (int i = 0; i < n; ++i) c += static_cast<char>('A' + letter(rng));
  return c;
}

// Writes in binary, so the "\r\n" line ends reach the file unchanged. The temporary stream closes
// at the end of the statement, so the file is complete before the next one is written.
void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  g_files.push_back(path);
}

// Each bitmap is one random 24-bit colour. The four random letters can repeat, so the index in the
// name keeps every file name distinct.
void WriteImages(const std::string& folder, int count, int w, int h, std::mt19937& rng) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(static_cast<unsigned>(rng()) & 0xFFFFFF);
    const std::string path = folder + "/" + Code(rng, 4) + std::to_string(i) + ".bmp";
    image.save(QString::fromStdString(path), "BMP");
    g_files.push_back(path);
  }
}

// One fixed-seed generator feeds every file in this order, so each run writes the same bytes.
// Reordering or adding a draw changes every value after it.
void GenerateDataFolder(const std::string& dir) {
  std::mt19937 rng(20261213);
  std::uniform_real_distribution<double> lat(-60, 75), lon(-180, 180);
  // Every fifth row (i % 5 == 0) has MAINAIRLINE "1", which is 1,200 of the 6,000.
  std::string csv = CsvLine({"THREECODE", "TWOCODE", "AIRLINE", "MAINAIRLINE"});
  for (int i = 0; i < 6000; ++i) {
    csv += CsvLine({Code(rng, 3), Code(rng, 2), RandomWord(rng, 4, 12) + " " + RandomWord(rng, 5, 9),
                    i % 5 == 0 ? "1" : "0"});
  }
  Write(dir + "D003.dat", csv);

  // Rows with i % 3 == 0 are navaids: a three-letter IDENT4 and an empty IDENT3, which is 3,334 of
  // 10,000. STATE is filled only when i % 4 == 0, and 40 rows (i = 7, 257, … 9757) get a comma
  // city.
  csv = CsvLine({"IDENT4", "IDENT3", "NAME", "CITY", "STATE", "COUNTRY", "FAC", "LAT", "LONG"});
  // "%.6f" of the widest value, -180.000000, takes 11 characters, well within 32.
  char number[32];
  for (int i = 0; i < 10000; ++i) {
    const bool navaid = i % 3 == 0;
    std::vector<std::string> row{navaid ? Code(rng, 3) : Code(rng, 4), navaid ? "" : Code(rng, 3),
                                 RandomWord(rng, 5, 14) + " " + (navaid ? "VOR" : "International"),
                                 // As in the real file, a few cities name their region after a comma, so
                                 // their lines are quoted.
                                 i % 250 == 7 ? RandomWord(rng, 4, 12) + ", " + RandomWord(rng, 4, 12)
                                              : RandomWord(rng, 4, 12),
                                 i % 4 ? "" : Code(rng, 2), RandomWord(rng, 5, 14),
                                 navaid ? "VOR" : "APT"};
    // LAT and then LONG come after the seven text fields, matching the nine-field header.
    std::snprintf(number, sizeof number, "%.6f", lat(rng));
    row.emplace_back(number);
    std::snprintf(number, sizeof number, "%.6f", lon(rng));
    row.emplace_back(number);
    csv += CsvLine(row);
  }
  Write(dir + "D004.dat", csv);

  csv = CsvLine({"ICAOCODE", "NAME"});
  for (int i = 0; i < 300; ++i) csv += CsvLine({Code(rng, 4), RandomWord(rng, 4, 10) + " " + Code(rng, 3)});
  Write(dir + "D005.dat", csv);

  // Built without CsvLine: the fields are only letters, so plain commas with no quoting give the
  // same lines.
  std::string text;
  for (int i = 0; i < 200; ++i) text += Code(rng, 2) + "," + RandomWord(rng, 5, 14) + "," + Code(rng, 6) + "\r\n";
  Write(dir + "D008.dat", text);
  Write(dir + "d015.dat", "ZKNW,Receiver network\r\nFPLA,Flight plan estimate\r\nASDI,Traffic feed\r\n");

  // 300 + 200 + 250 = 750 bitmaps, each folder at its own size.
  WriteImages(dir + "logos", 300, 85, 20, rng);
  WriteImages(dir + "silhouettes", 200, 76, 20, rng);
  WriteImages(dir + "flags", 250, 16, 11, rng);
}

// One string is reused for every file, and total is reset each iteration, so the counter shows the
// bytes of a single pass.
void BM_ReadBytesBaseline(benchmark::State& state) {
  std::string bytes;
  std::size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const auto& f : g_files) {
      ReadFileBytes(f, bytes);
      total += bytes.size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["bytes"] = static_cast<double>(total);
}

// A new ReferenceData each iteration, so nothing loaded by an earlier pass is reused. The row
// counter is a check that the tables really filled.
void BM_LoadReferenceData(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    ReferenceData ref(g_dataDir);
    ref.DataModuleCreate();
    rows = ref.kbmMemTable4().RowCount() + ref.kbmMemTable3().RowCount();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
}

// The two halves of the load, to show where the time goes.
void BM_LoadTablesOnly(benchmark::State& state) {
  for (auto _ : state) {
    ReferenceData ref(g_dataDir);
    ref.OpenReferenceTable(3);
    ref.OpenReferenceTable(4);
    ref.OpenReferenceTable(5);
    benchmark::DoNotOptimize(ref.kbmMemTable4().RowCount());
  }
}

void BM_LoadImagesOnly(benchmark::State& state) {
  for (auto _ : state) {
    // All three folders load into one 85x20 list and one names table; n adds up the counts each
    // call returns.
    ImageList list(85, 20, false);
    MemTable names(ImageNameFields());
    int n = LoadImageFolder(g_dataDir + "logos", list, names) + LoadImageFolder(g_dataDir + "silhouettes", list, names) +
            LoadImageFolder(g_dataDir + "flags", list, names);
    benchmark::DoNotOptimize(n);
  }
}

// Run in this order: the two halves first, then the baseline and the full load whose times feed
// the ratio.
BENCHMARK(BM_LoadTablesOnly)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_LoadImagesOnly)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ReadBytesBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadReferenceData)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  // QTemporaryDir deletes the folder when temp goes out of scope at the end of main, so the files
  // last through every benchmark.
  QTemporaryDir temp;
  g_dataDir = temp.path().toStdString() + "/data/";
  std::filesystem::create_directories(g_dataDir);
  GenerateDataFolder(g_dataDir);

  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Processor time is the measure: the machine is shared, and waiting for other programs is in neither side.
  const double base = reporter.cpuMs["BM_ReadBytesBaseline"];
  const double load = reporter.cpuMs["BM_LoadReferenceData"];
  const double baseReal = reporter.realMs["BM_ReadBytesBaseline"];
  const double loadReal = reporter.realMs["BM_LoadReferenceData"];
  // A zero time means that benchmark did not run, for example when excluded by a filter, and would
  // make a ratio divide by zero.
  if (base > 0 && load > 0 && baseReal > 0) {
    std::printf("reference data load: %.2f ms CPU (%.2f ms wall); reading the same %zu files: %.2f ms CPU (%.2f ms wall)\n",
                load, loadReal, g_files.size(), base, baseReal);
    std::printf("ratio load / read bytes: %.2f CPU, %.2f wall (goal <= 5)\n", load / base, loadReal / baseReal);
    // Only the CPU ratio is checked against the goal; the wall ratio is just printed.
    ReportRatio("reference_data_load", load / base, "<=5");
  }
  benchmark::Shutdown();
  return 0;
}
