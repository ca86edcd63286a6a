// Single points and geo-referenced bitmaps.
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/TextureData.h"

#include <algorithm>
#include <filesystem>

namespace skyloom {

// Clears the base object's state first, then sets the point back to its value-initialised state.
void TSinglePointObject::Renew() {
  TGlobeObject::Renew();
  point_ = {};
}

// The index is ignored: the object has one point, and any Put replaces it.
void TSinglePointObject::Put(std::int32_t, const TGlobePoint& p) {
  point_ = p;
  Changed();
}

void TSinglePointObject::MoveBy(std::int32_t dLong, std::int32_t dLat) {
  // The sums are taken in 64 bits so that adding a delta cannot overflow before WrapLong folds the
  // longitude back into range. Latitude is only narrowed back to 32 bits, and the height is reset
  // to 0.
  point_ = {WrapLong(std::int64_t{point_.Long} + dLong), static_cast<std::int32_t>(std::int64_t{point_.Lat} + dLat), 0};
  Changed();
}

void TSinglePointObject::CalcExtent() { CalcPointExtent(&point_, 1); }

bool TSinglePointObject::IsVisible() {
  if (!TGlobeObject::IsVisible()) return false;
  TDuded3* globe = Globe();
  if (!globe) return false;
  TPrjModel& model = globe->Model();
  TObjectInFocus focus(model, this);
  // The east and north edges are computed in 64 bits. East is wrapped like a longitude, so an
  // extent running past the date line gets a wrapped east corner.
  const std::int64_t east64 = std::int64_t{extent_.Left} + extent_.Width;
  const std::int64_t north64 = std::int64_t{extent_.Top} + extent_.Height;
  const std::int32_t west = extent_.Left, south = extent_.Top;
  const std::int32_t east = WrapLong(east64), north = static_cast<std::int32_t>(north64);
  const std::int32_t corners[4][2] = {{west, south}, {east, south}, {east, north}, {west, north}};
  int n = 0;
  // Each corner that projects onto the visible side is written at slot n, and n then advances; a
  // failed corner is overwritten by the next one. The visible corners therefore end up packed at
  // the front of the buffer: if only corners 0 and 2 are visible, slot 0 holds corner 0 and slot 1
  // holds corner 2.
  for (const auto& c : corners)
    if (model.LLToXY(c[0], c[1], n)) ++n;
  if (n == 0) return false;
  State |= osPartlyVisible;
  return model.ScreenBoxVisible(n, &ClipCode, &ScreenBox);
}

void TSinglePointObject::Assign(const TGlobePersistent& source) {
  TGlobeObject::Assign(source);
  if (const auto* other = dynamic_cast<const TSinglePointObject*>(&source)) point_ = other->point_;
}

void TSinglePointObject::WriteToStream(TGlobeStreamWriter& out) {
  // A single point is written without a height. The minutes form is used only when both
  // coordinates are whole multiples of GU_MINUTE. The flags are settled before the base writer and
  // WritePointForm see them.
  StreamFlags &= static_cast<std::uint8_t>(~sfHeight);
  if (point_.Long % GU_MINUTE == 0 && point_.Lat % GU_MINUTE == 0) StreamFlags |= sfMinutes;
  else StreamFlags &= static_cast<std::uint8_t>(~sfMinutes);
  TGlobeObject::WriteToStream(out);
  WritePointForm(out, point_, StreamFlags);
}

void TSinglePointObject::ReadFromStream(TGlobeStreamReader& in) {
  TGlobeObject::ReadFromStream(in);
  ReadPointForm(in, StreamFlags, point_);
  // The extent is marked invalid, so it is recomputed from the point just read.
  State &= static_cast<std::uint16_t>(~osExtentValid);
}

// ---- bitmap objects ----

TBitmapObject::TBitmapObject(TGlobeLayer* layer) : TSinglePointObject(layer), texture_(std::make_unique<TTextureData>()) {}

TBitmapObject::~TBitmapObject() = default;

void TBitmapObject::Renew() {
  TSinglePointObject::Renew();
  texture_ = std::make_unique<TTextureData>();
  bmpFilename_.clear();
  // A renewed bitmap has 90000 globe units per pixel on both axes, and index -1 means it has no
  // transparent colour.
  unitsPerXPixel_ = 90000;
  unitsPerYPixel_ = 90000;
  transparentIndex_ = -1;
}

void TBitmapObject::SetBMPFilename(const std::string& name) {
  // Names come from layer files: only ordinary files are read (a device or a pipe would never end).
  std::error_code ec;
  // The error_code overload turns a missing or unreadable path into a cleared texture instead of
  // an exception.
  if (!name.empty() && std::filesystem::is_regular_file(name, ec)) texture_->LoadTexture(name);
  else texture_->Clear();
  // The stored transparent index is applied to the texture again after every load or clear.
  texture_->TransparentIndex = transparentIndex_;
  bmpFilename_ = name;
  Changed();
}

void TBitmapObject::SetGlobeUnitsPerPixel(std::int32_t v) {
  unitsPerXPixel_ = unitsPerYPixel_ = v;
  Changed();
}

void TBitmapObject::SetGlobeUnitsPerXPixel(std::int32_t v) {
  unitsPerXPixel_ = v;
  Changed();
}

void TBitmapObject::SetGlobeUnitsPerYPixel(std::int32_t v) {
  unitsPerYPixel_ = v;
  Changed();
}

TColor TBitmapObject::TransparentColor() const {
  // With no transparent index the answer is clBlack; otherwise the colour is looked up in the
  // palette of the texture currently loaded.
  return transparentIndex_ < 0 ? clBlack : texture_->PaletteColor(transparentIndex_);
}

void TBitmapObject::SetTransparentColor(TColor c) {
  // The colour is turned into an index of the current texture's palette, so the result depends on
  // which bitmap is loaded.
  transparentIndex_ = texture_->PaletteIndexOf(c);
  texture_->TransparentIndex = transparentIndex_;
}

const TGlobeExtent& TBitmapObject::TextureRect() const { return texture_->Rect; }

void TBitmapObject::CalcExtent() {
  if (texture_->Loaded()) {
    // The sizes are multiplied in 64 bits and clamped to 32. For example, 1000 px × 90000 =
    // 90,000,000 fits, while 30000 px × 90000 = 2.7e9 is clamped to INT32_MAX. The point is the
    // north-west corner, and the bitmap extends east and south of it.
    const std::int64_t w = std::int64_t{texture_->Width()} * unitsPerXPixel_;
    const std::int64_t h = std::int64_t{texture_->Height()} * unitsPerYPixel_;
    auto clamp32 = [](std::int64_t v) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    texture_->Rect = {point_.Long, clamp32(point_.Lat - h), clamp32(w), clamp32(h)};
    extent_ = texture_->Rect;
    squareExtent_ = false;
  }
  TSinglePointObject::CalcExtent();
}

void TBitmapObject::Render() {
  // A presenter takes over drawing completely. Without one, the texture is drawn directly, and
  // only once it is loaded.
  if (presenter_) return presenter_->RenderObject(*this);
  TDuded3* globe = Globe();
  if (globe && texture_->Loaded()) globe->Canvas().DrawTextureRect(texture_->Rect, *texture_);
}

void TBitmapObject::Assign(const TGlobePersistent& source) {
  TSinglePointObject::Assign(source);
  if (const auto* other = dynamic_cast<const TBitmapObject*>(&source)) {
    unitsPerXPixel_ = unitsPerYPixel_ = other->unitsPerXPixel_;
    // The texture is reloaded from the other object's file name rather than shared with it.
    SetBMPFilename(other->bmpFilename_);
  }
}

void TBitmapObject::WriteToStream(TGlobeStreamWriter& out) {
  TSinglePointObject::WriteToStream(out);
  // These fields must be written in the same order that ReadFromStream reads them.
  out.Int32(unitsPerXPixel_);
  out.Int32(unitsPerYPixel_);
  out.Int32(transparentIndex_);
  out.ShortString(bmpFilename_);
}

void TBitmapObject::ReadFromStream(TGlobeStreamReader& in) {
  TSinglePointObject::ReadFromStream(in);
  unitsPerXPixel_ = in.Int32();
  // Streams at or below LAYER_STREAM_MIN_VERSION hold a single units value, which is used for both
  // axes.
  unitsPerYPixel_ = in.Version() > LAYER_STREAM_MIN_VERSION ? in.Int32() : unitsPerXPixel_;
  transparentIndex_ = in.Int32();
  // The transparent index is read first, so the texture loaded here picks it up.
  SetBMPFilename(in.ShortString());
}

}  // namespace skyloom
