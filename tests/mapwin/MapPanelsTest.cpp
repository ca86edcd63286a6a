// The panels at the right of the map area (legend, quick maps) and the flight lists' switch, off-screen, in a
// main window laid out as the application's (lists, maps and panels side by side in a splitter): the switches
// and their check marks, the recording switch while the map area takes its new size, the legend's colours
// after Map Colors, full screen, and the filters judged anew when a map window becomes active.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <optional>
#include <stdexcept>

#include "MapwinTestSupport.h"
#include "flightdata/FlightSelection.h"
#include "flightdata/Tfligmodu.h"
#include "mapwin/MapCommands.h"
#include "mapwin/MapLegendPanel.h"
#include "mapwin/MapListsSide.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"
#include "platform/Text.h"
#include "tests/flightdata/RecordBuilder.h"

namespace skyloom {
namespace {

using mapwintest::HomeFolder;

// Records the history switch each time the map area is resized.
class ResizeWatch : public QObject {
 public:
  ResizeWatch(QWidget* area, const MapViewShared& shared) : shared_(shared) { area->installEventFilter(this); }
  std::vector<bool> recordingAtResize;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) recordingAtResize.push_back(shared_.historyRecording);
    return false;
  }

 private:
  const MapViewShared& shared_;
};

class FilterSide : public MapListsSide {
 public:
  std::vector<std::vector<int>> reevaluated;
  std::vector<int> asked;
  bool FlightPassesFilters(int line) override {
    asked.push_back(line);
    if (line == 2) throw std::runtime_error("filter failed");
    return true;
  }
  void ReevaluateFlightFilters(const std::vector<int>& lines) override {
    reevaluated.push_back(lines);
    MapListsSide::ReevaluateFlightFilters(lines);
  }
};

class MapPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* splitter = new QSplitter(Qt::Horizontal, &main);
    side = new QWidget(splitter);
    side->setObjectName("Panel1");
    side->setMinimumWidth(150);
    mdi = new QMdiArea(splitter);
    mdi->setObjectName("MdiArea");
    splitter->addWidget(side);
    splitter->addWidget(mdi);
    main.setCentralWidget(splitter);
    main.statusBar()->showMessage("ready");
    main.addToolBar("Main")->setObjectName("AdvToolBar1");
    main.resize(1200, 800);
    main.show();
    maps = std::make_unique<MapWindowSet>(fligmodu, selection, home.home(), mdi);
    commands = std::make_unique<MapCommands>(*maps, main);
    commands->Inform = [this](const QString& text) { informed.push_back(text); };
    // The lists' own switch of their side panel, as the lists panel makes it.
    flightTools = new QAction("Flight &Tools", side);
    flightTools->setObjectName("Action22");
    flightTools->setCheckable(true);
    flightTools->setChecked(true);
    QObject::connect(flightTools, &QAction::toggled, side, &QWidget::setVisible);
    main.addAction(flightTools);
    commands->AdoptFlightToolsAction(flightTools);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    commands.reset();
    maps.reset();
  }
  QAction* A(const char* name) {
    QAction* a = commands->Action(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  QSplitter* Splitter() { return static_cast<QSplitter*>(main.centralWidget()); }

  HomeFolder home;
  QMainWindow main;
  QWidget* side = nullptr;
  QMdiArea* mdi = nullptr;
  QAction* flightTools = nullptr;
  Tfligmodu fligmodu;
  FlightSelection selection;
  std::unique_ptr<MapWindowSet> maps;
  std::unique_ptr<MapCommands> commands;
  std::vector<QString> informed;
};

TEST_F(MapPanelsTest, LegendAndQuickMapSwitchFromActionsKeysAndButtonsAndTheCheckMarksFollowThePanels) {
  struct Case {
    const char* action;
    const char* caption;
    QKeySequence key;
    const char* button;
    QWidget* panel;
    const char* panelName;
  };
  const Case cases[] = {
      {"Action24", "&Legend", QKeySequence(Qt::Key_F8), "SpeedButton7", commands->Legend(), "Panel16"},
      {"Action25", "&Quick Map", QKeySequence(Qt::Key_F7), "SpeedButton6", commands->QuickMap(), "Panel8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ASSERT_NE(c.panel, nullptr);
    EXPECT_EQ(c.panel->objectName(), c.panelName);
    QAction* a = A(c.action);
    EXPECT_EQ(a->text(), c.caption);
    EXPECT_EQ(a->shortcut(), c.key);
    // Hidden at start; the switch works with no map window open.
    EXPECT_FALSE(c.panel->isVisible());
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(a->isEnabled());
    // Right of the map area, which gives up the room.
    EXPECT_GT(Splitter()->indexOf(c.panel), Splitter()->indexOf(mdi));
    const int areaBefore = mdi->width();

    a->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.panel->isVisible());
    EXPECT_TRUE(a->isChecked());
    EXPECT_LT(mdi->width(), areaBefore);
    a->trigger();
    EXPECT_FALSE(c.panel->isVisible());
    EXPECT_FALSE(a->isChecked());

    auto* button = main.findChild<QToolButton*>(c.button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), a);
    button->click();
    EXPECT_TRUE(c.panel->isVisible());
    EXPECT_TRUE(a->isChecked());
    // Whoever hides the panel, the check mark follows.
    c.panel->hide();
    EXPECT_FALSE(a->isChecked());
    c.panel->show();
    EXPECT_TRUE(a->isChecked());
    c.panel->hide();
  }
  // The quick maps' placeholder says why it is empty.
  auto* note = commands->QuickMap()->findChild<QLabel*>("QuickMapNote");
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->text().isEmpty());
}

TEST_F(MapPanelsTest, TheMainWindowsPanel8IsFoundBesideTheMapsNotInsideAMapWindow) {
  TglobForm* form = maps->OpenMapWindow(home.home() + "map/USA.ml3");
  ASSERT_NE(form->Panel8, nullptr);
  EXPECT_EQ(form->Panel8->objectName(), "Panel8");
  QWidget* beside = main.centralWidget()->findChild<QWidget*>("Panel8", Qt::FindDirectChildrenOnly);
  EXPECT_EQ(beside, commands->QuickMap());
  EXPECT_EQ(form->findChild<QWidget*>("Panel8"), form->Panel8);
  // The map window's own bottom bar is untouched by the quick-map switch.
  A("Action25")->trigger();
  EXPECT_TRUE(form->Panel8->isVisible());
  A("Action25")->trigger();
  EXPECT_TRUE(form->Panel8->isVisible());
}

TEST_F(MapPanelsTest, PanelSwitchesResizeTheMapsWithTheHistoryRecordingOff) {
  TglobForm* form = maps->OpenMapWindow(home.home() + "map/USA.ml3");
  QCoreApplication::processEvents();
  ASSERT_TRUE(maps->Shared().historyRecording);
  const int entries = form->View().History().Count();
  struct Case {
    const char* name;
    QAction* action;
  };
  const Case cases[] = {{"legend", A("Action24")}, {"quick map", A("Action25")}, {"flight tools", flightTools}};
  for (const Case& c : cases) {
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(std::string(c.name) + (run == 0 ? " switched" : " switched back"));
      ResizeWatch area(mdi->viewport(), maps->Shared());
      ResizeWatch map(form->Globe, maps->Shared());
      c.action->trigger();
      // The map area and the maximised map window have their new size before the switch returns.
      ASSERT_FALSE(area.recordingAtResize.empty());
      ASSERT_FALSE(map.recordingAtResize.empty());
      for (bool recording : area.recordingAtResize) EXPECT_FALSE(recording);
      for (bool recording : map.recordingAtResize) EXPECT_FALSE(recording);
      EXPECT_TRUE(maps->Shared().historyRecording);
      QCoreApplication::processEvents();
      EXPECT_EQ(form->View().History().Count(), entries);
    }
  }
  EXPECT_TRUE(side->isVisible());
}

TEST_F(MapPanelsTest, LegendBoxesTakeTheSchemeColoursAtStartAndAfterMapColors) {
  MapLegendPanel* legend = commands->Legend();
  ASSERT_NE(legend, nullptr);
  // Each box in legend order with its caption and its colour in the plain and the relief scheme.
  struct Row {
    const char* box;
    const char* caption;
    QColor plain;
    QColor relief;
  };
  const Row rows[] = {
      {"Shape14", "> 9000 FT", QColor(0x10, 0x10, 0x25), QColor(108, 84, 11)},
      {"Shape15", "8000 FT", QColor(0x10, 0x10, 0x25), QColor(116, 88, 12)},
      {"Shape19", "4000 FT", QColor(0x10, 0x10, 0x25), QColor(203, 188, 136)},
      {"Shape21", "3000 FT", QColor(0x10, 0x10, 0x25), QColor(228, 220, 190)},
      {"Shape24", "0 FT", QColor(0x10, 0x10, 0x25), QColor(76, 172, 92)},
      {"Shape25", "-5000 FT", QColor(0, 0, 0x42), QColor(80, 80, 255)},
      {"Shape26", "-10000 FT", QColor(0, 0, 76), QColor(20, 20, 255)},
      {"Shape7", "< -10000 FT", QColor(0, 0, 0x42), QColor(0, 0, 220)},
  };
  // What is drawn, not only what is stored: the middle pixel of each box.
  auto drawn = [&](const char* box) {
    QFrame* frame = legend->Box(box);
    const QImage image = legend->grab().toImage();
    return image.pixelColor(frame->geometry().center());
  };
  A("Action24")->trigger();
  QCoreApplication::processEvents();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.box);
    ASSERT_NE(legend->Box(r.box), nullptr);
    auto* caption = legend->findChild<QLabel*>(QString(r.box) + "Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), r.caption);
    EXPECT_EQ(legend->BoxColor(r.box), r.plain);
    EXPECT_EQ(drawn(r.box), r.plain);
  }

  QAction* colors = A("AdvToolBarButton2");
  colors->trigger();
  ASSERT_TRUE(colors->isChecked());
  QCoreApplication::processEvents();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.box);
    EXPECT_EQ(legend->BoxColor(r.box), r.relief);
    EXPECT_EQ(drawn(r.box), r.relief);
  }
  // The open windows and the legend are recoloured together.
  colors->trigger();
  for (const Row& r : rows) EXPECT_EQ(legend->BoxColor(r.box), r.plain) << r.box;
}

TEST_F(MapPanelsTest, TheHoveredElevationClassIsFramedRed) {
  MapLegendPanel* legend = commands->Legend();
  const std::pair<std::optional<int>, const char*> cases[] = {
      {3000, "Shape21"}, {-15000, "Shape7"}, {9000, "Shape14"}, {std::nullopt, nullptr}, {4500, nullptr}};
  for (const auto& [cls, red] : cases) {
    legend->HighlightClass(cls);
    for (const char* box : {"Shape14", "Shape19", "Shape21", "Shape24", "Shape25", "Shape26", "Shape7"}) {
      const bool isRed = red && std::string(red) == box;
      EXPECT_EQ(legend->BoxBorder(box), isRed ? QColor(Qt::red) : QColor(Qt::white))
          << box << " for class " << (cls ? *cls : -1);
    }
  }
}

TEST_F(MapPanelsTest, FullScreenHidesTheSidePanelsAndBringsBackWhatWasShown) {
  maps->OpenMapWindow(home.home() + "map/USA.ml3");
  QWidget* quick = commands->QuickMap();
  MapLegendPanel* legend = commands->Legend();
  A("Action25")->trigger();
  A("Action24")->trigger();
  ASSERT_TRUE(quick->isVisible() && legend->isVisible() && side->isVisible());

  A("Action30")->trigger();
  ASSERT_TRUE(commands->FullScreen());
  EXPECT_FALSE(side->isVisible());
  EXPECT_FALSE(quick->isVisible());
  EXPECT_FALSE(A("Action25")->isChecked());
  // The legend explains the map and stays.
  EXPECT_TRUE(legend->isVisible());
  EXPECT_FALSE(main.statusBar()->isVisible());

  A("FullScreen1")->trigger();
  EXPECT_FALSE(commands->FullScreen());
  EXPECT_TRUE(side->isVisible());
  EXPECT_TRUE(quick->isVisible());
  EXPECT_TRUE(A("Action25")->isChecked());
  EXPECT_TRUE(legend->isVisible());
  EXPECT_TRUE(main.statusBar()->isVisible());

  // A panel that was off stays off; one switched on while in full screen stays on.
  A("Action25")->trigger();
  ASSERT_FALSE(quick->isVisible());
  A("Action30")->trigger();
  A("Action24")->trigger();
  ASSERT_FALSE(legend->isVisible());
  A("Action25")->trigger();
  ASSERT_TRUE(quick->isVisible());
  A("FullScreen1")->trigger();
  EXPECT_TRUE(quick->isVisible());
  EXPECT_TRUE(A("Action25")->isChecked());
  EXPECT_FALSE(legend->isVisible());
  EXPECT_FALSE(A("Action24")->isChecked());
  EXPECT_TRUE(side->isVisible());
}

TEST_F(MapPanelsTest, RestoreBringsTheActiveMapWindowToNormalSize) {
  QAction* restore = A("Action28");
  EXPECT_EQ(restore->text(), "Restore");
  EXPECT_FALSE(restore->isEnabled());
  TglobForm* first = maps->OpenMapWindow(home.home() + "map/USA.ml3");
  ASSERT_TRUE(first->parentWidget()->isMaximized());
  EXPECT_TRUE(restore->isEnabled());
  restore->trigger();
  EXPECT_FALSE(first->parentWidget()->isMaximized());
  EXPECT_TRUE(first->parentWidget()->isVisible());
}

TEST_F(MapPanelsTest, ActivatingAMapWindowJudgesEveryInFlightRecordAnew) {
  FilterSide filters;
  maps->SetListsSide(&filters);
  test::Record a, parked, b;
  a.state = 'A', a.id = "AAL1";
  parked.state = 'S', parked.id = "AAL2";
  b.state = 'A', b.id = "AAL3";
  a.lon = "-95.0000", a.lat = "39.0000";
  b.lon = "-80.0000", b.lat = "35.0000";
  int mapIndex = 0;
  for (const test::Record& r : {a, parked, b})
    fligmodu.Store.MutableLines().push_back(r.Line() + (r.state == 'A' ? ZeroPad(mapIndex++, 6) : ""));

  TglobForm* usa = maps->OpenMapWindow(home.home() + "map/USA.ml3");
  TglobForm* second = maps->OpenMapWindow(home.home() + "map/USA.ml3");
  ASSERT_FALSE(filters.reevaluated.empty());
  filters.reevaluated.clear();
  filters.asked.clear();
  maps->Activate(maps->IndexOf(usa));
  ASSERT_EQ(filters.reevaluated.size(), 1u);
  EXPECT_EQ(filters.reevaluated[0], (std::vector<int>{0, 2}));
  // The default asks the predicate for each line; a filter that throws does not stop the others.
  EXPECT_EQ(filters.asked, (std::vector<int>{0, 2}));
  maps->Activate(maps->IndexOf(second));
  EXPECT_EQ(filters.reevaluated.size(), 2u);
  maps->SetListsSide(nullptr);
}

}  // namespace
}  // namespace skyloom
