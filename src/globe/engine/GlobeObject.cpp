// The common part of map objects: lifetime in the layer, setters, extent with the date-line rule, visibility,
// hit tests and the record part every object stream starts with.
#include "globe/engine/GlobeObject.h"

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/ObjectArena.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace skyloom {

namespace {

// The arena the last object made in an arena on this thread went to, and its place: its constructor takes the
// arena over from there (an object built elsewhere, on the stack for one, never matches).
thread_local void* t_arenaObject = nullptr;
thread_local TObjectArena* t_arenaOfObject = nullptr;

}  // namespace

void* TGlobeObject::operator new(std::size_t size) {
  if (TObjectArena* arena = TObjectArena::Current()) {
    void* place = arena->Allocate(size);
    arena->Retain();
    t_arenaObject = place;
    t_arenaOfObject = arena;
    return place;
  }
  return ::operator new(size);
}

void TGlobeObject::operator delete(TGlobeObject* p, std::destroying_delete_t) {
  TObjectArena* arena = p->arena_;
  p->~TGlobeObject();
  if (arena) arena->Release();
  else ::operator delete(static_cast<void*>(p));
}

void TGlobeObject::operator delete(void* p) {
  // The constructor threw: the memory came from the arena of the scope still open around the new-expression,
  // or, without one, from the heap.
  if (TObjectArena* arena = TObjectArena::Current()) arena->Release();
  else ::operator delete(p);
}

TGlobeObject::TGlobeObject(TGlobeLayer* layer) : TGlobePersistent(layer) {
  if (t_arenaObject && t_arenaObject == static_cast<void*>(this)) {
    arena_ = t_arenaOfObject;
    t_arenaObject = nullptr;
  }
  if (layer_) {
    layer_->AttachObject(this);
    layer_->SetLoaded(true);
    layer_->EmptyExtent();
  }
}

TGlobeObject::~TGlobeObject() { ForgetByGlobe(); }

void TGlobeObject::ForgetByGlobe() {
  if (TDuded3* globe = Globe()) {
    globe->Invalidate();
    auto& selection = globe->SelectionList();
    selection.erase(std::remove(selection.begin(), selection.end(), this), selection.end());
    State &= static_cast<std::uint16_t>(~osSelected);
    if (globe->OnObjectFree) globe->OnObjectFree(*globe, this);
  }
}

void TGlobeObject::Renew() {
  // arena_ and pointsInArena_ say where memory lies, which a renewal does not change.
  presenter_ = nullptr;
  title_.Clear();
  ID = 0;
  RowID = 0;
  Value = 0;
  extent_ = {};
  TitleRect = {};
  SymbolRect = {};
  FeatureID = 0;
  ClipCode = 0;
  ZoomMin = 0;
  ZoomMax = 0;
  StreamFlags = 0;
  State = 0;
  VisibilityStamp = 0;
  ScreenBox = {};
  PaintStamp = 0;
  PaintBox = {};
  PaintAnchor = {};
  cache_.reset();
  anchor_ = {};
  squareExtent_ = false;
  readExtentPending_ = false;
  readExtentBits_ = 0;
  indexHint_ = -1;
}

TGlobeObject* TGlobeObject::ReviveKept(TGlobeLayer* layer, const std::type_info& type) {
  if (!layer) return nullptr;
  TGlobeObject* object = layer->TakeKeptObject(type);
  if (!object) return nullptr;
  object->Renew();
  // As the constructor joins a new object to its layer.
  layer->AttachObject(object);
  layer->SetLoaded(true);
  layer->EmptyExtent();
  return object;
}

void TGlobeObject::RaiseCreated() {
  TDuded3* globe = Globe();
  if (globe && globe->OnObjectCreate) globe->OnObjectCreate(*globe, this);
}

void TGlobeObject::DeleteObject() {
  if (layer_) layer_->DetachObject(this);
  delete this;
}

void TGlobeObject::SetPresenter(TGlobePresenter* presenter) {
  if (!presenter || presenter == presenter_ || !presenter->CanPresent(*this)) return;
  presenter_ = presenter;
  FeatureID = presenter->FeatureID;
  Changed();
}

void TGlobeObject::Changed() {
  State &= static_cast<std::uint16_t>(~osExtentValid);
  if (!layer_) return;
  layer_->EmptyExtent();
  layer_->NoteObjectsChanged();
  if (TDuded3* globe = Globe()) {
    if (layer_->Animated()) globe->Invalidate();
    else globe->Redraw();
  }
}

void TGlobeObject::SetSelected(bool v) {
  if (v == Selected()) return;
  State |= osChanged;
  VisibilityStamp = 0;
  if (layer_) layer_->NoteObjectsChanged();
  TDuded3* globe = Globe();
  if (v) {
    State |= osSelected;
    if (globe) globe->SelectionList().push_back(this);
  } else {
    State &= static_cast<std::uint16_t>(~osSelected);
    if (globe) {
      auto& selection = globe->SelectionList();
      selection.erase(std::remove(selection.begin(), selection.end(), this), selection.end());
    }
  }
  DoSelect();
  if (globe) globe->Redraw();
}

void TGlobeObject::DoSelect() {
  TDuded3* globe = Globe();
  if (globe && globe->OnObjectSelect) globe->OnObjectSelect(*globe, this);
}

void TGlobeObject::SetHidden(bool v) {
  if (v == Hidden()) return;
  if (v) State |= osHidden;
  else State &= static_cast<std::uint16_t>(~osHidden);
  State |= osChanged;
  VisibilityStamp = 0;
  if (layer_) layer_->NoteObjectsChanged();
  if (TDuded3* globe = Globe()) globe->Redraw();
}

int TGlobeObject::Index() const { return layer_ ? layer_->IndexOfObject(this) : -1; }

void TGlobeObject::SetIndex(int index) {
  if (!layer_ || index < 0 || index >= layer_->ObjectCount())
    throw EGlobeException("TGlobeObject.SetIndex: Bad position");
  layer_->MoveObject(this, index);
  if (TDuded3* globe = Globe()) globe->Redraw();
}

int TGlobeObject::GeoLayerIndex() const { return layer_ ? layer_->Index() : -1; }
TLayerRole TGlobeObject::GeoLayerRole() const { return layer_ ? layer_->Role() : TLayerRole::None; }

TColor TGlobeObject::GeoPenColor() const { return presenter_ ? presenter_->PenColor() : clBlack; }

void TGlobeObject::GeoEnsureExtent() {
  if (!(State & osExtentValid)) CalcExtent();
}

bool TGlobeObject::IsVisible() {
  if (ZoomMin == ZoomMax) return true;
  TDuded3* globe = Globe();
  if (!globe) return false;
  return ZoomMin < globe->Altitude() && globe->Altitude() <= ZoomMax;
}

void TGlobeObject::Render() {
  if (presenter_) presenter_->RenderObject(*this);
}

void TGlobeObject::CalcExtent() {
  const TGlobePoint p = Get(0);
  CalcPointExtent(&p, 1);
}

namespace {

// Half the side of a lone point's 3-pixel square. Loading a layer of points asks at one scale again and again,
// and the long double rounding is dear, so the last answer is kept.
std::int32_t LonePointHalfSide(long double scale) {
  thread_local long double lastScale = 0;
  thread_local std::int32_t lastHalf = 0;
  thread_local bool known = false;
  if (!known || scale != lastScale) {
    lastHalf = RoundGU(3.0L / scale) / 2;
    lastScale = scale;
    known = true;
  }
  return lastHalf;
}

}  // namespace

void TGlobeObject::CalcPointExtent(const TGlobePoint* points, std::int32_t count, const TPointExtent* known) {
  cache_.reset();
  anchor_ = {};
  TDuded3* globe = Globe();
  if (!globe) return;
  if (count > 1) {
    const TPointExtent e = known ? *known : TPointExtentScan::Of(points, count);
    State &= static_cast<std::uint16_t>(~(osCrossesDateLine | osOddCrossings));
    squareExtent_ = false;
    if (e.crossesDateLine) State |= osCrossesDateLine;
    if (e.oddCrossings) State |= osOddCrossings;
    extent_ = e.extent;
  } else {
    const TGlobePoint p = count == 1 ? points[0] : TGlobePoint{};
    if (extent_.Empty()) {
      // A lone point gets a square of 3 pixels at the scale of this moment.
      const std::int32_t d = LonePointHalfSide(globe->ScaleFactor());
      extent_ = {static_cast<std::int32_t>(p.Long - std::int64_t{d}), static_cast<std::int32_t>(p.Lat - std::int64_t{d}),
                 2 * d, 2 * d};
      squareExtent_ = true;
    } else if (squareExtent_) {
      // The square keeps its size but follows the point when it moves.
      const std::int32_t d = extent_.Width / 2;
      extent_.Left = static_cast<std::int32_t>(p.Long - std::int64_t{d});
      extent_.Top = static_cast<std::int32_t>(p.Lat - std::int64_t{d});
    }
  }
  RunSizeCheck();
  State |= osExtentValid;
}

void TGlobeObject::SettleKnownExtent(bool crossesDateLine, bool oddCrossings) {
  cache_.reset();
  anchor_ = {};
  if (!Globe()) return;
  State &= static_cast<std::uint16_t>(~(osCrossesDateLine | osOddCrossings));
  squareExtent_ = false;
  if (crossesDateLine) State |= osCrossesDateLine;
  if (oddCrossings) State |= osOddCrossings;
  RunSizeCheck();
  State |= osExtentValid;
}

void TGlobeObject::RunSizeCheck() {
  if (presenter_) presenter_->CheckSize(*this);
}

int TGlobeObject::ExtentTest(const TGlobePoint& p) {
  if (Hidden()) return 0;
  if (!(State & osExtentValid)) {
    State &= static_cast<std::uint16_t>(~(osTooSmall | osOnScreen | osPartlyHidden | osPartlyVisible));
    CalcExtent();
  }
  if (p.Lat < extent_.Top || p.Lat >= std::int64_t{extent_.Top} + extent_.Height) return 0;
  const std::int64_t east = std::int64_t{extent_.Left} + extent_.Width;
  if (east <= GU_180) return (extent_.Left <= p.Long && p.Long < east) ? 3 : 0;
  if (extent_.Left <= p.Long && p.Long < GU_180) return 2;
  if (-GU_180 <= p.Long && p.Long < WrapLong(east)) return 1;
  return 0;
}

bool TGlobeObject::ContainsLL(const TGlobePoint& p) {
  const int a = ExtentTest(p);
  if (a > 0 && presenter_) return presenter_->HitTest(*this, p);
  return a > 0;
}

TGlobePoint TGlobeObject::Centroid() {
  return {WrapLong(std::int64_t{extent_.Left} + extent_.Width / 2), static_cast<std::int32_t>(extent_.Top + extent_.Height / 2), 0};
}

void TGlobeObject::Assign(const TGlobePersistent& source) {
  const auto* other = dynamic_cast<const TGlobeObject*>(&source);
  if (!other) return TGlobePersistent::Assign(source);
  SetPresenter(other->presenter_);
  if (other != this) title_.Set(std::string_view(other->Title()));
  ID = other->ID;
  RowID = other->RowID;
  Value = other->Value;
  extent_ = other->extent_;
  squareExtent_ = other->squareExtent_;
  State = other->State;
  VisibilityStamp = 0;
  if (layer_) layer_->NoteObjectsChanged();
}

// ---- stream: the part every object record starts with ----

void TGlobeObject::WriteToStream(TGlobeStreamWriter& out) {
  if (!title_.Empty()) StreamFlags |= sfTitle;
  if (ID != 0) StreamFlags |= sfID;
  if (ZoomMin != ZoomMax) StreamFlags |= sfZoom;
  out.Int16(StreamFlags);
  if (StreamFlags & sfTitle) out.ShortString(TitleView());
  if (StreamFlags & sfID) out.Int32(ID);
  if (StreamFlags & sfZoom) {
    out.Int32(ZoomMin);
    out.Int32(ZoomMax);
  }
  out.Int16(FeatureID);
}

void TGlobeObject::ReadFromStream(TGlobeStreamReader& in) {
  StreamFlags = static_cast<std::uint8_t>(in.Int16() & 0xFF);
  if (StreamFlags & sfTitle) {
    const std::string_view title = in.ShortStringView();
    const auto* lengthByte = reinterpret_cast<const unsigned char*>(title.data()) - 1;
    if (arena_ && arena_ == in.KeptBy()) {
      // The bytes read stay in the object's arena: the title is taken where it lies.
      title_.Refer(lengthByte);
      in.NoteKeptBytesUsed();
    } else if (arena_ && !title.empty()) {
      auto* text = static_cast<unsigned char*>(arena_->Allocate(title.size() + 1));
      std::memcpy(text, lengthByte, title.size() + 1);
      title_.Refer(text);
    } else {
      title_.Set(title);
    }
  }
  if (StreamFlags & sfID) ID = in.Int32();
  if (StreamFlags & sfZoom) {
    ZoomMin = in.Int32();
    ZoomMax = in.Int32();
  }
  FeatureID = in.Int16();
  if (layer_) {
    if (TGlobePresenter* p = layer_->FindPresenter(nullptr, FeatureID)) {
      presenter_ = p;
      FeatureID = p->FeatureID;
    }
  }
}

void TGlobeObject::ReadPointForm(TGlobeStreamReader& in, std::uint8_t flags, TGlobePoint& out) {
  std::int64_t lon, lat, height = 0;
  const bool minutes = (flags & sfMinutes) != 0, withHeight = (flags & sfHeight) != 0;
  const std::size_t size = (minutes ? 2u : 4u) * (withHeight ? 3u : 2u);
  if (in.Remaining() >= size) {
    // Every object's first point: the room is checked once for the whole point.
    if (minutes) {
      lon = std::int64_t{in.Int16At(0)} * GU_MINUTE;
      lat = std::int64_t{in.Int16At(2)} * GU_MINUTE;
      if (withHeight) height = std::int64_t{in.Int16At(4)} * GU_MINUTE;
    } else {
      lon = in.Int32At(0);
      lat = in.Int32At(4);
      if (withHeight) height = in.Int32At(8);
    }
    in.Skip(size);
  } else if (flags & sfMinutes) {
    lon = std::int64_t{in.Int16()} * GU_MINUTE;
    lat = std::int64_t{in.Int16()} * GU_MINUTE;
    if (flags & sfHeight) height = std::int64_t{in.Int16()} * GU_MINUTE;
  } else {
    lon = in.Int32();
    lat = in.Int32();
    if (flags & sfHeight) height = in.Int32();
  }
  lon = WrapLong64(lon);
  if (StreamPointOutOfRange(lon, lat, height)) ThrowGlobeStreamReadError();
  // Longitude and latitude in one store: the extent calculation that follows soon after loads them as one,
  // and a load that spans two separate stores still on their way to memory stalls.
  static_assert(offsetof(TGlobePoint, Lat) == offsetof(TGlobePoint, Long) + 4);
  const std::uint64_t longLat =
      static_cast<std::uint32_t>(lon) | (std::uint64_t{static_cast<std::uint32_t>(lat)} << 32);
  std::memcpy(&out.Long, &longLat, sizeof longLat);
  out.Height = static_cast<std::int32_t>(height);
}

void TGlobeObject::WritePointForm(TGlobeStreamWriter& out, const TGlobePoint& p, std::uint8_t flags) {
  if (flags & sfMinutes) {
    out.Int16(static_cast<std::int16_t>(p.Long / GU_MINUTE));
    out.Int16(static_cast<std::int16_t>(p.Lat / GU_MINUTE));
    if (flags & sfHeight) out.Int16(static_cast<std::int16_t>(p.Height / GU_MINUTE));
  } else {
    out.Int32(p.Long);
    out.Int32(p.Lat);
    if (flags & sfHeight) out.Int32(p.Height);
  }
}

}  // namespace skyloom
