/*
 * Lays out up to three grid bands in one widget, each with a caption label above its grid, and
 * splits the height by the monitor mode. The constructor creates the captions hidden. SetGrids
 * hands in the grids later, and every mode change or resize runs the layout again; until the grids
 * arrive, the layout does nothing.
 */
#include "lists/MonitorArea.h"

#include <QLabel>

#include "lists/FlightGridColumns.h"
#include "lists/FlightGridView.h"

namespace skyloom {

// Each caption gets a filled dark blue background with white text and stays hidden until LayOut
// shows it.
MonitorArea::MonitorArea(QWidget* parent) : QWidget(parent) {
  for (std::size_t b = 0; b < captions_.size(); ++b) {
    auto* caption = new QLabel(this);
    caption->setObjectName(QString("MonitorCaption%1").arg(b + 1));
    caption->setAutoFillBackground(true);
    QPalette pal = caption->palette();
    pal.setColor(QPalette::Window, QColor(0x42, 0x5A, 0x84));
    pal.setColor(QPalette::WindowText, Qt::white);
    caption->setPalette(pal);
    caption->setFont(FlightGridFont(true));
    caption->hide();
    captions_[b] = caption;
  }
}

void MonitorArea::SetGrids(FlightGridView* grid1, FlightGridView* grid2, FlightGridView* grid3) {
  grids_ = {grid1, grid2, grid3};
  // Reparenting puts the grids inside this area, so the geometry LayOut sets is relative to it.
  for (auto* grid : grids_) grid->setParent(this);
  LayOut();
}

void MonitorArea::SetMode(int mode) {
  mode_ = mode;
  LayOut();
}

void MonitorArea::SetCaption(int band, const QString& text) { captions_[static_cast<std::size_t>(band)]->setText(text); }

void MonitorArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void MonitorArea::LayOut() {
  // Only the first grid is checked; SetGrids sets all three together.
  if (!grids_[0]) return;
  const int w = width();
  const int h = height();
  int bands = 3;
  std::array<int, 3> heights{};
  if (mode_ == 0) {
    bands = 1;
    heights = {h, 0, 0};
  } else if (mode_ == 1) {
    bands = 2;
    // The last band takes the remainder, so the bands always add up to h. For h = 101, mode 1
    // gives 50 and 51, and modes 2 and 3 give 33, 33 and 35.
    heights = {h / 2, h - h / 2, 0};
  } else {
    heights = {h / 3, h / 3, h - 2 * (h / 3)};
  }
  int top = 0;
  for (int b = 0; b < 3; ++b) {
    QLabel* caption = captions_[static_cast<std::size_t>(b)];
    FlightGridView* grid = grids_[static_cast<std::size_t>(b)];
    if (b >= bands) {
      caption->hide();
      grid->hide();
      continue;
    }
    const int bandHeight = heights[static_cast<std::size_t>(b)];
    // Capping the caption at the band height keeps the grid height from going negative in a very
    // short band.
    const int captionHeight = mode_ == 0 ? 0 : std::min(kCaptionHeight, bandHeight);
    caption->setVisible(mode_ != 0);
    caption->setGeometry(0, top, w, captionHeight);
    grid->setGeometry(0, top + captionHeight, w, bandHeight - captionHeight);
    grid->show();
    top += bandHeight;
  }
}

}  // namespace skyloom
