#pragma once
// A flight grid's model. It holds no text: it knows the grid's row count and which record stands behind each
// row (through the grid's row list, the followed flight, or the store itself). Model row r is grid row r + 1;
// the grid's row 0 is the header.
#include <QAbstractTableModel>

#include "lists/FlightRowLists.h"

namespace skyloom {

class Tfligmodu;

class FlightGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  FlightGridModel(FlightGridId id, Tfligmodu& fligmodu, const FlightRowLists& lists, QObject* parent = nullptr);

  FlightGridId Id() const { return id_; }
  const Tfligmodu& Fligmodu() const { return fligmodu_; }

  // Grid row count, header included; at least 2.
  int GridRowCount() const { return dataRows_ + 1; }
  // Sets the grid row count (n > 1, else 2); rows are added or removed at the end so the current row stays.
  void SetGridRowCount(int n);

  // Rows of data the grid has to show: list length, store count + 1, or 1/0 for the followed flight (the search
  // and all-flights grids count one more, as their painter always did).
  int DataCount() const;
  // Record behind a grid row (1-based data rows), or -1 when the row shows nothing.
  int RecordForGridRow(int gridRow) const;
  // The row list behind a monitor or search grid; null for the others.
  const std::vector<int>* RowList() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  FlightGridId id_;
  Tfligmodu& fligmodu_;
  const FlightRowLists& lists_;
  int dataRows_ = 1;
};

}  // namespace skyloom
