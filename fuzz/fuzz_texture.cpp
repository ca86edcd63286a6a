// The texture loader (8-bit uncompressed bitmaps) on arbitrary bytes; a texture that loads is looked up and
// draped over a small flat map and a small globe, so the rasteriser meets every bitmap size it accepts.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <string>

#include "globe/engine/Duded3.h"

namespace {
// Made once and never destroyed: the fuzzer ends with exit(), after Qt's own statics are gone.
QGuiApplication* g_app = nullptr;
skyloom::TDuded3* g_flat = nullptr;
skyloom::TDuded3* g_sphere = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  g_app = new QGuiApplication(*argc, *argv);
  g_flat = new skyloom::TDuded3();
  g_flat->SetClientSize(48, 24);
  g_flat->SetProjection(skyloom::TGlobeProjection::gpCartesian);
  g_sphere = new skyloom::TDuded3();
  g_sphere->SetClientSize(32, 32);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skyloom;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  TTextureData texture;
  texture.LoadFromBytes(bytes);
  if (!texture.Loaded()) return 0;
  volatile int sink = texture.PaletteIndexOf(texture.PaletteColor(size % 256));
  (void)sink;
  texture.TransparentIndex = static_cast<int>(size % 300) - 40;
  for (TDuded3* g : {g_flat, g_sphere}) {
    g->Texture().LoadFromBytes(bytes);
    g->Texture().TransparentIndex = texture.TransparentIndex;
    g->SetTextureBackground(true);
    g->DrawBackground();
    g->Canvas().DrawTextureRect({-GU_DEGREE * 10, -GU_DEGREE * 5, GU_DEGREE * 20, GU_DEGREE * 10}, texture);
  }
  return 0;
}
