#pragma once
// The two legends under the flight lists: the position source icons and the marks after the times.
#include <QWidget>

namespace skyloom {

class FlightImageSource;

class FlightLegends : public QWidget {
  Q_OBJECT
 public:
  explicit FlightLegends(const FlightImageSource* images, QWidget* parent = nullptr);
};

}  // namespace skyloom
