#pragma once
// A drawing plane of a globe: its ordered objects and presenters, their extent, visibility at the current zoom,
// preparation and drawing, hit tests, and the layer file (a binary stream of presenter and object blocks).
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeStreamIO.h"
#include "globe/engine/GlobeTypes.h"
#include "globe/engine/GlobeUnits.h"
#include "globe/engine/LayerRole.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace skyloom {

class Settings;
class Stream;
class TGlobeObject;
class TGlobePresenter;
class TObjectArena;

constexpr std::uint16_t LAYER_STREAM_VERSION = 769;
constexpr std::uint16_t LAYER_STREAM_MIN_VERSION = 768;

class TGlobeLayer {
 public:
  // Use TDuded3::AddLayer; a layer made with a globe joins its layer list (global: stays outside it).
  TGlobeLayer(TDuded3* globe, bool global = false);
  virtual ~TGlobeLayer();
  TGlobeLayer(const TGlobeLayer&) = delete;
  TGlobeLayer& operator=(const TGlobeLayer&) = delete;

  TDuded3* Globe() const { return globe_; }
  bool IsGlobal() const { return global_; }

  virtual void LoadFromFile();
  virtual void ClearObjects();
  virtual TGlobeObject* GetObject(int index) const;
  virtual TGlobePresenter* GetPresenter(int index) const;
  virtual void ResetDefaults();
  virtual void Render();
  virtual void DeleteLayer();
  virtual void PrepareRender();
  virtual bool LayerVisible();
  virtual void RecalcExtent();
  virtual TGlobeObject* ObjectAtLL(std::int32_t lon, std::int32_t lat);
  virtual TGlobeObject* ObjectAtXY(int x, int y);
  virtual TGlobeObject* FindObjectByTitle(const std::string& title, TGlobeObject* start);
  virtual TGlobeObject* FindObjectByID(std::int32_t id, TGlobeObject* start);
  virtual TGlobeObject* FindObjectByRowID(std::int32_t rowID, TGlobeObject* start);
  // Reads a whole layer stream from the stream's position to its end.
  virtual void LoadFromStream(Stream& stream);
  // The same over bytes already in memory (LoadFromFile and the fuzz target use it).
  void LoadFromBytes(std::string_view bytes);
  virtual void SaveToFile(const std::string& fileName);
  virtual void WriteProfile();
  // The layer stream as bytes (presenters sorted by class name first).
  std::string SaveToBytes();

  // First presenter with (id = 0 or its FeatureID = id) and (name empty or equal ignoring case); then the
  // global layer's.
  TGlobePresenter* FindPresenter(const std::string* name, std::int32_t id) const;
  TGlobePresenter* FindPresenter(std::int32_t id) const { return FindPresenter(nullptr, id); }
  int ObjectCount() const { return static_cast<int>(objects_.size()); }
  int PresenterCount() const { return static_cast<int>(presenters_.size()); }

  // ---- list maintenance by objects and presenters ----
  void AttachObject(TGlobeObject* object);
  void DetachObject(TGlobeObject* object);
  int IndexOfObject(const TGlobeObject* object) const;
  void MoveObject(TGlobeObject* object, int index);
  void AttachPresenter(TGlobePresenter* presenter);
  void DetachPresenter(TGlobePresenter* presenter);
  int IndexOfPresenter(const TGlobePresenter* presenter) const;
  const std::vector<TGlobeObject*>& Objects() const { return objects_; }

  // ---- kept objects ----
  // A layer whose objects are all replaced on every refresh keeps the ones it takes out, so that the next fill
  // reuses them (TGlobeObject::ReuseOrCreateObject) instead of freeing and allocating them again. Keeping takes
  // the object out of the list and tells the globe as freeing does (repaint, selection, OnObjectFree); a kept
  // object is in no layer (Layer() is nullptr) and the layer frees it in FreeKeptObjects, ClearObjects and its
  // destructor without telling the globe again.
  void KeepObject(TGlobeObject* object);
  // KeepObject for every object, from the last to the first, without visiting the objects themselves.
  void KeepAllObjects();
  // A kept object of exactly this class, handed back to this layer but not yet in its list (nullptr when none
  // is kept); the caller renews it and attaches it.
  TGlobeObject* TakeKeptObject(const std::type_info& type);
  void FreeKeptObjects();
  int KeptObjectCount() const { return static_cast<int>(kept_.size()); }
  const std::vector<TGlobePresenter*>& Presenters() const { return presenters_; }
  void EmptyExtent() { extent_ = {}; }
  // Something about the objects changed (list, points, state): what the last preparation found is stale.
  void NoteObjectsChanged() { ++revision_; }

  // ---- properties ----
  const TGlobeExtent& Extent() const { return extent_; }
  void SetExtent(const TGlobeExtent& e) { extent_ = e; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Animated() const { return animated_; }
  void SetAnimated(bool v);
  // Objects of a volatile layer change often (moving symbols). Painting treats it like any other: each change
  // asks for a redraw, which a drag frame also honours by drawing its kept image whole.
  bool Volatile() const { return volatile_; }
  void SetVolatile(bool v);
  bool LoadOnDemand() const { return loadOnDemand_; }
  void SetLoadOnDemand(bool v);
  bool Loaded() const { return loaded_; }
  void SetLoaded(bool v) { loaded_ = v; }
  std::int32_t MaxFontHeight = 0;
  std::int32_t ZoomMin() const { return zoomMin_; }
  void SetZoomMin(std::int32_t v);
  std::int32_t ZoomMax() const { return zoomMax_; }
  void SetZoomMax(std::int32_t v);
  TGlobeUnits ZoomUnits() const { return zoomUnits_; }
  void SetZoomUnits(TGlobeUnits u);
  const std::string& Name() const { return name_; }
  void SetName(const std::string& n);
  const std::string& Filename() const { return filename_; }
  // Sets file and folder, reads the layer's profile section when the globe has a profile, loads.
  void SetFilename(const std::string& value);
  const std::string& FilePath() const { return filePath_; }
  void SetFilePath(const std::string& p);
  int Index() const;
  void SetIndex(int index);
  TLayerRole Role() const { return role_; }
  void SetRole(TLayerRole role) { role_ = role; }

 private:
  void ChangedVisibility();
  void DrawBoundarySegments();
  void DrawObjects();
  void WriteBlocks(TGlobeStreamWriter& out);
  // True when nothing but the reading itself changed the layer's objects (no handler changed one after it
  // was settled: its extent computed, its after-load hook run).
  bool ReadBlocks(TGlobeStreamReader& in);
  // LoadFromBytes; with `keep`, the buffer that holds the bytes, taken over by the layer's arena when objects
  // read into it refer to them.
  void ReadLayerBytes(std::string_view bytes, std::unique_ptr<char[]>* keep);
  // The arena objects read from a layer stream of `bytes` bytes go to, made on first use.
  TObjectArena& ReadArena(std::size_t bytes);

  TDuded3* globe_;
  bool global_;
  TGlobeExtent extent_;
  bool visible_ = true;
  bool enabled_ = true;
  bool animated_ = false;
  bool volatile_ = false;
  bool loadOnDemand_ = false;
  bool loaded_ = false;
  std::int32_t zoomMin_ = 0;
  std::int32_t zoomMax_ = 0;
  TGlobeUnits zoomUnits_ = TGlobeUnits::NauticalMile;
  std::string name_;
  std::string filename_;
  std::string filePath_;
  std::vector<TGlobeObject*> objects_;
  std::vector<TGlobeObject*> kept_;
  std::vector<TGlobePresenter*> presenters_;
  bool clearing_ = false;
  TLayerRole role_ = TLayerRole::None;
  std::uint64_t revision_ = 1;
  // Positions of the objects the last preparation found on screen, with the revision and view it ran for
  // (revision 0: none kept). Drawing walks only these; a redraw of the same view skips the preparation.
  std::vector<std::uint32_t> onScreen_;
  std::uint64_t onScreenRevision_ = 0;
  std::uint64_t onScreenStamp_ = 0;
  // Where the objects read from the layer's file lie (ObjectArena.h); given up when the objects are cleared.
  TObjectArena* arena_ = nullptr;
};

// File and folder parts of a name; both "/" and "\" separate folders.
std::string FileNamePart(const std::string& path);
std::string FolderPart(const std::string& path);

}  // namespace skyloom
