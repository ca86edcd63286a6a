/*
 * Binds one globe to one map window's state: the constructor routes the globe's zoom, pan, paint,
 * render, mouse and object-free events to the view, and the destructor detaches them. Set-up texts
 * come from and go to the MapSetup functions, with the night shade and auto-rotate flags passed in
 * and taken back around each apply. Each view change ends in PushViewHistory, which stores the
 * globe's set-up text unless the shared recording flag is off or a mouse button is down.
 * Multi-event changes run under HistoryRecordingPause and push once afterwards, so each user
 * action is one history entry.
 */
#include "mapwin/MapView.h"

#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeUnits.h"
#include "mapwin/MapLayers.h"
#include "platform/DebugLog.h"

namespace skyloom {

MapView::MapView(TDuded3& globe, std::string home, MapViewShared& shared, MapViewHost* host)
    : globe_(globe), home_(std::move(home)), shared_(shared), host_(host), panelTimer_(*shared.clock) {
  // Keeps the invariant that home_ ends with "/", so "map/USA.ml3" and the layer files can be
  // appended directly.
  if (!home_.empty() && home_.back() != '/') home_ += '/';
  globe_.SetHost(this);
  globe_.OnZoomed = [this](TDuded3&) { GlobeZoomed(); };
  globe_.OnPanned = [this](TDuded3&) { GlobePanned(); };
  globe_.OnPaint = [this](TDuded3&) { GlobePaint(); };
  globe_.OnRender = [this](TDuded3&) { GlobeRender(); };
  globe_.OnMouseDown = [this](TDuded3&, TGlobeMouseButton b, unsigned s, int x, int y) { GlobeMouseDown(b, s, x, y); };
  globe_.OnMouseMove = [this](TDuded3&, unsigned s, int x, int y) { GlobeMouseMove(s, x, y); };
  globe_.OnMouseUp = [this](TDuded3&, TGlobeMouseButton b, unsigned s, int x, int y) { GlobeMouseUp(b, s, x, y); };
  // A reload or a layer switch frees objects; the hovered one must not outlive its object.
  globe_.OnObjectFree = [this](TDuded3&, TGlobeObject* o) {
    if (o == hoveredObject) {
      hoveredObject = nullptr;
      hoveredFlightSymbol = -1;
    }
  };
}

MapView::~MapView() {
  // The host is reset only if this view still holds it, so a host set on the globe since then
  // stays in place.
  if (globe_.Host() == this) globe_.SetHost(nullptr);
  globe_.OnZoomed = nullptr;
  globe_.OnPanned = nullptr;
  globe_.OnPaint = nullptr;
  globe_.OnRender = nullptr;
  globe_.OnMouseDown = nullptr;
  globe_.OnMouseMove = nullptr;
  globe_.OnMouseUp = nullptr;
  globe_.OnObjectFree = nullptr;
}

// ---- creation and opening ----

void MapView::CreateLayers() {
  // Also clears hoveredObject and the history, since the objects and views they referred to are
  // gone once the layers are rebuilt.
  cloudShown = radarShown = nightShade = viewHistoryModified = autoRotate = labelsArranged = false;
  hoveredFlightSymbol = -1;
  hoveredObject = nullptr;
  history_.Clear();
  shared_.mouseButtonDown = false;
  CreateMapLayers(globe_, home_, shared_.colors);
}

MapSetupResult MapView::Open(const std::string& mapFile) {
  MapSetupResult result;
  {
    HistoryRecordingPause pause(shared_);
    // Applying a file raises several zoom and pan events; with recording off, none of them pushes
    // an entry.
    result = ApplyMapSetupFile(mapFile);
  }
  ClearViewHistory();
  // Runs after the pause has ended, so the history starts with this one entry (none if recording
  // was already off).
  PushViewHistory();
  return result;
}

// ---- map set-up ----

std::string MapView::BuildMapSetup() {
  viewHistoryModified = false;
  return skyloom::BuildMapSetup(globe_, Flags());
}

MapSetupContext MapView::SetupContext() const {
  return {home_, &shared_.colors, shared_.nexradButtonDown, shared_.cloudButtonDown};
}

void MapView::TakeFlags(const MapSetupFlags& f) {
  nightShade = f.nightShade;
  autoRotate = f.autoRotate;
}

MapSetupResult MapView::ApplyMapSetupFile(const std::string& path) {
  // Starting from the current flags means a text that stops at a bad line before the flag lines
  // leaves night shade and auto rotate unchanged.
  MapSetupFlags flags = Flags();
  // The name is taken before applying, so it changes even when the file turns out Unreadable or
  // NotSized.
  mapFileName = path;
  const MapSetupResult result = skyloom::ApplyMapSetupFile(globe_, path, SetupContext(), flags);
  TakeFlags(flags);
  return result;
}

MapSetupResult MapView::ApplyMapSetupText(const std::string& text) {
  MapSetupFlags flags = Flags();
  // For example, a window opened from "east.mlv" reads its layer lines with the old codes.
  const MapSetupResult result = ApplyMapSetup(globe_, text, LayerNumberingOf(mapFileName), SetupContext(), flags);
  TakeFlags(flags);
  return result;
}

MapSetupResult MapView::ApplyFileAsOneStep(const std::string& path) {
  MapSetupResult result;
  {
    // The file's view changes raise several zoom and pan events; the user made one step.
    HistoryRecordingPause pause(shared_);
    result = ApplyMapSetupFile(path);
  }
  PushViewHistory();
  return result;
}

// ---- view history ----

void MapView::PushViewHistory() {
  if (!shared_.historyRecording || shared_.mouseButtonDown) return;
  // The modified flag stays off while only the first entry exists, so the entry recorded when a
  // file is opened never counts as a change.
  if (history_.Push(skyloom::BuildMapSetup(globe_, Flags())) && history_.Count() > 1) viewHistoryModified = true;
  HistoryChanged();
}

void MapView::ClearViewHistory() {
  history_.Clear();
  HistoryChanged();
}

void MapView::HistoryChanged() {
  if (host_) host_->ViewHistoryChanged(*this);
}

void MapView::ZoomBack() {
  if (history_.Empty()) return;
  HistoryRecordingPause pause(shared_);
  // The step happens before applying; ApplyHistoryEntry's zooms and pans then find recording off
  // and add no entries.
  history_.StepBack();
  HistoryChanged();
  ApplyHistoryEntry();
}

void MapView::ZoomForward() {
  if (history_.Empty()) return;
  HistoryRecordingPause pause(shared_);
  history_.StepForward();
  HistoryChanged();
  ApplyHistoryEntry();
}

void MapView::ApplyHistoryEntry() {
  MapSetupFlags flags = Flags();
  // History texts are always built with map-window layer indexes, whatever file the window came from.
  ApplyMapSetup(globe_, history_.Current(), LayerNumbering::Ml3, SetupContext(), flags);
  TakeFlags(flags);
  history_.NoteAppliedAs(skyloom::BuildMapSetup(globe_, Flags()));
}

// ---- view commands ----

void MapView::ZoomIn() { globe_.SetAltitude(ZoomInAltitude(globe_.Altitude())); }
void MapView::ZoomOut() { globe_.SetAltitude(ZoomOutAltitude(globe_.Altitude())); }
void MapView::ZoomMax() { globe_.SetAltitude(ZOOM_MAX_ALTITUDE); }

// Like FitToWindow, this replaces the whole view and layers with a map file and records one entry.
MapSetupResult MapView::ZoomMin() { return ApplyFileAsOneStep(home_ + "map/USA.ml3"); }
MapSetupResult MapView::FitToWindow() { return ApplyFileAsOneStep(home_ + "map/" + shared_.extentsFileName); }

bool MapView::CenterHere() {
  TGlobePoint p;
  // A pointer off the globe fails here and returns before the history is touched.
  if (!globe_.ScreenToLL(lastMouseX, lastMouseY, p)) return false;
  {
    HistoryRecordingPause pause(shared_);
    globe_.CenterOnLL(p.Long, p.Lat);
  }
  PushViewHistory();
  return true;
}

bool MapView::ApplyHomeReply(const std::string& reply) {
  const std::optional<HomeLocation> home = ParseHomeReply(reply);
  if (!home) return false;
  {
    HistoryRecordingPause pause(shared_);
    globe_.SetAltitude(HOME_ALTITUDE);
    globe_.CenterOnLL(DegreesToGU(home->longitude), DegreesToGU(home->latitude));
  }
  PushViewHistory();
  return true;
}

void MapView::SetProjection(TGlobeProjection projection) {
  {
    // Changing the model zooms and centres again; that is one step for the user.
    HistoryRecordingPause pause(shared_);
    globe_.SetProjection(projection);
  }
  PushViewHistory();
}

void MapView::SetGraticule(bool on) { globe_.SetDrawGrid(on ? TDrawGrid::dgInFront : TDrawGrid::dgNone); }
bool MapView::Graticule() const { return globe_.DrawGrid() == TDrawGrid::dgInFront; }

void MapView::ToggleNightShade() {
  nightShade = !nightShade;
  // The pause lasts until the function returns, so events raised by the redraw record nothing; the
  // toggle itself adds no history entry.
  HistoryRecordingPause pause(shared_);
  ForceFullRedraw();
}

void MapView::ForceFullRedraw() {
  globe_.ViewChanged = true;
  globe_.Redraw();
}

bool MapView::AutoRotateTick() {
  if (!autoRotate) return false;
  // The subtraction is done in 64 bits before WrapLong, so a rotation near the lower limit wraps
  // past 180 instead of overflowing.
  const std::int32_t y = WrapLong(static_cast<std::int64_t>(globe_.Model().YRotation()) - GU_DEGREE);
  globe_.Model().SetParameter(ppYRotation, y);
  globe_.Redraw();
  return true;
}

int MapView::Wheel(int angleDeltaY) {
  // Feed returns signed steps: 2 runs ZoomIn twice, -3 runs ZoomOut three times, and 0 does
  // nothing.
  const int steps = wheel_.Feed(angleDeltaY);
  for (int i = 0; i < steps; ++i) ZoomIn();
  for (int i = 0; i < -steps; ++i) ZoomOut();
  return steps;
}

bool MapView::ToggleLayer(int index) {
  // The index must be below both the geographic layer count and the globe's actual layer count.
  if (index < 0 || index >= GEO_LAYER_COUNT || index >= globe_.LayerCount()) return false;
  TGlobeLayer& layer = *globe_.GetLayer(index);
  // A layer counts as on when it holds objects, so switching it off also frees those objects.
  if (layer.ObjectCount() > 0) {
    layer.SetVisible(false);
    layer.ClearObjects();
  } else {
    LoadMapLayer(globe_, home_, index);
    ApplyLayerColors(globe_, index, shared_.colors);
    layer.SetVisible(true);
  }
  PushViewHistory();
  // A layer whose file loads no objects reports false even though it was just made visible.
  return layer.ObjectCount() > 0;
}

void MapView::SetAviationLayer(int index, bool on) {
  if (index < 0 || index >= GEO_LAYER_COUNT || index >= globe_.LayerCount()) return;
  // When switching on, objects are loaded only if the layer is empty; switching off always clears
  // them. Colours are applied in both cases.
  auto apply = [&](int i) {
    TGlobeLayer& layer = *globe_.GetLayer(i);
    layer.SetVisible(on);
    if (on) {
      if (layer.ObjectCount() == 0) LoadMapLayer(globe_, home_, i);
      layer.SetVisible(true);
    } else {
      layer.ClearObjects();
    }
    ApplyLayerColors(globe_, i, shared_.colors);
  };
  apply(index);
  // Runways follow the airports switch.
  if (index == LAYER_AIRPORTS) apply(LAYER_RUNWAYS);
  // Airway labels must be arranged again, which the next paint does through GlobePanned.
  if (index == LAYER_AIRWAYS) labelsArranged = false;
  PushViewHistory();
}

void MapView::Recolor() { RecolorMap(globe_, shared_.colors); }

// ---- globe events ----

void MapView::GlobeZoomed() {
  // The SetAltitude below raises OnZoomed again; that nested call returns here, so the history
  // push and the passes run once, in the outer call.
  if (clamping_) return;
  if (globe_.Altitude() < MIN_MAP_ALTITUDE) {
    // Clamped before anything records the view, so one zoom is one history entry and one run of the passes.
    clamping_ = true;
    globe_.SetAltitude(MIN_MAP_ALTITUDE);
    clamping_ = false;
  }
  if (host_) host_->ScaleBarChanged(*this);
  PushViewHistory();
  labelsArranged = false;
  // The graticule uses the same step for latitude and longitude, chosen from the altitude after
  // clamping.
  const int step = GraticuleStep(globe_.Altitude());
  globe_.SetLatitudeStep(step);
  globe_.SetLongitudeStep(step);
  RunPasses(1);
  labelsArranged = true;
}

void MapView::GlobePanned() {
  PushViewHistory();
  labelsArranged = false;
  RunPasses(2);
  labelsArranged = true;
  if (host_) host_->PanHandled(*this);
}

void MapView::GlobePaint() {
  ++paintCount;
  // When labels are not arranged (after CreateLayers or an airways switch), a paint runs the full
  // pan handling first.
  if (!labelsArranged) GlobePanned();
}

void MapView::GlobeRender() {
  // Exceptions from the night shade or the host's overlays are logged here and do not reach the
  // engine's render loop.
  try {
    if (nightShade) {
      TGlobePoint sun;
      globe_.DrawNightShade(0x808080, 0xC0C0C0, sun, 3, shared_.clock->UtcDays());
    }
    if (host_) host_->RenderOverlays(*this);
  } catch (const std::exception& e) {
    Log(std::string("Map render hook: ") + e.what());
  }
}

void MapView::RunPasses(int itemPassRuns) {
  if (host_) host_->RunLabelPasses(*this, itemPassRuns);
}

void MapView::GlobeMouseDown(TGlobeMouseButton button, unsigned shift, int x, int y) {
  // While this is set, PushViewHistory records nothing, so a drag's intermediate views never
  // become entries.
  shared_.mouseButtonDown = true;
  lastMouseX = x;
  lastMouseY = y;
  if (host_) host_->MouseDown(*this, button, shift, x, y);
}

void MapView::GlobeMouseMove(unsigned shift, int x, int y) {
  lastMouseX = x;
  lastMouseY = y;
  if (host_) host_->MouseMove(*this, shift, x, y);
}

void MapView::GlobeMouseUp(TGlobeMouseButton button, unsigned shift, int x, int y) {
  // Cleared before the push below, which would otherwise be refused.
  shared_.mouseButtonDown = false;
  // A drag turned the globe without raising a pan: the view is recorded once, when the button comes up.
  PushViewHistory();
  if (host_) host_->MouseUp(*this, button, shift, x, y);
}

void MapView::DrawMapCenterCaption(TDuded3&) {
  if (host_) host_->DrawMapCenterCaption(*this);
}

}  // namespace skyloom
