#pragma once
// The main window: an MDI frame with the status bar of five panels.
#include <QMainWindow>

#include "flightdata/LoadHost.h"

class QMdiArea;

namespace skyloom {

class StatusPanels;

class Tmainform : public QMainWindow, public LoadHost {
  Q_OBJECT
 public:
  explicit Tmainform(QWidget* parent = nullptr);

  StatusPanels* Panels() const { return panels_; }
  QMdiArea* MdiArea() const { return mdi_; }

  // LoadHost
  void ShowStatus(int type, const std::string& text, int kind) override;
  void SetStatusPanel(int panel, const std::string& text) override;
  void SetBusyCursor(bool busy) override;

 private:
  QMdiArea* mdi_ = nullptr;
  StatusPanels* panels_ = nullptr;
  bool busy_ = false;
};

}  // namespace skyloom
