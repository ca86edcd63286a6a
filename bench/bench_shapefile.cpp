// Shapefile import and weather archive processing against the usual readers, in the same run:
// - importing a 1,000,000-point polygon shapefile with a one-field attribute table into a globe layer, against
//   shapelib reading every shape and its attribute (goal: at most 1.5) and GDAL/OGR reading every feature with
//   its points and field (goal: at most 0.7);
// - processing a weather archive of 50,000 polygons (unpack, import, colour classes, save the layer file)
//   against libzip unpacking plus the shapelib read (goal: at most 2). That processing runs on the main thread
//   once the download is in, so its time per archive is the main thread's stall, printed too.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <gdal.h>
#include <ogr_api.h>
#include <shapefil.h>
#include <zip.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/ShapefileImport.h"
#include "mapwin/WeatherOverlay.h"
#include "platform/StatusSink.h"

namespace {

using namespace skyloom;
namespace fs = std::filesystem;

// Temporary root for every generated file, removed with the QTemporaryDir in main.
std::string g_dir;
std::string g_bigShp;      // 1,000,000 points
std::string g_archive;     // 50,000 polygons, zipped
std::string g_archiveShp;  // the same shapefile unzipped, for nothing but its size line
// Home folder given to archive processing; main creates its data subfolder first.
std::string g_home;

// `polygons` rings of `points` points each around random centres over the United States, with values 20..74.
void WriteShapefile(const std::string& base, int polygons, int points) {
  // Both calls take the base name without extension and create .shp/.shx and .dbf beside each
  // other.
  SHPHandle shp = SHPCreate(base.c_str(), SHPT_POLYGON);
  DBFHandle dbf = DBFCreate(base.c_str());
  DBFAddField(dbf, "VALUE", FTInteger, 4, 0);
  // Seed 7 in every call, so the archive's first polygons share centres and radii with the big
  // file's.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> lon(-125, -70), lat(25, 49), radius(0.05, 1.5);
  std::vector<double> x(static_cast<std::size_t>(points)), y(static_cast<std::size_t>(points));
  for (int i = 0; i < polygons; ++i) {
    const double cx = lon(rng), cy = lat(rng), r = radius(rng);
    for (int k = 0; k < points; ++k) {
      // With points = 100 the step is -2π/99, so k = 0 and k = 99 land on the same point and close
      // the ring; points must be at least 2.
      const double a = -2 * M_PI * k / (points - 1);  // clockwise, closed
      x[static_cast<std::size_t>(k)] = cx + r * std::cos(a);
      y[static_cast<std::size_t>(k)] = cy + r * std::sin(a);
    }
    SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, points, x.data(), y.data(), nullptr);
    // -1 appends, so shape i and attribute record i line up.
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    // i = 0 gives 20, i = 54 gives 74, and i = 55 wraps back to 20.
    DBFWriteIntegerAttribute(dbf, i, 0, 20 + i % 55);
  }
  SHPClose(shp);
  DBFClose(dbf);
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Members are stored under the bare file name with no folder, so the archive unpacks flat. The
// file sources are read when zip_close writes the archive.
void WriteZip(const std::string& path, const std::string& base) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    const std::string name = fs::path(base).filename().string() + ext;
    zip_file_add(z, name.c_str(), zip_source_file(z, (base + ext).c_str(), 0, -1), 0);
  }
  zip_close(z);
}

// Reads each attribute as a string next to its shape, so this baseline pays for the attribute
// table as the import does.
long long ShapelibRead(const std::string& shpPath) {
  SHPHandle shp = SHPOpen(shpPath.c_str(), "rb");
  DBFHandle dbf = DBFOpen(shpPath.c_str(), "rb");
  int count = 0;
  SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
  long long points = 0;
  for (int i = 0; i < count; ++i) {
    SHPObject* o = SHPReadObject(shp, i);
    points += o->nVertices;
    benchmark::DoNotOptimize(DBFReadStringAttribute(dbf, i, 0));
    SHPDestroyObject(o);
  }
  DBFClose(dbf);
  SHPClose(shp);
  return points;
}

void BM_ShapelibBaseline(benchmark::State& state) {
  long long points = 0;
  for (auto _ : state) points = ShapelibRead(g_bigShp);
  state.counters["points"] = static_cast<double>(points);
}

void BM_OgrBaseline(benchmark::State& state) {
  long long points = 0;
  for (auto _ : state) {
    // Opened and closed inside the loop, so the open cost counts as it does for shapelib and the
    // import.
    GDALDatasetH ds = GDALOpenEx(g_bigShp.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    points = 0;
    OGRFeatureH f;
    while ((f = OGR_L_GetNextFeature(layer)) != nullptr) {
      OGRGeometryH g = OGR_F_GetGeometryRef(f);
      for (int r = 0; r < OGR_G_GetGeometryCount(g); ++r) {
        OGRGeometryH ring = OGR_G_GetGeometryRef(g, r);
        const int n = OGR_G_GetPointCount(ring);
        // Each coordinate is read, not just counted, so OGR does the per-point work of a real
        // reader.
        for (int k = 0; k < n; ++k) benchmark::DoNotOptimize(OGR_G_GetX(ring, k) + OGR_G_GetY(ring, k));
        points += n;
      }
      benchmark::DoNotOptimize(OGR_F_GetFieldAsString(f, 0));
      OGR_F_Destroy(f);
    }
    GDALClose(ds);
  }
  state.counters["points"] = static_cast<double>(points);
}

void BM_ImportShapefile(benchmark::State& state) {
  TDuded3 globe;
  long long points = 0;
  for (auto _ : state) {
    // One globe for all iterations; the layer is deleted while timing is paused, so each pass
    // imports into the same empty state without counting the delete.
    const TShapefileImportResult r = ImportShapefile(g_bigShp, globe);
    points = 0;
    for (TGlobeObject* o : r.Layer->Objects()) points += o->Count();
    state.PauseTiming();
    r.Layer->DeleteLayer();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(points);
}

void BM_UnzipShapelibBaseline(benchmark::State& state) {
  const std::string out = g_dir + "/unzipped";
  for (auto _ : state) {
    fs::create_directories(out);
    int err = 0;
    zip_t* z = zip_open(g_archive.c_str(), ZIP_RDONLY, &err);
    // 64 KiB copy buffer, allocated inside the timed loop.
    std::vector<char> buf(1 << 16);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
      zip_file_t* in = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
      std::ofstream f(out + "/" + zip_get_name(z, static_cast<zip_uint64_t>(i), 0), std::ios::binary);
      zip_int64_t n;
      while ((n = zip_fread(in, buf.data(), buf.size())) > 0) f.write(buf.data(), n);
      zip_fclose(in);
    }
    zip_discard(z);
    // Reads the unpacked .shp by the same base name the archive members were given.
    benchmark::DoNotOptimize(ShapelibRead(out + "/" + fs::path(g_archiveShp).filename().string()));
    state.PauseTiming();
    // Removal is untimed, and the folder is recreated at the start of the next iteration.
    fs::remove_all(out);
    state.ResumeTiming();
  }
}

void BM_ProcessArchive(benchmark::State& state) {
  TDuded3 globe;
  // The archive bytes are read once, outside the loop, so file reading is not part of the measured
  // processing.
  const std::string bytes = ReadAll(g_archive);
  const std::string address = "http://h/Images/" + fs::path(g_archive).filename().string();
  int objects = 0;
  for (auto _ : state) {
    const TOverlayArchiveOutcome outcome =
        ReceiveOverlayArchive(OverlayKind::NexRad, address, bytes, g_home, globe, NoStatusSink());
    // Each iteration processes the same bytes again and must end with the layer file saved under
    // g_home.
    if (outcome.result != OverlayArchiveResult::Saved) state.SkipWithError("archive not saved");
    objects = outcome.objects;
  }
  state.counters["objects"] = objects;
}

// Registration order is run order: the three readers of the big file, then the two archive
// benchmarks.
BENCHMARK(BM_ShapelibBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OgrBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ImportShapefile)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UnzipShapelibBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ProcessArchive)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  int qargc = 1;
  // Qt gets only the program name; the benchmark flags stay for benchmark::Initialize.
  QGuiApplication app(qargc, argv);
  // Registers GDAL's drivers, which must happen before GDALOpenEx can open the shapefile.
  GDALAllRegister();
  QTemporaryDir temp;
  g_dir = temp.path().toStdString();
  g_bigShp = g_dir + "/big.shp";
  // 10,000 rings × 100 points = 1,000,000 points; the archive below holds 50,000 × 12 = 600,000.
  WriteShapefile(g_dir + "/big", 10000, 100);
  // The shapefile and its archive share this base name.
  const std::string stamp = "202612131400";
  fs::create_directories(g_dir + "/src");
  WriteShapefile(g_dir + "/src/" + stamp, 50000, 12);
  g_archiveShp = g_dir + "/src/" + stamp + ".shp";
  g_archive = g_dir + "/" + stamp + ".anznex";
  WriteZip(g_archive, g_dir + "/src/" + stamp);
  g_home = g_dir + "/home/";
  fs::create_directories(g_home + "data");
  std::printf("shapefile: %lld bytes; archive: %lld bytes\n", static_cast<long long>(fs::file_size(g_bigShp)),
              static_cast<long long>(fs::file_size(g_archive)));

  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The measured run comes first and the baseline second, so each value is import or processing
  // time over the reader's.
  ReportCpuRatio(reporter, "shapefile_import_vs_shapelib", "import vs shapelib read", "BM_ImportShapefile",
                 "BM_ShapelibBaseline", "<=1.5");
  ReportCpuRatio(reporter, "shapefile_import_vs_ogr", "import vs OGR read", "BM_ImportShapefile", "BM_OgrBaseline",
                 "<=0.7");
  ReportCpuRatio(reporter, "weather_archive_vs_unzip_shapelib", "archive processing vs libzip + shapelib",
                 "BM_ProcessArchive", "BM_UnzipShapelibBaseline", "<=2");
  // Wall time, not CPU, because a stall on the main thread is what the user waits through.
  if (auto it = reporter.realMs.find("BM_ProcessArchive"); it != reporter.realMs.end())
    std::printf("main-thread stall per 50,000-polygon archive: %.1f ms\n", it->second);
  return 0;
}
