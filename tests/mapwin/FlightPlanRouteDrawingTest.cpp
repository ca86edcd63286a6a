// The flight plan routes as every map window draws them: yellow squares on the placed waypoints joined by a
// dotted yellow line, waypoints without a position left out.
#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>

#include "MapwinTestSupport.h"
#include "flightdata/FlightSelection.h"
#include "flightdata/Tfligmodu.h"
#include "globe/engine/Duded3Window.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"

namespace skyloom {
namespace {

bool Yellow(const QImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
  return (image.pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
}

int YellowAround(const QImage& image, QPoint at, int radius) {
  int n = 0;
  for (int y = at.y() - radius; y <= at.y() + radius; ++y)
    for (int x = at.x() - radius; x <= at.x() + radius; ++x) n += Yellow(image, x, y);
  return n;
}

// A paint of the whole view, as the window paints it (a window hidden behind another is not asked to).
QImage Picture(TDuded3& globe) {
  QImage image(globe.ClientWidth(), globe.ClientHeight(), QImage::Format_RGB32);
  QPainter painter(&image);
  globe.RedrawPending = true;
  globe.Paint(painter);
  return image;
}

TEST(FlightPlanRouteDrawing, EveryWindowDrawsEveryRouteThroughItsPlacedWaypoints) {
  mapwintest::EnsureGuiApp();
  mapwintest::HomeFolder home;
  QMainWindow main;
  auto* mdi = new QMdiArea(&main);
  main.setCentralWidget(mdi);
  main.resize(1000, 800);
  main.show();
  Tfligmodu fligmodu;
  FlightSelection selection;
  MapWindowSet maps(fligmodu, selection, home.home(), mdi);
  TglobForm* first = maps.OpenMapWindow(home.home() + "map/USA.ml3");
  TglobForm* second = maps.OpenMapWindow(home.home() + "map/USA.ml3");
  ASSERT_TRUE(first && second);
  // Side by side, so that each window has a picture of its own size.
  mdi->tileSubWindows();
  QCoreApplication::processEvents();
  for (TglobForm* form : {first, second}) ASSERT_GT(form->View().Globe().ClientHeight(), 200);

  const TGlobePoint a{DegreesToGU(-100), DegreesToGU(35), 0}, b{DegreesToGU(-93), DegreesToGU(41), 0};
  const TGlobePoint c{DegreesToGU(-97), DegreesToGU(31), 0};
  for (TglobForm* form : {first, second}) {
    TDuded3& globe = form->View().Globe();
    const QImage before = Picture(globe);
    const QPoint pa = globe.PointToScreen(a), pb = globe.PointToScreen(b);
    ASSERT_FALSE(Yellow(before, pa.x(), pa.y()));
    ASSERT_EQ(YellowAround(before, (pa + pb) / 2, 3), 0);
  }

  auto place = [&](std::string_view t) -> std::optional<TGlobePoint> {
    if (t == "A") return a;
    if (t == "B") return b;
    if (t == "C") return c;
    return std::nullopt;
  };
  fligmodu.Routes.Append("AAL1", "A UNKNOWN B", place);
  fligmodu.Routes.Append("N123456789", "C", place);
  for (TglobForm* form : {first, second}) {
    TDuded3& globe = form->View().Globe();
    const QImage image = Picture(globe);
    const QPoint pa = globe.PointToScreen(a), pb = globe.PointToScreen(b), pc = globe.PointToScreen(c);
    // A 4 x 4 square around each placed waypoint, the last one and a lone one included.
    for (const QPoint& p : {pa, pb, pc}) {
      for (int dy = -2; dy <= 1; ++dy)
        for (int dx = -2; dx <= 1; ++dx) EXPECT_TRUE(Yellow(image, p.x() + dx, p.y() + dy)) << dx << "," << dy;
      EXPECT_FALSE(Yellow(image, p.x() + 3, p.y() + 3));
    }
    // The line goes straight from A to B past the waypoint without a position; dotted, so not every pixel.
    const QPoint mid = (pa + pb) / 2;
    const int yellow = YellowAround(image, mid, 3);
    EXPECT_GT(yellow, 0);
    EXPECT_LT(yellow, 49);
    // Nothing joins the lone waypoint of the second route to the first route.
    EXPECT_EQ(YellowAround(image, (pb + pc) / 2, 2), 0);
  }
}

}  // namespace
}  // namespace skyloom
