// The filters working on the monitor page's filter bar, the advanced filters window and the Fleet Watch editor,
// off-screen: which starts run Loadgrid (counted through the map link, which Loadgrid asks to arrange labels
// once) and which only refresh the maps, Show All, the both-classes warning, Apply to Map, the editor's OK.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <filesystem>
#include <unistd.h>

#include "ListsTestSupport.h"
#include "lists/FlightFilters.h"
#include "lists/FlightListsPanel.h"
#include "lists/SearchPage.h"
#include "lists/TAdvaForm.h"
#include "lists/Tfleeform.h"
#include "platform/AppPaths.h"
#include "platform/AsyncFetch.h"
#include "platform/HttpFetch.h"
#include "refdata/ReferenceData.h"
#include "tests/refdata/RefDataFixture.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

// sendEvent delivers press and release synchronously, so the widget has handled both before Key
// returns, without an event loop.
void Key(QWidget* target, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &release);
}

// Each character is sent with its upper-case key code and its own text. For example, 'u' becomes
// Key_U with text "u".
void Type(QWidget* target, const QString& text) {
  for (QChar c : text) Key(target, c.toUpper().unicode(), QString(c));
}

// Records the address asked for and answers with a fixed two-line report. Stream fetches always
// fail.
class MetarFetcher : public HttpFetcher {
 public:
  std::string FetchText(const std::string& address) override {
    asked = address;
    return "KJFK 131051Z 31008KT\n10SM FEW250";
  }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
  std::string asked;
};

class FiltersTest : public ::testing::Test {
 protected:
  // The map link and status sink are attached before the records and the filters exist, so every
  // arrange, refresh and message from then on is recorded. The store holds two airline AAL
  // flights, UAL2 and a general-aviation N123AB whose registration equals its identifier.
  void SetUp() override {
    App();
    mod.SetMapLink(&maps);
    mod.SetStatusSink(&status);
    mod.Server.SetScriptAddress("http://server/script");
    Record ga = Flight('A', "N123AB");
    ga.registration = "N123AB";
    ga.type = "C172";
    Fill(mod, {Flight('A', "AAL1"), Flight('A', "UAL2"), ga, Flight('P', "AAL3")});
    Make();
  }
  void Make(const ReferenceData* ref = nullptr, AsyncFetch* fetch = nullptr) {
    // The filters are built from references to the panel and both forms, so they are destroyed
    // before those are replaced.
    filters.reset();
    panel = std::make_unique<FlightListsPanel>(mod, nullptr, nullptr);
    panel->resize(700, 500);
    panel->show();
    adva = std::make_unique<TAdvaForm>();
    // The dialogs push their texts into the fixture's vectors instead of showing, and the question
    // answers with the answer field.
    adva->SetErrorDialog([this](const QString& t) { errors.push_back(t); });
    fleetForm = std::make_unique<Tfleeform>();
    filters = std::make_unique<FlightFilters>(mod, *panel, *adva, *fleetForm, ref, fetch, FleetPath());
    filters->SetWarningDialog([this](const QString& t) { warnings.push_back(t); });
    filters->SetQuestionDialog([this](const QString& t) {
      questions.push_back(t);
      return answer;
    });
    filters->CompileFleetWatch();
    // Counting starts from zero after construction and compiling, so each test sees only what its
    // own actions trigger.
    maps.arranged = maps.refreshed = 0;
  }
  std::string FleetPath() const { return dir.path().toStdString() + "/D006.dat"; }
  // The flights the filters let the maps draw, as identifiers in store order.
  std::vector<std::string> Drawn() {
    std::vector<std::string> ids;
    for (int i = 0; i < mod.Store.Count(); ++i)
      if (filters->FlightDrawn(i)) ids.push_back(mod.Store.FlightId(i));
    return ids;
  }
  // Loadgrid and map refresh counts since the last call.
  std::pair<int, int> Counts() {
    // Reading the counts also resets them, so consecutive calls measure separate steps.
    const std::pair<int, int> c{maps.arranged, maps.refreshed};
    maps.arranged = maps.refreshed = 0;
    return c;
  }

  QTemporaryDir dir;
  Tfligmodu mod;
  FakeMaps maps;
  RecordingStatus status;
  std::unique_ptr<FlightListsPanel> panel;
  std::unique_ptr<TAdvaForm> adva;
  std::unique_ptr<Tfleeform> fleetForm;
  std::unique_ptr<FlightFilters> filters;
  std::vector<QString> errors, warnings, questions;
  bool answer = true;
};

using Ids = std::vector<std::string>;
using Counted = std::pair<int, int>;

TEST_F(FiltersTest, EnterRunsUpdateWhileAPickOrLeavingTheBoxOnlyRefreshesOrDoesNothing) {
  FilterComboBox* box = panel->ComboBox10();
  box->addItems({"AAL", "UAL"});
  // Starts the box with items but no current text.
  box->setCurrentIndex(-1);
  int qtActivated = 0;
  // Counts Qt's own activation signals to show they arrive while the filters ignore them.
  QObject::connect(box, qOverload<int>(&QComboBox::activated), [&] { ++qtActivated; });

  // Typed text takes effect on Enter: the monitor is rebuilt once and the maps refreshed once.
  box->setFocus();
  Type(box, "ual");
  EXPECT_EQ(box->currentText(), "UAL");
  EXPECT_EQ(Counts(), Counted(0, 0));
  Key(box, Qt::Key_Return);
  EXPECT_EQ(Counts(), Counted(1, 1));
  EXPECT_EQ(Drawn(), Ids{"UAL2"});

  // Leaving the box with a text that names an item: Qt activates the item, the filters do nothing.
  box->setEditText("AAL");
  // The focus loss is sent directly, as a Tab away from the box would send it.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(box, &out);
  EXPECT_EQ(qtActivated, 2);  // Enter's and the focus loss's
  EXPECT_EQ(Counts(), Counted(0, 0));
  EXPECT_EQ(Drawn(), Ids{"UAL2"});

  // A pick from the drop-down list: the maps follow, the monitor waits for Update.
  box->showPopup();
  QAbstractItemView* view = box->view();
  // Choosing the item in the open list and pressing Return there is the drop-down pick, as opposed
  // to Enter in the edit.
  view->setCurrentIndex(view->model()->index(box->findText("AAL"), 0));
  Key(view, Qt::Key_Return);
  EXPECT_EQ(box->currentText(), "AAL");
  EXPECT_EQ(Counts(), Counted(0, 1));
  // The drawn set follows the picked text at once, even though the monitor was not rebuilt.
  EXPECT_EQ(Drawn(), (Ids{"AAL1", "AAL3"}));

  // The button is Update.
  panel->Toolbutton48()->click();
  EXPECT_EQ(Counts(), Counted(1, 1));
}

TEST_F(FiltersTest, ShowAllEmptiesTheBoxesUnticksFleetWatchAndUpdates) {
  // A member has to be compiled first, so ticking Fleet Watch shows exactly UAL2.
  mod.FleetEntries = {"UAL2"};
  filters->CompileFleetWatch();
  panel->CheckBox9()->setChecked(true);
  // While Fleet Watch is ticked, the airline box is disabled and the monitor mode is 3.
  EXPECT_FALSE(panel->ComboBox10()->isEnabled());
  EXPECT_EQ(Counts(), Counted(1, 1));
  EXPECT_EQ(Drawn(), Ids{"UAL2"});
  EXPECT_EQ(panel->MonitorMode(), 3);

  panel->ComboBox11()->setEditText("KJFK");
  panel->Button2()->click();
  EXPECT_TRUE(panel->ComboBox10()->currentText().isEmpty());
  EXPECT_TRUE(panel->ComboBox11()->currentText().isEmpty());
  EXPECT_FALSE(panel->CheckBox9()->isChecked());
  EXPECT_TRUE(panel->ComboBox10()->isEnabled());
  // The FleetWatch box's own Update, then Show All's.
  EXPECT_EQ(Counts(), Counted(2, 2));
  EXPECT_EQ(panel->MonitorMode(), 0);
  EXPECT_EQ(Drawn(), (Ids{"AAL1", "UAL2", "N123AB", "AAL3"}));
}

// Unticking only the airline class leaves the general-aviation flight. Unticking both warns once
// and ticks both again.
TEST_F(FiltersTest, BothClassesHiddenWarnsOnceAndShowsBoth) {
  adva->CheckBox1()->setChecked(false);
  EXPECT_EQ(Drawn(), Ids{"N123AB"});
  adva->CheckBox2()->setChecked(false);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].toStdString(),
            "You selected not to view Commercial and General Aviation flights\nNo flights will be shown.\n"
            "Zeltar Skyloom 8 will turn both filters on.");
  EXPECT_TRUE(adva->CheckBox1()->isChecked());
  EXPECT_TRUE(adva->CheckBox2()->isChecked());
  EXPECT_EQ(Drawn(), (Ids{"AAL1", "UAL2", "N123AB", "AAL3"}));

  {
    // Blocking the boxes' signals unticks both without the warning. The check then happens on
    // Update, which warns a second time.
    const QSignalBlocker a(adva->CheckBox1()), g(adva->CheckBox2());
    adva->CheckBox1()->setChecked(false);
    adva->CheckBox2()->setChecked(false);
  }
  panel->Toolbutton48()->click();
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_TRUE(adva->CheckBox1()->isChecked() && adva->CheckBox2()->isChecked());
}

TEST_F(FiltersTest, ApplyToMapCopiesTheSearchBoxesAndUpdates) {
  adva->SpeedButton1()->click();  // altitude armed
  adva->SpeedButton2()->click();  // range armed
  adva->CheckBox1()->setChecked(false);
  // Discards the counts from the clicks above, so the check after ApplyToMap sees only its own
  // work.
  Counts();
  // Following AAL3 puts it among the drawn flights whatever the filters say.
  mod.Selection.Follow(3);

  // ApplyToMap fills the airline box, puts the aircraft text as given into the aircraft box and
  // arms it. It disarms altitude and range, ticks the class box again and runs one Update.
  filters->ApplyToMap("AAL", " B7* ", "");
  EXPECT_EQ(panel->ComboBox10()->currentText(), "AAL");
  EXPECT_EQ(adva->ComboBox53()->currentText(), " B7* ");
  EXPECT_TRUE(adva->toolbutton53()->isChecked());
  EXPECT_FALSE(adva->SpeedButton1()->isChecked());
  EXPECT_FALSE(adva->SpeedButton2()->isChecked());
  EXPECT_TRUE(adva->SpinEdit4()->isEnabled());
  EXPECT_TRUE(adva->CheckBox1()->isChecked());
  EXPECT_EQ(Counts(), Counted(1, 1));
  // AAL3 is followed: drawn by itself, never by the filters.
  EXPECT_FALSE(filters->FlightPassesFilters(3));
  EXPECT_EQ(Drawn(), (Ids{"AAL1", "AAL3"}));

  // An aircraft text of spaces leaves the aircraft test unarmed, so every flight is drawn again.
  filters->ApplyToMap("", "  ", "");
  EXPECT_FALSE(adva->toolbutton53()->isChecked());
  EXPECT_EQ(Drawn(), (Ids{"AAL1", "UAL2", "N123AB", "AAL3"}));

  // The search page's button: its Airline, Aircraft and Airport boxes, nothing else.
  SearchPage* search = panel->Search();
  // Only boxes 40, 43 and 44 reach the map. The "EGLL" in box 41 is dropped, and the empty box 43
  // leaves the aircraft test unarmed.
  search->ComboBox40()->setEditText("UAL");
  search->ComboBox41()->setEditText("EGLL");
  search->ComboBox43()->setEditText("");
  search->ComboBox44()->setEditText("KJFK");
  Counts();
  search->ApplyToMapButton()->click();
  EXPECT_EQ(panel->ComboBox10()->currentText(), "UAL");
  EXPECT_EQ(panel->ComboBox11()->currentText(), "KJFK");
  EXPECT_FALSE(adva->toolbutton53()->isChecked());
  EXPECT_EQ(Counts(), Counted(1, 1));
  EXPECT_EQ(Drawn(), (Ids{"UAL2", "AAL3"}));
}

TEST_F(FiltersTest, AdvancedButtonsUpdateAndChangedValuesDisarmWithoutRedraw) {
  // A band of 0 to 0 feet, armed by SpeedButton1 with one Update.
  adva->SpinEdit4()->setValue(0);
  adva->SpinEdit5()->setValue(0);
  adva->SpeedButton1()->click();
  EXPECT_EQ(Counts(), Counted(1, 1));
  EXPECT_FALSE(adva->SpinEdit5()->isEnabled());
  // Only the planned flight, whose record has no altitude, is left.
  EXPECT_EQ(Drawn(), Ids{"AAL3"});

  // Changing a limit disarms the band but redraws nothing. The drawn set widens back to all four
  // because the test is no longer armed.
  adva->SpinEdit5()->setValue(40000);
  EXPECT_FALSE(adva->SpeedButton1()->isChecked());
  EXPECT_EQ(Counts(), Counted(0, 0));
  EXPECT_EQ(Drawn().size(), 4u);

  // An invalid centre: both dialogs, the button stays down, the map still draws.
  adva->Edit5()->setText("39,75");
  adva->Edit4()->setText("x");
  // Each invalid coordinate gets its own error, latitude first. The button still ends up pressed,
  // but the range test is left out, so all four flights stay drawn.
  adva->SpeedButton2()->click();
  EXPECT_TRUE(adva->SpeedButton2()->isChecked());
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].toStdString(), "Invalid Latitude. Please enter a number with a '.' as decimal seperator.");
  EXPECT_EQ(errors[1].toStdString(), "Invalid Longitude. Please enter a number with a '.' as decimal seperator.");
  EXPECT_FALSE(adva->Edit5()->isEnabled());
  EXPECT_EQ(Drawn().size(), 4u);

  // Typing into the aircraft box disarms it and hints; Enter arms it, remembers the text, refreshes the maps.
  adva->toolbutton53()->setChecked(true);
  // Typing disarms the aircraft test and posts a FilterHint status message.
  Type(adva->ComboBox53(), "c1");
  EXPECT_FALSE(adva->toolbutton53()->isChecked());
  ASSERT_FALSE(status.messages.empty());
  EXPECT_EQ(status.messages.back().kind, StatusKind::FilterHint);
  Type(adva->ComboBox53(), "7*");
  Counts();
  // Enter arms the test with "C17*", stores it in the sorted item list, and refreshes only the
  // maps, without a Loadgrid.
  Key(adva->ComboBox53(), Qt::Key_Return);
  EXPECT_TRUE(adva->toolbutton53()->isChecked());
  // Remembered in its place in the sorted list.
  const int remembered = adva->ComboBox53()->findText("C17*");
  ASSERT_NE(remembered, -1);
  EXPECT_EQ(adva->ComboBox53()->itemText(remembered - 1), "B77");
  EXPECT_EQ(Counts(), Counted(0, 1));
  EXPECT_EQ(Drawn(), Ids{"N123AB"});
}

TEST_F(FiltersTest, SetupOkWritesTheNormalisedEntriesCompilesAndActivates) {
  // Page 3 of the inspector bar holds Button7, which opens the Fleet Watch editor.
  panel->InspectorBar1()->setCurrentIndex(3);
  panel->Button7()->click();
  EXPECT_TRUE(fleetForm->isVisible());
  // The entries are trimmed, blank lines are dropped, and a duplicate differing only in case is
  // dropped. The result is written with CRLF endings, kept in the model and written back to the
  // memo.
  fleetForm->Memo()->setPlainText("  N123AB \nn123ab\n\nUAL*");
  fleetForm->OkButton()->click();

  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(FleetPath(), bytes));
  EXPECT_EQ(bytes, "N123AB\r\nUAL*\r\n");
  EXPECT_EQ(mod.FleetEntries, (Ids{"N123AB", "UAL*"}));
  EXPECT_EQ(fleetForm->Memo()->toPlainText(), "N123AB\nUAL*");
  EXPECT_TRUE(panel->CheckBox9()->isChecked());
  EXPECT_EQ(panel->InspectorBar1()->currentIndex(), 0);
  EXPECT_FALSE(fleetForm->isVisible());
  // UAL2 passes through the "UAL*" pattern and N123AB through the plain entry.
  EXPECT_EQ(Drawn(), (Ids{"UAL2", "N123AB"}));

  // The next run starts with the file's entries.
  Make();
  EXPECT_EQ(mod.FleetEntries, (Ids{"N123AB", "UAL*"}));
}

TEST_F(FiltersTest, SetupOkIntoAFolderThatCannotBeWrittenKeepsTheListAndSaysSo) {
  namespace fs = std::filesystem;
  const std::string folder = dir.path().toStdString();
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  std::unique_ptr<FlightFilters> keep;
  if (geteuid() == 0) {
    // Root writes into any folder; /proc refuses new files to everyone.
    filters = std::make_unique<FlightFilters>(mod, *panel, *adva, *fleetForm, nullptr, nullptr, "/proc/self/D006.dat");
  }
  fleetForm->Memo()->setPlainText("AAL*");
  // Calls the OK handler directly, with the memo's text.
  filters->FleetSetupOk();
  // Permissions are restored before any ASSERT can return early, so the temporary folder can still
  // be removed.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);

  // The new list takes effect in memory even though the file could not be written. The error
  // status names the file.
  EXPECT_EQ(mod.FleetEntries, Ids{"AAL*"});
  EXPECT_EQ(Drawn(), (Ids{"AAL1", "AAL3"}));
  ASSERT_FALSE(status.messages.empty());
  const auto failed = std::find_if(status.messages.begin(), status.messages.end(),
                                   [](const auto& m) { return m.type == StatusType::Error; });
  ASSERT_NE(failed, status.messages.end());
  EXPECT_NE(failed->text.find("D006.dat"), std::string::npos);
}

TEST_F(FiltersTest, AddToFleetWatchAsksAndNeverTakesABlockedFlight) {
  EXPECT_FALSE(FlightFilters::CanAddToFleetWatch("BLOCKED"));
  EXPECT_TRUE(FlightFilters::CanAddToFleetWatch("AAL1"));
  answer = false;
  // A "no" answer still appends the flight, but leaves Fleet Watch unticked.
  filters->AddToFleetWatch(1);
  EXPECT_EQ(mod.FleetEntries, Ids{"UAL2"});
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_FALSE(panel->CheckBox9()->isChecked());

  answer = true;
  panel->InspectorBar1()->setCurrentIndex(1);
  // A "yes" answer also ticks Fleet Watch and switches the inspector bar to page 0.
  filters->AddToFleetWatch(0);
  EXPECT_EQ(mod.FleetEntries, (Ids{"UAL2", "AAL1"}));
  EXPECT_TRUE(panel->CheckBox9()->isChecked());
  EXPECT_EQ(panel->InspectorBar1()->currentIndex(), 0);
  EXPECT_EQ(Drawn(), (Ids{"AAL1", "UAL2"}));
}

TEST_F(FiltersTest, UpdateConvertsCodesFetchesTheMetarAndCentresOnTheAirport) {
  skyloom::testing::DataFolder data;
  ReferenceData ref(data.Dir());
  ref.DataModuleCreate();
  MetarFetcher fetcher;
  AsyncFetch fetch(fetcher, 1);
  Make(&ref, &fetch);

  // With reference data loaded, Update turns " aa " into "AAL" and "JFK" into "KJFK", and adds the
  // airline text to the box's items. It centres the maps once on the airport, longitude first,
  // converted with AirportDegreesToGU.
  panel->ComboBox10()->setEditText(" aa ");
  panel->ComboBox11()->setEditText("JFK");
  panel->Toolbutton48()->click();
  EXPECT_EQ(panel->ComboBox10()->currentText(), "AAL");
  EXPECT_EQ(panel->ComboBox11()->currentText(), "KJFK");
  EXPECT_NE(panel->ComboBox10()->findText("AAL"), -1);
  ASSERT_EQ(maps.centredOn.size(), 1u);
  EXPECT_EQ(maps.centredOn[0], (std::pair<int, int>{AirportDegreesToGU(-73.778925), AirportDegreesToGU(40.639751)}));

  QElapsedTimer wait;
  wait.start();
  while (panel->WeatherMemo()->toPlainText().isEmpty() && wait.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_EQ(panel->WeatherMemo()->toPlainText(), "KJFK 131051Z 31008KT 10SM FEW250");
  // The report's two lines are joined by a space. The request is the server script address with
  // the METAR query for the converted code.
  EXPECT_EQ(fetcher.asked, "http://server/script?usweather=metar&value=KJFK");

  // A three-letter text is never converted; a flight identifier with a letter in third place neither.
  for (const char* kept : {"AAL", "DLH400"}) {
    panel->ComboBox10()->setEditText(kept);
    panel->Toolbutton48()->click();
    EXPECT_EQ(panel->ComboBox10()->currentText().toStdString(), kept);
  }
}

}  // namespace
