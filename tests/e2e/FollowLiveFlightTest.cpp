// Following a live flight of skyloom-server in the wired client, in this process: the flight plan memo shows
// the filed plan, the weather memo the decoded report of the destination, and the route is drawn on the map.
// With SKYLOOM_PICTURE_DIR set the main window is saved there as follow-live.png (SKYLOOM_PICTURE_LAYERS may
// name a data folder whose layer files are copied in for a picture with land and countries).
#include "tests/e2e/E2eSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "app/MapsWiring.h"
#include "app/Tbasemodu.h"
#include "app/Tmainform.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/FlightPlanReply.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/ServerInterface.h"
#include "flightdata/Tfligmodu.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/Projection.h"
#include "lists/FlightListsPanel.h"
#include "lists/FollowedFlightPage.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"
#include "platform/AppPaths.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "refdata/ReferenceData.h"

namespace skyloom::e2e {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_e2e";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

bool ServeUntil(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < limitMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

QImage Picture(TDuded3& globe) {
  QImage image(globe.ClientWidth(), globe.ClientHeight(), QImage::Format_RGB32);
  QPainter painter(&image);
  globe.RedrawPending = true;
  globe.Paint(painter);
  return image;
}

std::string Text(const QPlainTextEdit* memo) { return memo->toPlainText().toLatin1().toStdString(); }

// The client as skyloom's main() wires it, on the fixture's home folder.
struct Client {
  explicit Client(const std::string& home)
      : fetcher([] { return ProxySettings{}; }, {}, [this] { return fligmodu.StopFlag == 1; }),
        mainform(fligmodu),
        maps(mainform, mainform.MdiArea(), fligmodu, home, [this] { return mainform.ListsPanel(); },
             [this] { return mainform.Filters(); }),
        basemodu(home + "data/", &mainform.Status()),
        worker(fligmodu, fetcher, MainThreadHandOver(&mainform, [this](TSync_params_mensagem& p) {
                 if (fligmodu.StopFlag == 1) return;
                 ProcessCommand_sync(fligmodu, mainform.Downloads(), p);
               })) {
    mainform.AttachModules(basemodu, worker, fetcher);
  }
  ~Client() {
    mainform.close();
    fligmodu.StopFlag = 1;
    FinishWorker(worker, std::chrono::seconds(10));
  }
  CurlHttpFetcher fetcher;
  Tfligmodu fligmodu;
  Tmainform mainform;
  MapsWiring maps;
  Tbasemodu basemodu;
  TDownloadWorker worker;
};

TEST_F(LiveTraffic, FollowingALiveFlightShowsItsPlanItsArrivalWeatherAndItsRoute) {
  App();
  if (const char* layers = std::getenv("SKYLOOM_PICTURE_LAYERS"); layers && *layers) {
    for (const auto& e : fs::directory_iterator(layers))
      if (e.path().filename().string().rfind("L0", 0) == 0) fs::copy_file(e.path(), Home() / "data" / e.path().filename());
  }
  // The map window needs its layer files; empty ones will do.
  for (int i = 0; i < GEO_LAYER_COUNT; ++i) {
    const std::string file = LayerFileName(Home().string() + "/", i);
    if (file.empty() || fs::exists(file)) continue;
    TDuded3 maker;
    maker.AddLayer(MapLayerAt(i).name)->SaveToFile(file);
  }
  StartServer();
  const std::string home = Home().string() + "/";
  SetAppDir(home);
  Settings::Instance().SetPath((root_ / "settings.ini").string());

  Client client(home);
  Tmainform& form = client.mainform;
  form.show();
  client.maps.OpenStartMap();
  bool loaded = false;
  QObject::connect(&form, &Tmainform::FlightDataLoaded, [&] { loaded = true; });
  form.RequestDownload();
  ASSERT_TRUE(ServeUntil([&] { return loaded; }, 60000)) << ReadFile(root_ / "server.out");

  // An in-flight record whose destination the client's airport table knows (so the weather can be asked for).
  const FlightStore& store = client.fligmodu.Store;
  // The traffic follows the server's clock, so which flights are in the air, and where, changes from run to run:
  // one whose origin and destination both lie in the map window's view is taken where there is one, so that its
  // route shows there.
  const ReferenceData& reference = client.basemodu.Reference();
  ASSERT_NE(client.maps.Maps().ActiveForm(), nullptr);
  TDuded3& view = client.maps.Maps().ActiveForm()->View().Globe();
  const auto shown = [&](const std::string& code) {
    const std::string ident = reference.AirportIdent4(code);
    if (ident.empty() || !view.Model().PointLLToXY(reference.AirportPosition(ident), 0)) return false;
    const QPoint p = PointBuffer1()[0];
    return p.x() >= 20 && p.y() >= 20 && p.x() + 20 < view.ClientWidth() && p.y() + 20 < view.ClientHeight();
  };
  int record = -1, fallback = -1;
  for (int i = 0; i < store.Count() && record < 0; ++i) {
    if (store.State(i) != "A" || store.FlightId(i) == "BLOCKED" || reference.AirportIdent4(store.Destination(i)).empty())
      continue;
    if (fallback < 0) fallback = i;
    if (shown(store.Origin(i)) && shown(store.Destination(i))) record = i;
  }
  if (record < 0) record = fallback;
  ASSERT_GE(record, 0) << "no in-flight record to an airport of the fixture table";
  const std::string id = store.FlightId(record), origin = store.Origin(record);
  const std::string destination = reference.AirportIdent4(store.Destination(record));

  FollowedFlightPage* page = form.ListsPanel()->Followed();
  bool plan = false, weather = false;
  QObject::connect(page, &FollowedFlightPage::FlightPlanApplied, [&] { plan = true; });
  QObject::connect(page, &FollowedFlightPage::WeatherApplied, [&] { weather = true; });
  client.fligmodu.Selection.Select(record);
  page->FollowThisFlight();
  ASSERT_TRUE(ServeUntil([&] { return plan && weather; }, 30000));

  // What the server files for the flight and reports for its destination, asked independently.
  const FlightPlanReply filed =
      ParseFlightPlanReply(DecodeReply(Fetcher().FetchText(client.fligmodu.Server.FlightPlan(id, origin))));
  ASSERT_TRUE(filed.available) << id << " " << origin;
  std::string expectedPlan = filed.planText;
  ReplaceAll(expectedPlan, "\r\n", "\n");
  EXPECT_EQ(Text(page->FlightPlanMemo()), expectedPlan);
  EXPECT_NE(expectedPlan.find("(FPL-" + id), std::string::npos);
  const std::string report = Fetcher().FetchText(client.fligmodu.Server.MetarDecoded(destination));
  ASSERT_EQ(report.find("Not Found"), std::string::npos) << destination;
  EXPECT_EQ(Text(page->WeatherMemo()), WeatherMemoText(report));
  EXPECT_NE(Text(page->WeatherMemo()).find("(" + destination + ")"), std::string::npos);
  EXPECT_EQ(client.fligmodu.Selection.Followed(), record);
  EXPECT_EQ(form.ListsPanel()->InspectorBar1()->currentIndex(), 2);

  // The route is kept and drawn: a yellow square on every waypoint in view of the map window.
  ASSERT_EQ(client.fligmodu.Routes.Entries().size(), 1u);
  const FlightPlanRoute& route = client.fligmodu.Routes.Entries()[0];
  EXPECT_EQ(route.flightId, id);
  ASSERT_NE(client.maps.Maps().ActiveForm(), nullptr);
  TDuded3& globe = client.maps.Maps().ActiveForm()->View().Globe();
  const QImage image = Picture(globe);
  int inView = 0;
  for (const RouteWaypoint& w : route.waypoints) {
    if (!w.position) continue;
    if (!globe.Model().PointLLToXY(*w.position, 0)) continue;
    const QPoint p = PointBuffer1()[0];
    if (p.x() < 2 || p.y() < 2 || p.x() + 2 > image.width() || p.y() + 2 > image.height()) continue;
    ++inView;
    EXPECT_EQ(image.pixel(p.x() - 1, p.y() - 1) & 0xFFFFFF, 0xFFFF00u) << w.text;
  }
  // A short flight's plan may name only its two airports, and the map data may place only one of them.
  EXPECT_GE(inView, 1);

  if (const char* dir = std::getenv("SKYLOOM_PICTURE_DIR"); dir && *dir) {
    QApplication::processEvents();
    const std::string path = std::string(dir) + "/follow-live.png";
    EXPECT_TRUE(form.grab().save(QString::fromStdString(path))) << path;
  }

  // Cancel Following empties the page; the route stays on the map.
  page->EndFollowing();
  EXPECT_EQ(Text(page->FlightPlanMemo()), "");
  EXPECT_EQ(Text(page->WeatherMemo()), "");
  EXPECT_EQ(client.fligmodu.Routes.Entries().size(), 1u);

  // Followed again, then a load without the flight (through the window's side of the loader): following ends.
  page->FollowThisFlight();
  ASSERT_TRUE(client.fligmodu.Selection.IsFollowing());
  ASSERT_TRUE(page->CenterMapWithFollowedFlight());
  MemoryStream empty("0" + std::string("20261213120000") + " header\r\nTRAILER\r\n");
  Loadfromfile(client.fligmodu, form.Downloads().FlightLoadHost(), &empty);
  EXPECT_FALSE(client.fligmodu.Selection.IsFollowing());
  EXPECT_EQ(Text(page->FlightPlanMemo()), "");
  EXPECT_EQ(Text(page->WeatherMemo()), "");
}

}  // namespace
}  // namespace skyloom::e2e
