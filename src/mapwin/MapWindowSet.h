#pragma once
// The one owner of everything the rest of the program asks of the map windows: it opens and closes them,
// keeps the shared colours and view state, the hidden reference globe, the draw hosts of the globes, and
// answers the loader and the lists (MapLink). The selection comes from FlightSelection; what the maps read
// from the lists' side comes through MapListsSide.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flightdata/MapLink.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/MapPointer.h"
#include "mapwin/MapView.h"

class QMdiArea;
class QMdiSubWindow;

namespace skyloom {

class FlightSelection;
class MapListsSide;
class ReferenceGlobeLookup;
class TDuded3;
class TGlobeLayer;
class Tfligmodu;
class TglobForm;

class MapWindowSet : public QObject, public MapLink {
  Q_OBJECT
 public:
  // `home` is the program folder, ending with "/".
  MapWindowSet(Tfligmodu& fligmodu, FlightSelection& selection, std::string home, QMdiArea* mdi,
               QObject* parent = nullptr);
  ~MapWindowSet() override;

  void SetListsSide(MapListsSide* side);
  MapListsSide& ListsSide() const;
  QMdiArea* Mdi() const { return mdi_; }
  const std::string& Home() const { return home_; }
  MapViewShared& Shared() { return shared_; }
  Tfligmodu& FlightData() { return fligmodu_; }
  // Globe1: the hidden reference globe of look-ups by position.
  TDuded3& ReferenceGlobe() { return *globe1_; }
  // Zone, country and state titles and the place layers over Globe1, with the local-time rules.
  ReferenceGlobeLookup& ReferenceLookup();

  // Opens a window, sized to the MDI area before `mapFile` is applied; the first window is maximised. A file
  // that cannot be applied leaves a world view. Start-up history recording begins after the first window.
  TglobForm* OpenMapWindow(const std::string& mapFile);
  // The first picture: home + "map/USA.ml3", or a world view when that file is missing; maximised.
  TglobForm* OpenStartMap();

  int Count() const { return static_cast<int>(forms_.size()); }
  TglobForm* Form(int i) const;
  QMdiSubWindow* SubWindow(int i) const;
  // The active map window; the last activated when the MDI area has no active child (main window inactive).
  TglobForm* ActiveForm() const;
  MapView* ActiveView() const;
  int IndexOf(const TglobForm* form) const;
  void Activate(int i);
  // "&Close" and "Close &All" (last to first). An error while closing one is logged as
  // "Error closing MDIChildren <message>" and the others are still closed.
  void CloseActive();
  void CloseAll();
  // Runs just before a window is closed by Close All (tests make it fail).
  std::function<void(TglobForm&)> BeforeCloseAll;

  // "Hide Small Airports": airports and runways whose identifier holds a digit are not drawn.
  bool HideSmallAirports() const { return hideSmallAirports_; }
  void SetHideSmallAirports(bool hide);

  // "Map Colors": the scheme of every window (each recoloured).
  void SetColorScheme(MapColorScheme scheme);
  // The auto-rotate tick of every window whose switch is on.
  void AutoRotateTick();
  // The caption of a window: the file name part of its map file.
  void UpdateMapCaption(TglobForm& form);

  // MapLink
  int MapWindowCount() const override { return Count(); }
  int ActiveMapWindow() const override;
  void RemoveAllFlightSymbols(int window) override;
  void CreateFlightSymbol(int window, int lineIndex) override;
  void CreateFlightSymbols(int window, const std::vector<int>& lineIndexes) override;
  void SetTrack(int window, int mapIndex, const std::vector<TrackPoint>& points) override;
  std::vector<TrackPoint> TrackPoints(int window, int mapIndex) override;
  // Places the symbols of this window only.
  void UpdateFlightSymbols(int window) override;
  void UpdateAllFlightSymbols() override;
  void CenterOnFlightSymbol(int window, int mapIndex) override;
  void RepaintMapWindows() override;
  void ArrangeFlightLabels() override;
  void SetFlightLegend(const std::string& first, const std::string& second, const std::string& third,
                       bool showThird) override;
  void MarkSelectedSymbol(int mapIndex) override;
  void CenterOnSymbol(int mapIndex) override;
  void ShowSymbolInfo(int mapIndex) override;
  void CenterOnPosition(int lon, int lat) override;
  void RefreshActiveFlightSymbols() override;

  // ---- the flight layer ----
  // Title and position of one flight's symbol in every window.
  void PlaceFlight(int lineIndex);
  // Every in-flight record in store order, in every window.
  void PlaceAllFlights();
  // The line index kept by the active window's symbol with this index; -1 for none.
  int LineIndexOfSymbol(int symbolIndex) const;
  // One window's flight labels moved off each other (labels-arranged cleared), then its symbols refreshed.
  void ArrangeFlightLabels(TglobForm& form);
  // "Avoid Flight Label and Legend Overlap" (F9): every window's passes, labels arranged afterwards.
  void AvoidFlightLabelOverlap();
  // The window's label passes (the MapView hook); the window repaints with its labels afterwards.
  void RunLabelPasses(TglobForm& form, int itemPassRuns);
  // The pointer over a window: Shift moves the hovered flight's label; otherwise a flight under the pointer
  // becomes the hovered object and is selected.
  void PointerMoved(TglobForm& form, unsigned shift, int x, int y);
  // A left double click moves the hovered flight's label to the pointer.
  void PointerDown(TglobForm& form, TGlobeMouseButton button, unsigned shift, int x, int y);
  // A left drag released: the active window's flight labels are arranged again.
  void PointerUp(TglobForm& form, TGlobeMouseButton button, unsigned shift, int x, int y);
  // The draw host that the window set installs for its globes.
  IFlightDrawHost& DrawHostOf() const;

  // ---- pointer and information panels ----
  // The pointer of every window; its text hooks and reference data are set by the application.
  MapPointer& Pointer() { return *pointer_; }
  // In every window: Timer1 stopped, both panels hidden.
  void HideInfoPanels();
  // The map menu at a screen position (the application builds it from the map commands).
  std::function<void(TglobForm&, const QPoint& globalPos)> OpenMapMenu;
  // The elevation class under the pointer (the legend panel marks its box); none off the globe.
  std::function<void(std::optional<int> elevationClass)> OnElevationClass;

 signals:
  // A window was opened, closed or renamed.
  void WindowsChanged();
  // FormActivate: the main window's controls follow this window.
  void FormActivated(TglobForm* form);
  // The active window's history changed ("Zoom Back"/"Zoom Forward").
  void HistoryChanged(TglobForm* form);

 private:
  class DrawHost;
  class PointerSide;
  TglobForm* CreateForm();
  void FormClosing(TglobForm& form);
  void SetupWorldView(TglobForm& form);
  void BuildFlightSymbols(TglobForm& form);
  void PlaceFlights(TglobForm& form);
  // PlaceFlights for these windows at once: each flight's record is read once for all of them.
  void PlaceFlightsIn(const std::vector<TglobForm*>& forms);
  FlightLayers LayersOf(TglobForm& form);
  std::vector<TGlobeLayer*> ItemLayers(TglobForm& form);
  bool Minimised(const TglobForm& form) const;
  void SubWindowActivated(QMdiSubWindow* sub);

  Tfligmodu& fligmodu_;
  FlightSelection& selection_;
  std::string home_;
  QMdiArea* mdi_;
  MapListsSide* side_ = nullptr;
  MapViewShared shared_;
  std::unique_ptr<TDuded3> globe1_;
  std::unique_ptr<ReferenceGlobeLookup> referenceLookup_;  // made on first use, gone before globe1_
  std::unique_ptr<DrawHost> drawHost_;
  std::unique_ptr<PointerSide> pointerSide_;
  std::unique_ptr<MapPointer> pointer_;
  std::vector<TglobForm*> forms_;
  QPointer<TglobForm> lastActive_;
  std::string legend_[3] = {"Leveled", "Climbing", "Descending"};
  bool legendThird_ = true;
  int selectionToken_ = 0;
  bool historyStarted_ = false;
  bool hideSmallAirports_ = false;
};

}  // namespace skyloom
