/*
 * Lets the user pick one of several place-search hits from a five-column grid (name, identifier,
 * kind, latitude, longitude) in a modal dialog. Pick builds the dialog, fills it with SetHits and
 * runs it. OK or a double click on a real row records that row in chosen_, while Close, Return or
 * Enter closes the dialog with nothing chosen.
 */
#include "mapwin/TLocaform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "refdata/CoordinateText.h"

namespace skyloom {

TLocaform::TLocaform(QWidget* parent) : QDialog(parent) {
  setObjectName("Locaform");
  setWindowTitle("Select Desired Location");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  panel1_ = new QWidget(this);
  panel1_->setObjectName("Panel1");
  auto* top = new QHBoxLayout(panel1_);
  top->addWidget(new QLabel("Select Desired Location", panel1_));
  layout->addWidget(panel1_);
  grid_ = new QTableWidget(this);
  grid_->setObjectName("StringGrid5");
  grid_->setColumnCount(5);
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  // Rows are 17 pixels high; showEvent sizes the dialog with the same 17 per row.
  grid_->verticalHeader()->setDefaultSectionSize(17);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Key presses in the grid go through eventFilter first.
  grid_->installEventFilter(this);
  layout->addWidget(grid_, 1);
  panel2_ = new QWidget(this);
  panel2_->setObjectName("Panel2");
  auto* buttons = new QHBoxLayout(panel2_);
  buttons->addStretch(1);
  ok_ = new QPushButton("OK", panel2_);
  ok_->setObjectName("SpeedButton2");
  // Neither button is the default, so Return does not press OK.
  ok_->setAutoDefault(false);
  close_ = new QPushButton("Close", panel2_);
  close_->setObjectName("SpeedButton1");
  close_->setAutoDefault(false);
  buttons->addWidget(ok_);
  buttons->addWidget(close_);
  layout->addWidget(panel2_);
  connect(ok_, &QPushButton::clicked, this, &TLocaform::Accept);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // A double click takes the current row, which the click has just set.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { Accept(); });
}

void TLocaform::SetHits(const std::vector<PlaceHit>& hits) {
  // The real hit count is kept because the grid may show more rows than there are hits.
  hitCount_ = hits.size();
  grid_->clearContents();
  // At least two rows: with zero or one hit, the remaining rows stay empty fillers.
  grid_->setRowCount(std::max<int>(2, static_cast<int>(hits.size())));
  for (std::size_t r = 0; r < hits.size(); ++r) {
    const PlaceHit& h = hits[r];
    const std::string cells[] = {h.name, h.ident, PlaceKindName(h.kind), LatitudeText(GUToDegrees(h.position.Lat)),
                                 LongitudeText(GUToDegrees(h.position.Long))};
    for (int c = 0; c < 5; ++c)
      grid_->setItem(static_cast<int>(r), c, new QTableWidgetItem(QString::fromLatin1(cells[c].c_str())));
  }
  grid_->resizeColumnsToContents();
  // The first hit becomes the current row, so OK works without a click.
  if (!hits.empty()) grid_->setCurrentCell(0, 0);
}

void TLocaform::Accept() {
  const int row = grid_->currentRow();
  // currentRow is -1 when there is no current cell; that case is refused like a filler row.
  if (row < 0 || static_cast<std::size_t>(row) >= hitCount_) return;  // an empty filler row
  chosen_ = static_cast<std::size_t>(row);
  accept();
}

bool TLocaform::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    // Every key press in the grid sets the tag, whatever the key.
    tag_ = 1;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Return or Enter closes the picker with nothing chosen, and the key goes no further.
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TLocaform::showEvent(QShowEvent* event) {
  // The header is hidden but its length is still the sum of the column widths, which sets the
  // minimum width. The height is both panels plus 17 per row plus 5, so three hits give 51 pixels
  // of rows.
  resize(std::max(width(), grid_->horizontalHeader()->length() + 4),
         panel1_->sizeHint().height() + panel2_->sizeHint().height() + 17 * grid_->rowCount() + 5);
  QDialog::showEvent(event);
}

std::optional<std::size_t> TLocaform::Pick(const std::vector<PlaceHit>& hits, const QPoint& topLeft,
                                           QWidget* parent) {
  // The dialog lives on the stack; exec blocks until it closes, and Chosen stays empty unless
  // Accept ran.
  TLocaform form(parent);
  form.SetHits(hits);
  form.move(topLeft);
  form.exec();
  return form.Chosen();
}

}  // namespace skyloom
