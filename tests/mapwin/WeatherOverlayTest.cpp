// Weather overlays: the class rule, the announcement lines and archive names, the conversion of an archive
// into the overlay's layer file (and every way it refuses one, writing nothing outside Temp/ and data/), and
// the refresh of the map windows with downloads served by a fake fetch.
#include <gtest/gtest.h>

#include <zip.h>

#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <mutex>

#include "MapwinTestSupport.h"
#include "tests/engine/ShapefileTestSupport.h"

#include "flightdata/FlightSelection.h"
#include "flightdata/Tfligmodu.h"
#include "globe/engine/GlobeCanvas.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"
#include "mapwin/WeatherLegend.h"
#include "mapwin/WeatherOverlay.h"
#include "mapwin/WeatherOverlays.h"
#include "platform/AsyncFetch.h"
#include "platform/HttpFetch.h"
#include "platform/StatusMessage.h"
#include "platform/Stream.h"

namespace skyloom {
namespace {

namespace fs = std::filesystem;
using shptest::DbfBytes;
using shptest::ShpBuilder;

// Packs red into the low byte, then green, then blue. For example, Rgb(215, 242, 35) is 215 +
// 242·256 + 35·65536.
constexpr TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }

// For NexRad, values below 20 have no class. From 20 through 30 give class 0, 35 gives 1, and 40
// and 45 give 2. Everything from 65 up, 74 included, lands in class 4. Cloud values 1 to 5 map to
// classes 0 to 4; 0 and 6 have none. The fill turns from diagonal hatching to solid at an altitude
// of exactly 70000000.
TEST(OverlayClass, NexRadAndCloudValues) {
  struct Case {
    OverlayKind kind;
    int value;
    std::optional<int> cls;
  } cases[] = {
      {OverlayKind::NexRad, 20, 0},  {OverlayKind::NexRad, 30, 0}, {OverlayKind::NexRad, 35, 1},
      {OverlayKind::NexRad, 40, 2},  {OverlayKind::NexRad, 45, 2}, {OverlayKind::NexRad, 65, 4},
      {OverlayKind::NexRad, 71, 4},  {OverlayKind::NexRad, 74, 4}, {OverlayKind::NexRad, 19, std::nullopt},
      {OverlayKind::NexRad, -5, std::nullopt},
      {OverlayKind::Cloud, 1, 0},    {OverlayKind::Cloud, 5, 4},   {OverlayKind::Cloud, 0, std::nullopt},
      {OverlayKind::Cloud, 6, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OverlayClass(c.kind, c.value), c.cls) << static_cast<int>(c.kind) << " " << c.value;
  EXPECT_EQ(OverlaySpec(OverlayKind::NexRad).colours[2], Rgb(215, 242, 35));
  EXPECT_EQ(OverlaySpec(OverlayKind::Cloud).colours[0], Rgb(170, 170, 170));
  EXPECT_EQ(OverlaySpec(OverlayKind::Cloud).colours[4], Rgb(70, 70, 70));
  EXPECT_EQ(OverlayBrushStyle(69999999), TBrushStyle::bsBDiagonal);
  EXPECT_EQ(OverlayBrushStyle(70000000), TBrushStyle::bsSolid);
}

// The address is the text after the dash up to the next blank, and it must contain ".anz". The
// time is the four characters just before ".anz", whatever they are: "Images/.anznex" gives
// "ges/". Three blanks after the dash make the line unavailable. A ".zip" address or a line with
// no ".anz" is also unavailable.
TEST(OverlayAnnouncement, LinesAndArchiveNames) {
  struct Case {
    const char* line;
    bool available;
    const char* address;
    const char* time;
  } cases[] = {
      {"0 NexRad 1400 UTC - http://h:1/Images/202612131400.anznex", true, "http://h:1/Images/202612131400.anznex",
       "1400"},
      {"0 NexRad 1400 UTC - http://h/Images/202612131400.anznex trailing", true, "http://h/Images/202612131400.anznex",
       "1400"},
      {"0 Cloud - http://h/x/0930.anzcl  ", true, "http://h/x/0930.anzcl", "0930"},
      {"0 Cloud -   http://h/x/0930.anzcld", false, "", ""},
      {"0 NexRad not available", false, "", ""},
      {"0 NexRad - http://h/Images/202612131400.zip", false, "", ""},
      {"0 NexRad - http://h/Images/.anznex", true, "http://h/Images/.anznex", "ges/"},
      {"0 x - http.anz", true, "http.anz", "http"},  // four characters before ".anz" are enough
      {"0 x - http", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    const TOverlayAnnouncement a = ParseAnnouncement(c.line);
    EXPECT_EQ(a.available, c.available) << c.line;
    EXPECT_EQ(a.address, c.address) << c.line;
    EXPECT_EQ(a.timeText, c.time) << c.line;
  }
  // The archive name is the last path segment with any query or fragment cut off. It comes back
  // empty for a trailing slash, a leading '~' or '.', or a percent-encoded slash.
  const std::pair<const char*, const char*> names[] = {
      {"http://h/Images/202612131400.anznex", "202612131400.anznex"},
      {"http://h/Images/202612131400.anznex?session=1#x", "202612131400.anznex"},
      {"http://h/Images/", ""},
      {"http://h/Images/~202612131400.anznex", ""},
      {"http://h/Images/.hidden", ""},
      {"http://h/Images/a%2F..%2Fb", ""},
      {"", ""},
  };
  for (const auto& [address, name] : names) EXPECT_EQ(ArchiveNameFromAddress(address), name) << address;
  // A time stamp needs twelve digits that form a valid date and time: month 13 and a ten-digit
  // stamp both fail.
  EXPECT_TRUE(ArchiveNameHasTimeStamp("202612131400.anznex"));
  EXPECT_FALSE(ArchiveNameHasTimeStamp("202613131400.anznex"));
  EXPECT_FALSE(ArchiveNameHasTimeStamp("2026121314.anznex"));
  EXPECT_FALSE(ArchiveNameHasTimeStamp("radar.zip"));
}

// ---- archives ----

std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& members) {
  // Builds a zip in memory. zip_source_keep stops zip_close from freeing the buffer source it
  // writes the finished archive into.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : members) {
    // With freep 0 the member's bytes are used in place, so `members` must stay alive until
    // zip_close. It does, because the whole loop runs before the close.
    zip_source_t* m = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    zip_file_add(z, name.c_str(), m, 0);
  }
  zip_close(z);
  // The written source is reopened and its length found by seeking to the end. It is then read
  // from the start into a string of that size.
  zip_source_open(src);
  zip_source_seek(src, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(src);
  zip_source_seek(src, 0, SEEK_SET);
  std::string out(static_cast<std::size_t>(size), '\0');
  zip_source_read(src, out.data(), out.size());
  zip_source_close(src);
  zip_source_free(src);
  return out;
}

// A shapefile of squares titled with the given values, as the server's archives hold them.
std::vector<std::pair<std::string, std::string>> OverlayMembers(const std::string& base,
                                                                const std::vector<std::string>& values) {
  // Each value becomes a closed five-point polygon (shape type 5), one degree square, at 40 to 41
  // N. The squares step 2 degrees east per value, so i = 2 starts at -96. The .shx holds only 100
  // zero bytes, and the .dbf has one field VALUE of width 4.
  ShpBuilder shp;
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double x = -100 + 2.0 * i;
    shp.Parts(5, {0}, {{x, 40}, {x, 41}, {x + 1, 41}, {x + 1, 40}, {x, 40}});
    rows.push_back({values[i]});
  }
  return {{base + ".shp", shp.Bytes()}, {base + ".shx", std::string(100, '\0')},
          {base + ".dbf", DbfBytes({{"VALUE", 4}}, rows)}};
}

// Stores the kind's text when the kind is not Plain and StatusKindText knows it, and otherwise the
// message itself. Errors return true.
class StatusTrace : public StatusSink {
 public:
  bool ShowStatus(StatusType type, const std::string& message, StatusKind kind) override {
    std::string text;
    if (kind == StatusKind::Plain || !StatusKindText(kind, text)) text = message;
    lines.push_back(text);
    return type == StatusType::Error;
  }
  void SetStatusPanel(StatusPanel, const std::string&) override {}
  void SetBusyCursor(bool) override {}
  std::vector<std::string> lines;
};

// Gives the relative paths of every file under the folder, sorted, so a whole folder can be
// compared with one vector.
std::vector<std::string> FilesUnder(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (!e.is_directory()) out.push_back(fs::relative(e.path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

class OverlayArchiveTest : public ::testing::Test {
 protected:
  // A QTemporaryDir holds the home, with empty data/ and Temp/ folders.
  void SetUp() override {
    mapwintest::EnsureGuiApp();
    home = tmp.path().toStdString() + "/home/";
    fs::create_directories(home + "data");
    fs::create_directories(home + "Temp");
    // What an earlier run left in Temp/ is neither used nor removed (a member of the same name would be
    // replaced); the previous overlay file is there to be kept or replaced.
    mapwintest::WriteText(home + "Temp/old.shp", "old");
    mapwintest::WriteText(home + "data/W001.dat", "previous");
  }
  TOverlayArchiveOutcome Receive(const std::string& address, const std::string& bytes,
                                 OverlayKind kind = OverlayKind::NexRad) {
    return ReceiveOverlayArchive(kind, address, bytes, home, globe, status);
  }
  // data/W001.dat is the NexRad overlay's file; the Cloud overlay writes W002.dat.
  std::string LayerFile() { return home + "data/W001.dat"; }
  std::string ReadLayerFile() {
    std::ifstream f(LayerFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  QTemporaryDir tmp;
  std::string home;
  TDuded3 globe;
  StatusTrace status;
};

// The values 45, 65, 20, 74, 10 and 30 fall in classes 2, 4, 0, 4, none and 0. That gives five
// objects and class counts {2, 0, 1, 0, 2}. The globe keeps its layer count, and the unpacked
// members do not stay in Temp/.
TEST_F(OverlayArchiveTest, ArchiveBecomesTheLayerFileWithOnePresenterPerClass) {
  const int layersBefore = globe.LayerCount();
  const auto outcome = Receive("http://h/Images/202612131400.anznex",
                               ZipBytes(OverlayMembers("202612131400", {"45", "65", "20", "74", "10", "30"})));
  EXPECT_EQ(outcome.result, OverlayArchiveResult::Saved);
  EXPECT_EQ(outcome.objects, 5);  // the value 10 has no class
  EXPECT_EQ(outcome.classCounts, (std::array<int, 5>{2, 0, 1, 0, 2}));
  EXPECT_EQ(status.lines, (std::vector<std::string>{"Processing Nexrad Data", "Nexrad Data Correctly Received"}));
  EXPECT_EQ(globe.LayerCount(), layersBefore);
  EXPECT_EQ(FilesUnder(home), (std::vector<std::string>{"Temp/old.shp", "data/W001.dat"}));

  // Loading the saved file into a fresh globe checks what was written. Each object's presenter
  // index equals its class: object 0 (45) uses presenter 2, and objects 1 (65) and 3 (74) use
  // presenter 4.
  TDuded3 other;
  TGlobeLayer* layer = other.AddLayer();
  layer->SetFilename(LayerFile());
  ASSERT_EQ(layer->PresenterCount(), 5);
  EXPECT_EQ(layer->GetPresenter(0)->Name, "PWEAT");
  ASSERT_EQ(layer->ObjectCount(), 5);
  EXPECT_EQ(layer->GetObject(0)->Title(), "45");
  EXPECT_EQ(layer->GetObject(0)->Presenter(), layer->GetPresenter(2));
  EXPECT_EQ(layer->GetObject(1)->Presenter(), layer->GetPresenter(4));
  EXPECT_EQ(layer->GetObject(3)->Presenter(), layer->GetPresenter(4));  // 74 clamped into the top class
}

// Bad content in a proper archive keeps the previous layer file (Kept). A bad name, a missing time
// stamp, a failed download, bytes that are not a zip, or a member pointing outside the folder
// delete it (Rejected). "Processing" is reported only once the name has passed, and Rejected
// always adds "Nexrad data not valid".
TEST_F(OverlayArchiveTest, FaultsKeepOrDeleteTheLayerFileAndWriteNothingElse) {
  // Drops every member whose name ends in the given four-character extension.
  auto without = [](std::vector<std::pair<std::string, std::string>> m, const std::string& ext) {
    std::erase_if(m, [&](const auto& e) { return e.first.size() > 4 && e.first.substr(e.first.size() - 4) == ext; });
    return m;
  };
  auto with = [](std::vector<std::pair<std::string, std::string>> m, std::pair<std::string, std::string> extra) {
    m.push_back(std::move(extra));
    return m;
  };
  const auto good = OverlayMembers("202612131400", {"45", "30"});
  const std::string address = "http://h/Images/202612131400.anznex";
  const char* processing = "Processing Nexrad Data";
  const char* notValid = "Not valid NexRad data";
  const char* invalid = "Nexrad data not valid";
  struct Case {
    const char* what;
    std::string address;
    std::string bytes;
    OverlayArchiveResult result;
    std::vector<std::string> status;
  } cases[] = {
      {"no .shx", address, ZipBytes(without(good, ".shx")), OverlayArchiveResult::Kept, {processing, notValid}},
      {"no .dbf", address, ZipBytes(without(good, ".dbf")), OverlayArchiveResult::Kept, {processing, notValid}},
      {"title no number", address, ZipBytes(OverlayMembers("202612131400", {"45", "4x5"})),
       OverlayArchiveResult::Kept, {processing, notValid}},
      {"damaged record", address,
       ZipBytes({{"202612131400.shp", ShpBuilder().Point(1, 1, 11).Bytes()}, good[1], good[2]}),
       OverlayArchiveResult::Kept, {processing, notValid}},
      {"member outside the folder", address, ZipBytes(with(good, {"../evil.txt", "x"})),
       OverlayArchiveResult::Rejected, {processing, notValid, invalid}},
      {"not a zip", address, "<html>", OverlayArchiveResult::Rejected, {processing, notValid, invalid}},
      {"bad archive name", "http://h/Images/~202612131400.anznex", ZipBytes(good), OverlayArchiveResult::Rejected,
       {invalid}},
      {"no time stamp", "http://h/Images/radar.anznex", ZipBytes(OverlayMembers("radar", {"45"})),
       OverlayArchiveResult::Rejected, {invalid}},
      {"failed download", "", "", OverlayArchiveResult::Rejected, {invalid}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    status.lines.clear();
    // Each case starts from the same previous layer file and an empty status trace.
    mapwintest::WriteText(LayerFile(), "previous");
    const auto outcome = Receive(c.address, c.bytes);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(status.lines, c.status);
    if (c.result == OverlayArchiveResult::Kept) {
      EXPECT_EQ(ReadLayerFile(), "previous");
    } else {
      EXPECT_FALSE(fs::exists(LayerFile()));
    }
    const std::vector<std::string> kept = {"Temp/old.shp", "data/W001.dat"}, deleted = {"Temp/old.shp"};
    EXPECT_EQ(FilesUnder(home), c.result == OverlayArchiveResult::Kept ? kept : deleted);
    // The temporary folder must hold exactly as many files as the home, so nothing, "../evil.txt"
    // included, was written beside the home.
    EXPECT_EQ(FilesUnder(tmp.path().toStdString()).size(), FilesUnder(home).size());
  }
}

TEST_F(OverlayArchiveTest, BaseNameIsCutInTheFileNameNotThePath) {
  // A home folder with a dot in its path, as the default one under ~/.local has.
  home = tmp.path().toStdString() + "/.local/share/skyloom/";
  fs::create_directories(home + "data");
  // The cloud values 1 and 5 give classes 0 and 4. The save must still reach W002.dat although
  // ".local" puts a dot in the folder path.
  const auto outcome = Receive("http://h/Images/202612131400.anzcld", ZipBytes(OverlayMembers("202612131400", {"1", "5"})),
                               OverlayKind::Cloud);
  EXPECT_EQ(outcome.result, OverlayArchiveResult::Saved);
  EXPECT_EQ(outcome.classCounts, (std::array<int, 5>{1, 0, 0, 0, 1}));
  EXPECT_TRUE(fs::exists(home + "data/W002.dat"));
}

// ---- the refresh of the map windows ----

// Serves each address from a table; counts the requests.
class TableFetcher : public HttpFetcher {
 public:
  std::string FetchText(const std::string&) override { return {}; }
  // An address missing from the table fails and clears the final address. A known one writes its
  // bytes and reports itself as the final address. Each call counts its request under the mutex so
  // concurrent fetches update `asked` one at a time.
  bool FetchStream(const std::string& address, Stream& out, std::string* finalAddress) override {
    std::lock_guard<std::mutex> lock(mutex);
    ++asked[address];
    auto it = replies.find(address);
    if (it == replies.end()) {
      if (finalAddress) finalAddress->clear();
      return false;
    }
    out.Write(it->second.data(), it->second.size());
    if (finalAddress) *finalAddress = address;
    return true;
  }
  std::mutex mutex;
  std::map<std::string, std::string> replies;
  std::map<std::string, int> asked;
};

class WeatherOverlaysTest : public ::testing::Test {
 protected:
  // The store gets one line because a refresh over an empty store does nothing at all.
  void SetUp() override {
    mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.resize(900, 700);
    main.show();
    fligmodu.Store.MutableLines() = {"a line"};
    maps = std::make_unique<MapWindowSet>(fligmodu, selection, home.home(), mdi);
    fetch = std::make_unique<AsyncFetch>(fetcher);
    overlays = std::make_unique<TWeatherOverlays>(*maps, status, fetch.get());
    // RefreshFilterMaps counts filter-map refreshes, and DownloadApplied counts downloads that
    // finished and were applied.
    overlays->RefreshFilterMaps = [this] { ++refreshes; };
    QObject::connect(overlays.get(), &TWeatherOverlays::DownloadApplied, [this] { ++applied; });
    form = maps->OpenMapWindow(home.home() + "map/USA.ml3");
  }
  // Overlays are reset before the fetch and the window set they use, and all three go while the
  // main window still exists.
  void TearDown() override {
    overlays.reset();
    fetch.reset();
    maps.reset();
  }
  void Announce(const std::string& nexrad, const std::string& cloud) { fligmodu.SetReplyLines({"0 data", nexrad, cloud}); }
  // Runs a refresh and waits for the downloads it started.
  void Refresh(int downloads) {
    const int from = applied;
    overlays->UpdateWeatherOverlays();
    ASSERT_TRUE(WaitForDownloads(from + downloads));
  }
  // Pumps the event loop every 2 ms for up to 5 seconds. A last processEvents picks up a signal
  // that came late, and only an exact count passes.
  bool WaitForDownloads(int count) {
    QElapsedTimer t;
    t.start();
    while (applied < count && t.elapsed() < 5000) {
      QCoreApplication::processEvents();
      QThread::msleep(2);
    }
    QCoreApplication::processEvents();
    return applied == count;
  }
  TGlobeLayer* Layer(int index) { return form->View().Globe().GetLayer(index); }
  bool Said(const std::string& text) { return std::count(status.lines.begin(), status.lines.end(), text) > 0; }

  mapwintest::HomeFolder home;
  QMainWindow main;
  QMdiArea* mdi = nullptr;
  Tfligmodu fligmodu;
  FlightSelection selection;
  TableFetcher fetcher;
  StatusTrace status;
  std::unique_ptr<MapWindowSet> maps;
  std::unique_ptr<AsyncFetch> fetch;
  std::unique_ptr<TWeatherOverlays> overlays;
  TglobForm* form = nullptr;
  int refreshes = 0;
  int applied = 0;
};

const char* kNexAddress = "http://h/Images/202612131400.anznex";
const char* kCloudAddress = "http://h/Images/202612131400.anzcld";

// Both buttons start one download each, and the test waits for exactly two to be applied.
// Presenter 2 carries class 2's colour with no outline, and its hatch follows the altitude at the
// time the download is applied.
TEST_F(WeatherOverlaysTest, ButtonOnDownloadsShowsAndColoursEachOverlayOnce) {
  fetcher.replies[kNexAddress] = ZipBytes(OverlayMembers("202612131400", {"45", "65"}));
  fetcher.replies[kCloudAddress] = ZipBytes(OverlayMembers("202612131400", {"1", "2", "5"}));
  Announce(std::string("0 NexRad 1400 UTC - ") + kNexAddress, std::string("0 Cloud cover 1400 UTC - ") + kCloudAddress);
  overlays->ButtonClicked(OverlayKind::NexRad, true);
  overlays->ButtonClicked(OverlayKind::Cloud, true);
  ASSERT_TRUE(WaitForDownloads(2));
  EXPECT_TRUE(Said("NexRad On"));
  EXPECT_TRUE(Said("Downloading NexRad Weather data from server"));
  EXPECT_TRUE(Said("Nexrad Data Correctly Received"));
  EXPECT_TRUE(Said("Nexrad for 1400 UTC"));
  EXPECT_TRUE(Said("Cloud Cover Data Correctly Received"));
  EXPECT_TRUE(Said("Cloud cover for 1400 UTC"));
  EXPECT_EQ(Layer(LAYER_NEXRAD)->ObjectCount(), 2);
  EXPECT_TRUE(Layer(LAYER_NEXRAD)->Visible());
  EXPECT_EQ(Layer(LAYER_CLOUDS)->ObjectCount(), 3);
  auto* p = dynamic_cast<TPolygonPresenter*>(Layer(LAYER_NEXRAD)->GetPresenter(2));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PolygonBrush().BrushColor(), Rgb(215, 242, 35));
  EXPECT_EQ(p->PolygonPen().PenStyle(), TPenStyle::psClear);
  EXPECT_EQ(p->PolygonBrush().BrushStyle(), OverlayBrushStyle(form->View().Globe().Altitude()));
  EXPECT_EQ(dynamic_cast<TPolygonPresenter*>(Layer(LAYER_CLOUDS)->GetPresenter(4))->PolygonBrush().BrushColor(),
            Rgb(70, 70, 70));

  // The same announcement again: nothing fetched, nothing loaded anew, the map left where it is.
  const int before = refreshes;
  // An unchanged announcement must not fetch again, rebuild the layer or move the map. The same
  // object pointer and the same view origin show this.
  TGlobeObject* shown = Layer(LAYER_NEXRAD)->GetObject(0);
  const TGlobeView view = form->View().Globe().SaveView();
  Refresh(0);
  EXPECT_EQ(fetcher.asked[kNexAddress], 1);
  EXPECT_EQ(fetcher.asked[kCloudAddress], 1);
  EXPECT_EQ(Layer(LAYER_NEXRAD)->GetObject(0), shown);
  EXPECT_EQ(refreshes, before);
  EXPECT_EQ(form->View().Globe().SaveView().XOrigin, view.XOrigin);

  // Off: the active window's layer is hidden and emptied.
  overlays->ButtonClicked(OverlayKind::NexRad, false);
  EXPECT_TRUE(Said("NexRad Off"));
  EXPECT_FALSE(Layer(LAYER_NEXRAD)->Visible());
  EXPECT_EQ(Layer(LAYER_NEXRAD)->ObjectCount(), 0);
}

// The NexRad line is unavailable, so no W001 is written and its layer stays hidden. The cloud
// download still arrives and is shown.
TEST_F(WeatherOverlaysTest, EachOverlayRefreshesOnItsOwn) {
  // No NexRad data at all: the clouds still come.
  fetcher.replies[kCloudAddress] = ZipBytes(OverlayMembers("202612131400", {"3"}));
  Announce("0 NexRad not available", std::string("0 Cloud cover 1400 UTC - ") + kCloudAddress);
  form->View().radarShown = form->View().cloudShown = true;
  Refresh(1);
  EXPECT_TRUE(Said("NexRad not available"));
  EXPECT_FALSE(fs::exists(home.home() + "data/W001.dat"));
  EXPECT_FALSE(Layer(LAYER_NEXRAD)->Visible());
  EXPECT_EQ(Layer(LAYER_CLOUDS)->ObjectCount(), 1);
  EXPECT_TRUE(Layer(LAYER_CLOUDS)->Visible());
}

// The table has no reply for this address, so the download fails and the stale layer file is
// deleted. The announcement is still remembered, and the next refresh does not ask again.
TEST_F(WeatherOverlaysTest, FailedDownloadIsNotTriedAgainAndDeletesTheLayerFile) {
  mapwintest::WriteText(home.home() + "data/W001.dat", "stale");
  Announce(std::string("0 NexRad 1400 UTC - ") + kNexAddress, "");
  form->View().radarShown = true;
  Refresh(1);
  EXPECT_TRUE(Said("Nexrad data not valid"));
  EXPECT_FALSE(fs::exists(home.home() + "data/W001.dat"));
  EXPECT_EQ(overlays->LastAnnouncement(OverlayKind::NexRad), std::string("0 NexRad 1400 UTC - ") + kNexAddress);
  Refresh(0);
  EXPECT_EQ(fetcher.asked[kNexAddress], 1);
}

// No window shows the overlay, so nothing is fetched. After the store is emptied, even a window
// showing radar starts no fetch.
TEST_F(WeatherOverlaysTest, NothingIsFetchedWhileNoWindowWantsTheOverlay) {
  Announce(std::string("0 NexRad 1400 UTC - ") + kNexAddress, std::string("0 Cloud cover 1400 UTC - ") + kCloudAddress);
  Refresh(0);
  EXPECT_TRUE(fetcher.asked.empty());
  fligmodu.Store.MutableLines().clear();
  form->View().radarShown = true;
  Refresh(0);  // an empty store: no refresh at all
  EXPECT_TRUE(fetcher.asked.empty());
}

// The fill style is chosen at each refresh from the altitude. 20000000 keeps hatching, and
// 90000000 turns it solid only at the next UpdateWeatherOverlays. Neither refresh fetches the
// archive again.
TEST_F(WeatherOverlaysTest, ZoomingFarOutTurnsTheFillSolidAtTheNextRefresh) {
  fetcher.replies[kNexAddress] = ZipBytes(OverlayMembers("202612131400", {"45"}));
  Announce(std::string("0 NexRad 1400 UTC - ") + kNexAddress, "");
  overlays->ButtonClicked(OverlayKind::NexRad, true);
  ASSERT_TRUE(WaitForDownloads(1));
  TDuded3& globe = form->View().Globe();
  auto brush = [&] {
    return dynamic_cast<TPolygonPresenter*>(Layer(LAYER_NEXRAD)->GetPresenter(2))->PolygonBrush().BrushStyle();
  };
  globe.SetAltitude(20000000);
  overlays->UpdateWeatherOverlays();
  ASSERT_LT(globe.Altitude(), 70000000);
  EXPECT_EQ(brush(), TBrushStyle::bsBDiagonal);
  globe.SetAltitude(90000000);
  ASSERT_GE(globe.Altitude(), 70000000);
  EXPECT_EQ(brush(), TBrushStyle::bsBDiagonal);  // until the next refresh
  overlays->UpdateWeatherOverlays();
  EXPECT_EQ(brush(), TBrushStyle::bsSolid);
  EXPECT_EQ(fetcher.asked[kNexAddress], 1);
}

// Installing the legend twice leaves one Shape2 box. Each box's style sheet must hold its colour's
// "#rrggbb" name: three radar classes, then three cloud classes.
TEST(WeatherLegend, ColumnsHoldTheClassColoursFromMaxToMin) {
  mapwintest::EnsureGuiApp();
  QWidget column;
  InstallWeatherLegend(&column);
  InstallWeatherLegend(&column);  // once only
  EXPECT_EQ(column.findChildren<QFrame*>("Shape2").size(), 1);
  const std::pair<const char*, TColor> boxes[] = {
      {"Shape2", Rgb(153, 85, 201)}, {"Shape11", Rgb(42, 109, 40)}, {"Shape27", Rgb(56, 186, 54)},
      {"Shape1", Rgb(170, 170, 170)}, {"Shape6", Rgb(95, 95, 95)},  {"Shape9", Rgb(70, 70, 70)},
  };
  for (const auto& [name, colour] : boxes) {
    QFrame* box = WeatherLegendBox(&column, name);
    ASSERT_NE(box, nullptr) << name;
    EXPECT_TRUE(box->styleSheet().contains(ToQColor(colour).name())) << name;
  }
}

}  // namespace
}  // namespace skyloom
