// The layer side of TDuded3: layer list, global layer, standard classes, selection, hit tests and the
// layer rendering pass.
#include "globe/engine/Duded3.h"

#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/PointPresenter.h"
#include "platform/Settings.h"

namespace skyloom {

// An empty name keeps whatever name the new layer already has; layers_ is not touched here.
TGlobeLayer* TDuded3::AddLayer(const std::string& name) {
  auto* layer = new TGlobeLayer(this);
  if (!name.empty()) layer->SetName(name);
  return layer;
}

// Returns the first layer in list order with that role, or nullptr when none has it.
TGlobeLayer* TDuded3::FindLayerByRole(TLayerRole role) const {
  for (TGlobeLayer* layer : layers_)
    if (layer->Role() == role) return layer;
  return nullptr;
}

TGlobeLayer* TDuded3::GetLayer(int index) const {
  // An index outside 0 to LayerCount()-1 throws, e.g. index 5 with five layers gives "Bad layer
  // index 5".
  if (index < 0 || index >= LayerCount())
    throw EGlobeException("TDuded3.GetLayer: Bad layer index " + std::to_string(index));
  return layers_[static_cast<std::size_t>(index)];
}

// Each entry maps a class name to a factory that builds the object for the layer it is given.
void TDuded3::RegisterStandardClasses() {
  RegisterGlobeClass("TGlobePen", [](TGlobeLayer* l) { return new TGlobePen(l); });
  RegisterGlobeClass("TGlobeBrush", [](TGlobeLayer* l) { return new TGlobeBrush(l); });
  RegisterGlobeClass("TGlobeFont", [](TGlobeLayer* l) { return new TGlobeFont(l); });
  RegisterGlobeClass("TPointPresenter", [](TGlobeLayer* l) { return new TPointPresenter(l); });
  RegisterGlobeClass("TPolygonPresenter", [](TGlobeLayer* l) { return new TPolygonPresenter(l); });
  RegisterGlobeClass("TPolylinePresenter", [](TGlobeLayer* l) { return new TPolylinePresenter(l); });
  RegisterGlobeClass("TGeoDataObject", [](TGlobeLayer* l) { return new TGeoDataObject(l); });
  RegisterGlobeClass("TBitmapObject", [](TGlobeLayer* l) { return new TBitmapObject(l); });
  // Single points are map objects like the others; without their class a saved layer would lose them.
  RegisterGlobeClass("TSinglePointObject", [](TGlobeLayer* l) { return new TSinglePointObject(l); });
}

void TDuded3::CreateGlobalLayer() {
  // Kept apart in globalLayer_, which Clear needs in order to rebuild the global presenters.
  globalLayer_ = new TGlobeLayer(this, true);
  globalLayer_->SetName("GlobalLayer");
}

void TDuded3::FreeLayers() {
  while (!layers_.empty()) delete layers_.back();
  delete globalLayer_;
  // Nulled so that a later Clear stops before touching the global layer.
  globalLayer_ = nullptr;
}

void TDuded3::Clear() {
  // Walks backwards and re-checks the size because SetSelected(false) may shrink selection_ while
  // the loop runs.
  for (std::size_t i = selection_.size(); i-- > 0;)
    if (i < selection_.size()) selection_[i]->SetSelected(false);
  selection_.clear();
  Profile.reset();
  profileName_.clear();
  while (!layers_.empty()) delete layers_.back();
  // After FreeLayers only the clearing above happens; otherwise the three global presenters are
  // made again with ids -1, -2 and -3.
  if (!globalLayer_) return;
  globalLayer_->ResetDefaults();
  CreatePresenter<TPointPresenter>(globalLayer_, -1, "GlobalPointPresenter");
  CreatePresenter<TPolylinePresenter>(globalLayer_, -2, "GlobalPolylinePresenter");
  CreatePresenter<TPolygonPresenter>(globalLayer_, -3, "GlobalPolygonPresenter");
}

void TDuded3::SelectObject(TGlobeObject* object) {
  TGlobeObject* previous = SelectedObject();
  // Selecting the object already selected fires neither event.
  if (object == previous) return;
  if (!Destroying && previous && OnDeSelected) OnDeSelected(*this, previous);
  // Pops only when SetSelected did not already remove the object, so the loop ends either way.
  while (!selection_.empty()) {
    TGlobeObject* o = selection_.back();
    o->SetSelected(false);
    if (!selection_.empty() && selection_.back() == o) selection_.pop_back();
  }
  if (object) object->SetSelected(true);
  // OnSelected fires even for nullptr, so a click on empty map is reported as well.
  if (!Destroying && OnSelected) OnSelected(*this, object);
}

TGlobeObject* TDuded3::ObjectAtXY(int x, int y) {
  // Goes from the last layer to the first, so the layer drawn on top is hit first; disabled or
  // hidden layers are skipped.
  for (std::size_t i = layers_.size(); i-- > 0;) {
    TGlobeLayer* layer = layers_[i];
    if (!layer->Enabled() || !layer->Visible()) continue;
    if (TGlobeObject* o = layer->ObjectAtXY(x, y)) return o;
  }
  return nullptr;
}

TGlobeObject* TDuded3::ObjectAtLL(std::int32_t lon, std::int32_t lat) {
  // Unlike ObjectAtXY, this search also looks in disabled and hidden layers.
  for (std::size_t i = layers_.size(); i-- > 0;)
    if (TGlobeObject* o = layers_[i]->ObjectAtLL(lon, lat)) return o;
  return nullptr;
}

TGlobeObject* TDuded3::FindObjectByTitle(const std::string& title, TGlobeObject* start) {
  // The search resumes in start's layer, past start, then goes on through later layers from their
  // beginning; earlier layers are never searched again.
  const int first = start && start->Layer() ? std::max(start->Layer()->Index(), 0) : 0;
  for (int i = first; i < LayerCount(); ++i)
    if (TGlobeObject* o = layers_[static_cast<std::size_t>(i)]->FindObjectByTitle(title, i == first ? start : nullptr)) return o;
  return nullptr;
}

TGlobeObject* TDuded3::FindObjectByID(std::int32_t id, TGlobeObject* start) {
  const int first = start && start->Layer() ? std::max(start->Layer()->Index(), 0) : 0;
  for (int i = first; i < LayerCount(); ++i)
    if (TGlobeObject* o = layers_[static_cast<std::size_t>(i)]->FindObjectByID(id, i == first ? start : nullptr)) return o;
  return nullptr;
}

void TDuded3::CenterOnObject(TGlobeObject* object) {
  if (!object) return;
  if (!(object->State & osExtentValid)) object->CalcExtent();
  const TGlobeExtent& e = object->Extent();
  // Adds in 64 bits before wrapping, so a box crossing the date line cannot overflow, e.g. Left 10
  // and Width 4 centre on 12.
  CenterOnLL(WrapLong(std::int64_t{e.Left} + e.Width / 2), static_cast<std::int32_t>(e.Top + e.Height / 2));
}

void TDuded3::RenderLayers() {
  // Every static layer is prepared before any is drawn.
  for (TGlobeLayer* layer : layers_)
    if (!layer->Animated()) layer->PrepareRender();
  // The far side is drawn first, under everything, with DrawingFarSide set so the shapes switch to
  // the transparent pen and brush.
  if (TransparentGlobe()) {
    DrawingFarSide = true;
    for (TGlobeLayer* layer : layers_)
      if (!layer->Animated()) layer->Render();
    DrawingFarSide = false;
  }
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i]->Animated()) continue;
    layers_[i]->Render();
    // A front graticule and the centre caption go right after this layer, so the layers after it
    // are drawn over them.
    if (layers_[i]->Role() == TLayerRole::CenterCaptionAfter) {
      if (DrawGrid() == TDrawGrid::dgInFront) DrawGraticule();
      if (host_) host_->DrawMapCenterCaption(*this);
    }
  }
}

void TDuded3::RenderAnimated() {
  // OnRender runs before the animated layers and OnPaint after them.
  if (OnRender) OnRender(*this);
  for (TGlobeLayer* layer : layers_) {
    if (!layer->Animated()) continue;
    layer->PrepareRender();
    layer->Render();
  }
  if (OnPaint) OnPaint(*this);
}

}  // namespace skyloom
