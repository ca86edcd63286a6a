#pragma once
// The legend of the weather overlays: a NexRad column (Shape2 "Max", Shape4, Shape8, Shape11, Shape27 "Min")
// and a cloud column (Shape1 "Max", Shape3, Shape5, Shape6, Shape9 "Min") with the class colours 0 to 4.
#include <string>

class QWidget;
class QFrame;

namespace skyloom {

// Builds both columns into `column` (the legend panel's weather place).
void InstallWeatherLegend(QWidget* column);
// The box of that name inside `column`, nullptr when missing.
QFrame* WeatherLegendBox(QWidget* column, const std::string& name);

}  // namespace skyloom
