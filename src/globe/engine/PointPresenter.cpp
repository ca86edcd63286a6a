/*
 * Draws a symbol at an object's first point and gives single-point objects an extent sized to that
 * symbol. Property setters clear the extents of the layer's objects that use this presenter, and
 * most ask the globe to redraw; CheckSize and RenderObject then read the settings back. The stream
 * record negates the size when a maximum follows, so ReadFromStream can tell whether to read a
 * second size. Kinds beyond the built-in shapes go to the globe's point-symbol painter.
 */
#include "globe/engine/PointPresenter.h"

#include "globe/engine/PointSymbolPainter.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace skyloom {

TPointPresenter::TPointPresenter(TGlobeLayer* layer)
    : TGlobePresenter(layer),
      pen_(std::make_unique<TGlobePen>(layer)),
      brush_(std::make_unique<TGlobeBrush>(layer)),
      font_(std::make_unique<TGlobeFont>(layer)) {}

void TPointPresenter::InvalidateObjects() {
  if (!layer_) return;
  // Only objects drawn by this presenter lose osExtentValid, so their next CheckSize works the box
  // out again. The layer is told afterwards even when none matched.
  for (TGlobeObject* o : layer_->Objects())
    if (o->Presenter() == this) o->State &= static_cast<std::uint16_t>(~osExtentValid);
  layer_->NoteObjectsChanged();
}

void TPointPresenter::SetPointUnit(TGlobeUnits u) {
  if (u == pointUnit_) return;
  pointUnit_ = u;
  // A font symbol's glyph is sized by the font, so the font's unit and size follow the point's.
  if (PointType == TPointPresenterType::ppFontSymbol) font_->SetFontUnit(u);
  InvalidateObjects();
}

void TPointPresenter::SetPointSize(std::int32_t s) {
  if (s == pointSize_) return;
  pointSize_ = s;
  if (PointType == TPointPresenterType::ppFontSymbol) font_->SetFontSize(s);
  InvalidateObjects();
  if (globe_) globe_->Redraw();
}

void TPointPresenter::SetMaxPointSize(std::int32_t s) {
  if (s == maxPointSize_) return;
  maxPointSize_ = s;
  InvalidateObjects();
  if (globe_) globe_->Redraw();
}

void TPointPresenter::SetImageName(const std::string& name) {
  std::error_code ec;
  // The name is kept only if it names a regular file that Qt can load. Any failure, an empty name
  // included, removes both the picture and the name.
  if (!name.empty() && std::filesystem::is_regular_file(name, ec) && image_.load(QString::fromLocal8Bit(name.c_str()))) {
    imageName_ = name;
    if (globe_) globe_->Redraw();
  } else {
    image_ = QImage();
    imageName_.clear();
  }
}

void TPointPresenter::SetImage(const QImage* image) {
  image_ = image ? *image : QImage();
  imageName_.clear();
  // The picture's proportions give ppImage symbols their height.
  InvalidateObjects();
  if (globe_) globe_->Redraw();
}

std::int32_t TPointPresenter::SymbolSizeGU() {
  const long double scale = globe_->ScaleFactor();
  SizeMemo& m = sizeMemo_;
  // The memo is reused while the scale and all three size settings match; any change works the
  // size out again.
  if (m.valid && m.scale == scale && m.unit == pointUnit_ && m.size == pointSize_ && m.maxSize == maxPointSize_)
    return m.gu;
  std::int32_t g = globe_->UnitsToGU(pointUnit_, pointSize_);
  // maxPointSize_ is in pixels and the scale is pixels per GU, so a maximum of 20 at scale 2 caps
  // the size at 10 GU.
  if (maxPointSize_ > 0) g = std::min(g, RoundGU(maxPointSize_ / scale));
  m = {scale, pointUnit_, pointSize_, maxPointSize_, g, true};
  return g;
}

void TPointPresenter::CheckSize(TGlobeObject& object) {
  if (object.Count() == 1 && globe_) {
    const TGlobePoint p = object.Get(0);
    // Only lone points get a box here: a square of the symbol size centred on the point. A size of
    // 10 GU gives b = 5 and a box from Long - 5, Lat - 5, 10 wide and high. The sums are worked in
    // 64 bits before narrowing.
    const std::int32_t b = SymbolSizeGU() / 2;
    TGlobeExtent e{static_cast<std::int32_t>(p.Long - std::int64_t{b}), static_cast<std::int32_t>(p.Lat - std::int64_t{b}),
                   2 * b, 2 * b};
    // An image keeps the square's width but takes its height from the picture's proportions. A 40
    // by 80 picture with b = 5 gives c = 10 and a box 10 wide and 20 high.
    if (PointType == TPointPresenterType::ppImage && !image_.isNull()) {
      const double k = static_cast<double>(b) / image_.width();
      const std::int32_t c = RoundGU(image_.height() * k);
      e = {e.Left, static_cast<std::int32_t>(p.Lat - std::int64_t{c}), 2 * b, 2 * c};
    }
    // With no symbol but a title, the box takes the title's pixel size turned into GU, while Left
    // and the lower Lat from above stay.
    if (PointType == TPointPresenterType::ppNone && titleAlignment_ != TTitleAlignment::taNone) {
      titleFont_->Realize();
      const QFont font = titleFont_->Handle() ? *titleFont_->Handle() : globe_->Canvas().Font;
      const QFontMetrics fm(font);
      const std::string& t = object.Title();
      const int cx = fm.horizontalAdvance(QString::fromLatin1(t.data(), static_cast<int>(t.size())));
      const int cy = fm.height();
      e.Width = RoundGU(cx / globe_->ScaleFactor());
      e.Height = RoundGU(cy / globe_->ScaleFactor());
    }
    object.SetExtent(e);
  }
  // The base check runs for every object, including those with more than one point.
  TGlobePresenter::CheckSize(object);
}

void TPointPresenter::RenderObject(TGlobeObject& object) {
  if (!globe_) return;
  // The stamp is cleared first, so any path that leaves without working out a box leaves none
  // marked as current.
  object.PaintStamp = 0;
  pen_->SelectInto(object.Selected());
  brush_->SelectInto(object.Selected());
  // Objects with no geographic point list are projected by the model directly, others through the
  // globe's first-point projection. Either way, the pixel is then read from the first point
  // buffer.
  const bool onMap = object.GeoPoints().empty() ? globe_->Model().PointLLToXY(object.Get(0), 0)
                                                : globe_->ProjectFirstPoint(object);
  if (!onMap) return;
  const TPoint c = PointBuffer1()[0];
  const int x = c.x(), y = c.y();
  object.PaintAnchor = c;
  // The symbol size here is in pixels, capped by the maximum; h is half of it.
  std::int32_t s = globe_->UnitsToPixels(pointSize_, pointUnit_);
  if (maxPointSize_ > 0) s = std::min(s, maxPointSize_);
  const int h = s / 2;
  TGlobeCanvas& canvas = globe_->Canvas();
  IPointSymbolPainter* symbols = globe_->PointSymbols();
  // Kinds that select their own pens skip the full refresh (with the font), which would cost more than them.
  if (!symbols || !symbols->SelectsOwnPens(PointType)) canvas.Refresh();
  QPainter& painter = canvas.Painter();
  // A polygon's outline passes through every corner; the rasteriser may leave a corner where a segment starts,
  // so the corners are set explicitly with the pen.
  auto polygon = [&](std::initializer_list<QPoint> pts) {
    painter.drawPolygon(pts.begin(), static_cast<int>(pts.size()));
    painter.drawPoints(pts.begin(), static_cast<int>(pts.size()));
  };
  switch (PointType) {
    case TPointPresenterType::ppDot: canvas.SetPixel(x, y, pen_->PenColor()); break;
    // Boxes exclude their right and bottom edges, as the device calls do.
    case TPointPresenterType::ppCircle: painter.drawEllipse(QRect(x - h, y - h, 2 * h - 1, 2 * h - 1)); break;
    case TPointPresenterType::ppSquare: painter.drawRect(QRect(x - h, y - h, 2 * h - 1, 2 * h - 1)); break;
    case TPointPresenterType::ppDiamond: polygon({{x, y - h}, {x + h, y}, {x, y + h}, {x - h, y}}); break;
    case TPointPresenterType::ppTriangleUp: polygon({{x + h, y + h}, {x, y - h}, {x - h, y + h}}); break;
    case TPointPresenterType::ppTriangleDown: polygon({{x - h, y - h}, {x, y + h}, {x + h, y - h}}); break;
    case TPointPresenterType::ppTriangleLeft: polygon({{x + h, y + h}, {x - h, y}, {x + h, y - h}}); break;
    case TPointPresenterType::ppTriangleRight: polygon({{x - h, y - h}, {x + h, y}, {x - h, y + h}}); break;
    case TPointPresenterType::ppImage:
      if (!image_.isNull()) {
        const double k = static_cast<double>(h) / image_.width();
        const int v = RoundGU(image_.height() * k);
        painter.drawImage(QRect(x - h, y - v, 2 * h, 2 * v), image_);
      }
      break;
    case TPointPresenterType::ppFontSymbol: {
      font_->SelectInto(object.Selected());
      if (!font_->Handle()) break;
      // The font angle is taken as tenths of a degree and turned to radians. It is negated because
      // screen y grows downward, so 900 gives minus pi over 2.
      const double alpha = -(font_->FontAngle() / 10) * kPi / 180;
      // Only the low byte of SymbolIndex picks the glyph, as a character code from 0 to 255.
      const QString glyph(QChar(static_cast<char16_t>(static_cast<std::uint8_t>(SymbolIndex & 0xFF))));
      const QFontMetrics fm(*font_->Handle());
      const int hx = fm.horizontalAdvance(glyph) / 2, hy = fm.height() / 2;
      // The glyph turns about its top-left corner; moving that corner back by the turned half size keeps
      // the glyph's centre on the point.
      const int gx = x - RoundGU(hx * std::cos(alpha) - hy * std::sin(alpha));
      const int gy = y - RoundGU(hx * std::sin(alpha) + hy * std::cos(alpha));
      painter.save();
      painter.translate(gx, gy);
      painter.rotate(alpha * 180 / kPi);
      painter.setPen(ToQColor(canvas.FontColor));
      // The text is drawn at the ascent, so the glyph's top sits at the turned corner.
      painter.drawText(QPoint(0, fm.ascent()), glyph);
      painter.restore();
      break;
    }
    case TPointPresenterType::ppNone: break;
    default:
      // The host's kinds; without a painter they stay invisible. A painter notes its own paint box.
      if (symbols) symbols->DrawPoint(*this, object, x, y);
      // A host kind returns here, so the box below is never worked out for it.
      return;
  }
  if (PointType == TPointPresenterType::ppFontSymbol) return;  // a turned glyph: no box worked out
  // The engine's own marks stay within half their size (the image: its scaled height) and the pen.
  const int m = static_cast<int>(std::ceil(painter.pen().widthF())) + 2;
  const int r = std::abs(h);
  // An image's half height can exceed its half width, so the box takes the larger of the two; the
  // other marks use the square of r.
  const int v = PointType == TPointPresenterType::ppImage && !image_.isNull()
                    ? std::max(r, std::abs(RoundGU(image_.height() * (static_cast<double>(h) / image_.width()))))
                    : r;
  object.PaintBox = {x - r - m, y - v - m, x + r + m, y + v + m};
  // The stamp ties the box to the view it was painted in.
  object.PaintStamp = globe_->PaintViewStamp();
}

void TPointPresenter::Assign(const TGlobePersistent& source) {
  TGlobePresenter::Assign(source);
  const auto* o = dynamic_cast<const TPointPresenter*>(&source);
  if (!o) return;
  PointType = o->PointType;
  // Unit and size go through their setters, so a font symbol's font and the object extents follow
  // them.
  SetPointUnit(o->pointUnit_);
  SetPointSize(o->pointSize_);
  SymbolIndex = o->SymbolIndex;
  SetImageName(o->imageName_);
  pen_->Assign(*o->pen_);
  brush_->Assign(*o->brush_);
  font_->Assign(*o->font_);
}

void TPointPresenter::WriteToStream(TGlobeStreamWriter& out) {
  TGlobePresenter::WriteToStream(out);
  out.UInt8(static_cast<std::uint8_t>(PointType));
  out.UInt8(static_cast<std::uint8_t>(pointUnit_));
  // Without a limit the size is written alone. With one, the size is written negated as a mark and
  // the limit follows, so size 6 with a maximum of 20 writes -6, then 20.
  if (maxPointSize_ <= 0) {
    out.Int32(pointSize_);
  } else {
    out.Int32(-pointSize_);
    out.Int32(maxPointSize_);
  }
  out.Int16(SymbolIndex);
  out.ShortString(imageName_);
  pen_->WriteToStream(out);
  brush_->WriteToStream(out);
  font_->WriteToStream(out);
}

void TPointPresenter::ReadFromStream(TGlobeStreamReader& in) {
  TGlobePresenter::ReadFromStream(in);
  const std::uint8_t type = in.UInt8();
  // Unknown kind codes fall back to ppNone and unknown units to Pixel, so a record with a code
  // outside these ranges still loads.
  PointType = type <= static_cast<std::uint8_t>(TPointPresenterType::ppcit) ? static_cast<TPointPresenterType>(type)
                                                                              : TPointPresenterType::ppNone;
  const std::uint8_t unit = in.UInt8();
  pointUnit_ = unit < GLOBE_UNIT_COUNT ? static_cast<TGlobeUnits>(unit) : TGlobeUnits::Pixel;
  const std::int32_t size = in.Int32();
  if (size < 0) {
    // INT32_MIN cannot be negated in 32 bits, so it is read as INT32_MAX.
    SetPointSize(size == INT32_MIN ? INT32_MAX : -size);
    SetMaxPointSize(in.Int32());
  } else {
    // A record without the limit means no limit, also when read into a presenter that had one.
    SetPointSize(size);
    SetMaxPointSize(0);
  }
  SymbolIndex = in.Int16();
  const std::string image = in.ShortString();
  // An empty name leaves whatever picture the presenter already has.
  if (!image.empty()) SetImageName(image);
  pen_->ReadFromStream(in);
  brush_->ReadFromStream(in);
  font_->ReadFromStream(in);
}

}  // namespace skyloom
