// The shapefile importer and the dBase reader on arbitrary bytes. The input is split in two: when its first
// byte is odd, the next two bytes give the length of an attribute table that follows; the rest is the main
// file. Whatever the import keeps must be a layer that saves and loads back (every point a position), and is
// drawn once as a map would.
#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/ReadDBF.h"
#include "globe/engine/ShapefileImport.h"
#include "platform/Stream.h"

namespace {
skyloom::TDuded3* g_globe = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int qargc = 1;
  new QGuiApplication(qargc, *argv);
  g_globe = new skyloom::TDuded3();
  g_globe->SetClientSize(200, 150);
  return 0;
}

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skyloom;
  const char* p = reinterpret_cast<const char*>(data);
  std::string dbfBytes;
  bool withDbf = false;
  if (size >= 3 && (data[0] & 1)) {
    withDbf = true;
    const std::size_t n = std::min<std::size_t>(size - 3, data[1] | (std::size_t{data[2]} << 8));
    dbfBytes.assign(p + 3, n);
    p += 3 + n;
    size -= 3 + n;
  } else if (size >= 1) {
    ++p;
    --size;
  }
  const std::string shp(p, size);

  MemoryStream stream(dbfBytes);
  std::unique_ptr<TDBF> dbf;
  if (withDbf) {
    try {
      dbf = std::make_unique<TDBF>(stream);
      for (int i = 0; i < dbf->FieldCount(); ++i) (void)dbf->FieldName(i);
    } catch (const EDBFException&) {
      return 0;
    }
  }
  const TShapefileImportResult result = ImportShapefileData("fuzz", shp, dbf.get(), *g_globe);
  if (result.Layer) {
    const std::string saved = result.Layer->SaveToBytes();
    TGlobeLayer* copy = g_globe->AddLayer("copy");
    try {
      copy->LoadFromBytes(saved);
    } catch (const EGlobeException& e) {
      std::fprintf(stderr, "imported layer does not load back: %s\n", e.what());
      std::abort();
    }
    if (copy->ObjectCount() != result.Layer->ObjectCount()) {
      std::fprintf(stderr, "imported layer loads back with %d of %d objects\n", copy->ObjectCount(),
                   result.Layer->ObjectCount());
      std::abort();
    }
    copy->DeleteLayer();
    for (TGlobeProjection projection : {TGlobeProjection::gpSpherical, TGlobeProjection::gpCartesian}) {
      g_globe->SetProjection(projection);
      g_globe->ViewChanged = true;
      g_globe->RedrawPending = true;
      g_globe->RenderLayers();
    }
    g_globe->Canvas().EndPaint();
    result.Layer->DeleteLayer();
  }
  return 0;
}
