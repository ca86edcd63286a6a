#pragma once
// The finder's grid over one reference table: the rows that pass the table's filter, in the order of the key
// column's index, with two data columns (the second shaded light grey) and a row indicator marking the current
// row. The rows are read again whenever the table, its filter or the current row changes.
#include <QAbstractTableModel>
#include <optional>
#include <string>
#include <vector>

namespace skyloom {

class MemTable;

class FinderModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kShadeRed = 229, kShadeGreen = 229, kShadeBlue = 229;

  explicit FinderModel(QObject* parent = nullptr);

  // Binds the model to `table` (which must outlive the binding): rows in the order of `indexName`, columns
  // `field1` and `field2` (a field the table does not have shows blank).
  void Bind(MemTable* table, std::string indexName, std::string field1, std::string field2);
  // The table's filter changed: the rows are read again.
  void Reload();

  MemTable* Table() const { return table_; }
  const std::string& IndexName() const { return indexName_; }
  // Table row of a grid row, and grid row of a table row (nullopt when outside or filtered out).
  std::optional<int> TableRow(int gridRow) const;
  std::optional<int> GridRow(int tableRow) const;
  // The first grid row whose key begins with `prefix`, ignoring case.
  std::optional<int> Locate(const std::string& prefix) const;
  // The row the indicator marks.
  void SetIndicatorRow(int gridRow);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  MemTable* table_ = nullptr;
  std::string indexName_;
  int field1_ = -1, field2_ = -1;
  std::vector<int> rows_;         // table rows in grid order
  std::vector<int> gridRowOf_;    // grid row of each table row, -1 when filtered out
  int indicator_ = -1;
};

}  // namespace skyloom
