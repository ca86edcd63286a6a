#pragma once
// Map objects: the geographic items of a layer. TGlobeObject keeps what every object has (presenter, title,
// identifiers, zoom range, extent, screen rectangles, run-time state); TGeoDataObject holds point sets,
// polylines and polygons; TSinglePointObject one point; TBitmapObject a geo-referenced 8-bit bitmap.
#include "globe/engine/GlobeGeometry.h"
#include "globe/engine/GlobePersistent.h"
#include "globe/engine/GlobeTypes.h"
#include "globe/engine/ObjectTitle.h"
#include "globe/engine/PointExtentScan.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace skyloom {

class TGlobePresenter;
class TObjectArena;

// Bits of the stream flags byte of an object record.
enum TObjectStreamFlag : std::uint8_t {
  sfTitle = 0x01,
  sfID = 0x02,
  sfHeight = 0x04,
  sfMinutes = 0x08,      // points as 16-bit whole minutes
  sfDelta = 0x10,        // points after the first as differences
  sfSinglePoint = 0x20,  // no count: one point
  sfLongCount = 0x40,    // 32-bit count
  sfZoom = 0x80,
};

class TGlobeObject : public TGlobePersistent, public IGlobeGeometry {
 public:
  explicit TGlobeObject(TGlobeLayer* layer);
  ~TGlobeObject() override;

  // Objects made while a layer reads its file are placed in the layer's arena (ObjectArena.h); all others on
  // the heap. Either way `delete` ends them: it asks the object where it lies before destroying it, so no
  // object carries a header in front of it for that.
  static void* operator new(std::size_t size);
  static void operator delete(TGlobeObject* p, std::destroying_delete_t);
  // Only for a constructor that throws, inside the new-expression.
  static void operator delete(void* p);

  // The virtual constructor of the engine: constructor on the layer, then Title, ID and presenter.
  template <typename T>
  static T* CreateObject(TGlobeLayer* layer, TGlobePresenter* presenter, std::int32_t id, std::string title) {
    T* object = new T(layer);
    object->SetTitle(std::move(title));
    object->ID = id;
    object->SetPresenter(presenter);
    object->RaiseCreated();
    return object;
  }
  // CreateObject over an object the layer kept (TGlobeLayer::KeepObject) when it has one of class T: the
  // same steps, the same result and events, without freeing and allocating the object and its buffers.
  template <typename T>
  static T* ReuseOrCreateObject(TGlobeLayer* layer, TGlobePresenter* presenter, std::int32_t id,
                                const std::string& title);
  // OnObjectCreate of the globe. Raised once the object is whole (a handler may call any of its operations),
  // so by CreateObject and the layer stream reader rather than inside the constructor.
  void RaiseCreated();
  // A kept object of exactly this class, renewed and back at the end of the layer's list; nullptr when the
  // layer keeps none of it.
  static TGlobeObject* ReviveKept(TGlobeLayer* layer, const std::type_info& type);
  // What freeing the object tells its globe: the window repaints, the selection lets go of it, OnObjectFree.
  void ForgetByGlobe();
  // Back to what the constructor leaves (no presenter, title, points, state, rectangles or caches), keeping
  // the memory of its buffers; the layer list is not touched. Every member a constructor sets is reset here.
  virtual void Renew();

  virtual void AfterLoad() {}
  virtual bool IsVisible();
  virtual void SetCount(std::int32_t n) = 0;
  virtual std::int32_t Count() const = 0;
  virtual void Put(std::int32_t i, const TGlobePoint& p) = 0;
  virtual TGlobePoint Get(std::int32_t i) const = 0;
  // Removes the object from its layer and frees it.
  virtual void DeleteObject();
  virtual void Changed();
  virtual void Render();
  virtual void MoveBy(std::int32_t dLong, std::int32_t dLat) = 0;
  virtual void CalcExtent();
  virtual void DoSelect();
  // 0 no hit; 3 inside an ordinary extent; 2 / 1 in the eastern / western part of one running past 180 degrees.
  virtual int ExtentTest(const TGlobePoint& p);
  virtual bool ContainsLL(const TGlobePoint& p);
  virtual TGlobePoint Centroid();

  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;
  TGlobeObject* AsObject() override { return this; }

  // ---- properties ----
  TGlobePresenter* Presenter() const { return presenter_; }
  void SetPresenter(TGlobePresenter* presenter);
  // Leaves the object without presenter (the presenter is being deleted).
  void DropPresenter() { presenter_ = nullptr; }
  const std::string& Title() const { return title_.Get(); }
  // The title without making a string of it: a walk over all objects of a large layer reads titles this way.
  std::string_view TitleView() const { return title_.View(); }
  void SetTitle(const std::string& title) { title_.Set(std::string_view(title)); }
  void SetTitle(std::string&& title) { title_.Set(std::move(title)); }
  std::int32_t ID = 0;
  std::int32_t RowID = 0;
  double Value = 0;
  const TGlobeExtent& Extent() const { return extent_; }
  void SetExtent(const TGlobeExtent& e) {
    extent_ = e;
    readExtentPending_ = false;
  }
  // Where the label and the symbol were last drawn (pixels).
  TGlobeRect TitleRect;
  TGlobeRect SymbolRect;
  std::int16_t FeatureID = 0;
  std::uint8_t ClipCode = 0;
  std::int32_t ZoomMin = 0;
  std::int32_t ZoomMax = 0;
  std::uint8_t StreamFlags = 0;
  std::uint16_t State = 0;
  // The globe's view stamp of the last visibility test (0: none yet, or something of the object changed
  // since): a redraw of the same view keeps the test's result.
  std::uint64_t VisibilityStamp = 0;
  // The pixel box of the extent found by the last visibility test.
  TGlobeRect ScreenBox;
  // Pixels the last drawing of the symbol can have touched, for the view of PaintStamp (0: unknown, as for a
  // drawing that depends on more than the symbol's own pixel position). A symbol draws the same pixels moved
  // by as much when the map moves by whole pixels, so a drag frame need not draw it again where its moved box
  // misses the strips the moved image does not cover. (The stamp sits next to what the visibility test reads,
  // which looks at it for every object of a drag frame.)
  std::uint64_t PaintStamp = 0;
  TGlobeRect PaintBox;
  // The symbol's anchor pixel in that drawing: a painter may leave a symbol out whose anchor is off the canvas.
  TPoint PaintAnchor;

  bool Hidden() const { return (State & osHidden) != 0; }
  void SetHidden(bool v);
  bool Selected() const { return (State & osSelected) != 0; }
  void SetSelected(bool v);
  // Position in the layer's object list (-1 without a layer); setting it moves the object and raises
  // "TGlobeObject.SetIndex: Bad position" for an invalid position.
  int Index() const;
  void SetIndex(int index);
  // Layer remembers positions so Index stays cheap for long lists.
  void SetIndexHint(int index) const { indexHint_ = index; }
  int IndexHintValue() const { return indexHint_; }

  // ---- IGlobeGeometry ----
  std::uint16_t& GeoState() override { return State; }
  std::uint8_t& GeoClipCode() override { return ClipCode; }
  TGlobeExtent GeoExtent() const override { return extent_; }
  void GeoEnsureExtent() override;
  bool GeoVisibilityTest() override { return IsVisible(); }
  std::unique_ptr<TPoint3DList>& GeoCache() override { return cache_; }
  TGlobeRect* GeoScreenBox() override { return &ScreenBox; }
  TScreenAnchor* GeoAnchor() override { return &anchor_; }
  int GeoLayerIndex() const override;
  TLayerRole GeoLayerRole() const override;
  int GeoIndex() const override { return Index(); }
  const std::string& GeoTitle() const override { return Title(); }
  TColor GeoPenColor() const override;

 protected:
  // The bounding box of the points with the date-line rule; the single-point square; then the size check.
  // A known bounding box of the points (gathered while they were read) stands in for the walk over them.
  void CalcPointExtent(const TGlobePoint* points, std::int32_t count, const TPointExtent* known = nullptr);
  // The same for a list of more than one point whose bounding box extent_ already holds.
  void SettleKnownExtent(bool crossesDateLine, bool oddCrossings);
  void RunSizeCheck();
  // Reads back a point written in point form under the given flags, straight into its place (a 12-byte point
  // handed back by value makes the caller reload it through memory in halves that do not match the stores).
  static void ReadPointForm(TGlobeStreamReader& in, std::uint8_t flags, TGlobePoint& out);
  static void WritePointForm(TGlobeStreamWriter& out, const TGlobePoint& p, std::uint8_t flags);

  // A layer keeps an object for reuse outside of every layer (so the globe hears of it no more) and gives
  // it back to itself when it revives it.
  friend class TGlobeLayer;
  void SetOwningLayer(TGlobeLayer* layer) { layer_ = layer; }

  TGlobePresenter* presenter_ = nullptr;
  // Read titles stay in the bytes read until asked for (ObjectTitle.h).
  TObjectTitle title_;
  TGlobeExtent extent_;
  std::unique_ptr<TPoint3DList> cache_;
  TScreenAnchor anchor_;
  // The extent is the few-pixel square of a lone point, to be moved with the point.
  bool squareExtent_ = false;
  // The points' box, gathered while they were read, stands in extent_ until the next extent calculation
  // takes it over (with these date-line bits); a change of the points first drops it.
  bool readExtentPending_ = false;
  std::uint8_t readExtentBits_ = 0;
  // The point list of a TGeoDataObject lies in the arena (which frees it with the rest), not on the heap.
  bool pointsInArena_ = false;
  mutable int indexHint_ = -1;
  // The arena the object lies in (nullptr: on the heap); its point list may lie there too.
  TObjectArena* arena_ = nullptr;
};

class TGeoDataObject : public TGlobeObject {
 public:
  static constexpr std::int32_t MaxCount = 134217727;

  explicit TGeoDataObject(TGlobeLayer* layer);
  ~TGeoDataObject() override;

  const char* ClassName() const override { return "TGeoDataObject"; }
  bool IsVisible() override;
  void SetCount(std::int32_t n) override;
  std::int32_t Count() const override { return count_; }
  void Put(std::int32_t i, const TGlobePoint& p) override;
  TGlobePoint Get(std::int32_t i) const override;
  void Render() override;
  void MoveBy(std::int32_t dLong, std::int32_t dLat) override;
  void Changed() override;
  void CalcExtent() override;
  TGlobePoint Centroid() override;
  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;
  void Renew() override;

  virtual void Grow();
  virtual void SetCapacity(std::int32_t n);
  std::int32_t Capacity() const { return capacity_; }
  std::int32_t Add(const TGlobePoint& p);
  // Replaces the points with a copy of `points` at once (importers: one change instead of one per point).
  void SetPoints(std::span<const TGlobePoint> points);
  void Delete(std::int32_t i);
  void ClearPoints();
  const TGlobePoint* Points() const { return points_; }

  std::span<const TGlobePoint> GeoPoints() const override { return {points_, static_cast<std::size_t>(count_)}; }

 private:
  [[noreturn]] static void BadIndex(const char* op, std::int32_t i);
  // Plain storage: points are written before they are read, so the list is not cleared when it grows. A list
  // read from a layer file may lie in the object's arena (pointsInArena_), which frees it with the rest.
  // Takes `fresh` as the list, freeing the one held.
  void ReplacePoints(TGlobePoint* fresh, bool inArena);
  // Decodes the points after the first; with `keepBox`, their bounding box stands in the extent until the
  // next extent calculation.
  void ReadPoints(TGlobeStreamReader& in, std::uint8_t flags, bool keepBox);
  void KeepReadExtent(const TPointExtent& box, bool keep);
  void DropReadExtent();
  TGlobePoint* points_ = nullptr;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
  // The bounding box gathered while the points were read; it holds until the points change.
};

class TSinglePointObject : public TGlobeObject {
 public:
  explicit TSinglePointObject(TGlobeLayer* layer) : TGlobeObject(layer) {}

  const char* ClassName() const override { return "TSinglePointObject"; }
  bool IsVisible() override;
  void SetCount(std::int32_t) override {}
  std::int32_t Count() const override { return 1; }
  void Put(std::int32_t, const TGlobePoint& p) override;
  TGlobePoint Get(std::int32_t) const override { return point_; }
  void MoveBy(std::int32_t dLong, std::int32_t dLat) override;
  void CalcExtent() override;
  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;
  void Renew() override;

  const TGlobePoint& Point() const { return point_; }
  std::span<const TGlobePoint> GeoPoints() const override { return {&point_, 1}; }

 protected:
  TGlobePoint point_;
};

class TTextureData;

class TBitmapObject : public TSinglePointObject {
 public:
  explicit TBitmapObject(TGlobeLayer* layer);
  ~TBitmapObject() override;

  const char* ClassName() const override { return "TBitmapObject"; }
  void Render() override;
  void CalcExtent() override;
  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;
  void Renew() override;

  TTextureData& TextureData() { return *texture_; }
  const std::string& BMPFilename() const { return bmpFilename_; }
  void SetBMPFilename(const std::string& name);
  std::int32_t GlobeUnitsPerPixel() const { return unitsPerXPixel_; }
  void SetGlobeUnitsPerPixel(std::int32_t v);
  std::int32_t GlobeUnitsPerXPixel() const { return unitsPerXPixel_; }
  void SetGlobeUnitsPerXPixel(std::int32_t v);
  std::int32_t GlobeUnitsPerYPixel() const { return unitsPerYPixel_; }
  void SetGlobeUnitsPerYPixel(std::int32_t v);
  // The palette colour of the transparent index (black when none); setting stores the first palette index of
  // that colour (-1 when none or without texture).
  TColor TransparentColor() const;
  void SetTransparentColor(TColor c);
  std::int32_t TransparentIndex() const { return transparentIndex_; }
  // The texture's rectangle on the globe (the point is its north-west corner).
  const TGlobeExtent& TextureRect() const;

 private:
  std::unique_ptr<TTextureData> texture_;
  std::string bmpFilename_;
  std::int32_t unitsPerXPixel_ = 90000;
  std::int32_t unitsPerYPixel_ = 90000;
  std::int32_t transparentIndex_ = -1;
};

template <typename T>
T* TGlobeObject::ReuseOrCreateObject(TGlobeLayer* layer, TGlobePresenter* presenter, std::int32_t id,
                                     const std::string& title) {
  TGlobeObject* kept = ReviveKept(layer, typeid(T));
  if (!kept) return CreateObject<T>(layer, presenter, id, title);
  T* object = static_cast<T*>(kept);
  // The steps of CreateObject; the title goes into the buffer the object already has.
  object->SetTitle(title);
  object->ID = id;
  object->SetPresenter(presenter);
  object->RaiseCreated();
  return object;
}

}  // namespace skyloom
