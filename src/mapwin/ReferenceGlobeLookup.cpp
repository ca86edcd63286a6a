/*
 * Answers place questions against a reference globe. Time zone, country and state titles come from
 * a per-layer grid searched by longitude and latitude. Place lists are read per kind from layer
 * files on first use and cached. The home directory gets a trailing slash once, so both the rules
 * file and the layer files are built from it.
 */
#include "mapwin/ReferenceGlobeLookup.h"

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "mapwin/MapLayers.h"
#include "platform/DebugLog.h"

namespace skyloom {
namespace {

int LayerOfKind(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::Airport: return LAYER_AIRPORTS;
    case PlaceKind::City: return LAYER_CITIES;
    case PlaceKind::VOR: return LAYER_VORS;
    case PlaceKind::NDB: return LAYER_NDBS;
    case PlaceKind::FIX: return LAYER_FIXES;
  }
  // Any value outside the listed kinds falls back to the airport layer.
  return LAYER_AIRPORTS;
}

std::string WithSlash(std::string s) {
  // An empty home stays empty, so the paths built from it are relative.
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

}  // namespace

ReferenceGlobeLookup::ReferenceGlobeLookup(TDuded3& globe1, std::string home)
    : globe1_(globe1), home_(WithSlash(std::move(home))), rules_(*this, home_ + "data/D007.dat") {}

ReferenceGlobeLookup::~ReferenceGlobeLookup() = default;

TGlobeLayer* ReferenceGlobeLookup::RefLayer(int index) const {
  // A layer past the globe's count gives nullptr, which TitleAt turns into nullopt.
  return index < globe1_.LayerCount() ? globe1_.GetLayer(index) : nullptr;
}

std::optional<std::string> ReferenceGlobeLookup::TitleAt(int layer, const GUPoint& position) {
  TGlobeLayer* l = RefLayer(layer);
  if (!l) return std::nullopt;
  // Each layer has its own grid, picked by the same index as the layer.
  TGlobeObject* o = grids_.at(static_cast<std::size_t>(layer)).ObjectAtLL(*l, position.Long, position.Lat);
  if (!o) return std::nullopt;
  return o->Title();
}

std::optional<std::string> ReferenceGlobeLookup::TimeZoneTitle(const GUPoint& position) {
  return TitleAt(REF_LAYER_TIME_ZONES, position);
}

std::string ReferenceGlobeLookup::CountryTitle(const GUPoint& position) {
  // A missing layer and no object at the point both read as an empty title.
  return TitleAt(REF_LAYER_COUNTRIES, position).value_or(std::string());
}

std::string ReferenceGlobeLookup::StateTitle(const GUPoint& position) {
  return TitleAt(REF_LAYER_STATES, position).value_or(std::string());
}

const std::vector<PlaceObject>& ReferenceGlobeLookup::Objects(PlaceKind kind) {
  auto& slot = places_[static_cast<std::size_t>(kind)];
  // Only the first call for a kind reads the file; later calls return the cached list, even an
  // empty one.
  if (slot) return *slot;
  slot.emplace();
  // A scratch globe of its own: the reference globe's layer indexes stay as the look-ups expect them, and only
  // titles and first points are kept, not the whole objects.
  TDuded3 scratch;
  TGlobeLayer* layer = scratch.AddLayer("LNEW");
  const std::string path = LayerFileName(home_, LayerOfKind(kind));
  try {
    layer->SetFilename(path);
  } catch (...) {
    LogCaught("Place layer " + path);
    // After a failed load the kind keeps an empty list and is not read again.
    return *slot;
  }
  slot->reserve(static_cast<std::size_t>(layer->ObjectCount()));
  for (TGlobeObject* o : layer->Objects())
    if (o->Count() > 0) slot->push_back({std::string(o->TitleView()), o->Get(0)});
  return *slot;
}

}  // namespace skyloom
