/*
 * Builds the flight lists panel: a tab widget with the monitor, search, followed-flight and
 * all-flights pages, six flight grids sharing one cell painter, and the legends beneath. Loadgrid
 * reads the monitor filter bar, rebuilds the three monitor lists from the record store and resizes
 * and highlights their grids. Grid clicks become RowSelected, then SelectFlight, then the flight
 * selection. Selection changes that come back through the subscription mark the selected symbol on
 * the maps. When the selection comes from elsewhere, SelectFlight moves the visible page's grid to
 * it. The host, when present, answers Fleet Watch membership and the filters for double clicks.
 */
#include "lists/FlightListsPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "flightdata/Tfligmodu.h"
#include "lists/FilterComboBox.h"
#include "lists/FlightCellPainter.h"
#include "lists/FlightGridColumns.h"
#include "lists/FlightGridModel.h"
#include "lists/FlightGridView.h"
#include "lists/FlightImageSource.h"
#include "lists/FlightLegends.h"
#include "lists/FlightMenuEnables.h"
#include "lists/FollowedFlightPage.h"
#include "lists/ListsHost.h"
#include "lists/MonitorArea.h"
#include "lists/MonitorLists.h"
#include "lists/SearchPage.h"
#include "lists/UpperCaseValidator.h"
#include "platform/DebugLog.h"
#include "platform/Text.h"

namespace skyloom {

namespace {

QComboBox* UpperCaseBox(const char* name, const char* hint, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  // NoInsert keeps typed text out of the list; LocateFlight adds a found flight ID itself.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMaxVisibleItems(20);
  box->setToolTip(hint);
  // The validator belongs to the box and is deleted with it.
  box->lineEdit()->setValidator(new UpperCaseValidator(box));
  return box;
}

QToolButton* FinderButton(const char* name, const char* hint, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText("...");
  b->setToolTip(hint);
  // Off until the finder links take the button over.
  b->setEnabled(false);
  return b;
}

// Auto-default is turned off, so Enter in a box on the page does not also press this button.
QPushButton* Button(const char* name, const char* text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QLabel* CaptionBar(const QString& text, QWidget* parent) {
  auto* bar = new QLabel(text, parent);
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, QColor(0x42, 0x5A, 0x84));
  pal.setColor(QPalette::WindowText, Qt::white);
  bar->setPalette(pal);
  bar->setFont(FlightGridFont(true));
  // The caption bar has the same fixed height as the monitor area's captions.
  bar->setFixedHeight(MonitorArea::kCaptionHeight);
  return bar;
}

}  // namespace

FlightListsPanel::FlightListsPanel(Tfligmodu& fligmodu, const FlightImageSource* images, ListsHost* host,
                                   QWidget* parent)
    : QWidget(parent), fligmodu_(fligmodu), images_(images), host_(host) {
  setObjectName("Panel1");
  // Any earlier followed flight is dropped before the panel subscribes, so the followed-flight
  // grid starts empty.
  fligmodu_.Selection.StopFollowing();
  // The token is needed to unsubscribe in the destructor; without that, the callback would keep
  // pointing at a destroyed panel.
  selectionToken_ = fligmodu_.Selection.Subscribe([this](FlightSelection::Change c) { SelectionChanged(c); });
  painter_ = new FlightCellPainter(images_, this);

  // All grids are created before the pages, because the page builders and the search and followed
  // pages take grids from grids_.
  MakeGrid(FlightGridId::StringGrid14, "StringGrid14");
  MakeGrid(FlightGridId::StringGrid14b, "StringGrid14b");
  MakeGrid(FlightGridId::StringGrid14c, "StringGrid14c");
  MakeGrid(FlightGridId::StringGrid4, "StringGrid4");
  MakeGrid(FlightGridId::StringGrid2, "StringGrid2");
  MakeGrid(FlightGridId::StringGrid1, "StringGrid1");

  inspectorBar_ = new QTabWidget(this);
  inspectorBar_->setObjectName("InspectorBar1");
  // Every page tab shows its whole caption, so the tabs count in the panel's minimum width.
  inspectorBar_->tabBar()->setUsesScrollButtons(false);
  inspectorBar_->tabBar()->setElideMode(Qt::ElideNone);
  inspectorBar_->addTab(BuildMonitorPage(), "Airport/Fleet Monitor");
  searchPage_ = new SearchPage(fligmodu_, lists_, Grid(FlightGridId::StringGrid4));
  connect(searchPage_, &SearchPage::SelectFlightRequested, this, [this](int record) { SelectFlight(record, false); });
  inspectorBar_->addTab(searchPage_, "Flight Search");
  followedPage_ = new FollowedFlightPage(fligmodu_, *this, Grid(FlightGridId::StringGrid2));
  inspectorBar_->addTab(followedPage_, "Followed Flight");
  inspectorBar_->addTab(BuildAllFlightsPage(), "All Flights");
  // A fifth, empty and hidden page is added. Its index is 4, which is also the index passed to
  // setTabVisible.
  inspectorBar_->addTab(new QWidget, QString());
  inspectorBar_->setTabVisible(4, false);
  inspectorBar_->setCurrentIndex(0);

  legends_ = new FlightLegends(images_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(inspectorBar_, 1);
  layout->addWidget(legends_);

  flightToolsAction_ = new QAction("Flight &Tools", this);
  flightToolsAction_->setObjectName("Action22");
  flightToolsAction_->setShortcut(QKeySequence(Qt::Key_F5));
  flightToolsAction_->setToolTip("Flight Tools");
  flightToolsAction_->setCheckable(true);
  flightToolsAction_->setChecked(true);
  // Unchecking the action hides the panel, and setVisible keeps the action in step the other way.
  connect(flightToolsAction_, &QAction::toggled, this, [this](bool on) { setVisible(on); });

  // This is the default dialog for errors such as the filtered-out double click.
  errorDialog_ = [this](const QString& text) { QMessageBox::critical(this, QString(), text, QMessageBox::Ok); };

  // A grid the flight record store stands behind starts with its header and one empty row.
  SetMonitorLayout(0);
  // The page signal is connected last, so adding the tabs and setting the current page above do
  // not start a Loadgrid while the panel is still being built.
  connect(inspectorBar_, &QTabWidget::currentChanged, this, &FlightListsPanel::PageChanged);
}

// Ends the subscription made in the constructor, so the selection no longer calls into this panel.
FlightListsPanel::~FlightListsPanel() { fligmodu_.Selection.Unsubscribe(selectionToken_); }

FlightGridView* FlightListsPanel::MakeGrid(FlightGridId id, const char* name) {
  auto* model = new FlightGridModel(id, fligmodu_, lists_);
  auto* grid = new FlightGridView(model, painter_, this);
  grid->setObjectName(name);
  // grids_ is indexed by the grid id's enum value, so Grid(id) finds the view made here.
  grids_[static_cast<std::size_t>(id)] = grid;
  // The id is captured so one handler can tell which grid's row was selected.
  connect(grid, &FlightGridView::RowSelected, this, [this, id](int row) { RowSelected(id, row); });
  connect(grid, &FlightGridView::RowDoubleClicked, this, &FlightListsPanel::FlightDoubleClicked);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Right clicks go to GridMenuRequested, which selects the row before asking for the flight menu.
  connect(grid, &QWidget::customContextMenuRequested, this, [this, id](const QPoint& pos) { GridMenuRequested(id, pos); });
  return grid;
}

QWidget* FlightListsPanel::BuildMonitorPage() {
  auto* page = new QWidget;
  page->setObjectName("MonitorPage");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The filter bar: the monitor reads its boxes; what its controls do belongs to the filters.
  auto* filters = new QWidget(page);
  filters->setObjectName("FilterBar");
  auto* filterLayout = new QGridLayout(filters);
  filterLayout->setContentsMargins(2, 2, 2, 2);
  filterLayout->setHorizontalSpacing(4);
  filterLayout->setVerticalSpacing(2);
  // Both finder buttons start disabled, as FinderButton makes them.
  airlineBox_ = new FilterComboBox("ComboBox10", "Enter an Airline 2 or 3 Letter Code", filters);
  airlineFinder_ = FinderButton("SpeedButton50", "Find Airline", filters);
  airportBox_ = new FilterComboBox("ComboBox11", "Enter an Airport 3 or 4 Letter Code", filters);
  airportFinder_ = FinderButton("SpeedButton51", "Find Airline", filters);
  updateButton_ = Button("Toolbutton48", "Update", filters);
  fleetWatchBox_ = new QCheckBox("FleetWatch", filters);
  fleetWatchBox_->setObjectName("CheckBox9");
  setupButton_ = Button("Button7", "Setup...", filters);
  showAllButton_ = Button("Button2", "Show All", filters);
  filterLayout->addWidget(new QLabel("Filter by Airline", filters), 0, 0);
  filterLayout->addWidget(airlineBox_, 0, 1);
  filterLayout->addWidget(airlineFinder_, 0, 2);
  filterLayout->addWidget(new QLabel("Filter by Airport", filters), 1, 0);
  filterLayout->addWidget(airportBox_, 1, 1);
  filterLayout->addWidget(airportFinder_, 1, 2);
  filterLayout->addWidget(updateButton_, 0, 3);
  filterLayout->addWidget(showAllButton_, 1, 3);
  filterLayout->addWidget(fleetWatchBox_, 0, 4);
  filterLayout->addWidget(setupButton_, 1, 4);
  filterLayout->setColumnStretch(5, 1);
  layout->addWidget(filters);

  weatherPanel_ = new QWidget(page);
  weatherPanel_->setObjectName("WeatherPanel");
  auto* weatherLayout = new QVBoxLayout(weatherPanel_);
  weatherLayout->setContentsMargins(0, 0, 0, 0);
  weatherLayout->setSpacing(0);
  weatherLayout->addWidget(CaptionBar("  Weather (METAR)", weatherPanel_));
  weatherMemo_ = new QPlainTextEdit(weatherPanel_);
  weatherMemo_->setObjectName("WeatherMemo");
  weatherMemo_->setReadOnly(true);
  weatherMemo_->setFixedHeight(60);
  weatherLayout->addWidget(weatherMemo_);
  // The weather panel starts hidden; Loadgrid shows it only while an airport filter is entered.
  weatherPanel_->hide();
  layout->addWidget(weatherPanel_);

  monitor_ = new MonitorArea(page);
  monitor_->setObjectName("MonitorArea");
  // The monitor area receives the three monitor grids; SetMonitorLayout decides how many of them
  // show.
  monitor_->SetGrids(Grid(FlightGridId::StringGrid14), Grid(FlightGridId::StringGrid14b),
                     Grid(FlightGridId::StringGrid14c));
  layout->addWidget(monitor_, 1);
  return page;
}

QWidget* FlightListsPanel::BuildAllFlightsPage() {
  auto* page = new QWidget;
  page->setObjectName("AllFlightsPage");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QWidget(page);
  bar->setObjectName("LocateBar");
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(2, 2, 2, 2);
  barLayout->addWidget(new QLabel("Locate by Flight ID", bar));
  locateBox_ = UpperCaseBox("ComboBox6", "Enter a Flight ID", bar);
  locateBox_->setMinimumWidth(100);
  barLayout->addWidget(locateBox_);
  locateButton_ = new QPushButton("Locate", bar);
  locateButton_->setObjectName("Button1");
  barLayout->addWidget(locateButton_);
  locateResult_ = new QLabel(bar);
  locateResult_->setObjectName("LocateResult");
  barLayout->addWidget(locateResult_, 1);
  layout->addWidget(bar);
  layout->addWidget(Grid(FlightGridId::StringGrid1), 1);

  connect(locateButton_, &QPushButton::clicked, this, &FlightListsPanel::LocateFlight);
  // Enter in the box's edit field locates the flight just as the button does.
  connect(locateBox_->lineEdit(), &QLineEdit::returnPressed, this, &FlightListsPanel::LocateFlight);
  return page;
}

void FlightListsPanel::setVisible(bool visible) {
  // The base class shows or hides the panel first; then the action is updated to match.
  QWidget::setVisible(visible);
  if (flightToolsAction_ && flightToolsAction_->isChecked() != visible) {
    // The action's signals are blocked, so setting its check state does not call setVisible again
    // through toggled.
    const QSignalBlocker block(flightToolsAction_);
    flightToolsAction_->setChecked(visible);
  }
}

void FlightListsPanel::SetListRowCount(FlightGridId grid, int n) {
  FlightGridView* view = Grid(grid);
  // SetGridRowCount keeps at least one data row, so an empty list still leaves one empty row under
  // the header.
  view->GridModel()->SetGridRowCount(n);
  view->viewport()->update();
}

void FlightListsPanel::RepaintFlightGrids() {
  for (auto* grid : grids_) grid->viewport()->update();
}

void FlightListsPanel::PageChanged(int page) {
  // Returning to the monitor page rebuilds its lists, because the store may have changed while
  // another page was shown. The other pages are only repainted.
  if (page == 0) {
    Loadgrid();
  } else {
    Grid(FlightGridId::StringGrid1)->viewport()->update();
    Grid(FlightGridId::StringGrid2)->viewport()->update();
    Grid(FlightGridId::StringGrid4)->viewport()->update();
  }
}

void FlightListsPanel::SetMonitorLayout(int mode) {
  monitor_->SetMode(mode);
  // Mode 0 keeps the captions as they are. Mode 1 sets two captions and modes 2 and above set
  // three, each with its list length; for example, 12 entries in the first list of mode 1 give "
  // Arrivals (12)".
  if (mode == 1) {
    monitor_->SetCaption(0, QString("  Arrivals (%1)").arg(lists_.MonitorList1.size()));
    monitor_->SetCaption(1, QString("  Departures (%1)").arg(lists_.MonitorList2.size()));
  } else if (mode >= 2) {
    monitor_->SetCaption(0, QString("  In-Flight (%1)").arg(lists_.MonitorList1.size()));
    monitor_->SetCaption(1, QString("  Landed (%1)").arg(lists_.MonitorList2.size()));
    monitor_->SetCaption(2, QString("  Planned (%1)").arg(lists_.MonitorList3.size()));
  }
}

void FlightListsPanel::Loadgrid() {
  // Off the monitor page, only that page's grids are repainted and the monitor lists are left
  // unchanged.
  if (inspectorBar_->currentIndex() != 0) {
    PageChanged(inspectorBar_->currentIndex());
    return;
  }
  Log("+ Loadgrid");
  const long long started = TickCountMs();
  MapLink& maps = fligmodu_.Maps();
  maps.ArrangeFlightLabels();

  MonitorFilter filter;
  // The box texts are trimmed, so an entry of only blanks counts as no filter.
  filter.airline = Trim(airlineBox_->currentText().toLatin1().toStdString());
  filter.airport = Trim(airportBox_->currentText().toLatin1().toStdString());
  filter.fleetWatch = fleetWatchBox_->isChecked();
  // METAR is shown only while an airport filter is entered.
  weatherPanel_->setVisible(!filter.airport.empty());

  lists_.MonitorList1.clear();
  lists_.MonitorList2.clear();
  lists_.MonitorList3.clear();
  std::function<bool(const std::string&)> inFleetIds;
  // Without a host, inFleetIds stays empty for BuildMonitorLists.
  if (host_) inFleetIds = [this](const std::string& id) { return host_->InFleetIds(id); };
  MonitorResult result = BuildMonitorLists(fligmodu_.Store, filter, inFleetIds);
  lists_.MonitorMode = result.mode;
  lists_.MonitorList1 = std::move(result.list1);
  lists_.MonitorList2 = std::move(result.list2);
  lists_.MonitorList3 = std::move(result.list3);

  SetMonitorLayout(lists_.MonitorMode);
  // The map legend follows the list mode: two entries for mode 1, otherwise three.
  if (lists_.MonitorMode == 1)
    maps.SetFlightLegend("Arrivals", "Departures", "", false);
  else
    maps.SetFlightLegend("Leveled", "Climbing", "Descending", true);

  const std::pair<FlightGridId, const std::vector<int>*> monitorGrids[] = {
      {FlightGridId::StringGrid14, &lists_.MonitorList1},
      {FlightGridId::StringGrid14b, &lists_.MonitorList2},
      {FlightGridId::StringGrid14c, &lists_.MonitorList3}};
  const FlightStore& store = fligmodu_.Store;
  for (const auto& [id, list] : monitorGrids) {
    // The list length + 1 counts the header row, so the grid gets exactly one data row per entry,
    // and at least one row.
    SetListRowCount(id, static_cast<int>(list->size()) + 1);
    for (std::size_t pos = 0; pos < list->size(); ++pos) {
      const int record = (*list)[pos];
      // The first entry whose store text begins with 'A' is highlighted. Each record is checked
      // against the store bounds and for empty text before its first character is read.
      if (record >= 0 && record < store.Count() && !store.Get(record).empty() && store.Get(record)[0] == 'A') {
        FlightGridView* grid = Grid(id);
        // Only the first such entry in each list is made current; the loop stops there.
        grid->SetCurrentRow(static_cast<int>(pos) + 1);
        // Selecting a row scrolls only when the row changes and the grid is visible: the highlighted flight
        // must be in view after every load, wherever the list put it.
        grid->scrollTo(grid->currentIndex());
        break;
      }
    }
  }

  // All three monitor grids are repainted, including the one that may be hidden in the current
  // mode.
  for (FlightGridId id : {FlightGridId::StringGrid14, FlightGridId::StringGrid14b, FlightGridId::StringGrid14c})
    Grid(id)->viewport()->update();
  Log("LoadGrid time: " + std::to_string(TickCountMs() - started));
  Log("+ Loadgrid Finished");
}

void FlightListsPanel::RowSelected(FlightGridId grid, int gridRow) {
  try {
    const int record = Grid(grid)->GridModel()->RecordForGridRow(gridRow);
    // Rows that show nothing, such as the empty row under an empty list, select nothing.
    if (record < 0) return;
    // fromGrid is true here, so SelectFlight does not move any grid back to the row that was just
    // clicked.
    SelectFlight(record, true);
  } catch (...) {
    // A row that cannot be selected leaves the grid as it was.
    LogCaught("Flight row not selected");
  }
}

void FlightListsPanel::SelectFlight(int record, bool fromGrid) {
  // Selecting the already selected record does nothing. This also ends the cycle when
  // SetCurrentRow below emits RowSelected for the same record.
  if (record == fligmodu_.Selection.Selected()) return;
  fligmodu_.Selection.Select(record);
  if (fromGrid) return;
  try {
    const FlightStore& store = fligmodu_.Store;
    // Flights without a map index do not move the grids.
    if (record < 0 || record >= store.Count() || store.MapIndex(record) == -1) return;
    // Only the first list position holding the record is made current; a record missing from the
    // list leaves the grid where it is.
    auto alignWith = [record](FlightGridView* grid, const std::vector<int>& list) {
      for (std::size_t pos = 0; pos < list.size(); ++pos) {
        if (list[pos] == record) {
          grid->SetCurrentRow(static_cast<int>(pos) + 1);
          return;
        }
      }
    };
    // Only the page being shown follows the selection. On the monitor page only the first monitor
    // grid follows, and the followed-flight page does not follow.
    switch (inspectorBar_->currentIndex()) {
      case 0: alignWith(Grid(FlightGridId::StringGrid14), lists_.MonitorList1); break;
      case 1: alignWith(Grid(FlightGridId::StringGrid4), lists_.SearchResults); break;
      // All-flights grid row r shows record r - 1, so record 0 is row 1.
      case 3: Grid(FlightGridId::StringGrid1)->SetCurrentRow(record + 1); break;
      default: break;
    }
  } catch (...) {
    // Selection errors leave the grids on their rows.
    LogCaught("Flight grids not moved to the selection");
  }
}

void FlightListsPanel::SelectionChanged(FlightSelection::Change change) {
  // A change of the followed flight only repaints the followed-flight grid; the maps are not told.
  if (change == FlightSelection::Change::Followed) {
    Grid(FlightGridId::StringGrid2)->viewport()->update();
    return;
  }
  try {
    const int record = fligmodu_.Selection.Selected();
    const FlightStore& store = fligmodu_.Store;
    if (record < 0 || record >= store.Count()) return;
    const int mapIndex = store.MapIndex(record);
    // A selected flight without a map index is not marked on the maps.
    if (mapIndex != -1) fligmodu_.Maps().MarkSelectedSymbol(mapIndex);
  } catch (...) {
    // The selection stands even when a map could not be told.
    LogCaught("Selected flight not marked on the maps");
  }
}

void FlightListsPanel::GridMenuRequested(FlightGridId id, const QPoint& pos) {
  FlightGridView* grid = Grid(id);
  const QModelIndex index = grid->indexAt(pos);
  // A right click outside the rows, or on a row that shows no flight, opens no menu.
  if (!index.isValid()) return;
  const int gridRow = index.row() + 1;
  if (grid->GridModel()->RecordForGridRow(gridRow) < 0) return;
  grid->setFocus(Qt::MouseFocusReason);
  // The clicked row is made current first, so the selection names the flight the menu acts on.
  grid->SetCurrentRow(gridRow);
  // The followed-flight grid, which has the focus now, stands for the followed flight.
  const int flight = MenuFlight(id == FlightGridId::StringGrid2, fligmodu_.Selection.Followed(),
                                fligmodu_.Selection.Selected());
  if (flight < 0) return;
  // The click point is turned into screen coordinates for the menu's position.
  emit FlightMenuRequested(flight, grid->viewport()->mapToGlobal(pos));
}

void FlightListsPanel::ShowFlightInfo(int record) {
  try {
    const FlightStore& store = fligmodu_.Store;
    MapLink& maps = fligmodu_.Maps();
    // Nothing is shown unless a map window is open and the record is within the store.
    if (!maps.AnyMapWindowOpen() || record < 0 || record >= store.Count()) return;
    const int mapIndex = store.MapIndex(record);
    if (mapIndex != -1) maps.ShowSymbolInfo(mapIndex);
  } catch (...) {
    LogCaught("Flight information not shown");
  }
}

void FlightListsPanel::FlightDoubleClicked() {
  // The row under the double click was already made current by the click, so the current selection
  // is the flight to centre on.
  const int record = fligmodu_.Selection.Selected();
  const FlightStore& store = fligmodu_.Store;
  if (record < 0 || record >= store.Count()) return;
  // Without a host, every flight counts as passing the filters.
  if (host_ && !host_->FlightPassesFilters(record)) {
    if (errorDialog_) errorDialog_("Due to currently active filters this flight is not visible on the map.");
    return;
  }
  const int mapIndex = store.MapIndex(record);
  // A flight that has no position on the map gets a status message instead of centring.
  if (mapIndex == -1) {
    fligmodu_.Status().ShowStatus(StatusType::Info, "Flight without position information", StatusKind::Plain);
    return;
  }
  fligmodu_.Maps().CenterOnSymbol(mapIndex);
  ShowFlightInfo(record);
}

void FlightListsPanel::LocateFlight() {
  const QString text = locateBox_->currentText().trimmed();
  // The typed text is trimmed and looked up as a Latin-1 flight ID; -1 means no record has it.
  const int record = fligmodu_.Store.IndexOfFlightId(text.toLatin1().toStdString());
  if (record == -1) {
    locateResult_->setText("Flight Not Found.");
    return;
  }
  // Moving the all-flights grid emits RowSelected, which may select the record already; in that
  // case SelectFlight returns at once.
  Grid(FlightGridId::StringGrid1)->SetCurrentRow(record + 1);
  SelectFlight(record, false);
  // The flight ID is added to the box's list only when no item has exactly the same text,
  // including case, so it is never added twice.
  if (locateBox_->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) == -1) {
    locateBox_->insertItem(0, text);
    locateBox_->model()->sort(0);
    // After inserting and sorting, the typed text is put back in the edit field.
    locateBox_->setEditText(text);
  }
  locateResult_->setText("Flight Found.");
  // Shows information for the flight that is selected after the steps above.
  ShowFlightInfo(fligmodu_.Selection.Selected());
}

}  // namespace skyloom
