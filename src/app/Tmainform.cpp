#include "app/Tmainform.h"

#include <QApplication>
#include <QMdiArea>
#include <QStatusBar>

#include "app/StatusPanels.h"

namespace skyloom {

Tmainform::Tmainform(QWidget* parent) : QMainWindow(parent) {
  setObjectName("mainform");
  setWindowTitle("Zeltar Skyloom 8");
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("MdiArea");
  setCentralWidget(mdi_);
  auto* bar = new QStatusBar(this);
  bar->setSizeGripEnabled(false);
  bar->setContentsMargins(0, 0, 0, 0);
  panels_ = new StatusPanels(bar);
  bar->addWidget(panels_, 1);
  setStatusBar(bar);
  resize(1280, 800);
}

void Tmainform::ShowStatus(int type, const std::string& text, int kind) { panels_->ShowStatus(type, text, kind); }

void Tmainform::SetStatusPanel(int panel, const std::string& text) { panels_->SetPanelText(panel, text); }

void Tmainform::SetBusyCursor(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

}  // namespace skyloom
