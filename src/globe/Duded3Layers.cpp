// The layer side of TDuded3: layer list, global layer, standard classes, selection, hit tests and the
// layer rendering pass. These need the complete layer, object and presenter classes, so this file belongs
// with the layer unit, which replaces the bodies below (an engine without the layer unit has no layers).
#include "globe/Duded3.h"

namespace skyloom {

TGlobeLayer* TDuded3::AddLayer(const std::string&) { return nullptr; }

TGlobeLayer* TDuded3::GetLayer(int index) const {
  if (index < 0 || index >= LayerCount())
    throw EGlobeException("TDuded3.GetLayer: Bad layer index " + std::to_string(index));
  return layers_[static_cast<std::size_t>(index)];
}

void TDuded3::Clear() {}
TGlobeObject* TDuded3::ObjectAtXY(int, int) { return nullptr; }
TGlobeObject* TDuded3::ObjectAtLL(std::int32_t, std::int32_t) { return nullptr; }
TGlobeObject* TDuded3::FindObjectByTitle(const std::string&, TGlobeObject*) { return nullptr; }
TGlobeObject* TDuded3::FindObjectByID(std::int32_t, TGlobeObject*) { return nullptr; }
void TDuded3::CenterOnObject(TGlobeObject*) {}
void TDuded3::RenderLayers() {}
void TDuded3::RenderAnimated() {
  if (OnRender) OnRender(*this);
  if (OnPaint) OnPaint(*this);
}
void TDuded3::SelectObject(TGlobeObject*) {}
void TDuded3::RegisterStandardClasses() {}
void TDuded3::CreateGlobalLayer() {}
void TDuded3::FreeLayers() {}

}  // namespace skyloom
