#pragma once
// TDuded3Window: the globe as a Qt widget. It is the TDuded3 (all of the engine's operations apply to it)
// and the window it paints into, with its own scroll bars, mouse, resize and message boxes.
#include "globe/engine/Duded3.h"

#include <QWidget>

class QScrollBar;

namespace skyloom {

class TDuded3Window : public QWidget, public TDuded3 {
 public:
  explicit TDuded3Window(QWidget* parent = nullptr);
  ~TDuded3Window() override;

  void UpdateScrollBars() override;
  QImage CaptureWindowBackground() override;
  void ShowWarning(const std::string& caption, const std::string& text) override;
  // ssNone, ssHorizontal, ssVertical or ssBoth; the bars appear and the client area shrinks accordingly.
  void SetScrollBars(TScrollStyle style);
  QScrollBar* HorizontalBar() const { return hBar_; }
  QScrollBar* VerticalBar() const { return vBar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void LayoutBars();
  void BarAction(bool horizontal, int action);
  QScrollBar* hBar_ = nullptr;
  QScrollBar* vBar_ = nullptr;
  bool updatingBars_ = false;
};

}  // namespace skyloom
