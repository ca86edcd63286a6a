// The map file commands and the desktop over real (off-screen) map windows: saving and opening with the name
// rules, recent maps, the Quick Map buttons and the map menus, the default map from the location, and the
// desktop written at close and restored at the next start, damaged or not.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

#include <atomic>
#include <filesystem>
#include <future>

#include "MapwinTestSupport.h"
#include "flightdata/FlightSelection.h"
#include "flightdata/Tfligmodu.h"
#include "globe/engine/GlobeLayer.h"
#include "mapwin/DesktopFile.h"
#include "mapwin/MapCommands.h"
#include "mapwin/MapFileRules.h"
#include "mapwin/MapFiles.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"
#include "platform/AppPaths.h"
#include "platform/AsyncFetch.h"
#include "platform/GeoUnits.h"
#include "platform/HttpFetch.h"
#include "platform/Settings.h"

namespace skyloom {
namespace {

namespace fs = std::filesystem;
using mapwintest::HomeFolder;

// The Europe map: spherical, centred on 10 E 50 N, land, lakes, rivers, countries.
std::string EuropeSetup() {
  // The setup is CRLF-separated lines. t holds the first 11 lines and the loop adds 8 zeros, which
  // makes the 19-line head that comes before the layer codes.
  std::string t = "0\r\n0\r\n3229?3\r\n0\r\n0\r\n0\r\n0\r\n0\r\n243000000\r\n54000000\r\n270000000\r\n";
  for (int i = 11; i <= 18; ++i) t += "0\r\n";
  // The last code has no line end; the list ends with the text.
  return t + "1\r\n4\r\n5\r\n9\r\n23";
}

std::string Read(const std::string& path) {
  std::string s;
  // Tests compare these contents with an earlier read to tell whether a save wrote the file.
  ReadFileBytes(path, s);
  return s;
}

// Answers every request at once with one text, counting them.
class FixedFetcher : public HttpFetcher {
 public:
  explicit FixedFetcher(std::string reply) : reply_(std::move(reply)) {}
  std::string FetchText(const std::string& address) override {
    // asked is atomic so that the test can read it while a fetch may still be running on another
    // thread.
    ++asked;
    lastAddress = address;
    return reply_;
  }
  // No test needs a stream, so this always reports failure.
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
  std::atomic<int> asked{0};
  std::string lastAddress;

 private:
  std::string reply_;
};

// Answers only when released.
class SilentFetcher : public HttpFetcher {
 public:
  // Releasing here gives a FetchText that is still waiting an empty reply, so it does not wait on
  // a promise that is being destroyed.
  ~SilentFetcher() override { Release(); }
  // Blocks until Release and then answers with empty text. get_future may be called only once per
  // promise, so this fetcher serves a single request.
  std::string FetchText(const std::string&) override { return released_.get_future().get(); }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
  void Release() {
    // The exchange lets Release run twice, once from the test and once from the destructor; a
    // second set_value would throw.
    if (!done_.exchange(true)) released_.set_value("");
  }

 private:
  std::promise<std::string> released_;
  std::atomic<bool> done_{false};
};

class RecordingFilters : public DesktopFilterSide {
 public:
  // current is what a desktop save reads; applied records every restore in order.
  DesktopFilters ReadDesktopFilters() const override { return current; }
  void ApplyDesktopFilters(const DesktopFilters& f) override {
    // Each apply is appended, so tests can count how many restores applied filters and with what
    // values.
    applied.push_back(f);
    current = f;
  }
  DesktopFilters current;
  std::vector<DesktopFilters> applied;
};

// Runs events in 20 ms slices until done or ms elapse. The final call to done() lets a completion
// in the last slice still count.
bool WaitFor(const std::function<bool()>& done, int ms = 8000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// One run of the program's map side: a main window with the map area, the window set, its commands and the
// map files. Destroying it and making another is a restart.
struct Session {
  Session(const std::string& home, Settings& settings, DesktopFilterSide* filters) {
    // The central widget and its layout belong to main, and the map area belongs to the central
    // widget.
    auto* central = new QWidget(&main);
    auto* row = new QHBoxLayout(central);
    mdi = new QMdiArea(central);
    row->addWidget(mdi, 1);
    main.setCentralWidget(central);
    main.resize(1200, 800);
    main.show();
    // Built in dependency order: the window set first, then the commands on it, then the files on
    // both.
    maps = std::make_unique<MapWindowSet>(fligmodu, selection, home, mdi);
    commands = std::make_unique<MapCommands>(*maps, main);
    files = std::make_unique<MapFiles>(*maps, *commands, main, &settings);
    files->SetFilterSide(filters);
    // These hooks stand in for dialogs and message boxes, so each session records what was said
    // and answers from its own fields.
    files->ShowStatus = [this](const std::string& s) { status.push_back(s); };
    files->ErrorBox = [this](const QString& s) { errors.push_back(s.toStdString()); };
    files->AskYesNo = [this](const QString& s) {
      questions.push_back(s.toStdString());
      return answerYes;
    };
    // Returns toOpen as the files chosen; an empty list opens nothing.
    files->AskOpenFiles = [this] { return toOpen; };
    files->AskSaveFile = [this](const std::string& initial) {
      saveAsked.push_back(initial);
      return saveAs;
    };
  }
  // Drops files, commands and maps newest first, while the main window, fligmodu and selection
  // they were built on still exist.
  ~Session() {
    files.reset();
    commands.reset();
    maps.reset();
  }
  // Finds an action by object name anywhere under the main window, or null if none has that name.
  QAction* A(const char* name) const { return main.findChild<QAction*>(name); }
  bool StartUp() {
    // The main window has taken its final layout by the deferred start.
    QCoreApplication::processEvents();
    bool done = false;
    // StartUp reports completion through the callback, so the wait is bounded by WaitFor's default
    // of 8 s.
    files->StartUp([&done] { done = true; });
    return WaitFor([&done] { return done; });
  }

  QMainWindow main;
  QMdiArea* mdi = nullptr;
  Tfligmodu fligmodu;
  FlightSelection selection;
  std::unique_ptr<MapWindowSet> maps;
  std::unique_ptr<MapCommands> commands;
  std::unique_ptr<MapFiles> files;
  std::vector<std::string> status, errors, questions, saveAsked;
  // Yes by default, so overwrite questions go ahead unless a case says otherwise.
  bool answerYes = true;
  std::vector<std::string> toOpen;
  // Empty by default, which the Save As hook hands back as a cancel.
  std::string saveAs;
};

class MapFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings live in the fixture's home folder, which each test gets anew.
    settings.SetPath(home.home() + "settings.ini");
    // Europe.ml3 and Other.ml3 share the Europe setup; Mine.ml3 takes the USA one.
    mapwintest::WriteText(Map("Europe.ml3"), EuropeSetup());
    mapwintest::WriteText(Map("Mine.ml3"), mapwintest::UsaSetup());
    mapwintest::WriteText(Map("Other.ml3"), EuropeSetup());
  }
  // Every Start shares the same home, settings and filters, so what one run writes the next one
  // finds: this is how tests restart.
  std::unique_ptr<Session> Start() { return std::make_unique<Session>(home.home(), settings, &filters); }
  std::string Map(const std::string& name) const { return home.home() + "map/" + name; }
  // V005.dat in the data folder is the desktop file.
  std::string Desktop() const { return home.home() + "data/V005.dat"; }
  static bool Shows(TglobForm* form, int layer) {
    TGlobeLayer* l = form->View().Globe().GetLayer(layer);
    // Visibility alone is not enough: a layer whose data did not load is empty.
    return l->Visible() && l->ObjectCount() > 0;
  }

  HomeFolder home;
  Settings settings;
  RecordingFilters filters;
};

TEST_F(MapFilesTest, AnOldMapOpensWithItsOldCodesAndIsSavedAsMl3) {
  // Old codes 0, 1, 3 and 10: world, lakes, rivers, airports (with runways).
  std::string legacy = EuropeSetup();
  // Everything up to the new-style codes is kept, and the old codes 0, 1, 3 and 10 take their
  // place.
  legacy = legacy.substr(0, legacy.find("1\r\n4\r\n5")) + "0\r\n1\r\n3\r\n10";
  mapwintest::WriteText(Map("Legacy.mlv"), legacy);
  auto s = Start();
  TglobForm* form = s->files->OpenMapWindow(Map("Legacy.mlv"));
  ASSERT_NE(form, nullptr);
  for (int layer : {LAYER_WORLD, LAYER_LAKES, LAYER_RIVERS, LAYER_AIRPORTS, LAYER_RUNWAYS})
    EXPECT_TRUE(Shows(form, layer)) << layer;
  EXPECT_FALSE(Shows(form, LAYER_STATES));
  EXPECT_EQ(form->windowTitle(), "Legacy.mlv");

  // An .mlv name needs no new name. The save goes to the same name with .ml3, and the .mlv file
  // stays as it was.
  s->A("savemapfile1")->trigger();
  EXPECT_TRUE(s->saveAsked.empty());
  EXPECT_EQ(Read(Map("Legacy.mlv")), legacy);
  const std::string saved = Read(Map("Legacy.ml3"));
  // Old maps clear layers 8 to 23 (the time zones among them) before their own codes are shown.
  EXPECT_EQ(ListedMapLayers(saved, false),
            (std::vector<int>{LAYER_WORLD, LAYER_LAKES, LAYER_RIVERS, LAYER_RUNWAYS, LAYER_AIRPORTS}));
  EXPECT_EQ(form->windowTitle(), "Legacy.ml3");
  EXPECT_EQ(form->View().mapFileName, Map("Legacy.ml3"));

  // Reopening the saved .ml3 gives the same layers, so the conversion carried over into the new
  // file.
  TglobForm* again = s->files->OpenMapWindow(Map("Legacy.ml3"));
  ASSERT_NE(again, nullptr);
  for (int layer : {LAYER_WORLD, LAYER_LAKES, LAYER_RIVERS, LAYER_AIRPORTS, LAYER_RUNWAYS})
    EXPECT_TRUE(Shows(again, layer)) << layer;
  EXPECT_FALSE(Shows(again, LAYER_STATES));
}

TEST_F(MapFilesTest, AMissingLayerFileIsSaidAndTheWindowOpensWithThatLayerEmpty) {
  // The fixture must lack this data file for the case to mean anything.
  const std::string railroads = LayerFileBaseName(LAYER_RAILROADS);
  ASSERT_FALSE(fs::exists(home.Data() + railroads));
  // Appends code 13 after the USA setup's last code.
  mapwintest::WriteText(Map("Rails.ml3"), mapwintest::UsaSetup() + "\r\n13");
  auto s = Start();
  TglobForm* form = s->files->OpenMapWindow(Map("Rails.ml3"));
  ASSERT_NE(form, nullptr);
  // Exactly one status line, naming the map by its file name and then the missing data file.
  EXPECT_EQ(s->status, std::vector<std::string>{"Layer data missing for map 'Rails.ml3': " + railroads});
  EXPECT_EQ(form->View().Globe().GetLayer(LAYER_RAILROADS)->ObjectCount(), 0);
  EXPECT_TRUE(Shows(form, LAYER_STATES));
  // A map whose layers are all there says nothing.
  s->status.clear();
  s->files->OpenMapWindow(Map("Mine.ml3"));
  EXPECT_TRUE(s->status.empty());
}

TEST_F(MapFilesTest, SaveMapAsksForTemplatesTheExtentsMapAndShippedMaps) {
  mapwintest::WriteText(Map("MAP1.ml3"), mapwintest::UsaSetup());
  mapwintest::WriteText(Map("extents.ml3"), mapwintest::UsaSetup());
  struct Case {
    std::string file;
    bool yes;           // the answer to the extents question
    bool asksExtents;
    bool asksName;      // Save As runs (and is cancelled here)
    bool written;
  };
  // Each case: file, answer to the extents question, whether that question is asked, whether Save
  // As asks a name, whether the file changed. MAP1 is a template, extents asks first, and USA is a
  // shipped map.
  const Case cases[] = {
      {"Mine.ml3", true, false, false, true},
      {"MAP1.ml3", true, false, true, false},
      {"extents.ml3", false, true, false, false},
      {"extents.ml3", true, true, false, true},
      {"USA.ml3", true, false, true, false},
  };
  for (const Case& c : cases) {
    // A new session per case, so questions and saveAsked start empty.
    auto s = Start();
    s->answerYes = c.yes;
    TglobForm* form = s->files->OpenMapWindow(Map(c.file));
    ASSERT_NE(form, nullptr) << c.file;
    const std::string before = Read(Map(c.file));
    // The zoom changes the view, so any save changes the file's text; "written" is judged by
    // comparing contents.
    form->View().ZoomIn();
    s->A("savemapfile1")->trigger();
    EXPECT_EQ(s->questions.size(), c.asksExtents ? 1u : 0u) << c.file;
    if (c.asksExtents) {
      EXPECT_EQ(s->questions[0], "Are you sure you want to overwrite you default Extents map file?");
    }
    EXPECT_EQ(s->saveAsked.size(), c.asksName ? 1u : 0u) << c.file;
    if (c.asksName) {
      EXPECT_EQ(s->saveAsked[0], Map(c.file));
    }
    EXPECT_EQ(Read(Map(c.file)) != before, c.written) << c.file;
  }
}

TEST_F(MapFilesTest, SaveAsNamesTheWindowAndAddsARecentMapAndAButton) {
  auto s = Start();
  TglobForm* form = s->files->OpenMapWindow(Map("USA.ml3"));
  const std::string shipped = Read(Map("USA.ml3"));
  form->View().ZoomIn();
  // The Save As hook will answer with this name.
  s->saveAs = Map("Trip.ml3");
  s->A("savemapfileas1")->trigger();
  EXPECT_EQ(Read(Map("USA.ml3")), shipped);
  EXPECT_EQ(Read(Map("Trip.ml3")), form->View().BuildMapSetup());
  EXPECT_EQ(form->windowTitle(), "Trip.ml3");
  EXPECT_EQ(s->files->Recent().At(0), Map("Trip.ml3"));
  // The recent list is stored at once under History/map1.
  EXPECT_EQ(settings.ReadString("History", "map1"), Map("Trip.ml3"));
  std::vector<std::string> captions;
  for (QToolButton* b : s->files->QuickMapBar()->findChildren<QToolButton*>()) captions.push_back(b->text().toStdString());
  // The new file is in the map folder, so a Quick Map button captioned without its extension
  // appears.
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Trip"), captions.end());
}

TEST_F(MapFilesTest, OpenSeveralStopsAtTheFirstMissingFileAndKeepsRecentMaps) {
  auto s = Start();
  s->toOpen = {Map("USA.ml3"), Map("Gone.ml3"), Map("Europe.ml3")};
  s->A("openmap1")->trigger();
  // Opening stops at Gone.ml3, so Europe.ml3 after it is never opened and only USA makes a window.
  EXPECT_EQ(s->maps->Count(), 1);
  EXPECT_EQ(s->errors, std::vector<std::string>{"File " + Map("Gone.ml3") + " does not exist."});
  EXPECT_EQ(s->files->Recent().At(0), Map("USA.ml3"));
  // The missing file does not enter the recent list.
  EXPECT_EQ(s->files->Recent().At(1), "");
  // The same map twice is in the list twice.
  s->toOpen = {Map("Europe.ml3"), Map("Europe.ml3")};
  // Action12 also runs the open-files hook, here opening the same map twice.
  s->A("Action12")->trigger();
  EXPECT_EQ(s->maps->Count(), 3);
  EXPECT_EQ(s->files->Recent().At(0), Map("Europe.ml3"));
  EXPECT_EQ(s->files->Recent().At(1), Map("Europe.ml3"));
  // Newest first: the second Europe is at 0, the first at 1, and USA is pushed to 2.
  EXPECT_EQ(s->files->Recent().At(2), Map("USA.ml3"));
  // The menu text is "&1 " followed by the path, the ampersand marking the entry's shortcut key in
  // Qt.
  EXPECT_EQ(s->A("menumap1")->text().toStdString(), "&1 " + Map("Europe.ml3"));
  EXPECT_TRUE(s->A("menumap3")->isVisible() || !s->A("menumap3")->text().isEmpty());
  // Only three maps are recent, so the fourth entry is hidden.
  EXPECT_FALSE(s->A("menumap4")->isVisible());
  // Choosing the third entry opens USA again in a fourth window.
  s->A("menumap3")->trigger();
  EXPECT_EQ(s->maps->Count(), 4);
  EXPECT_EQ(s->maps->ActiveForm()->View().mapFileName, Map("USA.ml3"));

  // The next run finds the list again (read at the deferred start).
  s.reset();
  // A stored extentsfile gives this start a default map without erasing General, unlike the
  // first-start test, which erases it and asks the location.
  settings.WriteString("General", "extentsfile", "USA.ml3");
  auto next = Start();
  // The recent list is only read at the deferred start, so StartUp must finish before it is
  // checked.
  ASSERT_TRUE(next->StartUp());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(next->files->Recent().At(i), i == 2 ? Map("USA.ml3") : Map("Europe.ml3")) << i;
  EXPECT_EQ(next->A("menumap2")->text().toStdString(), "&2 " + Map("Europe.ml3"));
}

TEST_F(MapFilesTest, QuickMapButtonsAndNamedMapsOpenTheFilesOfTheMapFolder) {
  mapwintest::WriteText(Map("My.View.ml3"), EuropeSetup());
  mapwintest::WriteText(Map("World extents.ml3"), EuropeSetup());
  mapwintest::WriteText(Map("notes.txt"), "x");
  auto s = Start();
  // Buttons follow the folder listing. notes.txt and the file with "extents" in its name get none,
  // and My.View.ml3 is captioned "My", up to its first dot.
  const QList<QToolButton*> buttons = s->files->QuickMapBar()->findChildren<QToolButton*>();
  std::vector<std::string> captions;
  for (QToolButton* b : buttons) {
    captions.push_back(b->text().toStdString());
    EXPECT_EQ(b->size(), QSize(128, 22));
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Europe", "Mine", "My", "Other", "USA"}));
  // The bar is 133 wide, five more than a 128-wide button.
  EXPECT_EQ(s->commands->QuickMap()->width(), 133);

  // Without a window a button opens one; with one it loads into the active window.
  buttons[2]->click();
  ASSERT_EQ(s->maps->Count(), 1);
  TglobForm* form = s->maps->ActiveForm();
  EXPECT_EQ(form->windowTitle(), "My.View.ml3");
  EXPECT_EQ(s->status.back(), "'" + Map("My.View.ml3") + "' Map loaded");
  // buttons[4] is USA. It loads into the same window, switches the projection to Mercator and
  // leaves a step to zoom back to.
  buttons[4]->click();
  EXPECT_EQ(s->maps->Count(), 1);
  EXPECT_EQ(form->windowTitle(), "USA.ml3");
  EXPECT_EQ(form->View().Globe().Projection(), TGlobeProjection::gpMercator);
  EXPECT_TRUE(form->View().CanZoomBack());

  // A name that finds no file adds no status line, only one error with the path as typed, without
  // an extension.
  const std::size_t said = s->status.size();
  EXPECT_FALSE(s->files->OpenNamedMap("Nowhere"));
  EXPECT_EQ(s->status.size(), said);
  EXPECT_EQ(s->errors, std::vector<std::string>{"File " + Map("Nowhere") + " does not exist."});
  // A name that would leave the map folder opens nothing, and the window keeps USA.
  EXPECT_FALSE(s->files->OpenNamedMap("../data/L000.dat"));
  EXPECT_EQ(form->windowTitle(), "USA.ml3");

  // The menus list the ".ml3" files; "Set Map to" loads into the active window, the drop-down opens another.
  emit s->files->SetMapToMenu()->aboutToShow();
  std::vector<std::string> items;
  for (QAction* a : s->files->SetMapToMenu()->actions()) items.push_back(a->text().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"Europe.ml3", "Mine.ml3", "My.View.ml3", "Other.ml3", "USA.ml3",
                                             "World extents.ml3"}));
  s->files->SetMapToMenu()->actions()[0]->trigger();
  EXPECT_EQ(s->maps->Count(), 1);
  EXPECT_EQ(form->windowTitle(), "Europe.ml3");
  emit s->files->OpenMapMenu()->aboutToShow();
  // The drop-down lists the same six files; item 1 is Mine.ml3 and opens a second window.
  ASSERT_EQ(s->files->OpenMapMenu()->actions().size(), 6);
  s->files->OpenMapMenu()->actions()[1]->trigger();
  EXPECT_EQ(s->maps->Count(), 2);
  EXPECT_EQ(s->maps->ActiveForm()->windowTitle(), "Mine.ml3");
}

TEST_F(MapFilesTest, TheFirstStartChoosesTheDefaultMapByLocationAndSavesIt) {
  struct Case {
    std::string reply;
    std::string opened;          // the map the window was made from
    std::string stored;          // "extentsfile" afterwards
  };
  const Case cases[] = {
      {"OK;1.2.3.4;DE;Hesse;x;y;50.11;8.68", "Europe.ml3", "Europe.ml3"},
      {"OK;1.2.3.4;US;NY;x;y;40.7;-74.0", "USA.ml3", "USA.ml3"},
      {"ERR;unknown", "USA.ml3", ""},
  };
  for (const Case& c : cases) {
    // Erasing General and removing the desktop and Default.ml3 makes each case a first start.
    settings.EraseSection("General");
    fs::remove(Desktop());
    fs::remove(Map("Default.ml3"));
    FixedFetcher fetcher(c.reply);
    AsyncFetch background(fetcher);
    auto s = Start();
    s->files->SetLocationSource(&background, "http://server/script?usgetipinfo=0");
    ASSERT_TRUE(s->StartUp()) << c.reply;
    // Exactly one request per start, sent to the address given.
    EXPECT_EQ(fetcher.asked, 1) << c.reply;
    EXPECT_EQ(fetcher.lastAddress, "http://server/script?usgetipinfo=0");
    ASSERT_EQ(s->maps->Count(), 1) << c.reply;
    TglobForm* form = s->maps->ActiveForm();
    // The chosen map's view is written to Default.ml3, and the window is named after that file.
    EXPECT_EQ(form->windowTitle(), "Default.ml3");
    // An ERR reply leaves the window on USA.ml3 and stores nothing.
    EXPECT_EQ(settings.ReadString("General", "extentsfile"), c.stored) << c.reply;
    // Default.ml3 holds the chosen map's view.
    const bool europe = c.opened == "Europe.ml3";
    EXPECT_EQ(form->View().Globe().Projection(),
              europe ? TGlobeProjection::gpSpherical : TGlobeProjection::gpMercator);
    EXPECT_EQ(Read(Map("Default.ml3")), form->View().BuildMapSetup());
    const DesktopContents desktop = ParseDesktop(Read(Desktop()));
    ASSERT_EQ(desktop.records.size(), 1u);
    EXPECT_EQ(desktop.records[0].mapFile, Map("Default.ml3"));
    // "New Map" and "Fit to Window" use the answer of this run without asking again.
    s->A("FittoWindow1")->trigger();
    EXPECT_EQ(form->windowTitle().toStdString(), c.opened);
    s->A("newmap1")->trigger();
    EXPECT_EQ(s->maps->Count(), 2);
    // Still one request: New Map reuses this run's answer.
    EXPECT_EQ(fetcher.asked, 1);
  }
}

TEST_F(MapFilesTest, ASilentServerOrAMissingDefaultMapSavesNothing) {
  {
    SilentFetcher fetcher;
    AsyncFetch background(fetcher);
    auto s = Start();
    s->files->SetLocationSource(&background, "http://server/script?usgetipinfo=0");
    bool done = false;
    s->files->StartUp([&done] { done = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);  // nothing waits on the network
    // The 9000 ms bound leaves room beyond the time-out.
    ASSERT_TRUE(WaitFor([&done] { return done; }, 9000));  // the 5 s time-out
    // After the time-out the start goes on with the USA map, still saved as Default.ml3.
    EXPECT_EQ(s->maps->ActiveForm()->windowTitle(), "Default.ml3");
    EXPECT_EQ(settings.ReadString("General", "extentsfile"), "");
    fetcher.Release();
  }
  fs::remove(Desktop());
  fs::remove(Map("Default.ml3"));
  // With USA.ml3 gone too, no default map can be loaded: the start shows the World view and writes
  // neither Default.ml3 nor a desktop.
  fs::remove(Map("USA.ml3"));
  auto s = Start();
  ASSERT_TRUE(s->StartUp());
  ASSERT_EQ(s->maps->Count(), 1);
  EXPECT_EQ(s->maps->ActiveForm()->windowTitle(), "World");
  EXPECT_FALSE(fs::exists(Map("Default.ml3")));
  EXPECT_FALSE(fs::exists(Desktop()));
}

TEST_F(MapFilesTest, TheDesktopComesBackWithItsWindowsGeometryAndFilters) {
  settings.WriteString("General", "extentsfile", "USA.ml3");
  // An empty desktop file is present but holds no records.
  mapwintest::WriteText(Desktop(), "");
  std::int32_t zoomed = 0;
  // Wider than a map window's least width (its bottom bar), which the layout would impose.
  QRect firstGeometry(10, 20, 950, 400), secondGeometry(120, 300, 1000, 350);
  // Non-default filter values, so a restore is visible against the cleared values set before the
  // restart.
  filters.current = {"B7*", "51.5", "-0.4", true, false, true, true, false, true, false, 5000, 39000, 250};
  const DesktopFilters saved = filters.current;
  {
    auto s = Start();
    ASSERT_TRUE(s->StartUp());
    // An empty desktop opens a new map and writes no Default.ml3.
    ASSERT_EQ(s->maps->Count(), 1);
    EXPECT_FALSE(fs::exists(Map("Default.ml3")));
    s->maps->CloseAll();
    // CloseAll deletes its windows later; delivering the deferred deletes first leaves the set
    // empty, so indexes 0 and 1 are the two new windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TglobForm* first = s->files->OpenMapWindow(Map("Mine.ml3"));
    TglobForm* second = s->files->OpenMapWindow(Map("Other.ml3"));
    ASSERT_TRUE(first && second);
    // Each window is made normal first, so the geometry set here is the one that gets saved.
    s->maps->SubWindow(0)->showNormal();
    s->maps->SubWindow(0)->setGeometry(firstGeometry);
    s->maps->SubWindow(1)->showNormal();
    s->maps->SubWindow(1)->setGeometry(secondGeometry);
    // The second window becomes the active one, so the zoom below is on the active map.
    s->maps->Activate(1);
    QCoreApplication::processEvents();
    second->View().ZoomIn();
    zoomed = second->View().Globe().Altitude();
    s->files->SaveDesktop();
  }
  // Cleared, so only the restore can bring the filter values back.
  filters.current = {};
  auto s = Start();
  ASSERT_TRUE(s->StartUp());
  ASSERT_EQ(s->maps->Count(), 2);
  EXPECT_EQ(s->maps->Form(0)->View().mapFileName, Map("Mine.ml3"));
  EXPECT_EQ(s->maps->Form(1)->View().mapFileName, Map("Other.ml3"));
  EXPECT_EQ(s->maps->SubWindow(0)->geometry(), firstGeometry);
  EXPECT_EQ(s->maps->SubWindow(1)->geometry(), secondGeometry);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(s->maps->SubWindow(i)->isMaximized()) << i;
    EXPECT_FALSE(s->maps->SubWindow(i)->isMinimized()) << i;
  }
  // The active map was saved with its view at close and opens as it was left.
  EXPECT_NEAR(s->maps->Form(1)->View().Globe().Altitude(), zoomed, zoomed / 1000);
  // Filters are applied once for the whole restore, not once per window.
  ASSERT_EQ(filters.applied.size(), 1u);
  EXPECT_EQ(filters.applied[0], saved);

  // States come back too: minimised and maximised.
  s->maps->SubWindow(0)->showMinimized();
  s->maps->SubWindow(1)->showMaximized();
  s->files->SaveDesktop();
  s.reset();
  auto again = Start();
  ASSERT_TRUE(again->StartUp());
  ASSERT_EQ(again->maps->Count(), 2);
  EXPECT_TRUE(again->maps->SubWindow(0)->isMinimized());
  EXPECT_TRUE(again->maps->SubWindow(1)->isMaximized());
  // Each returns to the size it had before (the maximised one first: the area maximises whatever window is
  // activated while one is maximised).
  again->maps->SubWindow(1)->showNormal();
  again->maps->SubWindow(0)->showNormal();
  EXPECT_EQ(again->maps->SubWindow(0)->geometry(), firstGeometry);
  EXPECT_EQ(again->maps->SubWindow(1)->geometry(), secondGeometry);
}

TEST_F(MapFilesTest, ADamagedDesktopRestoresWhatItCanAndIsKeptAside) {
  mapwintest::WriteText(home.home() + "outside.ml3", mapwintest::UsaSetup());
  const std::string outsideBefore = Read(home.home() + "outside.ml3");
  auto record = [](const std::string& file, const std::string& aircraft) {
    DesktopRecord r;
    r.mapFile = file;
    r.state = DesktopWindowState::Normal;
    r.geometry = DesktopGeometry{5, 5, 400, 300};
    r.filters.aircraftText = aircraft;
    return r;
  };
  // A deleted map, a map outside the map folder, a good one, then a record cut short.
  std::string text = FormatDesktop({record(Map("Gone.ml3"), "A1"), record(home.home() + "map/../outside.ml3", "A2"),
                                    record(Map("Mine.ml3"), "A3")});
  // The last record is cut short: a path and two more lines, no more.
  text += Map("Other.ml3") + "\r\n0\r\n1\r\n";
  mapwintest::WriteText(Desktop(), text);
  auto s = Start();
  ASSERT_TRUE(s->StartUp());
  // Only Mine survives. Gone.ml3 does not exist, the path through ".." leads outside the map
  // folder, and the Other record is incomplete.
  ASSERT_EQ(s->maps->Count(), 1);
  EXPECT_EQ(s->maps->ActiveForm()->View().mapFileName, Map("Mine.ml3"));
  EXPECT_EQ(s->maps->SubWindow(0)->geometry(), QRect(5, 5, 400, 300));
  ASSERT_EQ(filters.applied.size(), 1u);
  // The filters applied are those of the one record restored.
  EXPECT_EQ(filters.applied[0].aircraftText, "A3");
  // The user's file is kept before the next save replaces it.
  EXPECT_EQ(Read(Desktop() + ".bad"), text);
  s->maps->ActiveForm()->View().ZoomIn();
  s->files->SaveDesktop();
  // Saving never writes the map outside the folder, even though the damaged desktop named it.
  EXPECT_EQ(Read(home.home() + "outside.ml3"), outsideBefore);
  EXPECT_EQ(ParseDesktop(Read(Desktop())).records.size(), 1u);
  // A further save leaves the .bad copy as it was.
  EXPECT_EQ(Read(Desktop() + ".bad"), text);
}

TEST_F(MapFilesTest, WindowsFromTheDesktopStayReachableInsideTheMapArea) {
  struct Row {
    DesktopGeometry saved;
    bool inside;  // comes back as it was
  };
  // The first geometry fits; the others are far too large, far to the left, or far below.
  const Row rows[] = {
      {{10, 20, 950, 400}, true},
      {{0, 0, 1000000, 1000000}, false},
      {{-1000000, 50, 950, 300}, false},
      {{200, 999999, 950, 300}, false},
  };
  for (const Row& r : rows) {
    mapwintest::WriteText(Desktop(),
                          FormatDesktop({DesktopRecord{Map("Mine.ml3"), DesktopWindowState::Normal, r.saved, {}}}));
    auto s = Start();
    ASSERT_TRUE(s->StartUp());
    ASSERT_EQ(s->maps->Count(), 1);
    // The viewport's own rect, the visible part of the area, in the coordinates the subwindows
    // use.
    const QRect area = s->mdi->viewport()->rect();
    const QRect g = s->maps->SubWindow(0)->geometry();
    // A window counts as inside only when its geometry comes back unchanged.
    EXPECT_EQ(g == QRect(r.saved.left, r.saved.top, r.saved.width, r.saved.height), r.inside) << r.saved.width;
    // (A window as large as the area may bring the area's scroll bars, which narrow its viewport.)
    EXPECT_LE(g.width(), s->mdi->width());
    EXPECT_LE(g.height(), s->mdi->height());
    EXPECT_TRUE(g.intersects(area)) << r.saved.left << "," << r.saved.top;
    EXPECT_LE(s->maps->Form(0)->View().Globe().ClientWidth(), s->mdi->width());
  }
}

TEST_F(MapFilesTest, AnUnreadableDesktopIsMovedAsideAndTheStartGoesOn) {
  settings.WriteString("General", "extentsfile", "USA.ml3");
  fs::create_directories(Desktop());  // a folder where the file should be: it cannot be read
  auto s = Start();
  ASSERT_TRUE(s->StartUp());
  // The unreadable entry, a folder here, is moved aside under the .bad name.
  EXPECT_TRUE(fs::is_directory(Desktop() + ".bad"));
  ASSERT_EQ(s->maps->Count(), 1);
  // With no usable desktop, the start opens the stored default map and names it Default.ml3.
  EXPECT_EQ(s->maps->ActiveForm()->windowTitle(), "Default.ml3");
  // A fresh desktop file is written with that one window.
  EXPECT_EQ(ParseDesktop(Read(Desktop())).records.size(), 1u);
}

TEST_F(MapFilesTest, AShippedMapKeepsItsViewAndAnUnchangedMapIsNotWritten) {
  // USA comes back maximised with no stored geometry, and Mine normal at 500 x 400.
  mapwintest::WriteText(Desktop(), FormatDesktop({DesktopRecord{Map("USA.ml3"), DesktopWindowState::Maximised,
                                                                std::nullopt, {}},
                                                  DesktopRecord{Map("Mine.ml3"), DesktopWindowState::Normal,
                                                                DesktopGeometry{0, 0, 500, 400}, {}}}));
  const std::string shipped = Read(Map("USA.ml3"));
  const std::string mine = Read(Map("Mine.ml3"));
  auto s = Start();
  ASSERT_TRUE(s->StartUp());
  ASSERT_EQ(s->maps->Count(), 2);
  // Neither map has changed, so this save writes neither Mine.ml3 nor Default.ml3.
  s->files->SaveDesktop();
  EXPECT_EQ(Read(Map("Mine.ml3")), mine);
  EXPECT_FALSE(fs::exists(Map("Default.ml3")));

  s->maps->Activate(0);
  TglobForm* usa = s->maps->Form(0);
  ASSERT_EQ(s->maps->ActiveForm(), usa);
  // Once the active shipped map changes, saving writes its view to Default.ml3, leaves USA.ml3
  // alone and renames the window.
  usa->View().ZoomIn();
  s->files->SaveDesktop();
  EXPECT_EQ(Read(Map("USA.ml3")), shipped);
  EXPECT_EQ(Read(Map("Default.ml3")), usa->View().BuildMapSetup());
  EXPECT_EQ(usa->windowTitle(), "Default.ml3");
  const DesktopContents desktop = ParseDesktop(Read(Desktop()));
  ASSERT_EQ(desktop.records.size(), 2u);
  EXPECT_EQ(desktop.records[0].mapFile, Map("Default.ml3"));
  EXPECT_EQ(desktop.records[1].mapFile, Map("Mine.ml3"));
}

TEST_F(MapFilesTest, AWindowOpenedBesideANormalOneIsSizedAndShowsItsMap) {
  auto s = Start();
  ASSERT_NE(s->files->OpenMapWindow(Map("Mine.ml3")), nullptr);
  s->maps->SubWindow(0)->showNormal();
  // A small normal window, so the next one is opened beside it rather than maximised.
  s->maps->SubWindow(0)->setGeometry(0, 0, 300, 200);
  TglobForm* other = s->files->OpenMapWindow(Map("Other.ml3"));
  ASSERT_NE(other, nullptr);
  // The new window is not sized after the 300 x 200 one: it is at least 240 high.
  EXPECT_GE(s->maps->SubWindow(1)->height(), 240);
  TDuded3& globe = other->View().Globe();
  TGlobePoint centre;
  // Other.ml3 holds the Europe setup, so the client centre must fall within half a degree of its
  // centre.
  ASSERT_TRUE(globe.ScreenToLL(globe.ClientWidth() / 2, globe.ClientHeight() / 2, centre));
  EXPECT_NEAR(GUToDegrees(centre.Long), 10.0, 0.5);
  EXPECT_NEAR(GUToDegrees(centre.Lat), 50.0, 0.5);
}

}  // namespace
}  // namespace skyloom
