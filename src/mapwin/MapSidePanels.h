#pragma once
// The panels at the right of the main window's map area: the legend ("Panel16") and the quick maps ("Panel8",
// a placeholder until the Quick Map buttons exist), both hidden at start. Panel switches run with the view
// history's recording off until the map area has taken its new size, so that a map window growing or shrinking
// with a panel is not a view change the user can step back to.
#include <QObject>
#include <QPointer>
#include <vector>

class QAction;
class QMdiArea;
class QWidget;

namespace skyloom {

struct MapViewShared;
class MapLegendPanel;

class MapSidePanels : public QObject {
  Q_OBJECT
 public:
  // The panels go right of the MDI area, into its splitter or the layout of its parent.
  MapSidePanels(QMdiArea& mdi, MapViewShared& shared, QObject* parent = nullptr);

  MapLegendPanel* Legend() const { return legend_; }
  QWidget* QuickMap() const { return quickMap_; }

  // Triggering `action` shows or hides `panel`; the action's check mark follows the panel's visibility whoever
  // changes it (full screen, the settings, the user).
  void Bind(QAction* action, QWidget* panel);
  // An action that switches its panel by itself (the flight lists' own switch): its switches are followed by
  // the settling of the map area with the recording off.
  void Follow(QAction* action);
  void SetPanelVisible(QWidget* panel, bool visible);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place(QMdiArea& mdi, QWidget* panel);
  // Runs the layout passes a panel switch has posted (splitter, MDI area, maximised map window) now.
  void SettleLayout();

  MapViewShared& shared_;
  QPointer<MapLegendPanel> legend_;
  QPointer<QWidget> quickMap_;
  std::vector<std::pair<QPointer<QWidget>, QPointer<QAction>>> bound_;
};

}  // namespace skyloom
