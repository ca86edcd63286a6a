#pragma once
// The cell painter of every flight grid: each visible cell is drawn from the record behind its row, one field
// and at most one text or image per cell. It never raises; whatever fails leaves the cell as far as it got.
#include <QColor>
#include <QStyledItemDelegate>

namespace skyloom {

class FlightGridModel;
class FlightImageSource;

class FlightCellPainter : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit FlightCellPainter(const FlightImageSource* images, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // One data cell of grid row `gridRow` (1-based; row 0 is the header) in `rect`.
  void PaintCell(QPainter& painter, const FlightGridModel& model, int column, int gridRow, const QRect& rect,
                 bool selectedOrFocused) const;
  // The header cell: button face, black regular text at (left + 1, top + 1).
  static void PaintHeaderCell(QPainter& painter, const QRect& rect, const QString& text, const QColor& buttonFace);

  // Colour of a status word (the status field without its code character) and whether it is an inverse badge.
  static QColor StatusColor(const std::string& word, bool* badge = nullptr);

  static const QColor kSelectedRow;  // (226, 226, 226)
  static const QColor kProgressBar;  // lime

 private:
  const FlightImageSource* images_;
};

}  // namespace skyloom
