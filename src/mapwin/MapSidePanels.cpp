#include "mapwin/MapSidePanels.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "mapwin/MapLegendPanel.h"
#include "mapwin/MapView.h"

namespace skyloom {

namespace {
constexpr int kQuickMapWidth = 130;
// A panel switch resizes the splitter's side, then the MDI area, then the maximised map window, then its
// globe: each step posts the next one.
constexpr int kLayoutRounds = 4;

QWidget* MakeQuickMapPanel() {
  auto* panel = new QWidget;
  panel->setObjectName("Panel8");
  panel->setFixedWidth(kQuickMapWidth);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(6, 8, 6, 8);
  auto* note = new QLabel("Quick Map buttons are not available in this version.", panel);
  note->setObjectName("QuickMapNote");
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  column->addWidget(note);
  column->addStretch(1);
  panel->hide();
  return panel;
}
}  // namespace

MapSidePanels::MapSidePanels(QMdiArea& mdi, MapViewShared& shared, QObject* parent)
    : QObject(parent), shared_(shared) {
  // Left to right: maps, quick maps, legend.
  legend_ = new MapLegendPanel;
  quickMap_ = MakeQuickMapPanel();
  Place(mdi, legend_);
  Place(mdi, quickMap_);
}

void MapSidePanels::Place(QMdiArea& mdi, QWidget* panel) {
  QWidget* holder = mdi.parentWidget();
  if (auto* splitter = qobject_cast<QSplitter*>(holder)) {
    splitter->insertWidget(splitter->indexOf(&mdi) + 1, panel);
    splitter->setStretchFactor(splitter->indexOf(panel), 0);
  } else if (auto* box = holder ? qobject_cast<QBoxLayout*>(holder->layout()) : nullptr) {
    box->insertWidget(box->indexOf(&mdi) + 1, panel);
  } else {
    // A map area with no room beside it: the panel still has a parent, so the switches work.
    panel->setParent(holder ? holder : &mdi);
  }
  // Hidden at start, and kept hidden by the layouts until switched on.
  panel->hide();
}

void MapSidePanels::Bind(QAction* action, QWidget* panel) {
  action->setCheckable(true);
  action->setChecked(!panel->isHidden());
  bound_.emplace_back(panel, action);
  panel->installEventFilter(this);
  connect(action, &QAction::triggered, this, [this, panel = QPointer<QWidget>(panel)](bool checked) {
    if (panel) SetPanelVisible(panel, checked);
  });
}

void MapSidePanels::Follow(QAction* action) {
  connect(action, &QAction::toggled, this, [this] {
    HistoryRecordingPause pause(shared_);
    SettleLayout();
  });
}

void MapSidePanels::SetPanelVisible(QWidget* panel, bool visible) {
  HistoryRecordingPause pause(shared_);
  panel->setVisible(visible);
  SettleLayout();
}

void MapSidePanels::SettleLayout() {
  for (int i = 0; i < kLayoutRounds; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

bool MapSidePanels::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
    for (auto& [panel, action] : bound_)
      if (panel == watched && action) action->setChecked(event->type() == QEvent::ShowToParent);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace skyloom
