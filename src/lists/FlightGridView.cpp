/*
 * Builds the flight grid widget: a table view whose cells and header are drawn by the shared cell
 * painter over a FlightGridModel. The view takes ownership of the model. Row numbers outside the
 * view are grid rows, one more than model rows, because grid row 0 is the header. Whether the user
 * clicks a row or code moves it through SetCurrentRow, the view reports it as RowSelected. A left
 * double click on a cell reports RowDoubleClicked. The panel turns these signals into flight
 * selection and map centring.
 */
#include "lists/FlightGridView.h"

#include <QMouseEvent>
#include <QPainter>

#include "lists/FlightCellPainter.h"
#include "lists/FlightGridColumns.h"
#include "lists/FlightGridModel.h"

namespace skyloom {

FlightGridHeader::FlightGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(false);
  setSectionsMovable(false);
  setHighlightSections(false);
  setSectionResizeMode(QHeaderView::Interactive);
  setDefaultSectionSize(kFlightGridDefaultColumnWidth);
  setMinimumSectionSize(1);
  setFixedHeight(kFlightGridRowHeight);
  setFont(FlightGridFont());
  setStretchLastSection(false);
}

void FlightGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!painter || !rect.isValid()) return;
  // Without a model the section is painted as an empty header cell.
  const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString()
                               : QString();
  FlightCellPainter::PaintHeaderCell(*painter, rect, text, palette().color(QPalette::Button));
}

void FlightGridHeader::paintEvent(QPaintEvent* event) {
  // Everything right of the last column is header background too, and a line closes the header row.
  {
    // This painter lives in its own scope so it ends before the base class paints the sections
    // with its own painter on the same viewport.
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Button));
  }
  QHeaderView::paintEvent(event);
  // The closing line is drawn after the sections, so they cannot paint over it.
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(0, height() - 1, width(), height() - 1);
}

FlightGridView::FlightGridView(FlightGridModel* model, FlightCellPainter* painter, QWidget* parent)
    : QTableView(parent), model_(model) {
  // The custom header is installed before the model, so it picks up the model and the column setup
  // that follow.
  setHorizontalHeader(new FlightGridHeader(this));
  setModel(model);
  setItemDelegate(painter);
  // Reparenting makes the view delete the model along with itself.
  model->setParent(this);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(kFlightGridRowHeight);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFont(FlightGridFont());
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  viewport()->setAutoFillBackground(true);
  viewport()->setPalette(pal);
  SetupFlightGridColumns(*this);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            // Model row 0 is grid row 1, so the signal carries the grid row.
            if (current.isValid()) emit RowSelected(current.row() + 1);
          });
}

int FlightGridView::RowCount() const { return model_->GridRowCount(); }

int FlightGridView::CurrentRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() + 1 : 0;
}

void FlightGridView::SetCurrentRow(int gridRow) {
  // Only data rows are accepted. For example, with GridRowCount 5 the valid rows are 1 to 4, and
  // row 0 (the header) is ignored.
  if (gridRow < 1 || gridRow >= model_->GridRowCount()) return;
  // The current column is kept, so moving the row does not jump the horizontal position.
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  if (gridRow == CurrentRow()) {
    // The row did not move, but the record behind it may have changed with the lists.
    emit RowSelected(gridRow);
    return;
  }
  // Changing the current index makes the selection model emit currentRowChanged, which in turn
  // emits RowSelected.
  setCurrentIndex(model_->index(gridRow - 1, column));
}

void FlightGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base handler runs first so the clicked row is current before RowDoubleClicked is sent.
  QTableView::mouseDoubleClickEvent(event);
  // Only a left double click on an actual cell counts; a click on empty space below the rows is
  // ignored.
  if (event && event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
    emit RowDoubleClicked();
}

}  // namespace skyloom
