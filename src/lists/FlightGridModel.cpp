/*
 * Gives each flight grid a row count and maps every grid row to a flight record, but holds no cell
 * text. The cell painter asks RecordForGridRow what to draw. The panel resizes the model with
 * SetGridRowCount after building its lists. Which source a grid reads depends on its id: the
 * shared row lists for the monitor and search grids, the followed flight for the followed-flight
 * grid, or the record store directly for the all-flights grid.
 */
#include "lists/FlightGridModel.h"

#include "flightdata/Tfligmodu.h"
#include "lists/FlightGridColumns.h"

namespace skyloom {

FlightGridModel::FlightGridModel(FlightGridId id, Tfligmodu& fligmodu, const FlightRowLists& lists,
                                 QObject* parent)
    : QAbstractTableModel(parent), id_(id), fligmodu_(fligmodu), lists_(lists) {}

void FlightGridModel::SetGridRowCount(int n) {
  // At least one data row always stays, so the grid never shows its header alone. For example, n =
  // 0 or 1 gives 1 data row, and n = 5 gives 4.
  const int rows = (n > 1 ? n : 2) - 1;
  if (rows > dataRows_) {
    // Rows are inserted or removed only between the old and the new count at the end, so rows
    // before that keep their indexes in the view.
    beginInsertRows({}, dataRows_, rows - 1);
    dataRows_ = rows;
    endInsertRows();
  } else if (rows < dataRows_) {
    beginRemoveRows({}, rows, dataRows_ - 1);
    dataRows_ = rows;
    endRemoveRows();
  }
}

const std::vector<int>* FlightGridModel::RowList() const {
  switch (id_) {
    case FlightGridId::StringGrid14: return &lists_.MonitorList1;
    case FlightGridId::StringGrid14b: return &lists_.MonitorList2;
    case FlightGridId::StringGrid14c: return &lists_.MonitorList3;
    case FlightGridId::StringGrid4: return &lists_.SearchResults;
    default: return nullptr;
  }
}

int FlightGridModel::DataCount() const {
  switch (id_) {
    case FlightGridId::StringGrid4: return static_cast<int>(lists_.SearchResults.size()) + 1;
    case FlightGridId::StringGrid1: return fligmodu_.Store.Count() + 1;
    // The followed-flight grid has one row of data while a flight is followed, and none otherwise.
    case FlightGridId::StringGrid2: return fligmodu_.Selection.IsFollowing() ? 1 : 0;
    default: return static_cast<int>(RowList()->size());
  }
}

int FlightGridModel::RecordForGridRow(int gridRow) const {
  if (gridRow < 1) return -1;
  // Every data row of the followed-flight grid stands for the same followed flight.
  if (id_ == FlightGridId::StringGrid2) return fligmodu_.Selection.Followed();
  // All-flights grid row r shows record r - 1; for example, row 1 is record 0. The store count is
  // not checked here.
  if (id_ == FlightGridId::StringGrid1) return gridRow - 1;
  const std::vector<int>& list = *RowList();
  const auto at = static_cast<std::size_t>(gridRow - 1);
  // A row past the end of its list, such as the always-present empty row under an empty list,
  // answers -1.
  return at < list.size() ? list[at] : -1;
}

int FlightGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : dataRows_; }

int FlightGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFlightGridColumnCount;
}

// The cell delegate draws every cell from the record behind the row, so the model itself serves no
// data.
QVariant FlightGridModel::data(const QModelIndex&, int) const { return {}; }

QVariant FlightGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kFlightGridColumnCount)
    return QString::fromLatin1(kFlightGridColumns[static_cast<std::size_t>(section)].header);
  return {};
}

}  // namespace skyloom
