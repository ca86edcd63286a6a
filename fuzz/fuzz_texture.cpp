// The texture loader (8-bit uncompressed bitmaps) on arbitrary bytes; a texture that loads is looked up and
// draped over a small flat map and a small globe, so the rasteriser meets every bitmap size it accepts.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "globe/Duded3.h"

namespace {
std::unique_ptr<QGuiApplication> g_app;
std::unique_ptr<skyloom::TDuded3> g_flat;
std::unique_ptr<skyloom::TDuded3> g_sphere;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  g_app = std::make_unique<QGuiApplication>(*argc, *argv);
  g_flat = std::make_unique<skyloom::TDuded3>();
  g_flat->SetClientSize(48, 24);
  g_flat->SetProjection(skyloom::TGlobeProjection::gpCartesian);
  g_sphere = std::make_unique<skyloom::TDuded3>();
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
  for (TDuded3* g : {g_flat.get(), g_sphere.get()}) {
    g->Texture().LoadFromBytes(bytes);
    g->Texture().TransparentIndex = texture.TransparentIndex;
    g->SetTextureBackground(true);
    g->DrawBackground();
    g->Canvas().DrawTextureRect({-GU_DEGREE * 10, -GU_DEGREE * 5, GU_DEGREE * 20, GU_DEGREE * 10}, texture);
  }
  return 0;
}
