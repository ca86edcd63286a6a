#pragma once
// The side panel of the main window ("Flight &Tools"): the page control InspectorBar1 with the monitor,
// search, followed-flight and all-flights pages (and a fifth page that is never shown), the six flight grids,
// the legends, and the list operations: Loadgrid, row counts, selection, double-click and "Locate by Flight ID".
#include <QWidget>
#include <array>
#include <functional>

#include "flightdata/FlightSelection.h"
#include "lists/FilterComboBox.h"
#include "lists/FlightRowLists.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace skyloom {

class FlightCellPainter;
class FlightGridView;
class FlightImageSource;
class FlightLegends;
class FollowedFlightPage;
class ListsHost;
class MonitorArea;
class SearchPage;
class Tfligmodu;

class FlightListsPanel : public QWidget {
  Q_OBJECT
 public:
  // The interfaces may be null (no pictures, no host); they must outlive the panel. The map windows, the
  // status bar and the selection are the module's (Maps(), Status(), Selection).
  FlightListsPanel(Tfligmodu& fligmodu, const FlightImageSource* images, ListsHost* host,
                   QWidget* parent = nullptr);
  ~FlightListsPanel() override;

  // --- controls ---
  QTabWidget* InspectorBar1() const { return inspectorBar_; }
  FlightGridView* Grid(FlightGridId id) const { return grids_[static_cast<std::size_t>(id)]; }
  FilterComboBox* ComboBox10() const { return airlineBox_; }  // airline filter
  FilterComboBox* ComboBox11() const { return airportBox_; }  // airport filter
  QToolButton* SpeedButton50() const { return airlineFinder_; }
  QToolButton* SpeedButton51() const { return airportFinder_; }
  QPushButton* Toolbutton48() const { return updateButton_; }  // "Update"
  QCheckBox* CheckBox9() const { return fleetWatchBox_; }
  QPushButton* Button7() const { return setupButton_; }  // "Setup..."
  QPushButton* Button2() const { return showAllButton_; }  // "Show All"
  QWidget* WeatherPanel() const { return weatherPanel_; }
  QPlainTextEdit* WeatherMemo() const { return weatherMemo_; }
  MonitorArea* Monitor() const { return monitor_; }
  // The "Flight Search" page (page 1) with its criteria, buttons and StringGrid4.
  SearchPage* Search() const { return searchPage_; }
  // The "Followed Flight" page (page 2) with StringGrid2, its memos and the following operations.
  FollowedFlightPage* Followed() const { return followedPage_; }
  QComboBox* ComboBox6() const { return locateBox_; }  // "Locate by Flight ID"
  QPushButton* Button1() const { return locateButton_; }
  QLabel* LocateResult() const { return locateResult_; }
  // "Flight &Tools" (F5): shows and hides this panel; checked while it is visible.
  QAction* FlightToolsAction() const { return flightToolsAction_; }

  // --- state ---
  FlightRowLists& Lists() { return lists_; }
  const FlightRowLists& Lists() const { return lists_; }
  int MonitorMode() const { return lists_.MonitorMode; }

  // --- operations ---
  // Rebuilds the monitor lists when page 0 is active, else repaints the other grids.
  void Loadgrid();
  // Row count := n when n > 1, else 2; then repaint.
  void SetListRowCount(FlightGridId grid, int n);
  // Called after every load with store count + 1.
  void SetAllFlightsRowCount(int rows) { SetListRowCount(FlightGridId::StringGrid1, rows); }
  void RepaintFlightGrids();
  // Selects the record (through the module's FlightSelection); from a grid row, or else the grid of the current
  // page moves to it.
  void SelectFlight(int record, bool fromGrid);
  void ShowFlightInfo(int record);
  // Double-click on a flight grid: acts on the selected flight.
  void FlightDoubleClicked();
  // Button1 or Enter in ComboBox6.
  void LocateFlight();

  // Keeps the check mark of "Flight &Tools" in line with the panel however it is shown or hidden.
  void setVisible(bool visible) override;

  // The filters, once they exist (they are built over this panel's filter bar); null: every flight passes.
  void SetHost(ListsHost* host) { host_ = host; }

  // The right button on a data row of a flight grid: the row becomes the current one, then the flight context
  // menu is asked for (FlightMenuRequested).
  void GridMenuRequested(FlightGridId grid, const QPoint& pos);

  // Where error dialogs go; a modal message box unless replaced (tests replace it).
  void SetErrorDialog(std::function<void(const QString&)> show) { errorDialog_ = std::move(show); }

 signals:
  // The flight context menu is wanted for this record at this screen position.
  void FlightMenuRequested(int flight, const QPoint& globalPos);

 private:
  QWidget* BuildMonitorPage();
  QWidget* BuildAllFlightsPage();
  FlightGridView* MakeGrid(FlightGridId id, const char* name);
  void RowSelected(FlightGridId grid, int gridRow);
  void PageChanged(int page);
  void SetMonitorLayout(int mode);
  // The selection changed (here or after a load): the map windows mark the selected symbol.
  void SelectionChanged(FlightSelection::Change change);

  Tfligmodu& fligmodu_;
  const FlightImageSource* images_;
  ListsHost* host_;
  int selectionToken_ = 0;
  FlightRowLists lists_;

  FlightCellPainter* painter_ = nullptr;
  std::array<FlightGridView*, kFlightGridCount> grids_{};
  QTabWidget* inspectorBar_ = nullptr;
  FilterComboBox* airlineBox_ = nullptr;
  FilterComboBox* airportBox_ = nullptr;
  QToolButton* airlineFinder_ = nullptr;
  QToolButton* airportFinder_ = nullptr;
  QPushButton* updateButton_ = nullptr;
  QCheckBox* fleetWatchBox_ = nullptr;
  QPushButton* setupButton_ = nullptr;
  QPushButton* showAllButton_ = nullptr;
  QWidget* weatherPanel_ = nullptr;
  QPlainTextEdit* weatherMemo_ = nullptr;
  MonitorArea* monitor_ = nullptr;
  SearchPage* searchPage_ = nullptr;
  FollowedFlightPage* followedPage_ = nullptr;
  QComboBox* locateBox_ = nullptr;
  QPushButton* locateButton_ = nullptr;
  QLabel* locateResult_ = nullptr;
  FlightLegends* legends_ = nullptr;
  QAction* flightToolsAction_ = nullptr;
  std::function<void(const QString&)> errorDialog_;
};

}  // namespace skyloom
