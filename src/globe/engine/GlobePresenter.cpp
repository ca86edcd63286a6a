// Presenter base, naming, size check, deletion and the polyline and polygon presenters with their hit tests.
#include "globe/engine/GlobePresenter.h"

#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"

#include <algorithm>
#include <cstdlib>

namespace skyloom {

// The globe is taken from the layer once and kept in globe_. A presenter made without a layer has
// no globe, so its drawing, size check, hit tests past the extent and redraws do nothing.
TGlobePresenter::TGlobePresenter(TGlobeLayer* layer)
    : TGlobePersistent(layer), globe_(layer ? layer->Globe() : nullptr) {
  if (layer_) layer_->AttachPresenter(this);
  titleFont_ = std::make_unique<TGlobeFont>(layer);
}

TGlobePresenter::~TGlobePresenter() = default;

// Example: a presenter at position 2 of an ordinary layer, with FeatureID 0 and no name, gets
// FeatureID 3. A TPolylinePresenter there is named "PolylinePresenter3"; on the global layer it
// gets FeatureID -3 and the name "GlobalPolylinePresenter-3".
void NamePresenter(TGlobePresenter& presenter, std::int16_t featureID, const std::string& name) {
  TGlobeLayer* layer = presenter.Layer();
  const bool global = layer && layer->IsGlobal();
  if (featureID == 0) {
    // Without a layer the position counts as 0, so the FeatureID becomes 1.
    const int position = layer ? layer->IndexOfPresenter(&presenter) : 0;
    featureID = static_cast<std::int16_t>(global ? -(position + 1) : position + 1);
  }
  presenter.FeatureID = featureID;
  if (name.empty()) {
    presenter.Name = std::string(global ? "Global" : "") + (presenter.ClassName() + 1) + std::to_string(featureID);
  } else {
    presenter.Name = name;
  }
  // The globe's default title font is applied only when there is a globe; otherwise the font keeps
  // what the constructor made.
  if (TDuded3* globe = presenter.GlobeOf()) presenter.TitleFont().AssignSpec(globe->DefaultTitleFont);
}

void TGlobePresenter::DeletePresenter() {
  // The globe is copied before the presenter frees itself, because the redraw after `delete this`
  // may not read members any more.
  TDuded3* globe = globe_;
  auto unhook = [this](TGlobeLayer* layer) {
    if (!layer) return;
    for (TGlobeObject* object : layer->Objects())
      if (object->Presenter() == this) object->DropPresenter();
  };
  // Every object that still points at this presenter is unhooked across all layers and the global
  // layer. Without a globe, only the presenter's own layer is searched.
  if (globe) {
    for (TGlobeLayer* layer : globe->Layers()) unhook(layer);
    unhook(globe->GlobalLayer());
  } else {
    unhook(layer_);
  }
  if (layer_) layer_->DetachPresenter(this);
  // Nothing of the presenter may be used after this line, by this method or by the caller.
  delete this;
  if (globe) globe->Redraw();
}

// The extent box is inclusive on all four edges. The far edges are summed in 64 bits, so Left +
// Width cannot overflow 32 bits.
bool TGlobePresenter::HitTest(TGlobeObject& object, const TGlobePoint& p) {
  const TGlobeExtent& e = object.Extent();
  return e.Left <= p.Long && p.Long <= std::int64_t{e.Left} + e.Width && e.Top <= p.Lat &&
         p.Lat <= std::int64_t{e.Top} + e.Height;
}

// The GU size of one pixel is cached and recomputed only when the scale changes, or on first use
// while pixelScale_ is 0. Example: at scale 0.001, pixelGU_ is 1000, so an object with an 800 by
// 900 extent is marked osTooSmall and a 1200 by 900 one is cleared.
void TGlobePresenter::CheckSize(TGlobeObject& object) {
  if (!globe_) return;
  const long double scale = globe_->ScaleFactor();
  if (scale != pixelScale_ || pixelScale_ == 0) {
    pixelScale_ = scale;
    pixelGU_ = RoundGU(1.0L / scale);
  }
  const std::int32_t p = pixelGU_;
  const TGlobeExtent& e = object.Extent();
  if (e.Width <= p && e.Height <= p) object.State |= osTooSmall;
  else object.State &= static_cast<std::uint16_t>(~osTooSmall);
}

void TGlobePresenter::SetTitleAlignment(TTitleAlignment a) {
  titleAlignment_ = a;
  if (globe_) globe_->Redraw();
}

void TGlobePresenter::SetTitleOffset(std::int16_t v) {
  titleOffset_ = v;
  if (globe_) globe_->Redraw();
}

// A source that is not a presenter goes to the base, which raises. The alignment goes through its
// setter, so the globe redraws.
void TGlobePresenter::Assign(const TGlobePersistent& source) {
  const auto* o = dynamic_cast<const TGlobePresenter*>(&source);
  if (!o) return TGlobePersistent::Assign(source);
  Name = o->Name;
  FeatureID = o->FeatureID;
  SetTitleAlignment(o->titleAlignment_);
  titleFont_->Assign(*o->titleFont_);
}

// This field order is the record layout, and ReadFromStream must read in the same order. Only the
// low byte of the title offset is stored, so only offsets in -128 ... 127 read back unchanged.
void TGlobePresenter::WriteToStream(TGlobeStreamWriter& out) {
  out.Int32(FeatureID);
  out.Int8(static_cast<std::int8_t>(titleOffset_ & 0xFF));
  out.ShortString(Name);
  out.UInt8(static_cast<std::uint8_t>(titleAlignment_));
  titleFont_->WriteToStream(out);
}

void TGlobePresenter::ReadFromStream(TGlobeStreamReader& in) {
  FeatureID = static_cast<std::int16_t>(in.Int32());
  // Streams at the minimum version have no offset byte; the offset then keeps its current value.
  if (in.Version() > LAYER_STREAM_MIN_VERSION) titleOffset_ = in.Int8();
  Name = in.ShortString();
  const std::uint8_t alignment = in.UInt8();
  // Values above 9, the last alignment, fall back to taNone.
  titleAlignment_ = alignment <= 9 ? static_cast<TTitleAlignment>(alignment) : TTitleAlignment::taNone;
  titleFont_->ReadFromStream(in);
}

namespace {
// A wide pen reaches half its width past the line; markers on the points reach two pixels.
int PenMargin(const TDuded3* globe, const TGlobePen& pen) {
  // Example: a pen 5 wide with a selected pen 3 wide gives 5 / 2 + 3 = 5 pixels. Without a globe,
  // the selected width counts as 1.
  const int width = std::max<int>(pen.PenWidth(), globe ? globe->SelectedPen.Width : 1);
  return width / 2 + 3;
}
}  // namespace

// ---- polyline presenter ----

int TPolylinePresenter::DrawingMargin() const { return PenMargin(globe_, *pen_); }

TPolylinePresenter::TPolylinePresenter(TGlobeLayer* layer)
    : TGlobePresenter(layer), pen_(std::make_unique<TGlobePen>(layer)) {}

void TPolylinePresenter::RenderObject(TGlobeObject& object) {
  if (!globe_) return;
  pen_->SelectInto(object.Selected());
  globe_->DrawPolyline(object);
}

// Rejects points outside the extent first. The tolerance t is one pixel in GU. Each segment is
// tried only if the point lies in its box grown by t. The integer slopes from the point to both
// ends are then compared, and a difference below t counts as a hit. Fewer than two points give no
// segment and return false.
bool TPolylinePresenter::HitTest(TGlobeObject& object, const TGlobePoint& p) {
  if (object.ExtentTest(p) <= 0 || !globe_) return false;
  const std::int64_t t = RoundGU(1.0L / globe_->ScaleFactor());
  const std::int64_t px = p.Long, py = p.Lat;
  const auto points = object.GeoPoints();
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::int64_t x1 = points[i - 1].Long, y1 = points[i - 1].Lat;
    const std::int64_t x2 = points[i].Long, y2 = points[i].Lat;
    if (px < std::min(x1, x2) - t || px > std::max(x1, x2) + t) continue;
    if (py < std::min(y1, y2) - t || py > std::max(y1, y2) + t) continue;
    const std::int64_t s1 = px == x1 ? 0 : (py - y1) / (px - x1);
    const std::int64_t s2 = px == x2 ? 0 : (y2 - py) / (x2 - px);
    if (std::llabs(s1 - s2) < t) return true;
  }
  return false;
}

// The base runs first and raises for a non-presenter. The pen is copied only from another polyline
// presenter; other presenters give only the base fields.
void TPolylinePresenter::Assign(const TGlobePersistent& source) {
  TGlobePresenter::Assign(source);
  if (const auto* o = dynamic_cast<const TPolylinePresenter*>(&source)) pen_->Assign(*o->pen_);
}

void TPolylinePresenter::WriteToStream(TGlobeStreamWriter& out) {
  TGlobePresenter::WriteToStream(out);
  pen_->WriteToStream(out);
}

void TPolylinePresenter::ReadFromStream(TGlobeStreamReader& in) {
  TGlobePresenter::ReadFromStream(in);
  pen_->ReadFromStream(in);
}

// ---- polygon presenter ----

int TPolygonPresenter::DrawingMargin() const { return PenMargin(globe_, *pen_); }

TPolygonPresenter::TPolygonPresenter(TGlobeLayer* layer)
    : TGlobePresenter(layer), pen_(std::make_unique<TGlobePen>(layer)), brush_(std::make_unique<TGlobeBrush>(layer)) {}

void TPolygonPresenter::RenderObject(TGlobeObject& object) {
  if (!globe_) return;
  pen_->SelectInto(object.Selected());
  brush_->SelectInto(object.Selected());
  globe_->DrawPolygon(object);
}

// The ring is tested by even-odd crossing: each edge that crosses the horizontal through p to the
// right of p flips inside. An ExtentTest result of 0 means outside; 1 and 2 restrict the points to
// one side of longitude 0.
bool TPolygonPresenter::HitTest(TGlobeObject& object, const TGlobePoint& p) {
  const int a = object.ExtentTest(p);
  if (a == 0) return false;
  const auto points = object.GeoPoints();
  if (points.empty()) return false;
  // For an extent past 180 degrees only the points on the side of the test point take part.
  auto countsForReference = [a](const TGlobePoint& q) {
    if (a == 1) return q.Long < 0;
    if (a == 2) return q.Long >= 1;
    return true;
  };
  auto counts = [a](const TGlobePoint& q) {
    if (a == 1) return q.Long <= 0;
    if (a == 2) return q.Long >= 0;
    return true;
  };
  // The starting edge end is the last point that counts, so the first edge closes the ring. If no
  // point counts, the last point is used.
  double b = points.back().Long, c = points.back().Lat;
  for (std::size_t i = points.size(); i-- > 0;) {
    if (countsForReference(points[i])) {
      b = points[i].Long;
      c = points[i].Lat;
      break;
    }
  }
  const double px = p.Long, py = p.Lat;
  bool inside = false;
  for (const TGlobePoint& q : points) {
    if (!counts(q)) continue;
    const double g = q.Long, f = q.Lat;
    // The half-open test counts a vertex on the horizontal for only one of its two edges. It also
    // excludes c == f, so the division below never divides by zero.
    if ((py >= f && py < c) || (py >= c && py < f)) {
      const double x = (py - f) * (b - g) / (c - f) + g;
      if (px < x) inside = !inside;
    }
    b = g;
    c = f;
  }
  return inside;
}

void TPolygonPresenter::Assign(const TGlobePersistent& source) {
  TGlobePresenter::Assign(source);
  if (const auto* o = dynamic_cast<const TPolygonPresenter*>(&source)) {
    pen_->Assign(*o->pen_);
    brush_->Assign(*o->brush_);
  }
}

// Pen before brush, after the base record; ReadFromStream reads in this order.
void TPolygonPresenter::WriteToStream(TGlobeStreamWriter& out) {
  TGlobePresenter::WriteToStream(out);
  pen_->WriteToStream(out);
  brush_->WriteToStream(out);
}

void TPolygonPresenter::ReadFromStream(TGlobeStreamReader& in) {
  TGlobePresenter::ReadFromStream(in);
  pen_->ReadFromStream(in);
  brush_->ReadFromStream(in);
}

}  // namespace skyloom
