#pragma once
// The main window's status bar: five centred panels of 500, the rest, 200, 150 and 150 pixels; panel 1 (the
// status message, raised) takes whatever width the others leave on every resize.
#include <QWidget>
#include <array>
#include <string>

class QLabel;

namespace skyloom {

class StatusPanels : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::array<int, 5> kWidths = {500, 0, 200, 150, 150};
  explicit StatusPanels(QWidget* parent = nullptr);

  void SetPanelText(int panel, const std::string& text);
  std::string PanelText(int panel) const;
  // Shows a status message by kind; returns true when the type is 2.
  bool ShowStatus(int type, const std::string& message, int kind);
  int PanelWidth(int panel) const;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  std::array<QLabel*, 5> labels_{};
};

}  // namespace skyloom
