// The aircraft kind of the point presenter: filtering, highlight, trend colour, speed vector, the bookkeeping
// the flight label pass reads, and the label at the end of its leader, all driven by the object's title.
#include "globe/aviation/AviationSymbols.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/engine/Duded3.h"
#include "globe/aviation/FlightDrawHost.h"
#include "globe/engine/GlobeAttributes.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/PointPresenter.h"
#include "platform/DebugLog.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <limits>

namespace skyloom {

using namespace aviation;

namespace {

// Decimal digits of a fixed-width field; the host writes digits, anything else reads as 0.
int Digits(std::string_view title, std::size_t pos, std::size_t len, bool* present = nullptr) {
  if (present) *present = false;
  if (pos >= title.size()) return 0;
  const std::string_view field = TrimView(title.substr(pos, len));
  if (field.empty()) return 0;
  int v = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  if (present) *present = true;
  return v;
}

char At(const std::string& s, std::size_t pos) { return pos < s.size() ? s[pos] : ' '; }

std::string_view Field(std::string_view s, std::size_t pos, std::size_t len) {
  return pos < s.size() ? s.substr(pos, len) : std::string_view();
}

// Grows to hold every pixel the symbol paints (pen widths included), noted on the object at the end so that
// a drag frame can tell where it must be drawn again.
struct PaintExtent {
  int left = std::numeric_limits<int>::max(), top = left;
  int right = std::numeric_limits<int>::min(), bottom = right;
  void Add(int x, int y, int margin) {
    left = std::min(left, x - margin);
    top = std::min(top, y - margin);
    right = std::max(right, x + margin);
    bottom = std::max(bottom, y + margin);
  }
  static int PenMargin(const QPainter& p) { return static_cast<int>(std::ceil(p.pen().widthF())) + 2; }
  void Note(TGlobeObject& object, TDuded3& globe) const {
    if (left > right) return;
    object.PaintBox = {left, top, right, bottom};
    object.PaintStamp = globe.PaintViewStamp();
  }
};

constexpr TColor TREND_DESCENDING = 0x80FFFF;
constexpr TColor TREND_CLIMBING = 0x0000FF;
constexpr TColor TREND_LEVEL = 0x00FF00;

}  // namespace

TFlightLabelRecord ParseFlightLabelRecord(const std::string& title) {
  TFlightLabelRecord r;
  r.Lines = Digits(title, 0, 1);
  r.Chars = Digits(title, 1, 2);
  r.Code = Digits(title, 3, 1);
  r.Leader = Digits(title, 4, 3);
  r.DoubleBar = At(title, 7) == '1';
  r.GAFlag = At(title, 11);
  r.Trend = At(title, 12);
  r.Origin = Field(title, 23, 4);
  r.Destination = Field(title, 27, 4);
  r.LineIndex = Digits(title, 31, 6, &r.HasIndex);
  if (!r.HasIndex) r.LineIndex = -1;
  r.Text = TrimView(Field(title, 37, 100));
  return r;
}

void DrawAircraft(TPointPresenter& presenter, TGlobeObject& object, int x, int y) {
  TDuded3& globe = *presenter.GlobeOf();
  IFlightDrawHost& host = FlightDrawHost(globe);
  const bool layout = host.LayoutPass();
  const TFlightLabelRecord rec = ParseFlightLabelRecord(object.Title());
  if (!rec.HasIndex) return;
  if (x < 0 || x > globe.ClientWidth() || y < 0 || y > globe.ClientHeight()) return;
  if (!host.LabelsArranged(globe) && !layout) return;
  if (host.FlightLoading()) return;

  const int selectedIndex = host.SelectedFlight();
  const bool selected = rec.LineIndex == selectedIndex;
  const bool followed = !selected && rec.LineIndex == host.FollowedFlight();
  if (rec.LineIndex != host.FollowedFlight()) {
    try {
      if (!host.ShowAirlineFlights() && rec.GAFlag == '0') return;
      if (!host.ShowGeneralAviationFlights() && rec.GAFlag == '1') return;
      if (!host.FlightPassesFilters(rec.LineIndex)) return;
    } catch (const std::exception& e) {
      // A failing filter does not hide the flight.
      Log(std::string("Aircraft symbol: filter of line ") + std::to_string(rec.LineIndex) + " failed: " + e.what());
    } catch (...) {
      Log("Aircraft symbol: filter of line " + std::to_string(rec.LineIndex) + " failed: unknown error");
    }
  }

  TGlobeCanvas& canvas = globe.Canvas();
  QPainter& p = canvas.Painter();
  TGlobePen& pointPen = presenter.PointPen();
  const std::int32_t a = globe.Altitude();
  PaintExtent painted;
  if (!layout) {
    if (selected || followed) {
      const TColor colour = selected ? host.SelectedFlightColor() : host.FollowedFlightColor();
      pointPen.SelectInto(true);
      UsePen(canvas, {colour, globe.SelectedPen.Width, TPenStyle::psSolid});
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(x - 9.5, y - 9.5, 19, 19), 0, 360 * 16);  // spans x - 10 ... x + 9, as the box (x - 10, y - 10, x + 10, y + 10) without its right and bottom edges
      painted.Add(x, y, 10 + PaintExtent::PenMargin(p));
      p.setBrush(ToQBrush(canvas.Brush));
      globe.SelectedPen.Color = colour;
      if (selected) {
        const TGlobePoint here = object.Get(0);
        const auto route = [&](std::string_view code, TPenStyle style) {
          double lon = 0, lat = 0;
          const std::string c(TrimView(code));
          if (c.empty() || !host.AirportPosition(c, lon, lat)) return;
          canvas.Pen = {host.RouteLineColor(), 1, style};
          globe.DrawGreatCircle(here, {DegreesToGU(lon), DegreesToGU(lat), 0}, 0);
        };
        route(rec.Destination, TPenStyle::psDash);
        route(rec.Origin, TPenStyle::psDot);
      }
    } else {
      // PointPen in selected state is replaced by the trend pen straight away; only the canvas pen is set.
      TColor colour = TREND_LEVEL;
      if (host.MonitorMode() == 1) {
        const std::string box = Trim(host.MonitoredAirportText());
        colour = rec.Origin.compare(0, box.size(), box) == 0 ? TREND_CLIMBING : TREND_LEVEL;
      } else if (rec.Trend == '-') {
        colour = TREND_DESCENDING;
      } else if (rec.Trend == '+') {
        colour = TREND_CLIMBING;
      }
      UsePen(canvas, {colour, globe.SelectedPen.Width, TPenStyle::psSolid});
      globe.SelectedPen.Color = colour;
    }
    double knots = 0, heading = 0;
    if (a < LOD_NAVAID && host.FlightSpeedHeading(rec.LineIndex, knots, heading)) {
      const int len = RoundGU(globe.UnitsToPixels(knots, TGlobeUnits::NauticalMile) / 60.0);
      const double theta = (heading - 90) * kPi / 180;
      pointPen.SelectInto(false);
      UsePen(canvas, {globe.SelectedPen.Color, 1, TPenStyle::psDot});
      const QPoint tip(x + RoundGU(len * std::cos(theta)), y + RoundGU(len * std::sin(theta)));
      Polyline(p, {{x, y}, tip});
      painted.Add(x, y, PaintExtent::PenMargin(p));
      painted.Add(tip.x(), tip.y(), PaintExtent::PenMargin(p));
    }
  }
  object.SymbolRect = {x - 4, y - 4, x + 9, y + 9};

  // Bookkeeping for the flight label pass; the host keeps one entry per aircraft object, and a list that is
  // too short grows rather than being written past its end.
  const int k = object.Index();
  if (k < 0) return;
  TLabelBook& book = LabelBook(globe);
  if (!book.AircraftAt(k).Drawn) {
    ++book.DrawnAircraft;
    book.AircraftAt(k) = {true, object.GeoLayerIndex(), book.DrawnAircraft <= MAX_LABELLED_AIRCRAFT};
  }

  if (!layout) {
    if (!selected) {
      const TColor colour = globe.SelectedPen.Color;
      if (pointPen.PenColor() != colour) pointPen.SetPenColor(colour);
      pointPen.SelectInto(false);
    } else {
      globe.SelectedPen.Color = host.SelectedFlightColor();
      pointPen.SelectInto(true);
    }
    SquareOutline(canvas, p, x, y, 2);
    painted.Add(x, y, 2 + PaintExtent::PenMargin(p));
  }
  // The selected flight's route lines reach anywhere: its box holds the whole canvas, so it is never left out
  // and everything is drawn again when it leaves the canvas.
  if (selected && !layout) painted.Add(x, y, 1 << 28);
  const bool boxed = !layout;
  const int code = rec.Code;
  if (!book.AircraftAt(k).Labelled || code < 2 || code > 9) {
    // 0: no label (1 has no placement either).
    object.TitleRect = NO_TITLE_RECT;
    if (boxed) painted.Note(object, globe);
    return;
  }

  static constexpr int startDx[10] = {0, 0, -10, 10, -7, 0, 6, -7, 0, 6};
  static constexpr int startDy[10] = {0, 0, 0, 0, -7, -10, -7, 6, 10, 6};
  static constexpr int endDx[10] = {0, 0, -1, 1, -1, 0, 1, -1, 0, 1};
  static constexpr int endDy[10] = {0, 0, 0, 0, -1, -1, -1, 1, 1, 1};
  const int sx = x + startDx[code], sy = y + startDy[code];
  const int n = rec.Leader;
  x = sx + endDx[code] * n;
  y = sy + endDy[code] * n;
  if (!layout) {
    pointPen.SelectInto(true);
    Polyline(p, {{sx, sy}, {x, y}});
    painted.Add(sx, sy, PaintExtent::PenMargin(p));
    painted.Add(x, y, PaintExtent::PenMargin(p));
  }
  const int e = rec.Lines * presenter.TitleFont().FontSize();
  const int wb = rec.Chars * host.LabelCharWidth();
  const int he = RoundGU(e / 2.0), hw = RoundGU(wb / 2.0);
  int left = 0, top = 0, align = Qt::AlignLeft;
  switch (code) {
    case 2: left = x - wb - 3; top = y - he; align = Qt::AlignRight; break;
    case 3: left = x + 3; top = y - he; break;
    case 4: left = x - wb - 3; top = y - e + 1; align = Qt::AlignRight; break;
    case 5: left = x - hw; top = y - e - 2; align = Qt::AlignHCenter; break;
    case 6: left = x + 3; top = y - e + 1; break;
    case 7: left = x - wb - 3; top = y + 1; align = Qt::AlignRight; break;
    case 8: left = x - hw; top = y + 3; align = Qt::AlignHCenter; break;
    default: left = x + 3; top = y + 1; break;
  }
  if (!layout) {
    TGlobeFont& font = presenter.TitleFont();
    font.SelectInto(true);
    if (font.Handle()) {
      // The lines are set inside the label box on the side facing the leader.
      const int anchor = align == Qt::AlignRight ? left + wb : align == Qt::AlignHCenter ? left + hw : left;
      std::vector<std::string> lines;
      for (std::string& line : SplitLines(std::string(rec.Text))) lines.push_back(Trim(line));
      DrawTextLines(p, *font.Handle(), canvas.FontColor, anchor, top, font.FontSize(), lines, align);
      // Each line where the alignment puts its advance, with a font height around it for glyphs that
      // overhang their advance, accents and descenders.
      const QFontMetrics fm(*font.Handle());
      const int pad = fm.height() + 2;
      int y = top;
      for (const std::string& line : lines) {
        const int w = fm.horizontalAdvance(QString::fromLatin1(line.data(), static_cast<int>(line.size())));
        const int from = align == Qt::AlignRight ? anchor - w : align == Qt::AlignHCenter ? anchor - w / 2 : anchor;
        painted.Add(from, y, pad);
        painted.Add(from + w, y + fm.height(), pad);
        y += font.FontSize();
      }
    }
  }
  object.TitleRect = {left, top - 1, left + wb, top - 1 + e};
  if (!layout) {
    pointPen.SelectInto(true);
    auto bar = [&](int off) {
      const int ox = (code == 2 || code == 4 || code == 7) ? -off : (code == 3 || code == 6 || code == 9) ? off : 0;
      const int oy = code == 5 ? -off : code == 8 ? off : 0;
      const int bx = x + ox, by = y + oy;
      switch (code) {
        case 2: case 3: Polyline(p, {{bx, by - he}, {bx, by + he}}); break;
        case 4: case 6: Polyline(p, {{bx, by}, {bx, by - e}}); break;
        case 7: case 9: Polyline(p, {{bx, by}, {bx, by + e}}); break;
        default: Polyline(p, {{bx - hw, by}, {bx + hw, by}}); break;
      }
    };
    bar(0);
    if (rec.DoubleBar) bar(2);
    // The bars stay within half the label's size (and 2 more for the second) of the leader's end.
    painted.Add(x, y, std::max(std::abs(e), std::abs(hw)) + 2 + PaintExtent::PenMargin(p));
  }
  if (boxed) painted.Note(object, globe);
}

}  // namespace skyloom
