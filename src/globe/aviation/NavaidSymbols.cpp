// Navaids, airports, runways and cities of the point presenter, their labels and the shared drawing helpers.
#include "globe/aviation/AviationSymbols.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/engine/Duded3.h"
#include "globe/aviation/FlightDrawHost.h"
#include "globe/engine/GlobeAttributes.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/PointPresenter.h"

#include <QFontMetrics>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace skyloom {
namespace aviation {

// Keeps the canvas's pen record and the painter's QPen in step, so later reads of canvas.Pen match
// what the painter draws with.
void UsePen(TGlobeCanvas& canvas, const TCanvasPen& pen) {
  canvas.Pen = pen;
  canvas.Painter().setPen(ToQPen(pen));
}

void Polyline(QPainter& painter, std::initializer_list<QPoint> points) {
  const int n = static_cast<int>(points.size());
  // Fewer than two points or more than eight draw nothing, because the local buffer holds eight.
  if (n < 2 || n > 8) return;
  QPoint pts[8];
  std::copy(points.begin(), points.end(), pts);
  // The outline counts as closed when the first point equals the last.
  if (pts[0] == pts[n - 1]) {
    // A closed outline has no end pixel to leave out: every corner starts a segment, and is set explicitly
    // because the rasteriser may leave a segment's first pixel to its neighbour.
    painter.drawPolyline(pts, n);
    painter.drawPoints(pts, n);
    return;
  }
  // Start included, end excluded, whichever way the line runs: the last point is pulled back one step and
  // every vertex is set explicitly, since the rasteriser's own end-pixel rule depends on the direction.
  const QPoint a = pts[n - 2], b = pts[n - 1];
  const int dx = b.x() - a.x(), dy = b.y() - a.y();
  const int steps = std::max(std::abs(dx), std::abs(dy));
  // A zero-length last segment returns before any drawing, so the earlier segments are not drawn
  // either.
  if (steps == 0) return;
  // Example: the segment (0,0) to (4,0) has 4 steps and f = 0.75, so the end becomes (3,0) and
  // pixels 0 to 3 are set. From (0,0) to (3,-3), f = 2/3 and the end becomes (2,-2).
  const double f = static_cast<double>(steps - 1) / steps;
  pts[n - 1] = QPoint(a.x() + static_cast<int>(std::lround(dx * f)), a.y() + static_cast<int>(std::lround(dy * f)));
  painter.drawPolyline(pts, n);
  painter.drawPoints(pts, n);
}

void SquareOutline(TGlobeCanvas& canvas, QPainter& painter, int x, int y, int half) {
  QImage& image = canvas.Image();
  const QPen& pen = painter.pen();
  const QColor colour = pen.color();
  // The fast path applies only when a direct write gives the pixels the painter would. That means
  // the painter works on this very image with no clip and no transform, uses source-over with an
  // opaque solid colour, has no antialiasing and a pen of at most 1 px, and the image stores one
  // 32-bit QRgb per pixel. At alpha 255, premultiplied and straight values are equal, so one value
  // suits all three formats.
  const bool plain = painter.device() == &image && !painter.hasClipping() && !painter.viewTransformEnabled() &&
                     painter.worldTransform().type() == QTransform::TxNone &&
                     painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                     !painter.testRenderHint(QPainter::Antialiasing) && pen.style() == Qt::SolidLine &&
                     pen.widthF() <= 1 && pen.brush().style() == Qt::SolidPattern &&
                     colour.alpha() == 255 && half > 0 &&
                     (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                      image.format() == QImage::Format_ARGB32_Premultiplied);
  // Every other case goes through the closed-polyline path. With half 0 all five points are equal,
  // and that path draws a single pixel.
  if (!plain) {
    Polyline(painter, {{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half},
                       {x - half, y - half}});
    return;
  }
  const QRgb value = colour.rgba();
  const int w = image.width(), h = image.height();
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  auto put = [&](int px, int py) {
    // Each write is clipped to the image, so a square lying partly off the image is set only where
    // it falls inside.
    if (px >= 0 && py >= 0 && px < w && py < h) reinterpret_cast<QRgb*>(bits + py * stride)[px] = value;
  };
  // The top and bottom rows include the corners. The side loop skips the corner rows, so no pixel
  // is written twice: with half 2 that is 2 × 5 + 2 × 3 = 16 pixels.
  for (int i = -half; i <= half; ++i) {
    put(x + i, y - half);
    put(x + i, y + half);
  }
  for (int i = -half + 1; i < half; ++i) {
    put(x - half, y + i);
    put(x + half, y + i);
  }
}

QFont LabelFont(const TGlobeCanvas& canvas, int pointSize) {
  QFont f(MapFontFamily("Arial"));
  // Converts points to pixels, rounding halves up and giving at least 1 pixel. For example, 7 pt
  // at 96 ppi gives (672 + 36) / 72 = 9 pixels.
  f.setPixelSize(std::max(1, (pointSize * canvas.PixelsPerInch() + 36) / 72));
  return f;
}

void DrawTextLines(QPainter& painter, const QFont& font, TColor colour, int x, int top, int lineHeight,
                   const std::vector<std::string>& lines, int align) {
  // The pen is saved and restored because the text colour is set through the pen.
  const QPen keep = painter.pen();
  painter.setFont(font);
  painter.setPen(ToQColor(colour));
  const QFontMetrics fm(font);
  int y = top;
  for (const std::string& line : lines) {
    const QString s = QString::fromLatin1(line.data(), static_cast<int>(line.size()));
    const int w = fm.horizontalAdvance(s);
    // Centring uses integer w / 2: a width of 31 at x 100 gives left 85.
    const int left = align == Qt::AlignRight ? x - w : align == Qt::AlignHCenter ? x - w / 2 : x;
    // top is the top of the line and drawText needs a baseline, so the ascent is added.
    painter.drawText(QPoint(left, y + fm.ascent()), s);
    y += lineHeight;
  }
  painter.setPen(keep);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The test uses <=, so an empty text gives one empty line and a trailing line feed gives a
  // trailing empty line: "a\n" gives {"a", ""}.
  while (start <= text.size()) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string::npos) lf = text.size();
    std::string line = text.substr(start, lf - start);
    // A CR before the LF is dropped, so CR LF text splits cleanly.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = lf + 1;
  }
  return lines;
}

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

std::string_view TrimView(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  // The result views the caller's storage and is valid only as long as that storage is.
  return s.substr(a, b - a);
}

bool HasDigit(const std::string& s) {
  // Only the ASCII digits 0 to 9 count.
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace aviation

using namespace aviation;

namespace {

// Airport uses the navaid label with the same layout rules as NDB and VOR.
enum class NavaidKind { Ndb, Vor, Fix, Airport };

void Plus(QPainter& p, TGlobeObject& o, int x, int y, std::int32_t altitude) {
  // From LOD_FAR upwards the arms are 1 pixel long, below it 2 pixels.
  const int r = altitude >= LOD_FAR ? 1 : 2;
  // Polyline drops the end pixel, so the +1 makes each arm end at x + r or y + r. SymbolRect's
  // right and bottom edges are one past the last pixel.
  Polyline(p, {{x - r, y}, {x + r + 1, y}});
  Polyline(p, {{x, y - r}, {x, y + r + 1}});
  o.SymbolRect = {x - r, y - r, x + r + 1, y + r + 1};
}

// A mark that draws nothing beyond its symbol rectangle and the pen: its paint box, so a drag frame draws it
// again only where the strips it draws meet it.
void NoteMarkBox(TGlobeObject& o, TDuded3& globe, const QPainter& p) {
  // The margin is the pen width rounded up plus 2 pixels; a 1 px pen gives 3 pixels round the
  // symbol rectangle.
  const int m = static_cast<int>(std::ceil(p.pen().widthF())) + 2;
  const TGlobeRect& r = o.SymbolRect;
  o.PaintBox = {r.Left - m, r.Top - m, r.Right + m, r.Bottom + m};
  // The stamp ties the box to the view it was painted in.
  o.PaintStamp = globe.PaintViewStamp();
}

void DiagonalCross(QPainter& p, TGlobeObject& o, int x, int y, std::int32_t altitude) {
  const int r = altitude >= LOD_FAR ? 1 : 2;
  Polyline(p, {{x - r, y - r}, {x + r + 1, y + r + 1}});
  // The second stroke runs to (x - r - 1, y + r + 1); with its end pixel dropped it stops at (x -
  // r, y + r), which mirrors the first stroke.
  Polyline(p, {{x + r, y - r}, {x - r - 1, y + r + 1}});
  o.SymbolRect = {x - r, y - r, x + r + 1, y + r + 1};
}

void Circle(QPainter& p, int x, int y, int r) {
  // Full arc in the box (x - r, y - r) ... (x + r, y + r), right and bottom edges excluded: the outline runs
  // through the centres of pixels x - r and x + r - 1 (pixel i spans i ... i + 1).
  p.drawArc(QRectF(x - r + 0.5, y - r + 0.5, 2 * r - 1, 2 * r - 1), 0, 360 * 16);
}

// Records the label's object for the item label pass and places (and, outside a layout pass, draws) its title.
void NavaidLabel(TPointPresenter& presenter, TGlobeObject& object, int x, int y, NavaidKind kind) {
  TDuded3& globe = *presenter.GlobeOf();
  IFlightDrawHost& host = FlightDrawHost(globe);
  // A layout pass leaves the book alone and draws nothing, but TitleRect is still worked out.
  const bool layout = host.LayoutPass();
  if (!layout) {
    // The first entry of the same object index decides, as the label pass looks items up by index.
    std::vector<TLabelBook::TItem>& items = LabelBook(globe).Items;
    const TLabelBook::TItem item{object.Index(), object.GeoLayerIndex()};
    const auto it = std::find_if(items.begin(), items.end(), [&](const TLabelBook::TItem& i) { return i.ObjectIndex == item.ObjectIndex; });
    // A pair already there is not added again (a drag frame draws a symbol again without starting afresh).
    if ((it == items.end() || it->LayerIndex != item.LayerIndex) && std::find(it, items.end(), item) == items.end())
      items.push_back(item);
  }
  // A blank title or no alignment means no label. Clearing TitleRect keeps an earlier view's
  // rectangle out of the overlap tests.
  if (Trim(object.Title()).empty() || presenter.TitleAlignment() == TTitleAlignment::taNone) {
    object.TitleRect = NO_TITLE_RECT;
    return;
  }
  TGlobeCanvas& canvas = globe.Canvas();
  const QFont font = LabelFont(canvas, 7);
  canvas.Font = font;
  canvas.FontColor = host.NavaidLabelColor();
  int g = 15;
  // Fix titles are lowercased in the object itself, so the stored title changes at the first
  // labelled draw. Fixes use a gap of 8 pixels instead of 15.
  if (kind == NavaidKind::Fix) {
    std::string lower = object.Title();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    object.SetTitle(lower);
    g = 8;
  }
  const std::string& title = object.Title();
  const std::size_t lf = title.find('\n');
  // Without a line feed everything counts as the text after it (the longer side).
  const std::string before = lf == std::string::npos ? std::string() : title.substr(0, lf);
  const std::string after = lf == std::string::npos ? std::string() : title.substr(lf + 1);
  int wl = 0, fs = 0;
  // When the first line is the longer side, the host measures it and fs is one font size.
  // Otherwise the widest line of the rest, up to 100 characters, is measured in the label font and
  // fs is two font sizes. Example: "GLN\nLondon Heathrow NDB" takes the second branch.
  if (after.size() < before.size()) {
    wl = host.MeasureLabelText(before);
    fs = presenter.TitleFont().FontSize();
  } else {
    const std::string text = (lf == std::string::npos ? title : after).substr(0, 100);
    const QFontMetrics fm(font);
    for (const std::string& line : SplitLines(text))
      wl = std::max(wl, fm.horizontalAdvance(QString::fromLatin1(line.data(), static_cast<int>(line.size()))));
    fs = 2 * presenter.TitleFont().FontSize();
  }
  const int b = wl / 2, c = fs / 2;
  // The offsets move (x, y) to the label's top centre. Example: taRight with g 15, wl 80 and fs 8
  // gives x += 55 and y -= 7.
  switch (presenter.TitleAlignment()) {
    case TTitleAlignment::taLeft: x -= g + b; y -= c + 3; break;
    case TTitleAlignment::taRight: x += g + b; y -= c + 3; break;
    case TTitleAlignment::taTopLeft: x -= g + b; y -= fs + g; break;
    case TTitleAlignment::taTop: y -= fs + g; break;
    case TTitleAlignment::taTopRight: x += g + b; y -= fs + g; break;
    case TTitleAlignment::taBottomLeft: x -= g + b; y += g; break;
    case TTitleAlignment::taBottom: y += g; break;
    case TTitleAlignment::taBottomRight: x += g + b; y += g; break;
    default: break;
  }
  // The label is drawn only outside layout passes and only while the host reports the labels as
  // arranged; otherwise just the rectangle is set.
  if (!layout && host.LabelsArranged(globe)) {
    QPainter& p = canvas.Painter();
    const int lineHeight = QFontMetrics(font).height();
    // A fix label is drawn as a single line, with its line feeds turned into spaces, and without a
    // box.
    if (kind == NavaidKind::Fix) {
      std::string one = title;
      std::replace(one.begin(), one.end(), '\n', ' ');
      DrawTextLines(p, font, canvas.FontColor, x, y, lineHeight, {one}, Qt::AlignHCenter);
    } else {
      DrawTextLines(p, font, canvas.FontColor, x, y, lineHeight, SplitLines(title), Qt::AlignHCenter);
      presenter.PointPen().SelectInto(false);
      // The box uses the same four edges as TitleRect below.
      Polyline(p, {{x - b - 3, y - 1}, {x + b + 1, y - 1}, {x + b + 1, y + fs + 2}, {x - b - 3, y + fs + 2},
                   {x - b - 3, y - 1}});
    }
  }
  // TitleRect is set whether or not the label was drawn, so the label passes can test overlaps in
  // every pass.
  object.TitleRect = {x - b - 3, y - 1, x + b + 1, y + fs + 2};
}

}  // namespace

void DrawNavaid(TPointPresenter& presenter, TGlobeObject& object, int x, int y) {
  TDuded3& globe = *presenter.GlobeOf();
  const std::int32_t a = globe.Altitude();
  const bool layout = FlightDrawHost(globe).LayoutPass();
  QPainter& p = globe.Canvas().Painter();
  switch (presenter.PointType) {
    case TPointPresenterType::ppndb:
      // Higher altitude means farther out. From LOD_NAVAID upwards an NDB or VOR shrinks to a plus
      // with no label.
      if (a >= LOD_NAVAID) {
        Plus(p, object, x, y, a);
        object.TitleRect = NO_TITLE_RECT;
        NoteMarkBox(object, globe, p);
        return;
      }
      // A layout pass skips the drawing but still sets SymbolRect and the label rectangle.
      if (!layout) {
        presenter.PointPen().SelectInto(false);
        Circle(p, x, y, 10);
        Circle(p, x, y, 5);
      }
      // The rectangle runs to x + 10, one pixel past the outer circle's last pixel at x + 9.
      object.SymbolRect = {x - 10, y - 10, x + 10, y + 10};
      NavaidLabel(presenter, object, x, y, NavaidKind::Ndb);
      return;
    case TPointPresenterType::ppvor:
      if (a >= LOD_NAVAID) {
        Plus(p, object, x, y, a);
        object.TitleRect = NO_TITLE_RECT;
        NoteMarkBox(object, globe, p);
        return;
      }
      if (!layout) {
        presenter.PointPen().SelectInto(false);
        Polyline(p, {{x - 5, y - 5}, {x + 5, y - 5}, {x + 5, y + 5}, {x - 5, y + 5}, {x - 5, y - 5}});
      }
      object.SymbolRect = {x - 5, y - 5, x + 5, y + 5};
      NavaidLabel(presenter, object, x, y, NavaidKind::Vor);
      return;
    case TPointPresenterType::ppfix:
      // Fixes switch at LOD_DETAIL, which is lower than LOD_NAVAID, so they stay small triangles
      // until the view is closer than the one that expands NDBs and VORs.
      if (a >= LOD_DETAIL) {
        presenter.PointPen().SelectInto(false);
        // The first and last points are equal, so Polyline draws this as a closed triangle with
        // all corners set.
        Polyline(p, {{x + 1, y + 1}, {x, y - 1}, {x - 1, y + 1}, {x + 1, y + 1}});
        object.SymbolRect = {x - 1, y - 1, x + 1, y + 1};
        object.TitleRect = NO_TITLE_RECT;
        NoteMarkBox(object, globe, p);
        return;
      }
      if (!layout) {
        presenter.PointPen().SelectInto(false);
        Polyline(p, {{x + 4, y + 4}, {x, y - 4}, {x - 4, y + 4}, {x + 4, y + 4}});
      }
      object.SymbolRect = {x - 4, y - 4, x + 4, y + 4};
      NavaidLabel(presenter, object, x, y, NavaidKind::Fix);
      return;
    default: return;
  }
}

void DrawAirport(TPointPresenter& presenter, TGlobeObject& object, int x, int y) {
  TDuded3& globe = *presenter.GlobeOf();
  IFlightDrawHost& host = FlightDrawHost(globe);
  const std::int32_t a = globe.Altitude();
  const bool layout = host.LayoutPass();
  // The code is the title up to the first line feed, or the whole title when it has none.
  const std::string code = object.Title().substr(0, object.Title().find('\n'));
  // A code containing a digit, such as EG74, counts as a small airport. Such an airport is skipped
  // entirely, and its SymbolRect and TitleRect are not touched.
  if (host.HideSmallAirports() && HasDigit(code)) return;
  TGlobeCanvas& canvas = globe.Canvas();
  QPainter& p = canvas.Painter();
  const TGlobePoint centre = object.Get(0);
  // The airport counts as monitored when the tag is non-zero and the trimmed box text equals the
  // code exactly, including case.
  const bool monitored = host.MonitoredAirportTag() != 0 && Trim(host.MonitoredAirportText()) == code;
  if (monitored) {
    canvas.Brush = {clWhite, TBrushStyle::bsClear};
    p.setBrush(Qt::NoBrush);
    // The radii of the range rings, in nautical miles.
    static const int ranges[] = {10, 20, 50, 100, 150};
    if (a < LOD_FAR) {
      const QFont font = LabelFont(canvas, 7);
      const int lineHeight = QFontMetrics(font).height();
      for (int r : ranges)
        DrawTextLines(p, font, clSilver, x + globe.UnitsToPixels(r, TGlobeUnits::NauticalMile), y, lineHeight,
                      {std::to_string(r) + " NM"}, Qt::AlignLeft);
    }
    canvas.Pen = {clSilver, 1, TPenStyle::psDot};
    for (int r : ranges) globe.DrawCircle(centre, globe.UnitsToGU(TGlobeUnits::NauticalMile, r), 100);
  }
  if (a >= LOD_NAVAID) {
    presenter.PointPen().SelectInto(object.Selected());
    // The cross is drawn with the pen chosen by the object's selection state.
    DiagonalCross(p, object, x, y, a);
    object.TitleRect = NO_TITLE_RECT;
    if (!monitored) NoteMarkBox(object, globe, p);  // the range rings reach further
    return;
  }
  if (!layout) {
    presenter.PointPen().SelectInto(false);
    Polyline(p, {{x - 3, y - 3}, {x + 3, y - 3}, {x + 3, y + 3}, {x - 3, y + 3}, {x - 3, y - 3}});
    // Each arm reaches 3 pixels either side; the 4 makes up for the end pixel Polyline drops.
    Polyline(p, {{x - 3, y}, {x + 4, y}});
    Polyline(p, {{x, y - 3}, {x, y + 4}});
    canvas.Pen = {host.AirportCircleColor(), 1, TPenStyle::psDot};
    canvas.Brush = {clWhite, TBrushStyle::bsClear};
    globe.DrawCircle(centre, globe.UnitsToGU(TGlobeUnits::NauticalMile, 5), 100);
  }
  object.SymbolRect = {x - 3, y - 3, x + 3, y + 3};
  // The label appears only below LOD_DETAIL. Between LOD_DETAIL and LOD_NAVAID the symbol is drawn
  // and TitleRect keeps its earlier value.
  if (a < LOD_DETAIL) NavaidLabel(presenter, object, x, y, NavaidKind::Airport);
}

void DrawRunway(TPointPresenter& presenter, TGlobeObject& object) {
  TDuded3& globe = *presenter.GlobeOf();
  IFlightDrawHost& host = FlightDrawHost(globe);
  const std::int32_t a = globe.Altitude();
  const TGlobeLayer* airports = globe.FindLayerByRole(TLayerRole::Airports);
  // A runway is drawn only when the layer with the Airports role exists, is visible and has
  // objects, when this is not a layout pass, and when the view is below LOD_DETAIL.
  if (!airports || !airports->Visible() || airports->ObjectCount() == 0 || host.LayoutPass() || a >= LOD_DETAIL) return;
  // The first four characters of the title are the airport code, checked against the same
  // small-airport rule as DrawAirport.
  if (host.HideSmallAirports() && HasDigit(Trim(object.Title().substr(0, 4)))) return;
  if (object.Count() < 2) return;
  // Both ends are projected into slots 0 and 1 of PointBuffer1; if either cannot be projected,
  // nothing is drawn.
  if (!globe.Model().PointLLToXY(object.Get(0), 0) || !globe.Model().PointLLToXY(object.Get(1), 1)) return;
  const int x0 = PointBuffer1()[0].x(), y0 = PointBuffer1()[0].y();
  const int x1 = PointBuffer1()[1].x(), y1 = PointBuffer1()[1].y();
  const double dx = x1 - x0, dy = y1 - y0;
  const std::int32_t len = RoundGU(std::sqrt(dx * dx + dy * dy));
  // A zero pixel length would divide by zero in the direction terms below.
  if (len == 0) return;
  const double L = len;
  TGlobePen& pen = presenter.PointPen();
  // Closer than LOD_RUNWAY the runway is 2 pixels wide.
  const std::uint8_t width = a >= LOD_RUNWAY ? 1 : 2;
  if (pen.PenWidth() != width) pen.SetPenWidth(width);
  if (pen.PenColor() != clWhite) pen.SetPenColor(clWhite);
  pen.SelectInto(false);
  QPainter& p = globe.Canvas().Painter();
  Polyline(p, {{x0, y0}, {x1, y1}});
  // The extended centreline and the ticks use a 1 px grey pen, and that pen stays set afterwards.
  // The next runway sets its width and colour again before drawing.
  pen.SetPenWidth(1);
  pen.SetPenColor(0x4D4D4D);
  pen.SelectInto(false);
  // t is 10 NM in pixels; the centreline is extended by t beyond end 1 and before end 0.
  const double t = globe.UnitsToPixels(10, TGlobeUnits::NauticalMile);
  // w is the tick length in pixels.
  const double w = globe.UnitsToPixels(4, TGlobeUnits::Pixel);
  auto r = [](double v) { return static_cast<int>(RoundGU(v)); };
  Polyline(p, {{x1, y1}, {r(t * dx / L + x1), r(t * dy / L + y1)}});
  // There are 11 ticks, at 0 to 10 NM. Each is offset perpendicular to the runway by (dy, -dx) × w
  // / L, flipped when dy < 0 so the ticks keep to one side on screen. A runway with dx = L and dy
  // = 0 gets ticks 4 pixels upward.
  for (int k = 0; k <= 10; ++k) {
    const double D = globe.UnitsToPixels(k, TGlobeUnits::NauticalMile);
    const QPoint from(r(D * dx / L + x1), r(D * dy / L + y1));
    const QPoint to = dy >= 0 ? QPoint(r((D * dx + dy * w) / L + x1), r((D * dy - dx * w) / L + y1))
                              : QPoint(r((D * dx - dy * w) / L + x1), r((D * dy + dx * w) / L + y1));
    Polyline(p, {from, to});
  }
  Polyline(p, {{x0, y0}, {r(x0 - t * dx / L), r(y0 - t * dy / L)}});
  for (int k = 0; k <= 10; ++k) {
    const double D = globe.UnitsToPixels(k, TGlobeUnits::NauticalMile);
    const QPoint from(r(x0 - D * dx / L), r(y0 - D * dy / L));
    // The terms mirror those at end 1, so these ticks carry the same perpendicular offset.
    const QPoint to = dy >= 0 ? QPoint(r(x0 - (D * dx - dy * w) / L), r(y0 - (D * dy + dx * w) / L))
                              : QPoint(r(x0 - (D * dx + dy * w) / L), r(y0 - (D * dy - dx * w) / L));
    Polyline(p, {from, to});
  }
}

void DrawCity(TPointPresenter& presenter, TGlobeObject& object, int x, int y) {
  TDuded3& globe = *presenter.GlobeOf();
  const std::int32_t a = globe.Altitude();
  TGlobeCanvas& canvas = globe.Canvas();
  const TColor colour = presenter.PointBrush().BrushColor();
  // Far views get a single pixel in the brush colour. Nearer views get a 5×5 ellipse with the
  // painter's current pen and brush.
  if (a >= LOD_NAVAID) canvas.SetPixel(x, y, colour);
  else canvas.Painter().drawEllipse(QRect(x - 3, y - 3, 5, 5));
  // The city label is drawn 7 pixels to the right. It is not entered in the label book, and
  // TitleRect is cleared, so the label passes do not take it into account.
  if (a < LOD_DETAIL) {
    const QFont font = LabelFont(canvas, 7);
    DrawTextLines(canvas.Painter(), font, colour, x + 7, y, QFontMetrics(font).height(), {object.Title()},
                  Qt::AlignLeft);
  }
  object.SymbolRect = {x - 2, y - 2, x + 3, y + 3};
  object.TitleRect = NO_TITLE_RECT;
}

}  // namespace skyloom
