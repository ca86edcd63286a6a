/*
 * Presents a MemTable as a two-column Qt model. Bind picks the table, index and fields, Reload
 * lists the rows the index yields and builds the reverse map, and data reads each cell's text from
 * the table. TableRow and GridRow translate between the two numberings, Locate finds a prefix
 * through the index, and SetIndicatorRow repaints the vertical header.
 */
#include "lists/FinderModel.h"

#include <QBrush>
#include <QColor>

#include "refdata/MemTable.h"

namespace skyloom {

FinderModel::FinderModel(QObject* parent) : QAbstractTableModel(parent) {}

void FinderModel::Bind(MemTable* table, std::string indexName, std::string field1, std::string field2) {
  table_ = table;
  indexName_ = std::move(indexName);
  // A negative field index shows as an empty string in data.
  field1_ = table_ ? table_->FieldIndex(field1) : -1;
  field2_ = table_ ? table_->FieldIndex(field2) : -1;
  Reload();
}

void FinderModel::Reload() {
  // The reset brackets the rebuild so attached views drop every old row and index.
  beginResetModel();
  rows_.clear();
  gridRowOf_.clear();
  indicator_ = -1;
  if (table_ && table_->HasIndex(indexName_)) {
    rows_ = table_->RowsInOrder(indexName_);
    // Every table row starts at -1 and the listed ones get their position: rows_ {5, 2} sets
    // gridRowOf_[5] = 0 and gridRowOf_[2] = 1.
    gridRowOf_.assign(static_cast<std::size_t>(table_->RowCount()), -1);
    for (std::size_t i = 0; i < rows_.size(); ++i) gridRowOf_[static_cast<std::size_t>(rows_[i])] = static_cast<int>(i);
  }
  endResetModel();
}

std::optional<int> FinderModel::TableRow(int gridRow) const {
  if (gridRow < 0 || gridRow >= static_cast<int>(rows_.size())) return std::nullopt;
  return rows_[static_cast<std::size_t>(gridRow)];
}

std::optional<int> FinderModel::GridRow(int tableRow) const {
  if (tableRow < 0 || tableRow >= static_cast<int>(gridRowOf_.size())) return std::nullopt;
  const int row = gridRowOf_[static_cast<std::size_t>(tableRow)];
  if (row < 0) return std::nullopt;
  return row;
}

std::optional<int> FinderModel::Locate(const std::string& prefix) const {
  if (!table_ || !table_->HasIndex(indexName_)) return std::nullopt;
  // The index compares upper-cased keys, so the look-up ignores case; it honours the table's filter.
  const auto tableRow = table_->FindPrefix(indexName_, prefix);
  if (!tableRow) return std::nullopt;
  // A match outside the listed rows yields nullopt.
  return GridRow(*tableRow);
}

void FinderModel::SetIndicatorRow(int gridRow) {
  if (gridRow == indicator_) return;
  const int before = indicator_;
  indicator_ = gridRow;
  // Both the old and the new row repaint their header; -1 or an out-of-range row is skipped.
  for (int row : {before, gridRow})
    if (row >= 0 && row < rowCount()) emit headerDataChanged(Qt::Vertical, row, row);
}

int FinderModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FinderModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant FinderModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !table_) return {};
  const auto tableRow = TableRow(index.row());
  if (!tableRow) return {};
  if (role == Qt::DisplayRole) {
    const int field = index.column() == 0 ? field1_ : field2_;
    if (field < 0) return QString();
    const std::string_view text = table_->Text(*tableRow, field);
    // The table's bytes are read as Latin-1.
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
  }
  if (role == Qt::BackgroundRole && index.column() == 1) return QBrush(QColor(kShadeRed, kShadeGreen, kShadeBlue));
  return {};
}

QVariant FinderModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical && role == Qt::DisplayRole)
    return section == indicator_ ? QString(QChar(0x25B8)) : QString();
  return {};
}

}  // namespace skyloom
