#pragma once
// A flight grid: a table view over a FlightGridModel, drawn entirely by the cell painter. One fixed header row,
// rows of 17 pixels, whole-row selection, lines under the header only, white background.
#include <QHeaderView>
#include <QTableView>

namespace skyloom {

class FlightGridModel;
class FlightCellPainter;

// The fixed header row, painted by the cell painter's header rule.
class FlightGridHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit FlightGridHeader(QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void paintEvent(QPaintEvent* event) override;
};

class FlightGridView : public QTableView {
  Q_OBJECT
 public:
  FlightGridView(FlightGridModel* model, FlightCellPainter* painter, QWidget* parent = nullptr);

  FlightGridModel* GridModel() const { return model_; }
  // Grid row count (header included) and current row (1-based data rows; 0 when none).
  int RowCount() const;
  int CurrentRow() const;
  // Moving the current row from code selects the flight like a click does.
  void SetCurrentRow(int gridRow);

 signals:
  // The user or the code moved the current row to this grid row.
  void RowSelected(int gridRow);
  void RowDoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  FlightGridModel* model_;
};

}  // namespace skyloom
