#pragma once
// Moving a flight label by hand: the pointer's compass bearing from the symbol picks the label position code,
// its distance along the axis of that position the leader length. And the flight symbol under the pointer.

namespace skyloom {

class TDuded3;
class TGlobeLayer;
class TGlobeObject;

struct LabelMove {
  int code = 5;
  int distance = 0;  // 0 ... 999
  bool operator==(const LabelMove&) const = default;
};

// Compass bearing (0 up, clockwise, 0 ... <360) of pixel (px, py) seen from (ox, oy); 0 when they coincide.
double ScreenBearing(int ox, int oy, int px, int py);
// Code and leader length for a pointer at (px, py) and a symbol at (ox, oy).
LabelMove LabelMoveFor(int ox, int oy, int px, int py);
// Writes the move into the title (positions 4-7) and marks the symbol Changed.
void ApplyLabelMove(TGlobeObject& symbol, const LabelMove& move);
// MoveFlightLabel for the symbol with this index: its point 0 as a pixel against the pointer. False when there
// is no such symbol or its position is off the view.
bool MoveFlightLabel(TDuded3& globe, TGlobeLayer& symbols, int symbolIndex, int px, int py);

// The first symbol, in the order of the label book's aircraft entries, drawn in the last paint whose symbol or label rectangle holds the pixel
// (bounds inclusive); -1 for none.
int FlightSymbolAt(TDuded3& globe, const TGlobeLayer& symbols, int x, int y);

}  // namespace skyloom
