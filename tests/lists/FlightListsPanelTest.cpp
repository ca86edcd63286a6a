/*
 * Drives a shown FlightListsPanel against fakes for images, maps, status and host, and checks its
 * grids, tab pages, monitor modes and flight selection. Each test fills the store through Load,
 * which follows the loader's order: fill the store, set the All Flights row count to the record
 * count plus one header row, then call Loadgrid. Monitor lists are compared as flight ids through
 * ListIds. The FakeMaps fields (arranged, legend, marked, centred, shown) record what the panel
 * sent to the map link. Error dialogs are captured into dialogs, so tests can read their text.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "ListsTestSupport.h"
#include "lists/FlightGridColumns.h"
#include "lists/FlightGridModel.h"
#include "lists/FlightGridView.h"
#include "lists/FlightListsPanel.h"
#include "lists/MonitorArea.h"
#include "platform/DebugLog.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

class PanelTest : public ::testing::Test {
 protected:
  // App() runs before any widget is built. The images fake is pointed at the same store the model
  // fills. The map link and status sink are set on mod before the panel is constructed on it.
  void SetUp() override {
    App();
    images.store = &mod.Store;
    mod.SetMapLink(&maps);
    mod.SetStatusSink(&status);
    panel = std::make_unique<FlightListsPanel>(mod, &images, &host);
    // The error dialog is replaced by a recorder, so each message lands in dialogs in order.
    panel->SetErrorDialog([this](const QString& text) { dialogs.push_back(text); });
    // A fixed size and show() give the grids real geometry, which the layout and scroll tests
    // measure against the monitor area.
    panel->resize(900, 700);
    panel->show();
  }

  // A load as the loader does it: new store, All Flights row count, Loadgrid.
  void Load(const std::vector<Record>& records) {
    Fill(mod, records);
    // The count is the number of records plus one because grid row 0 is the header; six records
    // give seven rows.
    panel->SetAllFlightsRowCount(mod.Store.Count() + 1);
    panel->Loadgrid();
  }

  FlightGridView* Grid(FlightGridId id) const { return panel->Grid(id); }
  // Maps the grid's current row through its model to a store index. The header row means grid row
  // 1 is the first data row.
  int RecordAtCurrentRow(FlightGridId id) const {
    return Grid(id)->GridModel()->RecordForGridRow(Grid(id)->CurrentRow());
  }
  // Turns store indices into flight ids, so expected list orders read as names rather than
  // positions.
  std::vector<std::string> ListIds(const std::vector<int>& list) const {
    std::vector<std::string> ids;
    for (int i : list) ids.push_back(mod.Store.FlightId(i));
    return ids;
  }
  // The text goes in through the line edit, as typed input would, rather than through setEditText.
  void Type(QComboBox* box, const QString& text) {
    box->lineEdit()->clear();
    box->lineEdit()->insert(text);
  }
  QStringList Items(QComboBox* box) const {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }

  Tfligmodu mod;
  FakeImages images;
  FakeMaps maps;
  RecordingStatus status;
  FakeHost host;
  std::vector<QString> dialogs;
  std::unique_ptr<FlightListsPanel> panel;
};

// Mixed traffic at EGLL: two in-flight arrivals, a landed arrival, a planned departure and a time-out.
std::vector<Record> Traffic() {
  // Store order is BAW9, BAW1, BAW5, BAW7, BAW8, BAW3, at indices 0 to 5. The tests rely on these
  // indices; for example, index 5 is BAW3 and index 1 is the planned BAW1.
  Record a1 = Flight('A', "BAW9", "80");
  a1.origin = "KJFK";
  a1.destination = "EGLL";
  Record p = Planned("BAW1");
  p.origin = "EGLL";
  p.destination = "LFPG";
  Record l = Flight('L', "BAW5", "100");
  l.origin = "KJFK";
  l.destination = "EGLL";
  Record t = Flight('T', "BAW7", "50");
  Record c = Flight('C', "BAW8", "0");
  Record a2 = Flight('A', "BAW3", "20");
  a2.origin = "KJFK";
  a2.destination = "EGLL";
  return {a1, p, l, t, c, a2};
}

}  // namespace

TEST_F(PanelTest, SixGridsShareOneShape) {
  // names follows FlightGridId order 0 to kFlightGridCount-1, so names[g] must stay aligned with
  // the enum.
  const char* names[] = {"StringGrid14", "StringGrid14b", "StringGrid14c", "StringGrid4", "StringGrid2", "StringGrid1"};
  for (int g = 0; g < kFlightGridCount; ++g) {
    FlightGridView* grid = Grid(static_cast<FlightGridId>(g));
    SCOPED_TRACE(names[g]);
    EXPECT_EQ(grid->objectName(), names[g]);
    ASSERT_EQ(grid->model()->columnCount(), 14);
    for (int c = 0; c < 14; ++c) {
      EXPECT_EQ(grid->columnWidth(c), kFlightGridColumns[static_cast<std::size_t>(c)].width) << c;
      EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                QString::fromLatin1(kFlightGridColumns[static_cast<std::size_t>(c)].header));
    }
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 17);
    EXPECT_EQ(grid->horizontalHeader()->height(), 17);
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(grid->showGrid());
    EXPECT_EQ(grid->RowCount(), 2) << "a header row and one empty row at start";
  }
  // These are the All Flights headers, spelled with their leading space. An empty string is a
  // column without a caption.
  const QStringList headers = {" Progress", " Status", "", " Airline", " Flight ID", " From", " Dep",
                               " Arr", " To", "", " Aircraft", "", " Regist", ""};
  for (int c = 0; c < 14; ++c)
    EXPECT_EQ(Grid(FlightGridId::StringGrid1)->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
              headers[c]);

  // There are five tabs, but the fifth is hidden. Page 0 is current and no flight is followed at
  // start.
  QTabWidget* bar = panel->InspectorBar1();
  ASSERT_EQ(bar->count(), 5);
  EXPECT_EQ(bar->tabText(0), "Airport/Fleet Monitor");
  EXPECT_EQ(bar->tabText(1), "Flight Search");
  EXPECT_EQ(bar->tabText(2), "Followed Flight");
  EXPECT_EQ(bar->tabText(3), "All Flights");
  EXPECT_FALSE(bar->isTabVisible(4));
  EXPECT_EQ(bar->currentIndex(), 0);
  EXPECT_EQ(mod.Selection.Followed(), -1);

  QAction* tools = panel->FlightToolsAction();
  EXPECT_EQ(tools->text(), "Flight &Tools");
  EXPECT_EQ(tools->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_TRUE(tools->isChecked());
  // Toggling the action hides or shows the panel, and hide()/show() on the panel set the check
  // mark back, so the two stay in step both ways.
  tools->toggle();
  EXPECT_FALSE(panel->isVisible());
  tools->toggle();
  EXPECT_TRUE(panel->isVisible());
  panel->hide();
  EXPECT_FALSE(tools->isChecked()) << "the check mark shows whether the panel is visible";
  panel->show();
  EXPECT_TRUE(tools->isChecked());

  QStringList legend;
  // Every QLabel text under the panel is collected, so each legend string must match exactly,
  // leading spaces included.
  for (const QLabel* label : panel->findChildren<QLabel*>()) legend << label->text();
  for (const char* text : {"   Position Data Source   ", "       FAA ASDI", "       Flight Plan",
                           "       Zeltar Mode-s/ADS-B Network", "   Departure/Arrival Times", "A", "Actual", "E",
                           "Estimated", "C", "Calculated", "S", "Scheduled", "  Weather (METAR)"})
    EXPECT_TRUE(legend.contains(QString::fromLatin1(text))) << text;
}

TEST_F(PanelTest, WithoutFilterTheFirstGridFillsTheAreaWithEveryRecordByFlightId) {
  QTemporaryDir dir;
  const QString logPath = dir.filePath("log.txt");
  // The debug log points at a temporary file only around Load, so the file holds the entries of
  // that load.
  SetDebugLogFile(logPath.toStdString());
  Load(Traffic());
  SetDebugLogFile("");

  // Mode 0, with no airline or airport text, puts every record into MonitorList1, sorted by flight
  // id.
  EXPECT_EQ(panel->MonitorMode(), 0);
  EXPECT_EQ(ListIds(panel->Lists().MonitorList1),
            (std::vector<std::string>{"BAW1", "BAW3", "BAW5", "BAW7", "BAW8", "BAW9"}));
  // Six records plus the header row give seven rows.
  EXPECT_EQ(Grid(FlightGridId::StringGrid14)->RowCount(), 7);
  MonitorArea* area = panel->Monitor();
  EXPECT_EQ(Grid(FlightGridId::StringGrid14)->geometry(), area->rect());
  EXPECT_TRUE(Grid(FlightGridId::StringGrid14b)->isHidden());
  EXPECT_TRUE(Grid(FlightGridId::StringGrid14c)->isHidden());
  for (int b = 0; b < 3; ++b) EXPECT_TRUE(area->Caption(b)->isHidden()) << b;
  EXPECT_TRUE(panel->WeatherPanel()->isHidden());
  // arranged counts map rearrangements; one load gives one.
  EXPECT_EQ(maps.arranged, 1);
  EXPECT_EQ(maps.legend, (std::vector<std::string>{"Leveled", "Climbing", "Descending"}));
  EXPECT_TRUE(maps.showThird);

  // The first in-flight flight of the list (BAW3, third record of the store) is the current row and selected.
  EXPECT_EQ(Grid(FlightGridId::StringGrid14)->CurrentRow(), 2);
  // The selection holds the store index 5 for BAW3, while the map is marked with 1. The map
  // numbers flights differently from the store.
  EXPECT_EQ(mod.Selection.Selected(), 5);
  EXPECT_EQ(maps.marked, (std::vector<int>{1})) << "BAW3 is the second in-flight record";

  QFile log(logPath);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(log.readAll());
  // Log lines end in CRLF, and the finish marker must come after the timing line.
  EXPECT_TRUE(text.contains(": + Loadgrid\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains(": LoadGrid time: "));
  EXPECT_TRUE(text.indexOf("+ Loadgrid Finished") > text.indexOf("LoadGrid time: "));
}

TEST_F(PanelTest, AirportModeShowsArrivalsAndDeparturesInHalvesWithWeather) {
  // The surrounding spaces do not stop airport mode from being chosen.
  panel->ComboBox11()->setEditText(" EGLL ");
  Load(Traffic());
  EXPECT_EQ(panel->MonitorMode(), 1);
  // MonitorList1 holds flights arriving at EGLL and MonitorList2 flights leaving it.
  EXPECT_EQ(ListIds(panel->Lists().MonitorList1), (std::vector<std::string>{"BAW5", "BAW9", "BAW3"}));
  // States do not matter here: the time-out and the cancelled flight leave EGLL too.
  EXPECT_EQ(ListIds(panel->Lists().MonitorList2), (std::vector<std::string>{"BAW1", "BAW8", "BAW7"}));
  MonitorArea* area = panel->Monitor();
  EXPECT_EQ(area->Caption(0)->text(), "  Arrivals (3)");
  EXPECT_EQ(area->Caption(1)->text(), "  Departures (3)");
  EXPECT_FALSE(area->Caption(1)->isHidden());
  EXPECT_TRUE(area->Caption(2)->isHidden());
  EXPECT_TRUE(Grid(FlightGridId::StringGrid14c)->isHidden());
  // The area splits at h/2: StringGrid14 ends just above the Departures caption, and StringGrid14b
  // reaches the bottom.
  const int h = area->height();
  EXPECT_EQ(Grid(FlightGridId::StringGrid14)->geometry().bottom() + 1, h / 2);
  EXPECT_EQ(area->Caption(1)->geometry().top(), h / 2);
  EXPECT_EQ(Grid(FlightGridId::StringGrid14b)->geometry().bottom() + 1, h);
  EXPECT_FALSE(panel->WeatherPanel()->isHidden());
  // With only two bands, the legend's third entry is empty and showThird is off.
  EXPECT_EQ(maps.legend, (std::vector<std::string>{"Arrivals", "Departures", ""}));
  EXPECT_FALSE(maps.showThird);
  EXPECT_EQ(Grid(FlightGridId::StringGrid14)->CurrentRow(), 2) << "BAW9, the first in-flight arrival";
  // Three departures plus the header give four rows.
  EXPECT_EQ(Grid(FlightGridId::StringGrid14b)->RowCount(), 4);
}

TEST_F(PanelTest, AirlineModeBandsCaptionsAndNoTimeOutOrCancelled) {
  panel->ComboBox10()->setEditText("BAW");
  Load(Traffic());
  // Airline mode splits the flights by state into in-flight, landed and planned bands. The
  // time-out BAW7 and the cancelled BAW8 appear in none of them.
  EXPECT_EQ(panel->MonitorMode(), 2);
  const FlightRowLists& lists = panel->Lists();
  EXPECT_EQ(ListIds(lists.MonitorList1), (std::vector<std::string>{"BAW3", "BAW9"}));
  EXPECT_EQ(ListIds(lists.MonitorList2), (std::vector<std::string>{"BAW5"}));
  EXPECT_EQ(ListIds(lists.MonitorList3), (std::vector<std::string>{"BAW1"}));
  MonitorArea* area = panel->Monitor();
  EXPECT_EQ(area->Caption(0)->text(), "  In-Flight (2)");
  EXPECT_EQ(area->Caption(1)->text(), "  Landed (1)");
  EXPECT_EQ(area->Caption(2)->text(), "  Planned (1)");
  const int h = area->height();
  // Bands start at multiples of h/3 using integer division; h = 600 would put the captions at 200
  // and 400.
  EXPECT_EQ(area->Caption(1)->geometry().top(), h / 3);
  EXPECT_EQ(area->Caption(2)->geometry().top(), 2 * (h / 3));
  EXPECT_EQ(Grid(FlightGridId::StringGrid14c)->geometry().bottom() + 1, h);
  EXPECT_TRUE(panel->WeatherPanel()->isHidden());
  EXPECT_EQ(maps.legend, (std::vector<std::string>{"Leveled", "Climbing", "Descending"}));

  // Fleet Watch without airline: the same split; time-out and cancelled stay out although both are watched.
  panel->ComboBox10()->setEditText("");
  panel->CheckBox9()->setChecked(true);
  // host.fleet supplies the watched ids. Only BAW5, which is landed, passes the state split, so
  // mode 3 fills just the middle band.
  host.fleet = {"BAW7", "BAW8", "BAW5"};
  panel->Loadgrid();
  EXPECT_EQ(panel->MonitorMode(), 3);
  // lists refers to the panel's lists, so it shows the rebuilt contents without being fetched
  // again.
  EXPECT_TRUE(lists.MonitorList1.empty());
  EXPECT_EQ(ListIds(lists.MonitorList2), (std::vector<std::string>{"BAW5"}));
  EXPECT_TRUE(lists.MonitorList3.empty());
  EXPECT_EQ(area->Caption(0)->text(), "  In-Flight (0)");
}

// The first in-flight flight is the current row (and the map's highlighted flight): the user must see it.
TEST_F(PanelTest, CurrentRowAfterLoadgridIsScrolledIntoView) {
  std::vector<Record> records;
  // 150 planned departures from EGLL come before the single in-flight departure, so that row lies
  // far below the first screen of StringGrid14b.
  for (int i = 0; i < 150; ++i) {
    Record p = Planned("BAW" + std::to_string(100 + i));
    p.origin = "EGLL";
    records.push_back(p);
  }
  Record a = Flight('A', "BAW999", "80");
  a.origin = "EGLL";
  records.push_back(a);
  panel->ComboBox11()->setEditText("EGLL");
  Load(records);
  for (FlightGridId id : {FlightGridId::StringGrid14, FlightGridId::StringGrid14b, FlightGridId::StringGrid14c}) {
    FlightGridView* grid = Grid(id);
    // Grids without a current data row are skipped.
    if (grid->CurrentRow() < 1) continue;
    // Pending events are processed so that any scroll requested by Loadgrid has taken effect
    // before visualRect is read.
    QApplication::processEvents();
    const QRect row = grid->visualRect(grid->currentIndex());
    EXPECT_TRUE(grid->viewport()->rect().intersects(row))
        << "row " << grid->CurrentRow() << " at y " << row.top() << " of a viewport " << grid->viewport()->height();
  }
  FlightGridView* departures = Grid(FlightGridId::StringGrid14b);
  ASSERT_GT(departures->CurrentRow(), 100) << "the in-flight departure sorts after the planned ones";
}

TEST_F(PanelTest, EmptyListShowsOneWhiteRowAndRowCountTwo) {
  // DLH matches no record, so all three monitor grids are empty.
  panel->ComboBox10()->setEditText("DLH");
  Load(Traffic());
  for (FlightGridId id : {FlightGridId::StringGrid14, FlightGridId::StringGrid14b, FlightGridId::StringGrid14c})
    EXPECT_EQ(Grid(id)->RowCount(), 2);
  FlightGridView* grid = Grid(FlightGridId::StringGrid14);
  // The viewport grab checks that the first data row is white across its width, sampled at y = 8
  // inside the 17-pixel row.
  const QImage shot = grid->viewport()->grab().toImage();
  ASSERT_GE(shot.height(), 17);
  for (int x = 0; x < 600; x += 7) EXPECT_EQ(shot.pixelColor(x, 8), QColor(Qt::white)) << x;

  // Counts below two are raised to two, the header plus one empty row; five stays five.
  for (auto [n, rows] : {std::pair{0, 2}, {1, 2}, {2, 2}, {5, 5}}) {
    panel->SetListRowCount(FlightGridId::StringGrid4, n);
    EXPECT_EQ(Grid(FlightGridId::StringGrid4)->RowCount(), rows) << n;
  }
}

TEST_F(PanelTest, RebuildMovesEachMonitorGridToItsFirstInFlightFlight) {
  panel->ComboBox10()->setEditText("BAW");
  std::vector<Record> traffic = Traffic();
  // l2 adds a second landed flight at store index 6, so the landed band has two rows.
  Record l2 = Flight('L', "BAW2", "100");
  l2.arrValue = "20261213180000A";
  traffic.push_back(l2);
  Load(traffic);
  // In the in-flight band, BAW3 sits at row 1.
  EXPECT_EQ(Grid(FlightGridId::StringGrid14)->CurrentRow(), 1);
  EXPECT_EQ(mod.Store.FlightId(RecordAtCurrentRow(FlightGridId::StringGrid14)), "BAW3");
  // The landed list has no in-flight flight: its current row stays where the user left it.
  Grid(FlightGridId::StringGrid14b)->SetCurrentRow(2);
  // Setting the current row selects its record; row 2 of the landed band is BAW2.
  EXPECT_EQ(mod.Store.FlightId(mod.Selection.Selected()), "BAW2");

  // A new load with the same positions but other records: the current row stays and the new record is selected.
  std::vector<Record> next = traffic;
  next[5].id = "BAW0";  // BAW3 renamed: now the first in-flight row holds BAW0, at the same store index
  next[5].progress = "10";
  // marked is cleared so the check below sees only what this load marks.
  maps.marked.clear();
  Load(next);
  // The landed band keeps row 2 because it holds no in-flight flight. The in-flight band moves to
  // its first in-flight row again, which now holds BAW0 at the same store index.
  EXPECT_EQ(Grid(FlightGridId::StringGrid14b)->CurrentRow(), 2);
  EXPECT_EQ(Grid(FlightGridId::StringGrid14)->CurrentRow(), 1);
  EXPECT_EQ(mod.Store.FlightId(mod.Selection.Selected()), "BAW0");
  EXPECT_EQ(maps.marked, (std::vector<int>{1}));
}

TEST_F(PanelTest, OnlyPageZeroRebuildsTheMonitorLists) {
  Load(Traffic());
  // From here on, page 3 is current, so Loadgrid does not rebuild the monitor lists.
  panel->InspectorBar1()->setCurrentIndex(3);
  EXPECT_EQ(maps.arranged, 1);
  panel->ComboBox10()->setEditText("BAW");
  panel->Loadgrid();  // another page is active: repaint only
  EXPECT_EQ(panel->MonitorMode(), 0);
  EXPECT_EQ(maps.arranged, 1);
  // Returning to page 0 runs the deferred rebuild, which shows as mode 2 and a second arrangement.
  panel->InspectorBar1()->setCurrentIndex(0);
  EXPECT_EQ(panel->MonitorMode(), 2);
  EXPECT_EQ(maps.arranged, 2);
}

TEST_F(PanelTest, AllFlightsRowsAreStoreRecordsAndSelectFlightBringsTheActiveGridInLine) {
  Load(Traffic());
  FlightGridModel* all = Grid(FlightGridId::StringGrid1)->GridModel();
  // Each All Flights row is one store record, offset by the header: grid row 1 is record 0 and row
  // 6 is record 5.
  EXPECT_EQ(Grid(FlightGridId::StringGrid1)->RowCount(), 7);
  EXPECT_EQ(all->RecordForGridRow(1), 0);
  EXPECT_EQ(all->RecordForGridRow(6), 5);

  // From outside a grid on page 0: StringGrid14 moves to the flight's row in the first list.
  panel->SelectFlight(0, false);  // BAW9, in flight: row 6 of the list ordered by flight id
  EXPECT_EQ(mod.Selection.Selected(), 0);
  EXPECT_EQ(Grid(FlightGridId::StringGrid14)->CurrentRow(), 6);
  EXPECT_EQ(maps.marked.back(), 0);

  // On page 3 the All Flights grid follows.
  panel->InspectorBar1()->setCurrentIndex(3);
  // On the All Flights grid, record 5 sits at grid row 6.
  panel->SelectFlight(5, false);
  EXPECT_EQ(Grid(FlightGridId::StringGrid1)->CurrentRow(), 6);

  // A flight without position is selected but moves no grid and marks no symbol.
  const std::size_t marks = maps.marked.size();
  panel->SelectFlight(1, false);
  EXPECT_EQ(mod.Selection.Selected(), 1);
  EXPECT_EQ(Grid(FlightGridId::StringGrid1)->CurrentRow(), 6);
  EXPECT_EQ(maps.marked.size(), marks);

  // A click on a row selects its record; selecting the selected flight again does nothing.
  Grid(FlightGridId::StringGrid1)->SetCurrentRow(4);
  // Grid row 4 maps to record 3.
  EXPECT_EQ(mod.Selection.Selected(), 3);
  maps.marked.clear();
  // Because record 3 is already selected, this call marks nothing on the map.
  panel->SelectFlight(3, false);
  EXPECT_TRUE(maps.marked.empty());
}

TEST_F(PanelTest, DoubleClickNeedsAVisibleFlightWithPosition) {
  Load(Traffic());
  panel->InspectorBar1()->setCurrentIndex(3);
  maps.centred.clear();
  maps.shown.clear();

  panel->SelectFlight(0, false);
  // host.hidden lists records that the filters hide. Double-clicking one shows the dialog and
  // centres nothing.
  host.hidden = {0};
  panel->FlightDoubleClicked();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Due to currently active filters this flight is not visible on the map.");
  EXPECT_TRUE(maps.centred.empty());

  host.hidden.clear();
  panel->SelectFlight(1, false);  // planned: no position
  panel->FlightDoubleClicked();
  EXPECT_EQ(status.Texts(), (std::vector<std::string>{"Flight without position information"}));
  EXPECT_TRUE(maps.centred.empty());

  panel->SelectFlight(5, false);
  panel->FlightDoubleClicked();
  // Record 5, BAW3, is centred and shown as map index 1.
  EXPECT_EQ(maps.centred, (std::vector<int>{1}));
  EXPECT_EQ(maps.shown, (std::vector<int>{1}));
  // The count is still one because only the hidden case raised a dialog.
  EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(PanelTest, LocateByFlightIdFindsSelectsAndRemembersOnce) {
  Load(Traffic());
  panel->InspectorBar1()->setCurrentIndex(3);
  QComboBox* box = panel->ComboBox6();

  Type(box, "zzz1");
  // Typed input is upper-cased before the search sees it.
  EXPECT_EQ(box->currentText(), "ZZZ1") << "input is upper case";
  panel->LocateFlight();
  EXPECT_EQ(panel->LocateResult()->text(), "Flight Not Found.");
  // A failed search adds nothing to the drop-down history.
  EXPECT_EQ(box->count(), 0);

  maps.shown.clear();
  // Locating the same id twice adds it to the history only once, but shows it on the map each
  // time.
  for (int twice = 0; twice < 2; ++twice) {
    Type(box, "baw3");
    panel->LocateFlight();
    EXPECT_EQ(panel->LocateResult()->text(), "Flight Found.");
    EXPECT_EQ(Grid(FlightGridId::StringGrid1)->CurrentRow(), 6);
    EXPECT_EQ(mod.Selection.Selected(), 5);
  }
  EXPECT_EQ(Items(box), QStringList{"BAW3"});
  EXPECT_EQ(maps.shown, (std::vector<int>{1, 1}));

  Type(box, "baw1");
  panel->LocateFlight();
  // BAW1 is record 1, at All Flights row 2.
  EXPECT_EQ(mod.Selection.Selected(), 1);
  EXPECT_EQ(Grid(FlightGridId::StringGrid1)->CurrentRow(), 2);
  EXPECT_EQ(Items(box), (QStringList{"BAW1", "BAW3"})) << "the drop-down list is sorted";
  EXPECT_EQ(box->currentText(), "BAW1");
}
