/*
 * Defines the one column table every flight grid shares, the grid font, and a helper that applies
 * the table's widths to a grid view. The header texts reach the view through the model's
 * headerData, which reads the same table, so width, header and content code of a column always
 * match.
 */
#include "lists/FlightGridColumns.h"

#include <QHeaderView>

#include "lists/FlightGridView.h"

namespace skyloom {

// The position in this table is the model column: entry c gives column c its width, its header
// text and the content code the cell painter draws. Reordering entries therefore moves both the
// header and the content together.
const std::array<FlightGridColumn, kFlightGridColumnCount> kFlightGridColumns = {{
    {80, " Progress", CellCode::FPGR},
    {65, " Status", CellCode::FST},
    {24, "", CellCode::BGC},
    {80, " Airline", CellCode::CH},
    {60, " Flight ID", CellCode::FN},
    {40, " From", CellCode::FORG},
    {50, " Dep", CellCode::FORGTIME_V},
    {50, " Arr", CellCode::FDSTTIME_V},
    {40, " To", CellCode::FDST},
    {22, "", CellCode::AF},
    {50, " Aircraft", CellCode::AT},
    {68, "", CellCode::SL},
    {65, " Regist", CellCode::AR},
    {100, "", CellCode::None},
}};

QFont FlightGridFont(bool bold) {
  // Tahoma is not shipped on Linux; Liberation Sans and DejaVu Sans are installed by the setup script.
  QFont font;
  font.setFamilies({"Tahoma", "Liberation Sans", "DejaVu Sans"});
  font.setPointSize(8);
  font.setBold(bold);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

void SetupFlightGridColumns(FlightGridView& grid) {
  // Only widths are set here; the model supplies the header texts.
  for (int c = 0; c < kFlightGridColumnCount; ++c) grid.setColumnWidth(c, kFlightGridColumns[c].width);
}

}  // namespace skyloom
