/*
 * Turns a pointer drag into a label move. ScreenBearing gives the compass bearing of the pointer
 * from the symbol's pixel. LabelMoveFor maps that bearing to one of eight position codes in
 * 45-degree sectors and a leader length. ApplyLabelMove writes both into the symbol's title.
 * MoveFlightLabel projects the symbol's point 0 and reads the pixel back from PointBuffer1, so
 * nothing may project in between. FlightSymbolAt tests the rectangles from the last paint, only
 * for entries the label book marks as drawn.
 */
#include "mapwin/FlightLabelMove.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeCanvas.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/Projection.h"
#include "globe/aviation/AviationPainter.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/LabelOverlap.h"
#include "platform/Text.h"

namespace skyloom {

double ScreenBearing(int ox, int oy, int px, int py) {
  const int dx = px - ox, dy = oy - py;  // screen y grows downwards; θ counts upwards
  if (dx == 0 && dy == 0) return 0;
  double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / std::numbers::pi;
  if (theta < 0) theta += 360;
  // Turns the counter-clockwise angle from the x axis into a clockwise bearing from up: theta 90
  // (pointer straight above) gives 0, theta 0 (right) gives 90, theta 270 (below) gives 180.
  const double b = theta <= 90 ? 90 - theta : 450 - theta;
  return b >= 360 ? b - 360 : b;
}

LabelMove LabelMoveFor(int ox, int oy, int px, int py) {
  const double b = ScreenBearing(ox, oy, px, py);
  // The leader is the pointer's distance along the sector's axis less 10 pixels; within 10 pixels
  // the value goes negative and the clamp below makes it 0.
  const int alongX = std::abs(px - ox) - 10, alongY = std::abs(py - oy) - 10;
  LabelMove m;
  int d = alongX;
  // Only the up and down sectors measure vertically; the diagonals use the horizontal distance.
  // Example: pointer 50 right and 30 above gives theta about 31, bearing about 59, code 6,
  // distance 50 - 10 = 40.
  if (b < 22.5 || b >= 337.5) {
    m.code = 5;
    d = alongY;
  } else if (b < 67.5) {
    m.code = 6;
  } else if (b < 112.5) {
    m.code = 3;
  } else if (b < 157.5) {
    m.code = 9;
  } else if (b < 202.5) {
    m.code = 8;
    d = alongY;
  } else if (b < 247.5) {
    m.code = 7;
  } else if (b < 292.5) {
    m.code = 2;
  } else {
    m.code = 4;
  }
  // The leader field is three digits wide.
  m.distance = std::clamp(d, 0, LABEL_DISTANCE_MAX);
  return m;
}

void ApplyLabelMove(TGlobeObject& symbol, const LabelMove& move) {
  std::string title = symbol.Title();
  // Padding to 7 characters keeps the 4-character replace at TITLE_CODE_POS (3) inside the string.
  if (title.size() < 7) title.resize(7, '0');
  // The one-digit code and the distance padded to three digits; code 6 with distance 40 writes
  // "6040" at index 3.
  title.replace(TITLE_CODE_POS, 4, std::to_string(move.code) + ZeroPad(move.distance, 3));
  symbol.SetTitle(title);
  symbol.Changed();
}

bool MoveFlightLabel(TDuded3& globe, TGlobeLayer& symbols, int symbolIndex, int px, int py) {
  TGlobeObject* symbol = symbols.GetObject(symbolIndex);
  if (!symbol) return false;
  // PointLLToXY fails for a point off the view; on success the pixel is left in PointBuffer1.
  if (!globe.Model().PointLLToXY(symbol->Get(0), 0)) return false;
  const TPoint o = PointBuffer1()[0];
  ApplyLabelMove(*symbol, LabelMoveFor(o.x(), o.y(), px, py));
  return true;
}

int FlightSymbolAt(TDuded3& globe, const TGlobeLayer& symbols, int x, int y) {
  const std::vector<TLabelBook::TAircraft>& book = LabelBook(globe).Aircraft;
  // Only indexes that exist in both the book and the layer are tested.
  const int n = std::min(static_cast<int>(book.size()), symbols.ObjectCount());
  for (int k = 0; k < n; ++k) {
    if (!book[static_cast<std::size_t>(k)].Drawn) continue;
    const TGlobeObject* o = symbols.GetObject(k);
    // Symbol rectangle first, then label; the lowest matching index wins.
    if (PixelInLabelRect(o->SymbolRect, x, y) || PixelInLabelRect(o->TitleRect, x, y)) return k;
  }
  return -1;
}

}  // namespace skyloom
