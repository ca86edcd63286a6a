// The layer stream reader on arbitrary bytes: version, extent, class blocks of presenters and objects in every
// record form; what was read is then prepared and drawn once on a small canvas, as a map would.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"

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

// Titles drawn by the presenters look fonts up; fontconfig keeps its caches until exit. Those are not leaks of
// the layer reader.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skyloom;
  TGlobeLayer* layer = g_globe->AddLayer("fuzz");
  try {
    layer->LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EGlobeException&) {
    // Refused input: whatever was read before the error stays in the layer and is drawn below.
  }
  // Both kinds of model: the globe, and a flat map with its date-line splitting.
  for (TGlobeProjection projection : {TGlobeProjection::gpSpherical, TGlobeProjection::gpCartesian}) {
    g_globe->SetProjection(projection);
    g_globe->ViewChanged = true;
    g_globe->RedrawPending = true;
    g_globe->RenderLayers();
  }
  g_globe->Canvas().EndPaint();
  std::string saved = layer->SaveToBytes();
  (void)saved;
  layer->DeleteLayer();
  return 0;
}
