#pragma once
// The main window's status bar: five centred panels (flight counts, status message, data time, countdown,
// UTC clock). The four fixed panels are as wide as the widest text each of them shows, so the clock never
// loses a digit; the message panel (raised) takes the rest on every resize, so the messages get the room.
#include <QWidget>
#include <array>
#include <string>

#include "platform/StatusSink.h"

class QLabel;

namespace skyloom {

class StatusPanels : public QWidget {
  Q_OBJECT
 public:
  explicit StatusPanels(QWidget* parent = nullptr);

  void SetPanelText(int panel, const std::string& text);
  // The panel's whole text (a message wider than its panel is shown shortened, with the whole in a tool tip).
  std::string PanelText(int panel) const;
  // Shows a status message by kind; returns true when the type is Error.
  bool ShowStatus(StatusType type, const std::string& message, StatusKind kind);
  int PanelWidth(int panel) const;
  // Width the panel's text needs to be shown whole.
  int TextWidthNeeded(int panel) const;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Layout();
  void ShowText(int panel);
  int FixedWidth(int panel) const;

  std::array<QLabel*, 5> labels_{};
  std::array<std::string, 5> texts_{};
};

}  // namespace skyloom
