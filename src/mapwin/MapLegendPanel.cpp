/*
 * Builds a fixed-width black frame with a title, a grid of colour boxes (one row per
 * ElevationLegend entry) and an empty weather area. Each box has a Row recording its class, fill
 * and border. A box is painted by a style sheet built from its Row, so UpdateLegend and
 * HighlightClass change the Row and then repaint. Box, BoxColor and BoxBorder find a row by the
 * box's object name. The panel starts hidden.
 */
#include "mapwin/MapLegendPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "globe/engine/GlobeCanvas.h"
#include "mapwin/MapColors.h"

namespace skyloom {

namespace {
constexpr int kPanelWidth = 118;
constexpr int kBoxWidth = 26;
constexpr int kBoxHeight = 14;
}  // namespace

MapLegendPanel::MapLegendPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("Panel16");
  setFixedWidth(kPanelWidth);
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::WindowText, Qt::white);
  setPalette(black);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);
  auto* title = new QLabel("Elevation", this);
  title->setObjectName("LegendElevationTitle");
  title->setStyleSheet("QLabel { color: white; font-family: Tahoma; font-size: 8pt; font-weight: bold; }");
  column->addWidget(title);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  // The entries come in legend order; the colours are filled by UpdateLegend.
  const std::vector<LegendEntry> entries = ElevationLegend(MapColors());
  int r = 0;
  for (const LegendEntry& e : entries) {
    auto* box = new QFrame(this);
    box->setObjectName(QString::fromStdString(e.control));
    box->setFixedSize(kBoxWidth, kBoxHeight);
    auto* caption = new QLabel(QString::fromStdString(e.caption), this);
    caption->setObjectName(QString::fromStdString(e.control) + "Caption");
    caption->setStyleSheet("QLabel { color: white; font-family: Tahoma; font-size: 8pt; }");
    grid->addWidget(box, r, 0);
    grid->addWidget(caption, r, 1);
    rows_.push_back({e.elevationClass, box, QColor(Qt::black), QColor(Qt::white)});
    ++r;
  }
  column->addLayout(grid);

  // The NexRad and cloud columns of the overlays take this place.
  weather_ = new QWidget(this);
  weather_->setObjectName("LegendWeather");
  column->addWidget(weather_);
  column->addStretch(1);

  for (Row& row : rows_) Paint(row);
  hide();
}

// The selector names the box's object name, so the style reaches that frame alone.
void MapLegendPanel::Paint(Row& row) {
  row.box->setStyleSheet(QString("QFrame#%1 { background: %2; border: 1px solid %3; }")
                             .arg(row.box->objectName(), row.fill.name(), row.border.name()));
}

void MapLegendPanel::UpdateLegend(const MapColors& colors) {
  for (Row& row : rows_) {
    row.fill = ToQColor(colors.ElevationColor(row.elevationClass));
    Paint(row);
  }
}

void MapLegendPanel::HighlightClass(std::optional<int> elevationClass) {
  for (Row& row : rows_) {
    // Example: with class 3 highlighted, the box of class 3 gets red and every other box white;
    // nullopt turns all of them white.
    const QColor border = elevationClass && *elevationClass == row.elevationClass ? QColor(Qt::red) : QColor(Qt::white);
    // Unchanged borders are not repainted, so each pointer move restyles at most the boxes that
    // changed.
    if (border == row.border) continue;
    row.border = border;
    Paint(row);
  }
}

// Linear search; the first box with that object name wins.
QFrame* MapLegendPanel::Box(const std::string& control) const {
  for (const Row& row : rows_)
    if (row.box->objectName().toStdString() == control) return row.box;
  return nullptr;
}

QColor MapLegendPanel::BoxColor(const std::string& control) const {
  for (const Row& row : rows_)
    if (row.box->objectName().toStdString() == control) return row.fill;
  // An unknown name gives an invalid QColor.
  return {};
}

QColor MapLegendPanel::BoxBorder(const std::string& control) const {
  for (const Row& row : rows_)
    if (row.box->objectName().toStdString() == control) return row.border;
  return {};
}

}  // namespace skyloom
