// The finder, off-screen, over small reference tables of its own: what OK writes per role, the placement and
// the activation of each role, typed text and its upper-casing, the two check box filters with their bounds,
// the keys of the text box and the grid, and the "..." buttons running it modally into their boxes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ListsTestSupport.h"
#include "lists/FinderLinks.h"
#include "lists/FinderModel.h"
#include "lists/FlightFilters.h"
#include "lists/FlightListsPanel.h"
#include "lists/SearchPage.h"
#include "lists/TAdvaForm.h"
#include "lists/Tfleeform.h"
#include "lists/Tspecform.h"
#include "refdata/ReferenceData.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

const char* const kAirlines =
    "THREECODE,TWOCODE,AIRLINE,MAINAIRLINE\n"
    "AAL,AA,American Airlines,1\n"
    "ACA,AC,Air Canada,1\n"
    "AXS,,Air Xtra Small,0\n"
    "BAW,BA,British Airways,1\n"
    "ZED,,aero zed,0\n";

// London twice (the Canadian one later in the file), the four bounds of the US/Canada filter each just
// inside and exactly on the edge, and an airport with only a three-letter identifier.
const char* const kAirports =
    "IDENT4,IDENT3,NAME,CITY,STATE,COUNTRY,FAC,LAT,LONG\n"
    "KJFK,JFK,John F Kennedy Intl,New York,NY,United States,APT,40.64,-73.78\n"
    "EGLL,LHR,London Heathrow,London,,United Kingdom,APT,51.47,-0.46\n"
    "CYYZ,YYZ,Toronto Pearson Intl,Toronto,ON,Canada,APT,43.67,-79.63\n"
    "CYXU,YXU,London Intl,London,ON,Canada,APT,43.03,-81.15\n"
    "KLGB,LGB,Long Beach,Long Beach,CA,United States,APT,33.81,-118.15\n"
    "MLAT,,On Latitude 15,Edge South,,,APT,15,-80\n"
    "MLAI,,Above Latitude 15,Inside South,,,APT,15.01,-80\n"
    "MLOE,,On Longitude -40,Edge East,,,APT,45,-40\n"
    "MLOI,,West of -40,Inside East,,,APT,45,-40.01\n"
    "MLOW,,On Longitude -180,Edge West,,,APT,60,-180\n"
    "MLWI,,East of -180,Inside West,,,APT,60,-179.99\n"
    ",XYZ,No Four Letter Code,Ident Town,,,APT,30,-90\n";

const char* const kAircraft =
    "NAME,ICAOCODE,COMMENT\n"
    "Airbus A320,A320,\n"
    "Boeing 737-800,B738,\n"
    "de Havilland Dash 8,DH8D,\n";

void Key(QWidget* target, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &release);
}

void Type(QWidget* target, const QString& text) {
  for (QChar c : text) Key(target, c.toUpper().unicode(), QString(c));
}

class FinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    const std::string folder = dir.path().toStdString() + "/";
    std::ofstream(folder + "D003.dat") << kAirlines;
    std::ofstream(folder + "D004.dat") << kAirports;
    std::ofstream(folder + "D005.dat") << kAircraft;
    for (int which : {3, 4, 5}) ref.OpenReferenceTable(which);
    finder = std::make_unique<Tspecform>(ref);
  }
  void TearDown() override {
    ref.kbmMemTable31().ClearFilter();
    ref.kbmMemTable41().ClearFilter();
  }
  // Prepared for a role and shown (not modally), as the tests drive it.
  void Open(int role, const QWidget* button = nullptr) {
    finder->Prepare(role, button);
    finder->show();
  }
  std::string Current(const char* field) const {
    const auto row = finder->CurrentTableRow();
    if (!row) return "<none>";
    const MemTable& t = *finder->Model()->Table();
    return std::string(t.Text(*row, t.FieldIndex(field)));
  }
  // The key column of every row the grid lists, in its order.
  std::vector<std::string> Listed(const char* field) const {
    std::vector<std::string> out;
    const MemTable& t = *finder->Model()->Table();
    for (int r = 0; r < finder->Model()->rowCount(); ++r)
      out.push_back(std::string(t.Text(*finder->Model()->TableRow(r), t.FieldIndex(field))));
    return out;
  }

  QTemporaryDir dir;
  ReferenceData ref{dir.path().toStdString()};
  std::unique_ptr<Tspecform> finder;
};

using Texts = std::vector<std::string>;

TEST_F(FinderTest, WhatOkWritesForEachRole) {
  const MemTable& airlines = ref.kbmMemTable31();
  const MemTable& airports = ref.kbmMemTable41();
  const MemTable& types = ref.kbmMemTable51();
  auto rowOf = [](const MemTable& t, const char* field, const char* value) {
    for (int r = 0; r < t.RowCount(); ++r)
      if (t.Text(r, t.FieldIndex(field)) == value) return r;
    return -1;
  };
  const int aca = rowOf(airlines, "THREECODE", "ACA");
  const int jfk = rowOf(airports, "IDENT4", "KJFK");
  const int xyz = rowOf(airports, "IDENT3", "XYZ");
  const int dash = rowOf(types, "ICAOCODE", "DH8D");
  struct Case {
    int role;
    const MemTable* table;
    int row;
    const char* value;
  } cases[] = {
      {40, &airlines, aca, "ACA"},  {50, &airlines, aca, "ACA"},  {41, &airports, jfk, "KJFK"},
      {42, &airports, xyz, "XYZ"},  {44, &airports, xyz, "XYZ"},  {51, &airports, jfk, "KJFK"},
      {51, &airports, xyz, ""},     {43, &types, dash, "DH8D"},   {53, &types, dash, "DH8D"},
      {45, &airports, jfk, ""},     {40, &airlines, -1, ""},      {40, &airlines, airlines.RowCount(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FinderValue(c.role, *c.table, c.row), c.value) << c.role << " row " << c.row;
  EXPECT_EQ(FinderTableOfRole(43), FinderTable::AircraftTypes);
  EXPECT_EQ(FinderTableOfRole(52), std::nullopt);
}

TEST_F(FinderTest, EachRoleSetsUpItsTableColumnsAndCheckBox) {
  QTableView* grid = finder->DBGrid1();
  finder->Edit1()->setText("TOR");

  Open(51);
  EXPECT_TRUE(finder->Edit1()->text().isEmpty());
  EXPECT_EQ(finder->width(), 330);
  EXPECT_EQ(finder->height(), 416);
  EXPECT_FALSE(grid->horizontalHeader()->isVisible());
  EXPECT_TRUE(grid->verticalHeader()->isVisible());  // the row indicator
  EXPECT_EQ(grid->columnWidth(0), 130);
  EXPECT_EQ(grid->columnWidth(1), 166);
  EXPECT_FALSE(grid->isColumnHidden(1));
  EXPECT_TRUE(finder->CheckBar()->isVisible());
  EXPECT_EQ(finder->CheckBox1()->text(), "Show Only US/Canada Airports");
  EXPECT_FALSE(finder->CheckBox1()->isChecked());
  EXPECT_EQ(finder->Model()->Table(), &ref.kbmMemTable41());
  // Cities in order, ignoring case; the table stands on its first row.
  EXPECT_EQ(Listed("CITY").front(), "Edge East");
  EXPECT_EQ(grid->currentIndex().row(), 0);
  EXPECT_EQ(finder->Model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString().size(), 1);
  EXPECT_TRUE(finder->Model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString().isEmpty());
  // The name column is shaded light grey.
  EXPECT_EQ(finder->Model()->data(finder->Model()->index(0, 1), Qt::BackgroundRole).value<QBrush>().color(),
            QColor(229, 229, 229));
  EXPECT_FALSE(finder->Model()->data(finder->Model()->index(0, 0), Qt::BackgroundRole).isValid());
  finder->reject();

  Open(40);
  EXPECT_EQ(finder->width(), 252);
  EXPECT_EQ(grid->columnWidth(0), 252 - 22);
  EXPECT_TRUE(grid->isColumnHidden(1));
  EXPECT_EQ(finder->CheckBox1()->text(), "Show Only Main Airlines");
  EXPECT_TRUE(finder->CheckBar()->isVisible());
  EXPECT_EQ(Listed("AIRLINE"), (Texts{"aero zed", "Air Canada", "Air Xtra Small", "American Airlines",
                                      "British Airways"}));
  finder->reject();

  Open(53);
  EXPECT_EQ(finder->width(), 252);
  EXPECT_TRUE(grid->isColumnHidden(1));
  EXPECT_FALSE(finder->CheckBar()->isVisible());
  EXPECT_EQ(Listed("NAME"), (Texts{"Airbus A320", "Boeing 737-800", "de Havilland Dash 8"}));
  finder->reject();
}

TEST_F(FinderTest, PlacedUnderItsButtonAndTheAdvancedFiltersButtonLiftsItByItsOffset) {
  QWidget window;
  window.setGeometry(100, 50, 300, 200);
  auto* holder = new QWidget(&window);
  holder->setGeometry(10, 40, 200, 100);
  auto* button = new QToolButton(holder);
  button->setGeometry(30, 20, 20, 18);
  window.show();
  const QPoint below = button->mapToGlobal(QPoint(0, 18));

  Open(51, button);
  EXPECT_EQ(finder->pos(), below);
  finder->reject();
  Open(53, button);
  EXPECT_EQ(finder->pos(), below - QPoint(0, 40 + 20));
  finder->reject();
}

TEST_F(FinderTest, TypedTextIsUpperCasedForCodesAndLocatesTheFirstEntryBeginningWithIt) {
  Open(41);
  finder->Edit1()->setFocus();
  Type(finder->Edit1(), "lon");
  EXPECT_EQ(finder->Edit1()->text(), "LON");
  EXPECT_EQ(Current("IDENT4"), "EGLL");  // the first London, before Long Beach
  Type(finder->Edit1(), "g");
  EXPECT_EQ(Current("CITY"), "Long Beach");
  // Nothing begins with the text: the grid stays where it was.
  Type(finder->Edit1(), "x");
  EXPECT_EQ(Current("CITY"), "Long Beach");
  finder->reject();

  // Aircraft names are typed as they are; the look-up still ignores case.
  Open(43);
  Type(finder->Edit1(), "de h");
  EXPECT_EQ(finder->Edit1()->text(), "de h");
  EXPECT_EQ(Current("ICAOCODE"), "DH8D");
  finder->reject();

  // Airlines: "aero zed" is found by capitals.
  Open(50);
  Type(finder->Edit1(), "ae");
  EXPECT_EQ(finder->Edit1()->text(), "AE");
  EXPECT_EQ(Current("THREECODE"), "ZED");
  finder->reject();
}

TEST_F(FinderTest, UsCanadaAirportsKeepStrictlyInsideTheBoundsAndClosingDropsTheFilter) {
  Open(51);
  finder->CheckBox1()->click();
  std::vector<std::string> shown = Listed("IDENT4");
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (Texts{"", "CYXU", "CYYZ", "KJFK", "KLGB", "MLAI", "MLOI", "MLWI"}));

  // The London typed now is the Canadian one.
  Type(finder->Edit1(), "LON");
  EXPECT_EQ(Current("IDENT4"), "CYXU");

  finder->CheckBox1()->click();
  EXPECT_EQ(finder->Model()->rowCount(), 12);
  finder->CheckBox1()->click();
  EXPECT_TRUE(ref.kbmMemTable41().Filtered());
  finder->reject();
  EXPECT_FALSE(ref.kbmMemTable41().Filtered());

  // The next opening starts unticked with every airport.
  Open(41);
  EXPECT_FALSE(finder->CheckBox1()->isChecked());
  EXPECT_EQ(finder->Model()->rowCount(), 12);
  finder->reject();
}

TEST_F(FinderTest, MainAirlinesStayFilteredAcrossOpeningsAndTheBoxSaysSo) {
  Open(40);
  Type(finder->Edit1(), "AIR X");
  EXPECT_EQ(Current("THREECODE"), "AXS");
  finder->CheckBox1()->click();
  EXPECT_EQ(Listed("AIRLINE"), (Texts{"Air Canada", "American Airlines", "British Airways"}));
  // The entry stood on is gone: the typed text decides, and nothing begins with it, so the first row.
  EXPECT_EQ(Current("THREECODE"), "ACA");
  finder->reject();
  EXPECT_TRUE(ref.kbmMemTable31().Filtered());

  // An airport opening in between leaves the airlines as they were.
  Open(51);
  finder->CheckBox1()->click();
  finder->reject();
  Open(50);
  EXPECT_TRUE(finder->CheckBox1()->isChecked());
  EXPECT_EQ(finder->Model()->rowCount(), 3);
  // Unticking keeps the current entry.
  Key(finder->DBGrid1(), Qt::Key_Down);
  EXPECT_EQ(Current("THREECODE"), "AAL");
  finder->CheckBox1()->click();
  EXPECT_EQ(finder->Model()->rowCount(), 5);
  EXPECT_EQ(Current("THREECODE"), "AAL");
  finder->reject();
}

TEST_F(FinderTest, KeysOfTheTextBoxAndTheGrid) {
  std::vector<std::pair<int, QString>> chosen;
  int updates = 0;
  QObject::connect(finder.get(), &Tspecform::ValueChosen, [&](int role, const QString& v) { chosen.push_back({role, v}); });
  QObject::connect(finder.get(), &Tspecform::UpdateRequested, [&] { ++updates; });
  auto lastChosen = [&] { return chosen.empty() ? QString("<none>") : chosen.back().second; };

  // Enter in the text box is OK.
  Open(51);
  Type(finder->Edit1(), "TOR");
  Key(finder->Edit1(), Qt::Key_Return);
  EXPECT_FALSE(finder->isVisible());
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen.back().first, 51);
  EXPECT_EQ(lastChosen(), "CYYZ");
  EXPECT_EQ(updates, 1);

  // Navigation in the grid keeps the role; Enter there is OK on the row moved to.
  Open(41);
  Type(finder->Edit1(), "NEW");
  finder->DBGrid1()->setFocus();
  Key(finder->DBGrid1(), Qt::Key_Down);
  Key(finder->DBGrid1(), Qt::Key_Shift);
  EXPECT_FALSE(finder->RoleEnded());
  EXPECT_EQ(Current("IDENT4"), "CYYZ");
  Key(finder->DBGrid1(), Qt::Key_Enter);
  EXPECT_FALSE(finder->isVisible());
  EXPECT_EQ(lastChosen(), "CYYZ");
  EXPECT_EQ(updates, 2);

  // Esc in the text box, the check box and the grid closes without writing or updating.
  for (int target = 0; target < 3; ++target) {
    Open(40);
    QWidget* widgets[] = {finder->Edit1(), finder->CheckBox1(), finder->DBGrid1()};
    Key(widgets[target], Qt::Key_Escape);
    EXPECT_FALSE(finder->isVisible()) << target;
  }
  EXPECT_EQ(chosen.size(), 2u);
  EXPECT_EQ(updates, 2);

  // Any other key in the grid ends the role: OK then writes nothing but still closes and updates.
  Open(43);
  Key(finder->DBGrid1(), Qt::Key_B, "b");
  EXPECT_TRUE(finder->RoleEnded());
  finder->OkButton()->click();
  EXPECT_FALSE(finder->isVisible());
  EXPECT_EQ(chosen.size(), 2u);
  EXPECT_EQ(updates, 3);

  // The next opening has its role again; "Close" writes nothing; a double-click on a row is OK.
  Open(43);
  EXPECT_FALSE(finder->RoleEnded());
  finder->CloseButton()->click();
  EXPECT_EQ(chosen.size(), 2u);
  Open(43);
  QTableView* grid = finder->DBGrid1();
  const QRect cell = grid->visualRect(finder->Model()->index(1, 0));
  const QPoint at = cell.center(), global = grid->viewport()->mapToGlobal(cell.center());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
    QMouseEvent mouse(type, at, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &mouse);
  }
  EXPECT_EQ(lastChosen(), "B738");
  EXPECT_FALSE(finder->isVisible());
}

// The "..." buttons with the whole window: a modal run of the finder, driven from inside its event loop.
class FinderLinksTest : public FinderTest {
 protected:
  void SetUp() override {
    FinderTest::SetUp();
    mod.SetMapLink(&maps);
    mod.SetStatusSink(&status);
    Record r = Flight('A', "ACA5");
    r.origin = "CYYZ";
    r.destination = "KJFK";
    Fill(mod, {r, Flight('A', "AAL1")});
    panel = std::make_unique<FlightListsPanel>(mod, nullptr, nullptr);
    panel->resize(800, 600);
    panel->show();
    adva = std::make_unique<TAdvaForm>();
    fleetForm = std::make_unique<Tfleeform>();
    filters = std::make_unique<FlightFilters>(mod, *panel, *adva, *fleetForm, &ref, nullptr,
                                              dir.path().toStdString() + "/D006.dat");
    filters->SetWarningDialog([](const QString&) {});
    links = std::make_unique<FinderLinks>(*finder, *panel, *adva, filters.get());
    maps.arranged = 0;
  }
  void TearDown() override {
    links.reset();
    filters.reset();
    FinderTest::TearDown();
  }
  // Clicks the button of `role`; inside the modal run, types `text` and presses Enter in the text box.
  void PickThrough(int role, const QString& text) {
    bool ran = false;
    QTimer::singleShot(0, finder.get(), [&] {
      ran = finder->isVisible() && finder->Role() == role;
      Type(finder->Edit1(), text);
      Key(finder->Edit1(), Qt::Key_Return);
      if (finder->isVisible()) finder->reject();  // never leave the modal run hanging
    });
    links->ButtonOfRole(role)->click();
    EXPECT_TRUE(ran) << role;
  }

  Tfligmodu mod;
  FakeMaps maps;
  RecordingStatus status;
  std::unique_ptr<FlightListsPanel> panel;
  std::unique_ptr<TAdvaForm> adva;
  std::unique_ptr<Tfleeform> fleetForm;
  std::unique_ptr<FlightFilters> filters;
  std::unique_ptr<FinderLinks> links;
};

TEST_F(FinderLinksTest, EveryButtonOpensItsRoleAndOkFillsItsBoxThenUpdates) {
  PickThrough(51, "tor");
  EXPECT_EQ(panel->ComboBox11()->currentText(), "CYYZ");
  EXPECT_EQ(maps.arranged, 1);  // the filter update rebuilt the monitor lists

  PickThrough(50, "AMER");
  EXPECT_EQ(panel->ComboBox10()->currentText(), "AAL");

  PickThrough(53, "boe");
  EXPECT_EQ(adva->ComboBox53()->currentText(), "B738");

  // The search boxes: the value goes in and the search runs.
  SearchPage* search = panel->Search();
  PickThrough(41, "TOR");
  EXPECT_EQ(search->ComboBox41()->currentText(), "CYYZ");
  EXPECT_EQ(search->CountBar()->text(), "1 Flights found.");
  PickThrough(42, "IDENT");
  EXPECT_EQ(search->ComboBox42()->currentText(), "XYZ");
  PickThrough(44, "NEW");
  EXPECT_EQ(search->ComboBox44()->currentText(), "KJFK");
  PickThrough(40, "AIR C");
  EXPECT_EQ(search->ComboBox40()->currentText(), "ACA");
  PickThrough(43, "air");
  EXPECT_EQ(search->ComboBox43()->currentText(), "A320");
  EXPECT_FALSE(ref.kbmMemTable41().Filtered());
}

TEST_F(FinderLinksTest, FilterBarButtonsFollowFleetWatchAndTheOthersAreOn) {
  for (int role : {40, 41, 42, 43, 44, 50, 51, 53}) EXPECT_TRUE(links->ButtonOfRole(role)->isEnabled()) << role;
  EXPECT_EQ(links->ButtonOfRole(52), nullptr);
  panel->CheckBox9()->setChecked(true);
  EXPECT_FALSE(panel->SpeedButton50()->isEnabled());
  EXPECT_FALSE(panel->SpeedButton51()->isEnabled());
  EXPECT_TRUE(links->ButtonOfRole(53)->isEnabled());
  panel->CheckBox9()->setChecked(false);
  EXPECT_TRUE(panel->SpeedButton50()->isEnabled());
  EXPECT_TRUE(panel->SpeedButton51()->isEnabled());
}

}  // namespace
