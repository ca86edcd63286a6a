// Map set-up texts (map files and history entries) on arbitrary bytes, applied with both layer numberings to a
// window's layer set, built again, and drawn once; also the location reply of the home command.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "globe/engine/Duded3.h"
#include "mapwin/MapColors.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapSetup.h"
#include "mapwin/MapViewRules.h"
#include "platform/DebugLog.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int qargc = 1;
  new QGuiApplication(qargc, *argv);
  // Layer files are missing on purpose (the set-up is under test, not the files); their log lines would only
  // slow the run down.
  skyloom::SetDebugLogCommandLine({"fuzz", "/DEBUG", "/LEVEL2"});
  return 0;
}

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skyloom;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const MapColors colors;
  const MapSetupContext context{"/nonexistent-skyloom-home/", &colors, true, false};
  for (LayerNumbering numbering : {LayerNumbering::Ml3, LayerNumbering::Mlv}) {
    TDuded3 globe;
    globe.SetClientSize(200, 150);
    CreateMapLayers(globe, context.home, colors);
    MapSetupFlags flags;
    (void)ApplyMapSetup(globe, text, numbering, context, flags);
    const std::string again = BuildMapSetup(globe, flags);
    (void)ApplyMapSetup(globe, again, LayerNumbering::Ml3, context, flags);
    globe.ViewChanged = true;
    globe.RedrawPending = true;
    globe.DrawBackground();
    globe.RenderLayers();
    globe.Canvas().EndPaint();
  }
  (void)ParseHomeReply(text);
  (void)ParseSetupReal(text);
  return 0;
}
