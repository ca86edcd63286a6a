#pragma once
// The aviation kinds of the point presenter: navaids, airports, runways, cities and aircraft. Their look
// follows the globe's altitude; they record symbol and label rectangles and the label book that the host's
// label passes read.
#include "globe/aviation/LabelBook.h"
#include "globe/engine/GlobeTypes.h"

#include <QFont>
#include <QPainter>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skyloom {

class TDuded3;
class TGlobeCanvas;
class TGlobeObject;
class TPointPresenter;
struct TCanvasPen;

// Level-of-detail thresholds of the altitude (GU).
constexpr std::int32_t LOD_FAR = 70000000;
constexpr std::int32_t LOD_NAVAID = 30000000;
constexpr std::int32_t LOD_DETAIL = 15000000;
constexpr std::int32_t LOD_RUNWAY = 3750000;


// The title rectangle of an object whose label is not drawn: right of left and below top never hold, so no
// overlap test can find it, and a rectangle left over from an earlier view cannot linger.
constexpr TGlobeRect NO_TITLE_RECT{0, 0, -1, -1};

// The aircraft object's title, field by field (see FlightLabelRecord in the flight layer). The text fields
// view the title they were read from, which must outlive the record.
struct TFlightLabelRecord {
  int Lines = 0;
  int Chars = 0;
  int Code = 0;
  int Leader = 0;
  bool DoubleBar = false;
  char GAFlag = ' ';
  char Trend = ' ';
  std::string_view Origin;
  std::string_view Destination;
  bool HasIndex = false;
  int LineIndex = -1;
  std::string_view Text;  // at most 100 characters, trimmed
};
TFlightLabelRecord ParseFlightLabelRecord(const std::string& title);
// The record views its title: a temporary title would leave it dangling.
TFlightLabelRecord ParseFlightLabelRecord(std::string&& title) = delete;

// Draws one of the aviation kinds for an object whose point 0 is at pixel (x, y).
void DrawNavaid(TPointPresenter& presenter, TGlobeObject& object, int x, int y);
void DrawAirport(TPointPresenter& presenter, TGlobeObject& object, int x, int y);
void DrawRunway(TPointPresenter& presenter, TGlobeObject& object);
void DrawCity(TPointPresenter& presenter, TGlobeObject& object, int x, int y);
void DrawAircraft(TPointPresenter& presenter, TGlobeObject& object, int x, int y);

// Drawing helpers shared by the aviation units.
namespace aviation {
// Selects a plain pen into the canvas and its painter.
void UsePen(TGlobeCanvas& canvas, const TCanvasPen& pen);
// A polyline with the current pen (up to 8 points); its last pixel is left out, as the geometry expects.
void Polyline(QPainter& painter, std::initializer_list<QPoint> points);
// The outline of the square from (x - half, y - half) to (x + half, y + half) with the current pen: the
// pixels a closed polyline round it gives, written straight into the canvas image when the painter draws
// there plainly (one-pixel solid opaque pen, no clip, no transform), else through the painter.
void SquareOutline(TGlobeCanvas& canvas, QPainter& painter, int x, int y, int half);
// "Arial" at a point size on the canvas.
QFont LabelFont(const TGlobeCanvas& canvas, int pointSize);
// Lines of text; top is the top of the first line; align is Qt::AlignLeft, AlignRight or AlignHCenter and
// x is the left edge, right edge or centre accordingly.
void DrawTextLines(QPainter& painter, const QFont& font, TColor colour, int x, int top, int lineHeight,
                   const std::vector<std::string>& lines, int align);
std::vector<std::string> SplitLines(const std::string& text);
std::string Trim(const std::string& s);
std::string_view TrimView(std::string_view s);
bool HasDigit(const std::string& s);
}  // namespace aviation

}  // namespace skyloom
