/*
 * Builds the weather legend in a given widget: a grid with a NexRad column and a cloud column,
 * each a heading over five 16 by 12 boxes in the overlay class colours, with "Max" beside the
 * first box and "Min" beside the last. Later code finds a box by its object name with
 * WeatherLegendBox.
 */
#include "mapwin/WeatherLegend.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include "globe/engine/GlobeCanvas.h"
#include "mapwin/WeatherOverlay.h"

namespace skyloom {

void InstallWeatherLegend(QWidget* column) {
  // The first NexRad box already being there means the legend was built, so a second call adds
  // nothing.
  if (!column || column->findChild<QFrame*>("Shape2")) return;
  // Object names by column (0 NexRad, 1 clouds) and class index.
  static const char* const kBoxes[2][kOverlayClasses] = {{"Shape2", "Shape4", "Shape8", "Shape11", "Shape27"},
                                                         {"Shape1", "Shape3", "Shape5", "Shape6", "Shape9"}};
  auto* grid = new QGridLayout(column);
  grid->setContentsMargins(0, 4, 0, 0);
  grid->setSpacing(2);
  const char* const heads[2] = {"NexRad", "Clouds"};
  for (int k = 0; k < 2; ++k) {
    auto* head = new QLabel(heads[k], column);
    head->setStyleSheet("QLabel { color: white; font-family: Tahoma; font-size: 8pt; }");
    // The heading spans both grid columns of its overlay: boxes sit in column 2k and captions in
    // 2k + 1.
    grid->addWidget(head, 0, 2 * k, 1, 2);
    const TOverlaySpec& spec = OverlaySpec(k == 0 ? OverlayKind::NexRad : OverlayKind::Cloud);
    for (int j = 0; j < kOverlayClasses; ++j) {
      auto* box = new QFrame(column);
      box->setObjectName(kBoxes[k][j]);
      box->setFixedSize(16, 12);
      box->setStyleSheet(QString("QFrame#%1 { background: %2; border: 1px solid white; }")
                             .arg(box->objectName(), ToQColor(spec.colours[static_cast<std::size_t>(j)]).name()));
      grid->addWidget(box, 1 + j, 2 * k);
      // Only class 0 (row 1) and the last class (row 5) get a caption.
      if (j == 0 || j == kOverlayClasses - 1) {
        auto* caption = new QLabel(j == 0 ? "Max" : "Min", column);
        caption->setStyleSheet("QLabel { color: white; font-family: Tahoma; font-size: 8pt; }");
        grid->addWidget(caption, 1 + j, 2 * k + 1);
      }
    }
  }
}

QFrame* WeatherLegendBox(QWidget* column, const std::string& name) {
  return column ? column->findChild<QFrame*>(QString::fromStdString(name)) : nullptr;
}

}  // namespace skyloom
