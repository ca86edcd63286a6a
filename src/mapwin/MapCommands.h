#pragma once
// The main window's commands that drive the map windows: the map tool bar, the layer and aviation items, the
// view commands of the map menu, full screen, the "Window" menu and the wheel over a map. Built once over the
// main window; commands act on the active map window and do nothing while none is open.
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QTimer;
class QToolBar;
class QWidget;

namespace skyloom {

class AsyncFetch;
class MapWindowSet;
class TglobForm;

class MapCommands : public QObject {
  Q_OBJECT
 public:
  // Actions the main window already has (found by object name) are taken over; the others are made here.
  MapCommands(MapWindowSet& maps, QMainWindow& main, QObject* parent = nullptr);
  ~MapCommands() override;

  // The fetch the home location request goes through, and its address.
  void SetLocationSource(AsyncFetch* background, std::string address);
  // The 100 ms auto-rotate timer.
  void ConnectAutoRotateTimer(QTimer& timer);
  // Status messages and information boxes (message boxes unless replaced; tests replace them).
  std::function<void(const std::string&)> ShowStatus;
  std::function<void(const QString&)> Inform;

  // Named actions ("actZoomIn", "mi20", "Action35", ...), nullptr for an unknown name.
  QAction* Action(const std::string& name) const;
  QMenu* WindowMenu() const { return windowMenu_; }
  QToolBar* MapToolBar() const { return mapBar_; }
  // One item per open window in the Window menu, in window order.
  std::vector<QAction*> WindowItems() const;

  bool FullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on);
  // Home: the location request runs on its own thread; the reply is applied on this thread.
  void RequestHome();
  // The reply of a location request, back on the main thread.
  void HomeReplied(const std::string& reply);
  bool HomeRequestRunning() const { return homeRunning_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* Find(const char* name) const;
  QAction* Make(const char* name, const QString& caption, QMenu* menu, bool checkable = false);
  void BuildMapMenu();
  void BuildLayerMenu();
  void BuildToolBar();
  void BuildWindowMenu();
  void Wire(const char* name, std::function<void()> run);
  void WindowsChanged();
  void FormActivated(TglobForm* form);
  void UpdateHistoryButtons();
  void RebuildWindowItems();
  void ToggleGeographic(QAction* item, std::vector<int> layers, int checkLayer);
  void ToggleAviation(QAction* item, int layer);

  MapWindowSet& maps_;
  QMainWindow& main_;
  QMenu* mapMenu_ = nullptr;
  QMenu* layerMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QAction* windowItemsStart_ = nullptr;
  QToolBar* mapBar_ = nullptr;
  std::map<std::string, QPointer<QAction>> actions_;
  std::vector<QPointer<QAction>> windowItems_;
  // Layer items and their layer (the item's check mark follows it).
  std::vector<std::pair<QAction*, int>> layerItems_;
  std::vector<std::string> whileOpen_;  // actions enabled while a map window exists

  bool fullScreen_ = false;
  struct Hidden {
    QPointer<QWidget> widget;
    bool wasVisible;
  };
  std::vector<Hidden> hidden_;
  Qt::WindowStates stateBefore_;

  AsyncFetch* background_ = nullptr;
  std::string locationAddress_;
  bool homeRunning_ = false;
};

}  // namespace skyloom
