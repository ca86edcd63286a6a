// Layers: lists, settings, visibility at the current zoom, preparation, drawing, hit tests and the profile.
#include "globe/engine/GlobeLayer.h"

#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/ObjectArena.h"
#include "platform/Settings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace skyloom {

// Returns everything after the last '/' or '\\': "maps/coast.lyr" gives "coast.lyr", and a path
// without a separator comes back whole.
std::string FileNamePart(const std::string& path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Returns everything up to and including the last separator: "maps/coast.lyr" gives "maps/", and a
// bare file name gives an empty string.
std::string FolderPart(const std::string& path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Only a non-global layer joins the globe's layer list; the global layer stays out of it, which is
// why Index returns -1 for it.
TGlobeLayer::TGlobeLayer(TDuded3* globe, bool global) : globe_(globe), global_(global) {
  if (globe_ && !global_) {
    globe_->Layers().push_back(this);
    globe_->LayersChanged = true;
  }
  ResetDefaults();
}

// ResetDefaults frees the objects and presenters while the layer is still in the list, and the
// globe is redrawn after the layer leaves it.
TGlobeLayer::~TGlobeLayer() {
  ResetDefaults();
  if (globe_ && !global_) {
    auto& layers = globe_->Layers();
    layers.erase(std::remove(layers.begin(), layers.end(), this), layers.end());
    globe_->LayersChanged = true;
    globe_->Redraw();
  }
}

void TGlobeLayer::DeleteLayer() { delete this; }

void TGlobeLayer::ResetDefaults() {
  filename_.clear();
  loaded_ = false;
  extent_ = {};
  enabled_ = visible_ = true;
  animated_ = loadOnDemand_ = false;
  MaxFontHeight = 0;
  zoomMin_ = zoomMax_ = 0;
  zoomUnits_ = TGlobeUnits::NauticalMile;
  ClearObjects();
  if (globe_) globe_->Redraw();
}

// The selection is cleared first, so the globe keeps no pointer to an object about to be freed.
void TGlobeLayer::ClearObjects() {
  if (globe_) {
    TGlobeObject* selected = globe_->SelectedObject();
    if (selected && selected->Layer() == this) globe_->SelectObject(nullptr);
  }
  // Objects go first: they may still look at their presenters while they are freed.
  ++revision_;
  // The list is swapped out before the deletes, so an object that detaches itself while being
  // freed finds an empty list rather than the one being walked.
  std::vector<TGlobeObject*> objects;
  objects.swap(objects_);
  for (TGlobeObject* o : objects) delete o;
  // Objects waiting in kept_ for reuse are freed with the rest.
  FreeKeptObjects();
  std::vector<TGlobePresenter*> presenters;
  presenters.swap(presenters_);
  for (TGlobePresenter* p : presenters) delete p;
  // Objects still alive elsewhere keep the arena's memory until they end.
  if (arena_) {
    arena_->Release();
    arena_ = nullptr;
  }
  // An empty extent makes the next LayerVisible load and measure the layer again.
  extent_ = {};
  loaded_ = false;
}

// Any index outside the list gives nullptr, not an exception.
TGlobeObject* TGlobeLayer::GetObject(int index) const {
  return index >= 0 && index < ObjectCount() ? objects_[static_cast<std::size_t>(index)] : nullptr;
}

TGlobePresenter* TGlobeLayer::GetPresenter(int index) const {
  return index >= 0 && index < PresenterCount() ? presenters_[static_cast<std::size_t>(index)] : nullptr;
}

// ---- lists ----

void TGlobeLayer::AttachObject(TGlobeObject* object) {
  // Each change of the list raises revision_, which tells PrepareRender and DrawObjects that their
  // index list is stale. The new object's hint is its position at the end.
  ++revision_;
  object->SetIndexHint(static_cast<int>(objects_.size()));
  objects_.push_back(object);
}

// An object not in the list is ignored. The extent is emptied so that it is measured again without
// the object.
void TGlobeLayer::DetachObject(TGlobeObject* object) {
  const int i = IndexOfObject(object);
  if (i < 0) return;
  ++revision_;
  objects_.erase(objects_.begin() + i);
  extent_ = {};
}

// Moves an object out of the list into kept_, free of globe, presenter and layer, for
// TakeKeptObject to hand back. Objects of other layers, or not in the list, are ignored.
void TGlobeLayer::KeepObject(TGlobeObject* object) {
  if (!object || object->Layer() != this) return;
  const int i = IndexOfObject(object);
  if (i < 0) return;
  // Room first, so that an object out of the list is never lost to a failed allocation.
  if (kept_.size() == kept_.capacity()) kept_.reserve(kept_.size() * 2 + 16);
  DetachObject(object);
  object->ForgetByGlobe();
  // Its presenter may go before it is reused; renewing gives it one again.
  object->DropPresenter();
  object->SetOwningLayer(nullptr);
  kept_.push_back(object);
}

// Does what KeepObject does for every object at once, handling the selection and OnObjectFree in
// one pass instead of per object.
void TGlobeLayer::KeepAllObjects() {
  if (objects_.empty()) return;
  kept_.reserve(kept_.size() + objects_.size());
  ++revision_;
  std::vector<TGlobeObject*> objects;
  objects.swap(objects_);
  extent_ = {};
  if (globe_) {
    // What ForgetByGlobe does for each, asking only the few selected objects.
    globe_->Invalidate();
    auto& selection = globe_->SelectionList();
    if (!selection.empty()) {
      for (TGlobeObject* o : selection)
        if (o->Layer() == this) o->State &= static_cast<std::uint16_t>(~osSelected);
      selection.erase(std::remove_if(selection.begin(), selection.end(),
                                     [this](TGlobeObject* o) { return o->Layer() == this; }),
                      selection.end());
    }
    // OnObjectFree hears of the objects from the last one to the first.
    if (globe_->OnObjectFree)
      for (auto it = objects.rbegin(); it != objects.rend(); ++it) globe_->OnObjectFree(*globe_, *it);
  }
  // The presenters they still name are not asked again: renewing an object drops its presenter first.
  for (TGlobeObject* o : objects) o->SetOwningLayer(nullptr);
  // The list goes into kept_ reversed, so TakeKeptObject, which takes from the back, hands out the
  // objects in their old order: A, B, C are kept as C, B, A and A comes back first.
  kept_.insert(kept_.end(), objects.rbegin(), objects.rend());
}

// Only the most recently kept object is offered, and only when its dynamic type is exactly the one
// asked for; a derived class does not match. Otherwise the result is nullptr, even if an older
// kept object would fit.
TGlobeObject* TGlobeLayer::TakeKeptObject(const std::type_info& type) {
  if (kept_.empty() || typeid(*kept_.back()) != type) return nullptr;
  TGlobeObject* object = kept_.back();
  kept_.pop_back();
  object->SetOwningLayer(this);
  return object;
}

void TGlobeLayer::FreeKeptObjects() {
  std::vector<TGlobeObject*> kept;
  kept.swap(kept_);
  for (TGlobeObject* o : kept) delete o;
}

int TGlobeLayer::IndexOfObject(const TGlobeObject* object) const {
  // Objects remember where they were; the hint is right unless the list changed before them.
  const int hint = object->IndexHintValue();
  if (hint >= 0 && hint < ObjectCount() && objects_[static_cast<std::size_t>(hint)] == object) return hint;
  // On a miss the list is searched, and the hint is corrected for the next call.
  const auto it = std::find(objects_.begin(), objects_.end(), object);
  if (it == objects_.end()) return -1;
  const int i = static_cast<int>(it - objects_.begin());
  object->SetIndexHint(i);
  return i;
}

// index is the position in the list after the move: moving A from 0 to 2 in A, B, C gives B, C, A.
// An unknown object or an index outside the list throws.
void TGlobeLayer::MoveObject(TGlobeObject* object, int index) {
  const int from = IndexOfObject(object);
  if (from < 0 || index < 0 || index >= ObjectCount()) throw EGlobeException("TGlobeObject.SetIndex: Bad position");
  ++revision_;
  objects_.erase(objects_.begin() + from);
  objects_.insert(objects_.begin() + index, object);
  object->SetIndexHint(index);
}

// Presenter changes do not raise revision_; only object changes do.
void TGlobeLayer::AttachPresenter(TGlobePresenter* presenter) { presenters_.push_back(presenter); }

void TGlobeLayer::DetachPresenter(TGlobePresenter* presenter) {
  presenters_.erase(std::remove(presenters_.begin(), presenters_.end(), presenter), presenters_.end());
}

int TGlobeLayer::IndexOfPresenter(const TGlobePresenter* presenter) const {
  const auto it = std::find(presenters_.begin(), presenters_.end(), presenter);
  return it == presenters_.end() ? -1 : static_cast<int>(it - presenters_.begin());
}

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// An id of 0 matches any id and a null name matches any name, with names compared without case.
// The first match in list order wins, and a layer that finds none asks the global layer, which
// asks no further.
TGlobePresenter* TGlobeLayer::FindPresenter(const std::string* name, std::int32_t id) const {
  for (TGlobePresenter* p : presenters_)
    if ((id == 0 || p->FeatureID == id) && (!name || EqualNoCase(p->Name, *name))) return p;
  if (!global_ && globe_ && globe_->GlobalLayer()) return globe_->GlobalLayer()->FindPresenter(name, id);
  return nullptr;
}

// The search starts after start. A start that is not in the list gives index -1, and so a search
// of the whole list; the ID and RowID searches below work the same way.
TGlobeObject* TGlobeLayer::FindObjectByTitle(const std::string& title, TGlobeObject* start) {
  const int from = start ? IndexOfObject(start) + 1 : 0;
  for (int i = std::max(from, 0); i < ObjectCount(); ++i)
    if (objects_[static_cast<std::size_t>(i)]->TitleView() == title) return objects_[static_cast<std::size_t>(i)];
  return nullptr;
}

TGlobeObject* TGlobeLayer::FindObjectByID(std::int32_t id, TGlobeObject* start) {
  const int from = start ? IndexOfObject(start) + 1 : 0;
  for (int i = std::max(from, 0); i < ObjectCount(); ++i)
    if (objects_[static_cast<std::size_t>(i)]->ID == id) return objects_[static_cast<std::size_t>(i)];
  return nullptr;
}

TGlobeObject* TGlobeLayer::FindObjectByRowID(std::int32_t rowID, TGlobeObject* start) {
  const int from = start ? IndexOfObject(start) + 1 : 0;
  for (int i = std::max(from, 0); i < ObjectCount(); ++i)
    if (objects_[static_cast<std::size_t>(i)]->RowID == rowID) return objects_[static_cast<std::size_t>(i)];
  return nullptr;
}

// ---- settings ----

void TGlobeLayer::ChangedVisibility() {
  if (!globe_) return;
  globe_->LayersChanged = true;
  globe_->ViewChanged = true;
  globe_->Redraw();
}

void TGlobeLayer::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  ChangedVisibility();
}
void TGlobeLayer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  ChangedVisibility();
}
void TGlobeLayer::SetAnimated(bool v) {
  if (v == animated_) return;
  animated_ = v;
  ChangedVisibility();
}
// Volatility changes no visibility, so only a redraw is asked for.
void TGlobeLayer::SetVolatile(bool v) {
  if (v == volatile_) return;
  volatile_ = v;
  if (globe_) globe_->Redraw();
}
void TGlobeLayer::SetLoadOnDemand(bool v) {
  if (v == loadOnDemand_) return;
  loadOnDemand_ = v;
  ChangedVisibility();
}

// A zoom limit only changes which layers show, so ViewChanged is left as it is.
void TGlobeLayer::SetZoomMin(std::int32_t v) {
  if (v == zoomMin_) return;
  zoomMin_ = v;
  if (globe_) {
    globe_->LayersChanged = true;
    globe_->Redraw();
  }
}

void TGlobeLayer::SetZoomMax(std::int32_t v) {
  if (v == zoomMax_) return;
  zoomMax_ = v;
  if (globe_) {
    globe_->LayersChanged = true;
    globe_->Redraw();
  }
}

// Each limit goes through globe units at the current scale, so it keeps its meaning in the new
// units; the globe is not redrawn.
void TGlobeLayer::SetZoomUnits(TGlobeUnits u) {
  const long double scale = globe_ ? globe_->ScaleFactor() : 1.0L;
  auto convert = [&](std::int32_t value) {
    const std::int32_t gu = UnitsToGU(zoomUnits_, value, scale);
    return RoundGU(GUToUnits(gu, u, scale));
  };
  zoomMin_ = convert(zoomMin_);
  zoomMax_ = convert(zoomMax_);
  zoomUnits_ = u;
}

void TGlobeLayer::SetName(const std::string& n) {
  name_ = n;
  if (globe_) globe_->LayersChanged = true;
}

// A non-empty path always ends with a separator, so a file name can be appended directly; an empty
// path stays empty.
void TGlobeLayer::SetFilePath(const std::string& p) {
  filePath_ = p;
  if (!filePath_.empty() && filePath_.back() != '/' && filePath_.back() != '\\') filePath_ += '/';
}

int TGlobeLayer::Index() const {
  if (!globe_ || global_) return -1;
  const auto& layers = globe_->Layers();
  const auto it = std::find(layers.begin(), layers.end(), this);
  return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

// The global layer and a layer outside the list have Index -1 and throw, as does an index outside
// the current list.
void TGlobeLayer::SetIndex(int index) {
  const int from = Index();
  if (from < 0 || index < 0 || index >= globe_->LayerCount()) throw EGlobeException("TGlobeLayer.SetIndex: Bad position");
  auto& layers = globe_->Layers();
  layers.erase(layers.begin() + from);
  layers.insert(layers.begin() + index, this);
  globe_->LayersChanged = true;
  globe_->Redraw();
}

// ---- visibility and preparation ----

bool TGlobeLayer::LayerVisible() {
  if (!visible_ || !globe_) return false;
  // An empty extent means not yet measured, so the file is loaded if needed and the extent
  // computed.
  if (extent_.Empty()) {
    if (!loaded_) LoadFromFile();
    RecalcExtent();
  }
  const long double scale = globe_->ScaleFactor();
  const std::int32_t altitude = globe_->Altitude();
  bool visible = true;
  if (zoomMin_ > 0) visible = UnitsToGU(zoomUnits_, zoomMin_, scale) < altitude;
  if (visible && zoomMax_ > 0) visible = UnitsToGU(zoomUnits_, zoomMax_, scale) >= altitude;
  // A load-on-demand layer loads its objects on entering the window and frees them on leaving it.
  if (loadOnDemand_) {
    if (visible && !loaded_) LoadFromFile();
    else if (!visible && loaded_) ClearObjects();
  }
  // Animated layers, layers without an extent and extents wider than 971999999 skip the test
  // against the view.
  if (!visible || animated_ || extent_.Empty() || extent_.Width > 971999999) return visible;
  return globe_->Model().ExtentVisible(extent_, nullptr, nullptr);
}

// Left plus Width can pass int32, so the bounds are gathered in 64 bits and clamped at the end.
// West and south end one unit beyond the smallest Left and Top.
void TGlobeLayer::RecalcExtent() {
  if (objects_.empty()) {
    extent_ = {};
    return;
  }
  std::int64_t west = std::numeric_limits<std::int32_t>::max(), south = west;
  std::int64_t east = -std::int64_t{std::numeric_limits<std::int32_t>::max()}, north = east;
  for (TGlobeObject* o : objects_) {
    if (!(o->State & osExtentValid)) o->CalcExtent();
    const TGlobeExtent& e = o->Extent();
    if (e.Left < west) west = std::int64_t{e.Left} - 1;
    if (e.Top < south) south = std::int64_t{e.Top} - 1;
    east = std::max(east, std::int64_t{e.Left} + e.Width);
    north = std::max(north, std::int64_t{e.Top} + e.Height);
  }
  auto clamp32 = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
  };
  extent_ = {clamp32(west), clamp32(south), clamp32(east - west), clamp32(north - south)};
}

namespace {

// After a whole-pixel move of a flat map, the visibility of an object tested for the view before it follows
// from its pixel box moved by as much; false (test again) when the box is unknown or longitudes may wrap
// differently around the new central meridian.
// The pixel columns where the map's east and west edges (longitudes wrapping round the central meridian) lie.
struct MapEdges {
  // These are the pixel columns of XOrigin minus and plus 180 degrees at the current scale, filled
  // in by PrepareRender.
  long double west, east;
};

bool MoveVisibility(TGlobeObject& o, const TDuded3::TViewMove& move, const MapEdges& edges, TDuded3& globe) {
  const TGlobeRect& b = o.ScreenBox;
  // kNoScreenBox, any box with Left > Right or Top > Bottom, and objects carrying a date-line bit
  // all count as unknown.
  if (b.Left > b.Right || b.Top > b.Bottom || (o.State & osDateLineBits)) return false;
  // Coordinates within a billion leave room for the shift to stay inside int.
  const std::int64_t limit = 1000000000;
  if (std::llabs(std::int64_t{b.Left}) > limit || std::llabs(std::int64_t{b.Right}) > limit ||
      std::llabs(std::int64_t{b.Top}) > limit || std::llabs(std::int64_t{b.Bottom}) > limit)
    return false;
  const TGlobeRect moved{b.Left + move.dx, b.Top + move.dy, b.Right + move.dx, b.Bottom + move.dy};
  // A box reaching an edge may hold points that now wrap to the other side.
  if (!(moved.Left > edges.west + 1 && moved.Right < edges.east - 1)) return false;
  o.ScreenBox = moved;
  const int w = globe.Canvas().Width(), h = globe.Canvas().Height();
  // Outcode of one corner: 1 left of the canvas, 2 right, 4 above, 8 below.
  auto code = [w, h](int x, int y) {
    return static_cast<std::uint8_t>((x < 0 ? 1 : 0) | (x > w ? 2 : 0) | (y < 0 ? 4 : 0) | (y > h ? 8 : 0));
  };
  // The top-left corner's code sits in the high four bits and the bottom-right's in the low four:
  // box (-5, 10)-(20, 30) on a 100 by 100 canvas gives 0x10.
  o.ClipCode = static_cast<std::uint8_t>((code(moved.Left, moved.Top) << 4) | code(moved.Right, moved.Bottom));
  // An object moved wholly off screen also loses osChanged, as a failed full test clears it.
  const bool onScreen = !(moved.Right < 0 || moved.Left > w || moved.Bottom < 0 || moved.Top > h);
  if (onScreen) o.State |= osOnScreen;
  else o.State &= static_cast<std::uint16_t>(~(osOnScreen | osChanged));
  return true;
}

// Left greater than Right marks no box, which MoveVisibility refuses.
constexpr TGlobeRect kNoScreenBox{1, 1, 0, 0};

// How many objects ahead a walk over a layer asks for the state it reads of each.
constexpr std::size_t kPrefetchAhead = 12;

// Prefetches are hints only; no result depends on them.
void PrefetchObject(const TGlobeObject* o) {
  __builtin_prefetch(&o->State);
  __builtin_prefetch(&o->PaintStamp);
}

}  // namespace

// Brings onScreen_ up to date with the indices of the objects to draw, stamped with revision_ and
// the view. onScreenRevision_ of 0 marks the list unusable, which makes DrawObjects walk the whole
// object list.
void TGlobeLayer::PrepareRender() {
  if (!globe_) return;
  const bool viewChanged = globe_->ViewChanged;
  const bool redraw = globe_->RedrawPending;
  if (!LayerVisible()) {
    onScreenRevision_ = 0;
  } else if (redraw && !viewChanged && onScreenRevision_ == revision_ && onScreenStamp_ == globe_->ViewStamp()) {
    // A redraw of the view the last preparation ran for, with nothing changed since: it would find the same.
  } else {
    // A redraw tests each object again unless it was tested for this very view and has not changed since.
    const std::uint64_t stamp = globe_->ViewStamp();
    const std::uint64_t revision = revision_;
    onScreen_.clear();
    const TDuded3::TViewMove* move = globe_->ViewMove();
    const long double half = GU_180 * globe_->ScaleFactor();
    const MapEdges edges{globe_->Model().XOrigin - half, globe_->Model().XOrigin + half};
    const int width = globe_->Canvas().Width(), height = globe_->Canvas().Height();
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      // Objects lie apart on the heap and each test waits on its own; asking for some ahead overlaps the waits.
      if (i + kPrefetchAhead < objects_.size()) PrefetchObject(objects_[i + kPrefetchAhead]);
      TGlobeObject* o = objects_[i];
      // A symbol that was painted for the view the move starts from, and whose anchor now falls
      // off the canvas, gets its old spot repainted. Its stamp is then cleared, so it no longer
      // counts as in the image.
      if (move && o->PaintStamp == move->fromStamp) {
        const int x = o->PaintAnchor.x() + move->dx, y = o->PaintAnchor.y() + move->dy;
        if (x < 0 || y < 0 || x > width || y > height) {
          const TGlobeRect& b = o->PaintBox;
          globe_->RedrawUnderLeavingSymbol({b.Left + move->dx, b.Top + move->dy, b.Right + move->dx, b.Bottom + move->dy},
                                           x, y);
          o->PaintStamp = 0;
        }
      }
      // A changed view or an out-of-date extent means new geometry: the extent is computed again,
      // the object is marked changed and its last test is dropped.
      if (viewChanged || !(o->State & osExtentValid)) {
        o->CalcExtent();
        o->State |= osChanged;
        o->VisibilityStamp = 0;
      }
      if (o->State & (osTooSmall | osHidden)) {
        o->State &= static_cast<std::uint16_t>(~osOnScreen);
        o->VisibilityStamp = 0;
      } else if (redraw ? o->VisibilityStamp != stamp : (o->State & osChanged) != 0) {
        // An object last tested for the view the move starts from is shifted by MoveVisibility.
        // Otherwise, or when MoveVisibility refuses, the full IsVisible test runs from a cleared
        // state.
        if (!(move && o->VisibilityStamp == move->fromStamp && MoveVisibility(*o, *move, edges, *globe_))) {
          o->State &= static_cast<std::uint16_t>(~(osOnScreen | osPartlyHidden | osPartlyVisible));
          o->ScreenBox = kNoScreenBox;
          if (o->IsVisible()) o->State |= osOnScreen;
          else o->State &= static_cast<std::uint16_t>(~osChanged);
        }
        o->VisibilityStamp = stamp;
      }
      if (o->State & osOnScreen) onScreen_.push_back(static_cast<std::uint32_t>(i));
    }
    // IsVisible may change the list, so if revision_ moved during the walk the list is marked
    // unusable.
    onScreenRevision_ = revision_ == revision ? revision : 0;
    // Only a redraw tests every object for the view; a repaint tests the changed ones alone.
    onScreenStamp_ = redraw ? stamp : 0;
  }
  if (extent_.Empty()) RecalcExtent();
}

// ---- drawing ----

void TGlobeLayer::Render() {
  if (!globe_) return;
  if (globe_->PrintAborted()) return;  // a page being printed is drawn; an aborted one is not
  if (role_ != TLayerRole::Routes && !(visible_ && LayerVisible())) return;
  if (role_ == TLayerRole::Boundary) DrawBoundarySegments();
  else DrawObjects();
}

void TGlobeLayer::DrawObjects() {
  using Clock = std::chrono::steady_clock;
  // The near-side and far-side passes each draw only objects marked partly visible or partly
  // hidden respectively.
  const std::uint16_t required = globe_->DrawingFarSide ? osPartlyHidden : osPartlyVisible;
  const auto period = std::chrono::milliseconds(globe_->PeriodicUpdateTime);
  auto deadline = Clock::now() + period;
  // While a drag frame draws only the strips its kept image does not cover, objects that draw within a known
  // margin of their extent's pixel box are left out when that box misses every strip.
  const std::vector<QRect>& strips = globe_->PartialRects();
  const bool sift = !strips.empty() && !globe_->OnRenderObject && role_ != TLayerRole::Routes;
  // Symbols are left out in the same way by the box of what they painted for the view the image was drawn for,
  // moved by as much as the image; their notes move with it, as drawing them again would have moved them.
  const TDuded3::TViewMove* move = sift ? globe_->ViewMove() : nullptr;
  const std::uint64_t stamp = move ? globe_->ViewStamp() : 0;
  auto touchesStrips = [&strips](const TGlobeRect& b, int margin) {
    const QRect box(QPoint(b.Left - margin, b.Top - margin), QPoint(b.Right + margin, b.Bottom + margin));
    for (const QRect& r : strips)
      if (r.intersects(box)) return true;
    return false;
  };
  auto moveRect = [](TGlobeRect& r, int dx, int dy) {
    if (r.Left > r.Right || r.Top > r.Bottom) return;  // no rectangle (nothing noted) stays none
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  };
  auto draw = [&](std::size_t i, std::size_t count) {
    // Every 255th call checks the clock; past the deadline the window is invalidated and a new
    // period begins.
    if (count % 255 == 0 && globe_->PeriodicUpdateTime > 0 && Clock::now() > deadline) {
      // Progressive display: let the window show what is drawn so far.
      globe_->Invalidate();
      deadline = Clock::now() + period;
    }
    TGlobeObject* o = objects_[i];
    if (!(o->State & osOnScreen) || !(o->State & required)) return;
    bool symbol = false, wasInImage = false;
    if (sift && o->Presenter()) {
      const int margin = o->Presenter()->DrawingMargin();
      // A negative margin marks a symbol, which is sifted by its painted box instead of its
      // extent.
      symbol = margin < 0;
      wasInImage = symbol && move && o->PaintStamp == move->fromStamp && o->PaintStamp != 0;
      if (margin >= 0) {
        if (!touchesStrips(o->ScreenBox, margin)) return;
      } else if (wasInImage) {
        TGlobeRect& b = o->PaintBox;
        const TGlobeRect moved{b.Left + move->dx, b.Top + move->dy, b.Right + move->dx, b.Bottom + move->dy};
        // A symbol that misses every strip stays in the kept image. Its painted box, anchor and
        // note rectangles move with the image, and its stamp becomes this view's, so it counts as
        // painted for the next move.
        if (b.Left <= b.Right && b.Top <= b.Bottom && !touchesStrips(moved, 0)) {
          b = moved;
          o->PaintStamp = stamp;
          o->PaintAnchor += QPoint(move->dx, move->dy);
          moveRect(o->SymbolRect, move->dx, move->dy);
          moveRect(o->TitleRect, move->dx, move->dy);
          return;
        }
      }
    }
    bool done = false;
    if (globe_->OnRenderObject) globe_->OnRenderObject(*globe_, o, done);
    if (!done) o->Render();
    // Symbols drawn during a drag frame are reported to the globe, together with whether they were
    // in the image before.
    if (symbol && globe_->DrawingDragFrame()) globe_->NoteDrawnSymbol(*o, wasInImage);
  };
  // Only the objects the preparation found on screen while the list is the one it saw. The list may change
  // under a host's drawing hook; the walk then goes on by index after the last object drawn.
  std::size_t next = 0;
  // The index list is used only when the preparation left it valid for the current revision.
  if (onScreenRevision_ != 0 && onScreenRevision_ == revision_) {
    const std::uint64_t revision = revision_;
    std::size_t k = 0;
    for (; k < onScreen_.size() && revision_ == revision; ++k) {
      if (k + kPrefetchAhead < onScreen_.size()) PrefetchObject(objects_[onScreen_[k + kPrefetchAhead]]);
      draw(onScreen_[k], k);
    }
    if (revision_ == revision) return;
    // The list changed during the last draw, so the walk resumes by index just after the last
    // object drawn and runs over the whole new list.
    next = onScreen_[k - 1] + 1;
  }
  for (std::size_t i = next; i < objects_.size(); ++i) draw(i, i);
}

namespace {


// Gives the initial bearing from point C to point P, in radians from north, with the sign reversed
// so that westward bearings are positive.
double Bearing(double phiC, double lamC, double phiP, double lamP) {
  return std::atan2(std::cos(phiP) * std::sin(lamC - lamP),
                    std::cos(phiC) * std::sin(phiP) - std::sin(phiC) * std::cos(phiP) * std::cos(lamC - lamP));
}

// Makes one correction only, so the input must lie within one turn either side: -1 gives 2π - 1.
double IntoZeroTwoPi(double x) {
  if (x < 0) return x + 2 * kPi;
  if (x > 2 * kPi) return x - 2 * kPi;
  return x;
}

// Makes one correction only: 4 gives 4 - 2π.
double IntoPlusMinusPi(double x) {
  if (x < -kPi) return x + 2 * kPi;
  if (x > kPi) return x - 2 * kPi;
  return x;
}

}  // namespace

// Draws each visible object's points as a chain of segments, with the Height of each point
// choosing the shape of the segment it starts.
void TGlobeLayer::DrawBoundarySegments() {
  TGlobeCanvas& canvas = globe_->Canvas();
  const TColor colour = globe_->Host() ? globe_->Host()->BoundaryColor() : clGray;
  for (TGlobeObject* o : objects_) {
    if (o->Hidden()) continue;
    const auto pts = o->GeoPoints();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      // Every segment starts with a one-pixel solid pen in the boundary colour.
      canvas.Pen = TCanvasPen{colour, 1, TPenStyle::psSolid};
      const TGlobePoint& p = pts[i];
      const TGlobePoint& q = pts[i + 1];
      // Plain points are joined by a line; one along a parallel or a meridian is drawn in 10
      // steps, others in 1.
      if (p.Height < 2 && q.Height <= 1) {
        const int steps = (p.Lat == q.Lat || p.Long == q.Long) ? 10 : 1;
        globe_->DrawLine(p, q, steps);
      } else if ((p.Height == 2 || p.Height == 3) && i > 0) {
        const TGlobePoint centre{p.Long, p.Lat, 0};
        const TGlobePoint& prev = pts[i - 1];
        const double phiC = centre.Lat * RADIAN_PER_GU, lamC = centre.Long * RADIAN_PER_GU;
        const double phiP = prev.Lat * RADIAN_PER_GU, lamP = prev.Long * RADIAN_PER_GU;
        const double h = std::sin((phiC - phiP) / 2), w = std::sin((lamC - lamP) / 2);
        // Clamping at 1 keeps asin defined when rounding pushes the haversine just above 1.
        const double hav = std::min(1.0, h * h + std::cos(phiC) * std::cos(phiP) * w * w);
        const std::int32_t r = RoundGU(2 * std::asin(std::sqrt(hav)) * GU_PER_RADIAN);
        double a = Bearing(phiC, lamC, q.Lat * RADIAN_PER_GU, q.Long * RADIAN_PER_GU);
        double b = Bearing(phiC, lamC, phiP, lamP);
        if (p.Height == 3) b += 2 * kPi;
        a = IntoZeroTwoPi(a);
        b = IntoZeroTwoPi(b);
        const double delta = r / static_cast<double>(GLOBE_RADIUS);
        // This is the arc's start point, at angular distance delta from the centre in direction a,
        // using the same westward-positive bearing as Bearing.
        const double phiS = std::asin(std::clamp(
            std::sin(phiC) * std::cos(delta) + std::cos(a) * std::cos(phiC) * std::sin(delta), -1.0, 1.0));
        const double lamS = IntoPlusMinusPi(
            lamC - std::atan2(std::sin(a) * std::sin(delta) * std::cos(phiC),
                              std::cos(delta) - std::sin(phiC) * std::sin(phiS)));
        const TGlobePoint start{RoundGU(lamS * GU_PER_RADIAN), RoundGU(phiS * GU_PER_RADIAN), 0};
        double v[3], axis[3], m[3][3];
        LLToUnitVector(start, v);
        LLToUnitVector(centre, axis);
        // The angle a - b is split into 360 steps, one per drawn point.
        AxisRotationMatrix(axis, (a - b) / 360.0, m);
        globe_->DrawRotatedPoints(v, m, 360, centre.Height);
      } else if (p.Height > 10) {
        // Heights above 10 draw a circle round p: Height 500 gives a radius of 500 / 10000 * 90000
        // = 4500 globe units.
        globe_->DrawCircle(p, RoundGU(p.Height / 10000.0 * 90000.0), 36);
      }
    }
  }
}

// ---- hit tests ----

TGlobeObject* TGlobeLayer::ObjectAtLL(std::int32_t lon, std::int32_t lat) {
  const TGlobePoint p{WrapLong(lon), lat, 0};
  for (std::size_t i = objects_.size(); i-- > 0;)
    if (objects_[i]->ContainsLL(p)) return objects_[i];
  return nullptr;
}

TGlobeObject* TGlobeLayer::ObjectAtXY(int x, int y) {
  if (!globe_) return nullptr;
  TGlobePoint p;
  if (!globe_->ScreenToLL(x, y, p) || !LayerVisible()) return nullptr;
  const int n = ObjectCount();
  if (n == 0) return nullptr;
  // Start below the current selection when it is under the point, so repeated clicks walk down the pile.
  int i = n - 1;
  // With 5 objects and the selected one at index 3 under the point, the walk tries 2, 1, 0, 4 and
  // finally 3 itself. A selection at index 0 starts at -1, which wraps to the last object.
  if (TGlobeObject* selected = globe_->SelectedObject(); selected && selected->ContainsLL(p)) i = selected->Index() - 1;
  // A selection from another layer may have an index beyond this list.
  if (i >= n) i = n - 1;
  for (int k = 0; k < n; ++k, --i) {
    if (i < 0) i = n - 1;
    TGlobeObject* o = objects_[static_cast<std::size_t>(i)];
    if ((o->State & osOnScreen) && o->ContainsLL(p)) return o;
  }
  return nullptr;
}

// ---- profile ----

void TGlobeLayer::SetFilename(const std::string& value) {
  // An empty value only marks the layer unloaded.
  loaded_ = false;
  if (value.empty()) return;
  if (globe_) globe_->Progress(1, "Loading Layer " + value);
  filename_ = FileNamePart(value);
  const std::string folder = FolderPart(value);
  SetFilePath(folder.empty() && globe_ ? globe_->DataDirectory : folder);
  if (globe_ && globe_->Profile) {
    const Settings& ini = *globe_->Profile;
    const std::string& section = filename_;
    SetName(ini.ReadString(section, "Name", name_));
    SetEnabled(ini.ReadBool(section, "Enabled", true));
    SetVisible(ini.ReadBool(section, "Visible", true));
    SetAnimated(ini.ReadBool(section, "Animated", false));
    SetLoadOnDemand(ini.ReadBool(section, "LoadOnDemand", false));
    // The units are set before the limits, so the limits read are taken in the new units rather
    // than converted.
    SetZoomUnits(StrToUnits(ini.ReadString(section, "ZoomUnits", "NM")));
    auto readInt = [&](const char* key) {
      // Values read are clamped into int32.
      return static_cast<std::int32_t>(std::clamp<long long>(ini.ReadInteger(section, key, 0), INT32_MIN, INT32_MAX));
    };
    SetZoomMin(readInt("ZoomMin"));
    SetZoomMax(readInt("ZoomMax"));
    MaxFontHeight = readInt("MaxFontHeight");
  }
  // A load-on-demand layer waits for LayerVisible to load it.
  if (!loadOnDemand_) LoadFromFile();
  if (globe_) {
    globe_->Progress(2, "");
    globe_->Redraw();
  }
}

// The section is rewritten from scratch with the name and only the settings that differ from the
// defaults SetFilename reads, so an unchanged setting leaves no key.
void TGlobeLayer::WriteProfile() {
  if (!globe_ || !globe_->Profile) return;
  Settings& ini = *globe_->Profile;
  const std::string section = FileNamePart(filename_);
  ini.EraseSection(section);
  ini.WriteString(section, "Name", name_);
  if (!enabled_) ini.WriteBool(section, "Enabled", false);
  if (!visible_) ini.WriteBool(section, "Visible", false);
  if (animated_) ini.WriteBool(section, "Animated", true);
  if (loadOnDemand_) ini.WriteBool(section, "LoadOnDemand", true);
  if (zoomUnits_ != TGlobeUnits::NauticalMile) ini.WriteString(section, "ZoomUnits", UnitsToStr(zoomUnits_));
  if (zoomMin_ != 0) ini.WriteInteger(section, "ZoomMin", zoomMin_);
  if (zoomMax_ != 0) ini.WriteInteger(section, "ZoomMax", zoomMax_);
  if (MaxFontHeight != 0) ini.WriteInteger(section, "MaxFontHeight", MaxFontHeight);
}

}  // namespace skyloom
