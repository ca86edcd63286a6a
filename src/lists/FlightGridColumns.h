#pragma once
// The shape every flight grid shares: 14 columns with their widths, header texts and content codes, the row
// height and the grid font.
#include <QFont>
#include <array>

namespace skyloom {

class FlightGridView;

enum class CellCode { FPGR, FST, BGC, CH, FN, FORG, FORGTIME_V, FDSTTIME_V, FDST, AF, AT, SL, AR, None };

struct FlightGridColumn {
  int width;
  const char* header;
  CellCode code;
};

constexpr int kFlightGridColumnCount = 14;
constexpr int kFlightGridRowHeight = 17;
constexpr int kFlightGridDefaultColumnWidth = 100;

extern const std::array<FlightGridColumn, kFlightGridColumnCount> kFlightGridColumns;

// Tahoma 8, served by a metric-compatible installed family.
QFont FlightGridFont(bool bold = false);

// Widths and header texts of the 14 columns.
void SetupFlightGridColumns(FlightGridView& grid);

}  // namespace skyloom
