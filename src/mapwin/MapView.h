#pragma once
// MapView: everything a map window is and does that needs no widget, over the window's globe: the window
// state, the layer set, the view history, the view commands and the globe's events. The map window widget owns
// one and forwards to it; skyloom-tool and the tests drive it on a bare off-screen TDuded3.
#include <cstdint>
#include <string>

#include "globe/engine/Duded3.h"
#include "mapwin/MapClock.h"
#include "mapwin/MapColors.h"
#include "mapwin/MapSetup.h"
#include "mapwin/MapViewRules.h"
#include "mapwin/PanelTimeout.h"
#include "mapwin/ScreenHitGrid.h"
#include "mapwin/ViewHistory.h"

namespace skyloom {

class TGlobeObject;
class MapView;

// State shared by all map windows; the window set owns one and passes it to each window.
struct MapViewShared {
  MapColors colors;
  // PushViewHistory records only while this is on; off until start-up has created the first map window.
  bool historyRecording = false;
  // Set while a mouse button is held over any map.
  bool mouseButtonDown = false;
  // The main window's overlay buttons (layers 7 and 6 follow them when a set-up is applied).
  bool nexradButtonDown = false;
  bool cloudButtonDown = false;
  // The default map of the map folder ("Fit to Window"), chosen from the user's location.
  std::string extentsFileName = "USA.ml3";
  // Panel time-outs and the night shade read it; set it before the windows are made.
  const MapClock* clock = &SystemMapClock();
};

// Turns recording off for a scope and restores what it was.
class HistoryRecordingPause {
 public:
  explicit HistoryRecordingPause(MapViewShared& shared) : shared_(shared), was_(shared.historyRecording) {
    shared_.historyRecording = false;
  }
  ~HistoryRecordingPause() { shared_.historyRecording = was_; }
  HistoryRecordingPause(const HistoryRecordingPause&) = delete;
  HistoryRecordingPause& operator=(const HistoryRecordingPause&) = delete;

 private:
  MapViewShared& shared_;
  bool was_;
};

// What the window (or any host) adds to the view's events; every call has a do-nothing default.
class MapViewHost {
 public:
  virtual ~MapViewHost() = default;
  // The label passes of this window: flight labels, flight symbols, then the item labels `itemPassRuns` times.
  virtual void RunLabelPasses(MapView& view, int itemPassRuns) {}
  // The history or its position changed: "Zoom Back"/"Zoom Forward" enable states follow.
  virtual void ViewHistoryChanged(MapView& view) {}
  // After a zoom: Label44 := view.ScaleBarText().
  virtual void ScaleBarChanged(MapView& view) {}
  // After a pan has been handled (the main window clears its pending-redraw flag).
  virtual void PanHandled(MapView& view) {}
  // Drawn in the render hook after the night shade (the flight plan routes).
  virtual void RenderOverlays(MapView& view) {}
  // The map-centre caption, drawn by the engine after layer 4.
  virtual void DrawMapCenterCaption(MapView& view) {}
  // Mouse events after the view's own handling (pointer, panels, menus).
  virtual void MouseDown(MapView& view, TGlobeMouseButton button, unsigned shift, int x, int y) {}
  virtual void MouseMove(MapView& view, unsigned shift, int x, int y) {}
  virtual void MouseUp(MapView& view, TGlobeMouseButton button, unsigned shift, int x, int y) {}
};

class MapView : private IGlobeHost {
 public:
  // Installs the view's handlers on the globe's events (OnZoomed, OnPanned, OnPaint, OnRender, mouse) and
  // makes itself the globe's host; the destructor removes them. `home` ends with "/".
  MapView(TDuded3& globe, std::string home, MapViewShared& shared, MapViewHost* host = nullptr);
  ~MapView() override;
  MapView(const MapView&) = delete;
  MapView& operator=(const MapView&) = delete;

  TDuded3& Globe() { return globe_; }
  const TDuded3& Globe() const { return globe_; }
  const std::string& Home() const { return home_; }
  MapViewShared& Shared() { return shared_; }
  void SetHost(MapViewHost* host) { host_ = host; }
  // The engine's host that the flight layer may take over for route and selection questions; the view keeps
  // answering DrawMapCenterCaption through MapViewHost.
  IGlobeHost& GlobeHost() { return *this; }

  // ---- creation and opening ----
  // The window-creation steps without widgets: state cleared, the layer set made and coloured.
  void CreateLayers();
  // The non-widget part of opening a window from a map file: the canvas must be sized; applies the file
  // (recording off), clears the history and records the first entry (when recording is on).
  MapSetupResult Open(const std::string& mapFile);

  // ---- map set-up ----
  // Set-up text of this window; clears the history-modified flag.
  std::string BuildMapSetup();
  // Applies a file: the map file name becomes the path; layers numbered by its extension.
  MapSetupResult ApplyMapSetupFile(const std::string& path);
  // Applies a text with the numbering of the current map file name.
  MapSetupResult ApplyMapSetupText(const std::string& text);
  MapSetupContext SetupContext() const;

  // ---- view history ----
  // Appends this window's set-up text unless recording is off or a mouse button is down over a map.
  void PushViewHistory();
  const ViewHistory& History() const { return history_; }
  void ClearViewHistory();
  bool CanZoomBack() const { return history_.CanStepBack(); }
  bool CanZoomForward() const { return history_.CanStepForward(); }
  // Step and apply the entry (recording off meanwhile). Entries are always applied with the .ml3 numbering;
  // the selected flight is left alone. Nothing happens on an empty history; at either end the current entry is
  // applied again.
  void ZoomBack();
  void ZoomForward();

  // ---- view commands ----
  void ZoomIn();
  void ZoomOut();
  void ZoomMax();
  // Zoom Min: apply home + "map/USA.ml3"; Fit to Window: the shared default map (one history entry each).
  MapSetupResult ZoomMin();
  MapSetupResult FitToWindow();
  // Centres on the point under the last pointer position; a point off the globe does nothing (false).
  bool CenterHere();
  // A location reply of the server: checked (ParseHomeReply), then altitude 42,000,000 and centred there.
  bool ApplyHomeReply(const std::string& reply);
  void SetProjection(TGlobeProjection projection);
  // Graticule in front or none.
  void SetGraticule(bool on);
  bool Graticule() const;
  // Toggles the night shade and forces a full redraw (recording off meanwhile).
  void ToggleNightShade();
  // One auto-rotate tick (the 100 ms timer): the Y rotation goes down by one degree, keeping its fraction and
  // wrapping across 180. Does nothing unless the window's auto-rotate flag is on. Returns whether it turned.
  bool AutoRotateTick();
  // The wheel over this map: zoom steps from the accumulated delta; returns the signed steps run.
  int Wheel(int angleDeltaY);
  // Geographic layer switch (menu items): loads or clears the layer; true when the layer now holds objects.
  bool ToggleLayer(int index);
  // Aviation switches (Airport 22 with runways 16, VOR 20, NDB 21, FIX 19, ATC 17, Airways 18).
  void SetAviationLayer(int index, bool on);
  // RecolorMap with the shared colours.
  void Recolor();

  // ---- globe events (installed by the constructor; public so a host can raise them) ----
  void GlobeZoomed();
  void GlobePanned();
  void GlobePaint();
  void GlobeRender();
  void GlobeMouseDown(TGlobeMouseButton button, unsigned shift, int x, int y);
  void GlobeMouseMove(unsigned shift, int x, int y);
  void GlobeMouseUp(TGlobeMouseButton button, unsigned shift, int x, int y);

  std::string ScaleBarText() const { return skyloom::ScaleBarText(globe_); }
  PanelTimeout& PanelTimer() { return panelTimer_; }

  // ---- window state ----
  std::string mapFileName;
  bool cloudShown = false;
  bool radarShown = false;
  bool nightShade = false;
  bool viewHistoryModified = false;
  bool autoRotate = false;
  bool labelsArranged = false;
  int hoveredFlightSymbol = -1;
  int lastMouseX = 0;
  int lastMouseY = 0;
  int labelCharWidthTerminal = 0;  // width of "X" in Terminal 8
  int labelCharWidthArial = 0;     // width of "X" in Arial 11
  TGlobeObject* hoveredObject = nullptr;
  // The layer of the hovered object (valid while hoveredObject is set).
  int hoveredLayer = -1;
  // Paints of this window so far; the pointer's look-ups keep what the last one drew.
  std::uint64_t paintCount = 0;
  ScreenHitGrid urbanGrid, elevationGrid, cityGrid;

 private:
  void DrawMapCenterCaption(TDuded3&) override;
  TColor BoundaryColor() override { return shared_.colors.Slot(MapColorSlot::Boundaries); }
  TColor SelectedRouteColor() override { return shared_.colors.Slot(MapColorSlot::TrackMarker); }
  MapSetupFlags Flags() const { return {nightShade, autoRotate}; }
  void TakeFlags(const MapSetupFlags& f);
  MapSetupResult ApplyFileAsOneStep(const std::string& path);
  void HistoryChanged();
  void ApplyHistoryEntry();
  void RunPasses(int itemPassRuns);
  void ForceFullRedraw();

  TDuded3& globe_;
  std::string home_;
  MapViewShared& shared_;
  MapViewHost* host_;
  ViewHistory history_;
  WheelZoom wheel_;
  PanelTimeout panelTimer_;
  bool clamping_ = false;
};

}  // namespace skyloom
