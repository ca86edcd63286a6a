// The "Flight Search" page in the side panel, off-screen: Enter runs the search, histories, the count bar,
// "Clear", "Apply to Map", and the rerun after a load keeping the flight of the current row selected.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "ListsTestSupport.h"
#include "flightdata/FlightLoader.h"
#include "lists/FlightGridModel.h"
#include "lists/FlightGridView.h"
#include "lists/FlightListsPanel.h"
#include "lists/SearchPage.h"
#include "platform/Stream.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

// The lists' side of a load, as the main window serves it.
class PanelLoadHost : public LoadHost {
 public:
  void SetAllFlightsRowCount(int rows) override { panel->SetAllFlightsRowCount(rows); }
  void RerunSearch() override { panel->Search()->Button18Click(); }
  FlightListsPanel* panel = nullptr;
};

Record At(char state, const char* id, const char* origin) {
  Record r = Flight(state, id);
  r.origin = origin;
  return r;
}

class SearchPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    mod.SetMapLink(&maps);
    mod.SetStatusSink(&status);
    panel = std::make_unique<FlightListsPanel>(mod, nullptr, &host);
    loadHost.panel = panel.get();
    panel->resize(900, 700);
    panel->show();
    panel->InspectorBar1()->setCurrentIndex(1);
    page = panel->Search();
  }

  // A load through the loader, which reruns the search.
  void Load(const std::vector<Record>& records) {
    std::vector<std::string> lines;
    for (const auto& r : records) lines.push_back(r.Line());
    MemoryStream stream(FlightText("20261213120000", lines));
    Loadfromfile(mod, loadHost, &stream);
  }

  void PressEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }
  FlightGridView* Grid() const { return panel->Grid(FlightGridId::StringGrid4); }
  std::string CurrentRowId() const {
    const int record = Grid()->GridModel()->RecordForGridRow(Grid()->CurrentRow());
    return record < 0 ? std::string() : mod.Store.FlightId(record);
  }
  std::string SelectedId() const { return mod.Store.FlightId(mod.Selection.Selected()); }

  Tfligmodu mod;
  FakeMaps maps;
  RecordingStatus status;
  FakeHost host;
  PanelLoadHost loadHost;
  std::unique_ptr<FlightListsPanel> panel;
  SearchPage* page = nullptr;
};

}  // namespace

TEST_F(SearchPageTest, EnterSearchesAndTheBoxesKeepTheirHistory) {
  Load({At('A', "DAL7", "KATL"), At('A', "AAL12", "KJFK"), At('P', "AAL3", "KDFW")});
  EXPECT_EQ(page->CountBar()->text(), "0 Flights found.") << "the rerun after the load found nothing";
  EXPECT_EQ(Grid()->RowCount(), 2);
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(page->FinderButton(k)->isEnabled()) << k;

  page->ComboBox40()->lineEdit()->insert("aal");
  EXPECT_EQ(page->ComboBox40()->currentText(), "AAL") << "typing is upper-cased";
  page->ComboBox40()->setEditText("  ZZZ");
  PressEnter(page->ComboBox40()->lineEdit());
  EXPECT_EQ(page->CountBar()->text(), "0 Flights found.");
  page->ComboBox40()->setEditText("AA?");
  page->ComboBox43()->setEditText("B744");
  PressEnter(page->ComboBox43()->lineEdit());
  EXPECT_EQ(page->CountBar()->text(), "2 Flights found.");
  EXPECT_EQ(panel->Lists().SearchResults, (std::vector<int>{1, 2})) << "In flight before planned";
  EXPECT_EQ(Grid()->RowCount(), 3);
  PressEnter(page->Edit1());  // Flight ID box
  EXPECT_EQ(page->ComboBox40()->itemText(0), "  ZZZ") << "the history holds the text as typed";
  QStringList airlines;
  for (int i = 0; i < page->ComboBox40()->count(); ++i) airlines << page->ComboBox40()->itemText(i);
  EXPECT_EQ(airlines.count("AA?"), 1) << "searching twice adds a text once";
  EXPECT_EQ(airlines.indexOf("AA?"), airlines.indexOf("AAL") - 1) << "the airline list stays sorted";
  EXPECT_EQ(page->ComboBox43()->itemText(page->ComboBox43()->count() - 1), "B744");
  EXPECT_EQ(page->ComboBox41()->count(), 6) << "an empty box adds nothing";

  // "Clear" empties the boxes only.
  page->ComboBox3()->setCurrentText("Planned");
  page->ClearButton()->click();
  for (QComboBox* box : {page->ComboBox40(), page->ComboBox41(), page->ComboBox42(), page->ComboBox43(),
                         page->ComboBox44()})
    EXPECT_EQ(box->currentText(), "") << box->objectName().toStdString();
  EXPECT_EQ(page->Edit1()->text(), "");
  EXPECT_EQ(page->ComboBox3()->currentText(), "Planned");
  EXPECT_EQ(page->SortBox(0)->currentText(), "Status");
  EXPECT_EQ(panel->Lists().SearchResults.size(), 2u);
  // The state alone starts no search.
  page->Button18()->click();
  EXPECT_EQ(page->CountBar()->text(), "0 Flights found.");
  EXPECT_EQ(Grid()->RowCount(), 2);

  // "Apply to Map" hands the box texts as they stand to whoever applies them.
  std::vector<SearchCriteria> applied;
  QObject::connect(page, &SearchPage::ApplyToMapRequested,
                   [&applied](const SearchCriteria& c) { applied.push_back(c); });
  page->ComboBox40()->setEditText(" AAL");
  page->ComboBox43()->setEditText("B7*");
  page->ComboBox44()->setEditText("KJFK");
  page->ApplyToMapButton()->click();
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].airline, " AAL");
  EXPECT_EQ(applied[0].aircraft, "B7*");
  EXPECT_EQ(applied[0].airport, "KJFK");
  EXPECT_EQ(applied[0].state, SearchState::Planned);
}

TEST_F(SearchPageTest, RerunAfterALoadKeepsTheFlightOfTheCurrentRow) {
  // Results in store order, so that rows follow the loads' indexes.
  for (int k = 0; k < kSearchSortKeyCount; ++k) page->SortBox(k)->setCurrentIndex(0);
  Load({At('A', "AAL1", "KJFK"), At('A', "AAL2", "KJFK"), At('A', "AAL2", "KBOS"), At('A', "AAL3", "KJFK")});
  page->ComboBox40()->setEditText("AAL");
  page->Button18()->click();
  ASSERT_EQ(panel->Lists().SearchResults.size(), 4u);
  Grid()->SetCurrentRow(3);  // AAL2 from KBOS
  EXPECT_EQ(mod.Selection.Selected(), 2);

  // A flight inserted before it, and its namesake from KJFK moved behind it.
  Load({At('A', "AAL0", "KJFK"), At('A', "AAL1", "KJFK"), At('A', "AAL2", "KBOS"), At('A', "AAL3", "KJFK"),
        At('A', "AAL2", "KJFK")});
  ASSERT_EQ(panel->Lists().SearchResults.size(), 5u);
  EXPECT_EQ(mod.Selection.Selected(), 2);
  EXPECT_EQ(mod.Store.Origin(2), "KBOS");
  EXPECT_EQ(Grid()->CurrentRow(), 3);
  EXPECT_EQ(CurrentRowId(), "AAL2");

  // Two records inserted before it: the same flight at a new index.
  Load({At('A', "AAL8", "KJFK"), At('A', "AAL9", "KJFK"), At('A', "AAL0", "KJFK"), At('A', "AAL1", "KJFK"),
        At('A', "AAL2", "KBOS")});
  EXPECT_EQ(mod.Selection.Selected(), 4);
  EXPECT_EQ(SelectedId(), "AAL2");
  EXPECT_EQ(mod.Store.Origin(4), "KBOS");
  EXPECT_EQ(Grid()->CurrentRow(), 5);

  // Gone from the store, and fewer results than the old row number: the grid's rows stay within the results.
  Load({At('A', "AAL1", "KJFK"), At('A', "DAL1", "KBOS")});
  EXPECT_EQ(panel->Lists().SearchResults, std::vector<int>{0});
  EXPECT_LE(Grid()->CurrentRow(), 1);
  EXPECT_EQ(page->CountBar()->text(), "1 Flights found.");

  // A search with the page's flight still among the results keeps it, whatever the sort.
  Load({At('A', "AAL5", "KJFK"), At('A', "AAL4", "KJFK"), At('A', "AAL6", "KJFK")});
  Grid()->SetCurrentRow(2);
  ASSERT_EQ(CurrentRowId(), "AAL4");
  page->SortBox(0)->setCurrentText("Flight ID");
  page->Button18()->click();
  EXPECT_EQ(Grid()->CurrentRow(), 1);
  EXPECT_EQ(SelectedId(), "AAL4");
}
