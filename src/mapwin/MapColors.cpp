/*
 * Turns a colour scheme into the colours the globe layers are drawn with. MapColors fills its slot
 * array from a two-column table (plain, relief), and ElevationColor maps an elevation class to a
 * fill. ApplyLayerColors picks a layer's colouring by its fixed index: every pen of the layer,
 * only the first presenter, or each object by the class read from its title. RecolorMap runs that
 * over every layer and then redraws once, and ElevationLegend lists the legend boxes with colours
 * from the same scheme. Pens and brushes are reached by trying the polygon, polyline and point
 * presenter kinds in turn.
 */
#include "mapwin/MapColors.h"

#include <cctype>
#include <map>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeAttributes.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/PointPresenter.h"
#include "mapwin/MapLayers.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

// Slot colours in MapColorSlot order: plain, relief.
constexpr TColor kSlots[MAP_COLOR_SLOT_COUNT][2] = {
    {0x420000, 0xDC0000},  // R rivers
    {0x808040, 0x808040},  // S states
    {0xDDDDDD, 0xDDDDDD},  // W runways
    {0x73273F, 0x6F3915},  // Y airways
    {0x693031, 0x444444},  // F fixes
    {0x313173, 0x800000},  // V VORs
    {0x31733E, 0x004000},  // N NDBs
    {0x7D5640, 0x000080},  // P airports
    {0xA80054, 0xFF0080},  // T routes and tracks
    {0x808040, 0x808040},  // C countries
    {0x00FF00, 0x00FF00},  // A flight symbols
    {0x404040, 0x404040},  // U urban areas, cities
    {0x000080, 0x000080},  // B ATC boundary segments
    {0xA80054, 0xFF83BD},  // G track marker of the selected flight
    {0xFFFFFF, 0x00FF00},  // H selected flight
    {0x808080, 0x808080},  // L route lines of the selected flight
    {0x00FFFF, 0x00FFFF},  // O followed flight
    {0x969696, 0x444444},  // K navaid labels
};

// Relief fills keyed by exact class and built on the first call. A class not listed, such as 10000
// or -20000, falls back in ElevationColor to the same colour as 9000.
const std::map<int, TColor>& ReliefClasses() {
  static const std::map<int, TColor> classes = {
      {0, RGB(76, 172, 92)},       {1000, RGB(115, 196, 117)}, {2000, RGB(154, 213, 149)},
      {3000, RGB(228, 220, 190)},  {4000, RGB(203, 188, 136)}, {5000, RGB(182, 164, 92)},
      {6000, RGB(164, 140, 68)},   {7000, RGB(136, 107, 28)},  {8000, RGB(116, 88, 12)},
      {9000, RGB(108, 84, 11)},    {-5000, RGB(80, 80, 255)},  {-10000, RGB(20, 20, 255)},
      {-15000, RGB(0, 0, 220)}};
  return classes;
}

// Tried as polygon, then polyline, then point presenter; any other kind gives nullptr, and callers
// skip it without failing.
TGlobePen* PenOf(TGlobePresenter* p) {
  if (auto* q = dynamic_cast<TPolygonPresenter*>(p)) return &q->PolygonPen();
  if (auto* q = dynamic_cast<TPolylinePresenter*>(p)) return &q->PolylinePen();
  if (auto* q = dynamic_cast<TPointPresenter*>(p)) return &q->PointPen();
  return nullptr;
}

// Polyline presenters yield no brush here: only polygon and point presenters do.
TGlobeBrush* BrushOf(TGlobePresenter* p) {
  if (auto* q = dynamic_cast<TPolygonPresenter*>(p)) return &q->PolygonBrush();
  if (auto* q = dynamic_cast<TPointPresenter*>(p)) return &q->PointBrush();
  return nullptr;
}

void AllPens(TGlobeLayer& layer, TColor color) {
  for (TGlobePresenter* p : layer.Presenters())
    if (TGlobePen* pen = PenOf(p)) pen->SetPenColor(color);
}

// Only presenter 0 is coloured, and a layer without presenters is left alone. With brush set the
// fill takes the colour too, which the land and lake layers use.
void FirstPresenter(TGlobeLayer& layer, TColor color, bool brush) {
  if (layer.PresenterCount() == 0) return;
  TGlobePresenter* p = layer.GetPresenter(0);
  if (TGlobePen* pen = PenOf(p)) pen->SetPenColor(color);
  if (brush)
    if (TGlobeBrush* b = BrushOf(p)) b->SetBrushColor(color);
}

// Each object's own presenter is coloured: the title's leading number picks the class, the brush
// takes that class's colour, and the outline is cleared so only the fill shows.
void ByElevationClass(TGlobeLayer& layer, const MapColors& colors) {
  for (TGlobeObject* o : layer.Objects()) {
    const std::optional<int> cls = ElevationClassOfTitle(o->TitleView());
    if (!cls) continue;  // one odd title must not leave the rest of the layer uncoloured
    TGlobePresenter* p = o->Presenter();
    if (TGlobeBrush* b = BrushOf(p)) b->SetBrushColor(colors.ElevationColor(*cls));
    if (TGlobePen* pen = PenOf(p)) pen->SetPenStyle(TPenStyle::psClear);
  }
}

}  // namespace

// The plain scheme has three fills: one for the -15000 and -5000 classes, one for -10000, and one
// for every other class, all land heights included. Relief looks the class up exactly: 3000 gives
// RGB(228, 220, 190), while 3500 is no key and gets the fallback.
TColor ElevationColor(MapColorScheme scheme, int feet) {
  if (scheme == MapColorScheme::Plain) {
    if (feet == -15000 || feet == -5000) return 0x420000;
    if (feet == -10000) return RGB(0, 0, 76);
    return 0x251010;
  }
  const auto& classes = ReliefClasses();
  const auto it = classes.find(feet);
  return it != classes.end() ? it->second : RGB(108, 84, 11);
}

void MapColors::ApplyColorScheme(MapColorScheme scheme) {
  scheme_ = scheme;
  // Column 0 of kSlots is plain and column 1 relief. Slot i takes row i, so the table rows must
  // stay in MapColorSlot order.
  const int column = scheme == MapColorScheme::Plain ? 0 : 1;
  for (int i = 0; i < MAP_COLOR_SLOT_COUNT; ++i) slots_[static_cast<std::size_t>(i)] = kSlots[i][column];
}

std::optional<int> ElevationClassOfTitle(std::string_view title) {
  // With no blank, find returns npos and substr takes the whole title.
  const std::size_t blank = title.find(' ');
  const std::optional<long long> feet = ParseInteger(title.substr(0, blank));
  if (!feet || *feet < INT32_MIN || *feet > INT32_MAX) return std::nullopt;
  // Integer division truncates toward zero: 3500 gives 3000 and -4500 gives -4000. The range check
  // above keeps the cast to int in bounds.
  return static_cast<int>(*feet / 1000 * 1000);
}

void ApplyLayerColors(TDuded3& globe, int index, const MapColors& colors) {
  // The sea colour is set on every call, even for an index out of range or a layer with no case
  // below.
  globe.SetGlobeColor(colors.ElevationColor(-5000));
  if (index < 0 || index >= globe.LayerCount()) return;
  TGlobeLayer& layer = *globe.GetLayer(index);
  switch (index) {
    case LAYER_SEA_DEPTH:
    case LAYER_ELEVATION: ByElevationClass(layer, colors); break;
    case LAYER_WORLD: FirstPresenter(layer, colors.ElevationColor(0), true); break;
    case LAYER_LAKES: FirstPresenter(layer, colors.ElevationColor(-5000), true); break;
    case LAYER_RIVERS: FirstPresenter(layer, colors.Slot(MapColorSlot::Rivers), false); break;
    case LAYER_URBAN:
    case LAYER_CITIES: AllPens(layer, colors.Slot(MapColorSlot::Urban)); break;
    case LAYER_STATES: AllPens(layer, colors.Slot(MapColorSlot::States)); break;
    case LAYER_COUNTRIES: AllPens(layer, colors.Slot(MapColorSlot::Countries)); break;
    // State routes, interstates and ATC boundaries get fixed colours that do not change with the
    // scheme.
    case LAYER_STATE_ROUTES: AllPens(layer, 0x808080); break;
    case LAYER_INTERSTATES: AllPens(layer, 0x800000); break;
    case LAYER_RUNWAYS: AllPens(layer, colors.Slot(MapColorSlot::Runways)); break;
    case LAYER_ATC_BOUNDARIES: AllPens(layer, 0x000080); break;
    case LAYER_AIRWAYS: AllPens(layer, colors.Slot(MapColorSlot::Airways)); break;
    case LAYER_FIXES: AllPens(layer, colors.Slot(MapColorSlot::Fixes)); break;
    case LAYER_VORS: AllPens(layer, colors.Slot(MapColorSlot::Vors)); break;
    case LAYER_NDBS: AllPens(layer, colors.Slot(MapColorSlot::Ndbs)); break;
    case LAYER_AIRPORTS: AllPens(layer, colors.Slot(MapColorSlot::Airports)); break;
    case LAYER_ROUTES:
      AllPens(layer, colors.Slot(MapColorSlot::Routes));
      // Routes also give their title text the slot colour, on every presenter of the layer.
      for (TGlobePresenter* p : layer.Presenters()) p->TitleFont().SetFontColor(colors.Slot(MapColorSlot::Routes));
      break;
    default: break;
  }
}

void RecolorMap(TDuded3& globe, const MapColors& colors) {
  for (int i = 0; i < globe.LayerCount(); ++i) ApplyLayerColors(globe, i, colors);
  // Colours change no geometry: the objects keep their extents and one full redraw of the static layers
  // shows the new colours (marking every object changed would only make the next frame measure them again).
  globe.Redraw();
}

// Each colour is taken from the current scheme when called, so the list must be built again after
// a scheme change.
std::vector<LegendEntry> ElevationLegend(const MapColors& colors) {
  struct Box {
    const char* control;
    int cls;
    const char* caption;
  };
  static constexpr Box kBoxes[] = {
      {"Shape14", 9000, "> 9000 FT"}, {"Shape15", 8000, "8000 FT"},  {"Shape16", 7000, "7000 FT"},
      {"Shape17", 6000, "6000 FT"},   {"Shape18", 5000, "5000 FT"},  {"Shape19", 4000, "4000 FT"},
      {"Shape21", 3000, "3000 FT"},   {"Shape22", 2000, "2000 FT"},  {"Shape23", 1000, "1000 FT"},
      {"Shape24", 0, "0 FT"},         {"Shape25", -5000, "-5000 FT"}, {"Shape26", -10000, "-10000 FT"},
      {"Shape7", -15000, "< -10000 FT"}};
  std::vector<LegendEntry> out;
  for (const Box& b : kBoxes) out.push_back({b.control, b.cls, b.caption, colors.ElevationColor(b.cls)});
  return out;
}

}  // namespace skyloom
