#pragma once
// The one owner of everything the rest of the program asks of the map windows: it opens and closes them,
// keeps the shared colours and view state, the hidden reference globe, the draw hosts of the globes, and
// answers the loader and the lists (MapLink). The selection comes from FlightSelection; what the maps read
// from the lists' side comes through MapListsSide.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flightdata/MapLink.h"
#include "mapwin/MapView.h"

class QMdiArea;
class QMdiSubWindow;

namespace skyloom {

class FlightSelection;
class MapListsSide;
class TDuded3;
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
  void UpdateFlightSymbols(int window) override;
  void CenterOnFlightSymbol(int window, int mapIndex) override;
  void RepaintMapWindows() override;
  void ArrangeFlightLabels() override;
  void SetFlightLegend(const std::string& first, const std::string& second, const std::string& third,
                       bool showThird) override;
  void MarkSelectedSymbol(int mapIndex) override;
  void CenterOnSymbol(int mapIndex) override;
  void ShowSymbolInfo(int mapIndex) override;

 signals:
  // A window was opened, closed or renamed.
  void WindowsChanged();
  // FormActivate: the main window's controls follow this window.
  void FormActivated(TglobForm* form);
  // The active window's history changed ("Zoom Back"/"Zoom Forward").
  void HistoryChanged(TglobForm* form);

 private:
  class DrawHost;
  TglobForm* CreateForm();
  void FormClosing(TglobForm& form);
  void SetupWorldView(TglobForm& form);
  void BuildFlightSymbols(TglobForm& form);
  void SubWindowActivated(QMdiSubWindow* sub);

  Tfligmodu& fligmodu_;
  FlightSelection& selection_;
  std::string home_;
  QMdiArea* mdi_;
  MapListsSide* side_ = nullptr;
  MapViewShared shared_;
  std::unique_ptr<TDuded3> globe1_;
  std::unique_ptr<DrawHost> drawHost_;
  std::vector<TglobForm*> forms_;
  // Windows whose flight symbols the store has to rebuild at the next UpdateFlightSymbols.
  std::vector<TglobForm*> symbolsPending_;
  QPointer<TglobForm> lastActive_;
  std::string legend_[3] = {"Leveled", "Climbing", "Descending"};
  bool legendThird_ = true;
  int selectionToken_ = 0;
  bool historyStarted_ = false;
  bool hideSmallAirports_ = false;
};

}  // namespace skyloom
