// Pens, brushes and fonts of presenters, with their device objects made lazily for the canvas.
#include "globe/engine/GlobeAttributes.h"

#include "globe/engine/GlobeLayer.h"

#include <QFont>

#include <cctype>
#include <cstdlib>

namespace skyloom {
namespace {

// Holds the pen, brush and font values of presenters and turns them on demand into a Qt pen, brush
// or font kept in an optional handle. Realize builds the handle from the stored values and Release
// drops it, first resetting the globe canvas to a plain default. Pen and brush setters rebuild a
// handle that already exists; font setters drop it so the next SelectInto builds it at the current
// scale. SelectInto writes the chosen values both into the canvas fields and straight into its
// painter. Stream reads turn out-of-range enumeration bytes into a default.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Streams from outside may hold any byte; out-of-range enumeration values read as the default.
TPenStyle PenStyleOf(std::uint8_t v) { return v <= 6 ? static_cast<TPenStyle>(v) : TPenStyle::psSolid; }
TBrushStyle BrushStyleOf(std::uint8_t v) { return v <= 7 ? static_cast<TBrushStyle>(v) : TBrushStyle::bsSolid; }
// Any unit byte at or above GLOBE_UNIT_COUNT reads as Pixel.
TGlobeUnits UnitOf(std::uint8_t v) { return v < GLOBE_UNIT_COUNT ? static_cast<TGlobeUnits>(v) : TGlobeUnits::Pixel; }

}  // namespace

// Case-insensitive lookup in a fixed table; a name not in it is passed through unchanged as
// Latin-1, e.g. "arial" gives "Liberation Sans" while "Verdana" stays "Verdana".
QString MapFontFamily(const std::string& windowsName) {
  // Metric-compatible stand-ins for the Windows faces the engine names.
  static const struct {
    const char* windows;
    const char* local;
  } table[] = {{"Arial", "Liberation Sans"},     {"Tahoma", "DejaVu Sans"},
               {"Terminal", "DejaVu Sans Mono"}, {"WingDings", "DejaVu Sans"},
               {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
  // The first matching entry wins; EqualNoCase rejects names of different length before comparing
  // characters.
  for (const auto& e : table)
    if (EqualNoCase(windowsName, e.windows)) return QString::fromLatin1(e.local);
  return QString::fromLatin1(windowsName.c_str());
}

// ---- pen ----

TGlobePen::TGlobePen(TGlobeLayer* layer) : TGlobeAttribute(layer) {
  // Without a reachable globe the member defaults stay: black, width 1, solid.
  if (TDuded3* globe = Globe()) {
    color_ = globe->DefaultPen.Color;
    width_ = globe->DefaultPen.Width;
    style_ = globe->DefaultPen.Style;
  }
}

// With no layer, Realize leaves the handle empty, so SelectInto on such a pen returns without
// touching the canvas.
TGlobePen::TGlobePen(TColor color, std::uint8_t width, TPenStyle style)
    : TGlobeAttribute(nullptr), color_(color), style_(style), width_(width) {}

void TGlobePen::Realize() {
  Release(0);
  if (layer_) handle_ = ToQPen(Spec());
}

// The stock argument is not used; the canvas is reset to a black 1-pixel solid pen only when a
// handle existed and the globe is reachable.
void TGlobePen::Release(int stock) {
  if (!handle_) return;
  if (TDuded3* globe = Globe()) globe->Canvas().Pen = TCanvasPen{clBlack, 1, TPenStyle::psSolid};
  handle_.reset();
}

void TGlobePen::Changed() {
  // A pen never realized stays without a handle here; it is built lazily by the next SelectInto.
  if (handle_) Realize();
}

void TGlobePen::SetPenColor(TColor c) {
  color_ = c;
  Changed();
}
void TGlobePen::SetPenStyle(TPenStyle s) {
  style_ = s;
  Changed();
}
void TGlobePen::SetPenWidth(std::uint8_t w) {
  width_ = w;
  Changed();
}

// Compares the stored values only, never the handles; any non-pen attribute gives false.
bool TGlobePen::SameAs(const TGlobeAttribute& other) const {
  const auto* o = dynamic_cast<const TGlobePen*>(&other);
  return o && o->color_ == color_ && o->style_ == style_ && o->width_ == width_;
}

// When selected, the globe's SelectedPen is converted anew on each call and the cached handle is
// not used.
void TGlobePen::SelectInto(bool selected) {
  if (!handle_) Realize();
  TDuded3* globe = Globe();
  if (!handle_ || !globe) return;
  // Straight into the painter as well: the drawing operations use what is selected.
  TGlobeCanvas& canvas = globe->Canvas();
  if (selected) {
    canvas.Pen = globe->SelectedPen;
    canvas.Painter().setPen(ToQPen(globe->SelectedPen));
  } else {
    canvas.Pen = Spec();
    canvas.Painter().setPen(*handle_);
  }
}

void TGlobePen::Assign(const TGlobePersistent& source) {
  const auto* o = dynamic_cast<const TGlobePen*>(&source);
  // A source of another type goes to the base Assign; each setter calls Changed, so a realized pen
  // is rebuilt once per property.
  if (!o) return TGlobePersistent::Assign(source);
  SetPenColor(o->color_);
  SetPenStyle(o->style_);
  SetPenWidth(o->width_);
}

// Record of six bytes: colour as 32 bits, then style and width as one byte each, read back in the
// same order.
void TGlobePen::WriteToStream(TGlobeStreamWriter& out) {
  out.Int32(static_cast<std::int32_t>(color_));
  out.UInt8(static_cast<std::uint8_t>(style_));
  out.UInt8(width_);
}

void TGlobePen::ReadFromStream(TGlobeStreamReader& in) {
  color_ = static_cast<TColor>(in.Int32());
  // A style byte above 6 reads as psSolid.
  style_ = PenStyleOf(in.UInt8());
  width_ = in.UInt8();
  Changed();
}

// ---- brush ----

TGlobeBrush::TGlobeBrush(TGlobeLayer* layer) : TGlobeAttribute(layer) {
  if (TDuded3* globe = Globe()) {
    color_ = globe->DefaultBrush.Color;
    style_ = globe->DefaultBrush.Style;
  }
}

TGlobeBrush::TGlobeBrush(TColor color, TBrushStyle style) : TGlobeAttribute(nullptr), color_(color), style_(style) {}

void TGlobeBrush::Realize() {
  Release(0);
  if (layer_) handle_ = ToQBrush(Spec());
}

void TGlobeBrush::Release(int) {
  if (!handle_) return;
  // Resets the canvas to a white solid brush before the handle goes.
  if (TDuded3* globe = Globe()) globe->Canvas().Brush = TCanvasBrush{clWhite, TBrushStyle::bsSolid};
  handle_.reset();
}

void TGlobeBrush::Changed() {
  if (handle_) Realize();
}

void TGlobeBrush::SetBrushColor(TColor c) {
  color_ = c;
  Changed();
}
void TGlobeBrush::SetBrushStyle(TBrushStyle s) {
  style_ = s;
  Changed();
}

bool TGlobeBrush::SameAs(const TGlobeAttribute& other) const {
  const auto* o = dynamic_cast<const TGlobeBrush*>(&other);
  return o && o->color_ == color_ && o->style_ == style_;
}

// Same lazy realize and early return as the pen; selection uses the globe's SelectedBrush
// converted on each call.
void TGlobeBrush::SelectInto(bool selected) {
  if (!handle_) Realize();
  TDuded3* globe = Globe();
  if (!handle_ || !globe) return;
  TGlobeCanvas& canvas = globe->Canvas();
  if (selected) {
    canvas.Brush = globe->SelectedBrush;
    canvas.Painter().setBrush(ToQBrush(globe->SelectedBrush));
  } else {
    canvas.Brush = Spec();
    canvas.Painter().setBrush(*handle_);
  }
}

void TGlobeBrush::Assign(const TGlobePersistent& source) {
  const auto* o = dynamic_cast<const TGlobeBrush*>(&source);
  if (!o) return TGlobePersistent::Assign(source);
  SetBrushColor(o->color_);
  SetBrushStyle(o->style_);
}

// Record of five bytes: 32-bit colour, then the style byte.
void TGlobeBrush::WriteToStream(TGlobeStreamWriter& out) {
  out.Int32(static_cast<std::int32_t>(color_));
  out.UInt8(static_cast<std::uint8_t>(style_));
}

void TGlobeBrush::ReadFromStream(TGlobeStreamReader& in) {
  color_ = static_cast<TColor>(in.Int32());
  style_ = BrushStyleOf(in.UInt8());
  Changed();
}

// ---- font ----

TGlobeFont::TGlobeFont(TGlobeLayer* layer) : TGlobeAttribute(layer) {
  // AssignSpec also calls Release, which does nothing here because no handle exists yet.
  if (TDuded3* globe = Globe()) AssignSpec(globe->DefaultFont);
}

TGlobeFont::TGlobeFont(const std::string& name, std::uint8_t style, std::int32_t angle, std::int32_t size,
                       TGlobeUnits unit, TColor color)
    : TGlobeAttribute(nullptr), unit_(unit), color_(color), size_(size), angle_(angle), style_(style), name_(name) {}

void TGlobeFont::AssignSpec(const TGlobeFontSpec& spec) {
  name_ = spec.Name;
  style_ = spec.Style;
  angle_ = spec.Angle;
  size_ = spec.Size;
  unit_ = spec.Unit;
  color_ = spec.Color;
  Release(0);
}

// Without a globe the raw size is returned. Pixel sizes are scaled by canvas over screen pixels
// per inch, so size 9 on a canvas of twice the screen density gives about 18; other units go
// through GU per unit and the globe's scale factor.
std::int32_t TGlobeFont::FontPixelHeight() const {
  TDuded3* globe = Globe();
  if (!globe) return size_;
  const int canvasPPI = globe->Canvas().PixelsPerInch();
  const int screenPPI = TDuded3::SCREEN_PIXELS_PER_INCH;
  std::int32_t h;
  if (unit_ == TGlobeUnits::Pixel) {
    h = MulDiv(size_, canvasPPI, screenPPI);
  } else {
    h = RoundGU(static_cast<long double>(globe->UnitsToGU(unit_, 1)) * size_ * globe->ScaleFactor());
  }
  // A cap of 0 (no layer, or a zero MaxFontHeight) means no cap; a height whose magnitude exceeds
  // the cap is replaced by the positive cap.
  const std::int32_t cap = layer_ ? MulDiv(layer_->MaxFontHeight, canvasPPI, screenPPI) : 0;
  if (cap != 0 && cap < std::abs(static_cast<std::int64_t>(h))) h = cap;
  return h;
}

void TGlobeFont::Realize() {
  Release(0);
  TDuded3* globe = Globe();
  if (!globe) return;
  const std::int32_t h = FontPixelHeight();
  // Text below the minimum height leaves the handle empty, so SelectInto then selects nothing for
  // this font.
  if (h < globe->EffectiveMinTextHeight()) return;
  QFont font(MapFontFamily(name_));
  // Qt needs a positive pixel size, so the magnitude is used and raised to at least 1.
  font.setPixelSize(std::max(1, std::abs(h)));
  font.setWeight((style_ & fsBold) ? QFont::Bold : QFont::Normal);
  font.setItalic((style_ & fsItalic) != 0);
  font.setUnderline((style_ & fsUnderline) != 0);
  font.setStrikeOut((style_ & fsStrikeOut) != 0);
  handle_ = font;
}

void TGlobeFont::Release(int) {
  if (!handle_) return;
  if (TDuded3* globe = Globe()) globe->Canvas().Font = QFont();
  handle_.reset();
}

// Font setters drop the handle instead of rebuilding it, since the pixel height depends on scale
// and canvas at selection time.
void TGlobeFont::SetFontUnit(TGlobeUnits u) {
  unit_ = u;
  Release(0);
}
void TGlobeFont::SetFontColor(TColor c) {
  color_ = c;
  Release(0);
}
void TGlobeFont::SetFontSize(std::int32_t s) {
  size_ = s;
  Release(0);
}
void TGlobeFont::SetFontAngle(std::int32_t a) {
  angle_ = a;
  Release(0);
}
void TGlobeFont::SetFontName(const std::string& n) {
  name_ = n;
  Release(0);
}

bool TGlobeFont::SameAs(const TGlobeAttribute& other) const {
  const auto* o = dynamic_cast<const TGlobeFont*>(&other);
  // Only the face name is compared without regard to case; every other field must match exactly.
  return o && o->unit_ == unit_ && o->color_ == color_ && o->size_ == size_ && o->angle_ == angle_ &&
         o->style_ == style_ && EqualNoCase(o->name_, name_);
}

// The same font is selected either way; selection only swaps the text colour for the SelectedPen
// colour.
void TGlobeFont::SelectInto(bool selected) {
  if (!handle_) Realize();
  TDuded3* globe = Globe();
  if (!handle_ || !globe) return;
  TGlobeCanvas& canvas = globe->Canvas();
  canvas.Font = *handle_;
  canvas.Painter().setFont(*handle_);
  canvas.FontColor = selected ? globe->SelectedPen.Color : color_;
}

void TGlobeFont::Assign(const TGlobePersistent& source) {
  const auto* o = dynamic_cast<const TGlobeFont*>(&source);
  if (!o) return TGlobePersistent::Assign(source);
  SetFontUnit(o->unit_);
  SetFontColor(o->color_);
  SetFontSize(o->size_);
  SetFontAngle(o->angle_);
  SetFontStyle(o->style_);
  SetFontName(o->name_);
}

// Size and angle are written as 16 bits, so values outside that range do not survive a write and
// read.
void TGlobeFont::WriteToStream(TGlobeStreamWriter& out) {
  out.Int32(static_cast<std::int32_t>(color_));
  out.UInt8(static_cast<std::uint8_t>(unit_));
  out.Int16(static_cast<std::int16_t>(size_));
  out.Int16(static_cast<std::int16_t>(angle_));
  out.UInt8(style_);
  out.ShortString(name_);
}

void TGlobeFont::ReadFromStream(TGlobeStreamReader& in) {
  color_ = static_cast<TColor>(in.Int32());
  // Size and angle come back sign-extended from 16 bits; Release afterwards makes the next
  // SelectInto rebuild the font.
  unit_ = UnitOf(in.UInt8());
  size_ = in.Int16();
  angle_ = in.Int16();
  style_ = in.UInt8();
  name_ = in.ShortString();
  Release(0);
}

}  // namespace skyloom
