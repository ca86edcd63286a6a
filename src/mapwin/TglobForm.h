#pragma once
// One map window: the globe above a black bottom bar (flight legend, scale bar, status line) and the two hidden
// information panels. It lives inside an MDI sub-window; what the window is and does without widgets is its
// MapView, which it owns and answers as host.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "globe/engine/Duded3Window.h"
#include "mapwin/MapView.h"

class QAction;
class QFrame;
class QLabel;

namespace skyloom {

class TglobForm : public QWidget, public MapViewHost {
  Q_OBJECT
 public:
  // FormCreate without the layer set (the set creates it once the form is in its sub-window).
  TglobForm(const std::string& home, MapViewShared& shared, QWidget* parent = nullptr);
  ~TglobForm() override;

  MapView& View() { return *view_; }
  const MapView& View() const { return *view_; }

  TDuded3Window* Globe = nullptr;
  QLabel* Label1 = nullptr;  // measuring canvases, never shown
  QLabel* Label2 = nullptr;
  QWidget* Panel1 = nullptr;  // navaid box and flight bar: filled by the pointer panels
  QWidget* Panel2 = nullptr;
  QWidget* Panel8 = nullptr;  // bottom bar
  QLabel* Label7 = nullptr;   // "0" at the left end of the scale bar
  QLabel* Label44 = nullptr;  // distance at its right end
  QFrame* Bevel1 = nullptr;
  QFrame* Bevel2 = nullptr;
  QFrame* Bevel3 = nullptr;
  QWidget* Panel6 = nullptr;
  QLabel* Label3 = nullptr;  // status line
  QTimer Timer1;
  // The item of the main window's "Window" menu that activates this window.
  QPointer<QAction> WindowMenuItem;

  // The flight legend: the third box is shown only when `showThird` is set.
  void SetFlightLegend(const std::string& first, const std::string& second, const std::string& third,
                       bool showThird);
  QLabel* LegendBox(int i) const { return legend_[i]; }

  // Shows or hides the status line and the scale bar as the window's width allows.
  void FormResize();
  // Writes "Map Center: " and the place name at the top centre of the canvas; nothing for an empty name.
  static void DrawMapCenterCaption(TDuded3& globe, const std::string& placeName);

  // The place name at a position (degrees); none until place search exists.
  std::function<std::string(double lon, double lat)> PlaceNameAt;
  // Draws the flight plan routes (the window set installs it on every window).
  std::function<void(TDuded3&)> DrawFlightPlanRoutes;
  // The label passes of the flight layer.
  std::function<void(TglobForm&, int itemPassRuns)> LabelPasses;
  // The pointer over the map after the view's own handling (the flight layer moves labels with it).
  std::function<void(TglobForm&, TGlobeMouseButton, unsigned shift, int x, int y)> OnPointerDown;
  std::function<void(TglobForm&, unsigned shift, int x, int y)> OnPointerMove;
  std::function<void(TglobForm&, TGlobeMouseButton, unsigned shift, int x, int y)> OnPointerUp;

  // FormCloseQuery: the set decides what the closing means for the main window (closing is always allowed).
  std::function<void(TglobForm&)> OnCloseQuery;
  std::function<void(TglobForm&)> OnHistoryChanged;

  // MapViewHost
  void RunLabelPasses(MapView& view, int itemPassRuns) override;
  void ViewHistoryChanged(MapView& view) override;
  void ScaleBarChanged(MapView& view) override;
  void RenderOverlays(MapView& view) override;
  void DrawMapCenterCaption(MapView& view) override;
  void MouseDown(MapView& view, TGlobeMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(MapView& view, unsigned shift, int x, int y) override;
  void MouseUp(MapView& view, TGlobeMouseButton button, unsigned shift, int x, int y) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<MapView> view_;
  QLabel* legend_[3] = {nullptr, nullptr, nullptr};
  bool closing_ = false;
};

}  // namespace skyloom
