#pragma once
// The grid area of the monitor page: three caption bars over three grids, laid out by the monitor mode.
#include <QWidget>
#include <array>

class QLabel;

namespace skyloom {

class FlightGridView;

class MonitorArea : public QWidget {
  Q_OBJECT
 public:
  explicit MonitorArea(QWidget* parent = nullptr);

  // Takes the three monitor grids (top to bottom).
  void SetGrids(FlightGridView* grid1, FlightGridView* grid2, FlightGridView* grid3);
  // Mode 0: grid 1 alone, no caption; mode 1: two halves; modes 2 and 3: three bands.
  void SetMode(int mode);
  void SetCaption(int band, const QString& text);
  QLabel* Caption(int band) const { return captions_[static_cast<std::size_t>(band)]; }

  static constexpr int kCaptionHeight = 18;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();

  std::array<QLabel*, 3> captions_{};
  std::array<FlightGridView*, 3> grids_{};
  int mode_ = 0;
};

}  // namespace skyloom
