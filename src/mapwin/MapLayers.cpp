/*
 * Holds the fixed table of the map window's 26 layers (name, data file, whether loaded at
 * creation) and builds globes from it. CreateMapLayers adds every layer in table order, so a
 * layer's position on the globe equals its table row; it loads the flagged rows, adds the route
 * and aircraft presenters, recolours, sets roles and hands the globe to AviationPainter.
 * CreateReferenceGlobe builds a separate four-layer globe from the same files. Every load goes
 * through LoadLayerFile, which turns a thrown exception into an empty, logged layer, while
 * LayerFileHasObjects probes a file on a throwaway globe.
 */
#include "mapwin/MapLayers.h"

#include <array>
#include <filesystem>

#include "globe/aviation/AviationPainter.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeAttributes.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/PointPresenter.h"
#include "mapwin/MapColors.h"
#include "mapwin/MapWindowError.h"
#include "platform/DebugLog.h"

namespace skyloom {
namespace {

// Row order must match the LAYER_* constants, because CreateMapLayers adds the layers in this
// order and the index becomes the layer's position; four rows have no file.
constexpr std::array<MapLayerInfo, MAP_LAYER_COUNT> kLayers = {{
    {"Luwa", "L014.dat", false},
    {"LWOR", "L000.dat", true},
    {"LELE", "L013.dat", false},
    {"LURB", "L016.dat", false},
    {"LLAK", "L001.dat", true},
    {"LRIV", "L003.dat", true},
    {"LCLO", "", false},
    {"LNXR", "", false},
    {"LSTA", "L002.dat", false},
    {"LCTR", "L022.dat", false},
    {"LROAS", "L019.dat", false},
    {"LROAU", "L018.dat", false},
    {"LROAI", "L011.dat", false},
    {"LRRL", "L021.dat", false},
    {"LCIT", "L017.dat", false},
    {"LRSG", "L012.dat", false},
    {"LRWY", "L004.dat", false},
    {"LATB", "L005.dat", false},
    {"LAWY", "L006.dat", false},
    {"LFIX", "L007.dat", false},
    {"LVOR", "L008.dat", false},
    {"LNDB", "L009.dat", false},
    {"LAPT", "L010.dat", false},
    {"LTZN", "L020.dat", true},
    {"LFRT", "", false},
    {"LACF", "", false},
}};

// Adds a slash only when one is missing, so "/opt/sky" becomes "/opt/sky/" and "/opt/sky/" stays
// as it is; an empty home stays empty, which makes the paths relative "data/...".
std::string WithSlash(std::string home) {
  if (!home.empty() && home.back() != '/') home += '/';
  return home;
}

void SetTitleFont(TGlobePresenter& p, TColor color) {
  TGlobeFont& f = p.TitleFont();
  f.SetFontUnit(TGlobeUnits::Pixel);
  f.SetFontName("Terminal");
  f.SetFontSize(8);
  f.SetFontColor(color);
}

// An empty path leaves the layer untouched. A throwing load clears the layer so it ends up empty,
// is logged, and is not rethrown, so the window still opens.
void LoadLayerFile(TGlobeLayer& layer, const std::string& path) {
  if (path.empty()) return;
  try {
    layer.SetFilename(path);
  } catch (const std::exception& e) {
    layer.ClearObjects();
    Log("Layer " + layer.Name() + " not loaded: " + e.what());
  }
}

}  // namespace

// Unlike LayerFileBaseName, an out-of-range index throws here instead of giving an empty result.
const MapLayerInfo& MapLayerAt(int index) {
  if (index < 0 || index >= MAP_LAYER_COUNT) throw MapWindowError("Bad map layer index " + std::to_string(index));
  return kLayers[static_cast<std::size_t>(index)];
}

std::string LayerFileBaseName(int index) {
  if (index < 0 || index >= MAP_LAYER_COUNT) return {};
  return kLayers[static_cast<std::size_t>(index)].file;
}

// Example: home "/opt/sky" and index 0 give "/opt/sky/data/L014.dat"; index 6 has no file and
// gives "".
std::string LayerFileName(const std::string& home, int index) {
  const std::string file = LayerFileBaseName(index);
  return file.empty() ? std::string() : WithSlash(home) + "data/" + file;
}

void CreateMapLayers(TDuded3& globe, const std::string& home, const MapColors& colors) {
  globe.DataDirectory = WithSlash(home) + "data";
  for (int i = 0; i < MAP_LAYER_COUNT; ++i) {
    TGlobeLayer* layer = globe.AddLayer(kLayers[static_cast<std::size_t>(i)].name);
    // Layers 24 and 25 are only added here; their visibility is not set by this loop.
    if (i >= GEO_LAYER_COUNT) continue;
    layer->SetVisible(false);
    if (kLayers[static_cast<std::size_t>(i)].loadAtCreation) {
      // LoadMapLayer may leave the layer empty; its colours are applied either way.
      LoadMapLayer(globe, home, i);
      layer->SetVisible(false);  // a profile may have said otherwise; the set-up decides
      ApplyLayerColors(globe, i, colors);
    }
  }
  globe.GetLayer(LAYER_ROUTES)->SetVisible(true);

  auto* pacf = CreatePresenter<TPointPresenter>(globe.GetLayer(LAYER_FLIGHTS), 0, "PACF");
  pacf->PointPen().SetPenColor(colors.Slot(MapColorSlot::Aircraft));
  pacf->PointType = TPointPresenterType::ppacf;
  pacf->SetTitleAlignment(TTitleAlignment::taRight);
  SetTitleFont(*pacf, colors.Slot(MapColorSlot::Aircraft));

  auto* pfrt = CreatePresenter<TPolylinePresenter>(globe.GetLayer(LAYER_ROUTES), 0, "PFRT");
  pfrt->PolylinePen().SetPenColor(colors.Slot(MapColorSlot::Routes));
  pfrt->SetTitleAlignment(TTitleAlignment::taRight);
  pfrt->SetTitleOffset(5);
  SetTitleFont(*pfrt, colors.Slot(MapColorSlot::Routes));

  RecolorMap(globe, colors);
  // Covers every layer on the globe, including the route and flight layers added above.
  for (TGlobeLayer* layer : globe.Layers()) layer->SetAnimated(false);
  // Flight routes and aircraft follow the live traffic: a drag draws them afresh over the moved map.
  globe.GetLayer(LAYER_ROUTES)->SetVolatile(true);
  globe.GetLayer(LAYER_FLIGHTS)->SetVolatile(true);
  // Roles come after all layers exist; ApplyMapLayerRoles skips indexes the globe does not have.
  ApplyMapLayerRoles(globe);
  // Navaids, airports and aircraft are drawn by the aviation symbols.
  AviationPainter(globe);
}

// Every layer is first reset to None, so a repeated call leaves no stale role. Indexes beyond
// LayerCount are skipped: on the four-layer reference globe, indexes 4, 17, 18, 22 and 24 are all
// out of range, so no role is set there.
void ApplyMapLayerRoles(TDuded3& globe) {
  static constexpr struct {
    int index;
    TLayerRole role;
  } kRoles[] = {
      {LAYER_LAKES, TLayerRole::CenterCaptionAfter}, {LAYER_ATC_BOUNDARIES, TLayerRole::Boundary},
      {LAYER_AIRWAYS, TLayerRole::Airways},          {LAYER_AIRPORTS, TLayerRole::Airports},
      {LAYER_ROUTES, TLayerRole::Routes},
  };
  for (int i = 0; i < globe.LayerCount(); ++i) globe.GetLayer(i)->SetRole(TLayerRole::None);
  for (const auto& r : kRoles)
    if (r.index < globe.LayerCount()) globe.GetLayer(r.index)->SetRole(r.role);
}

// The reference globe's layer positions come from kRefs order (REF_LAYER_*), not from the map
// indexes; mapLayer only selects the file.
void CreateReferenceGlobe(TDuded3& globe, const std::string& home) {
  globe.SetClientSize(25, 27);
  globe.DataDirectory = WithSlash(home) + "data";
  struct Ref {
    const char* name;
    int mapLayer;
    const char* presenter;
  };
  static constexpr Ref kRefs[] = {{"LTZN", LAYER_TIME_ZONES, nullptr},
                                  {"LSTA", LAYER_STATES, "PSTA"},
                                  {"LCTR", LAYER_COUNTRIES, "PCTR"},
                                  {"LATB", LAYER_ATC_BOUNDARIES, nullptr}};
  for (const Ref& r : kRefs) {
    TGlobeLayer* layer = globe.AddLayer(r.name);
    // The presenter first, so the file's own presenters come after it and the name finds this one.
    if (r.presenter) CreatePresenter<TPolygonPresenter>(layer, 0, r.presenter);
    LoadLayerFile(*layer, LayerFileName(home, r.mapLayer));
  }
}

// The result is the object count after the attempt. A layer that has no file but already holds
// objects still reports true.
bool LoadMapLayer(TDuded3& globe, const std::string& home, int index) {
  TGlobeLayer* layer = globe.GetLayer(index);
  LoadLayerFile(*layer, LayerFileName(home, index));
  return layer->ObjectCount() > 0;
}

// The error_code overload keeps filesystem errors from throwing. The load happens on a scratch
// globe that is destroyed on return, so no window's globe is touched.
bool LayerFileHasObjects(const std::string& home, int index) {
  const std::string path = LayerFileName(home, index);
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  TDuded3 scratch;
  TGlobeLayer* layer = scratch.AddLayer();
  try {
    layer->SetFilename(path);
  } catch (const std::exception&) {
    return false;
  }
  return layer->ObjectCount() > 0;
}

}  // namespace skyloom
