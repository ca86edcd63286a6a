// The layer stream reader on arbitrary bytes: version, extent, class blocks of presenters and objects in every
// record form; what was read is then prepared and drawn once on a small canvas, as a map would. Inputs of odd
// length are read as a layer file (from memory, through a file descriptor), whose bytes the layer keeps for the
// titles that refer to them.
#include <QGuiApplication>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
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
  int fd = -1;
  try {
    if (size % 2 == 1 && (fd = memfd_create("layer", 0)) >= 0 &&
        write(fd, data, size) == static_cast<ssize_t>(size)) {
      layer->SetFilename("/proc/self/fd/" + std::to_string(fd));
    } else {
      layer->LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    }
  } catch (const EGlobeException&) {
    // Refused input: whatever was read before the error stays in the layer and is drawn below.
  }
  if (fd >= 0) close(fd);
  // Both kinds of model: the globe, and a flat map with its date-line splitting.
  for (TGlobeProjection projection : {TGlobeProjection::gpSpherical, TGlobeProjection::gpCartesian}) {
    g_globe->SetProjection(projection);
    g_globe->ViewChanged = true;
    g_globe->RedrawPending = true;
    try {
      g_globe->RenderLayers();
    } catch (const EGlobeException&) {
      // A layer file that failed to load is read again when the layer is drawn (its extent is still empty);
      // the window's paint reports that error, as this does.
    }
  }
  g_globe->Canvas().EndPaint();
  std::string saved = layer->SaveToBytes();
  (void)saved;
  layer->DeleteLayer();
  return 0;
}
