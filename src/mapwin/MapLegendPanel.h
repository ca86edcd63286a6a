#pragma once
// The main window's legend panel ("Panel16"): one coloured box per elevation class, 9000 ft at the top and the
// deepest sea class at the bottom, each captioned, and below them the room the weather overlay classes take
// once the overlays exist. One legend serves every map window: the colour scheme is shared.
#include <QFrame>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace skyloom {

class MapColors;

class MapLegendPanel : public QFrame {
  Q_OBJECT
 public:
  explicit MapLegendPanel(QWidget* parent = nullptr);

  // Sets every elevation box to the colour of its class in the current scheme.
  void UpdateLegend(const MapColors& colors);
  // The box of the class under the pointer gets a red border, every other box a white one; no class (or one the
  // legend has no box for) leaves all of them white.
  void HighlightClass(std::optional<int> elevationClass);

  // The box named "Shape14" ... "Shape7", nullptr for another name.
  QFrame* Box(const std::string& control) const;
  QColor BoxColor(const std::string& control) const;
  QColor BoxBorder(const std::string& control) const;
  // The column the weather classes go into (empty until the overlays come).
  QWidget* WeatherColumn() const { return weather_; }

 private:
  struct Row {
    int elevationClass;
    QFrame* box;
    QColor fill;
    QColor border;
  };
  void Paint(Row& row);

  std::vector<Row> rows_;
  QWidget* weather_ = nullptr;
};

}  // namespace skyloom
