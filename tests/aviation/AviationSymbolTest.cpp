// Aviation kinds of the point presenter: level of detail, labels and their bookkeeping, the flight label
// record, filtering and the layout pass.
#include "AviationTestSupport.h"

#include <QPainter>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skyloom::objtest {
namespace {

std::string FlightTitle(int lines, int chars, int code, int leader, int index, const std::string& text,
                        char ga = '0', char trend = '=', bool doubleBar = false) {
  char head[64];
  std::snprintf(head, sizeof head, "%d%02d%d%03d%c000%c%c%-10s%-4s%-4s%06d", lines, chars, code, leader,
                doubleBar ? '1' : '0', ga, trend, "TST1", "EGLL", "KJFK", index);
  return head + text;
}

class AviationTest : public AviationDrawFixture {
 protected:
  TPointPresenter* Kind(TPointPresenterType type, TTitleAlignment align = TTitleAlignment::taNone) {
    auto* p = CreatePresenter<TPointPresenter>(layer);
    p->PointType = type;
    p->PointPen().SetPenColor(clRed);
    p->SetTitleAlignment(align);
    return p;
  }
  TSinglePointObject* Point(TPointPresenter* p, const std::string& title, TGlobePoint at = {0, 0, 0}) {
    auto* o = TGlobeObject::CreateObject<TSinglePointObject>(layer, p, 0, title);
    o->Put(0, at);
    return o;
  }
  TGeoDataObject* Aircraft(TPointPresenter* p, const std::string& title, TGlobePoint at = {0, 0, 0}) {
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(layer, p, 0, title);
    o->Add(at);
    o->Add({0, 0, 0});
    return o;
  }
};

TEST_F(AviationTest, NdbIsAPlusFromThirtyMillionAndRingsWithALabelBelow) {
  auto* ndb = Point(Kind(TPointPresenterType::ppndb, TTitleAlignment::taBottom), "KLOTEN\nKlo");
  SetAltitude(30000000);
  const QPoint c = Pixel(ndb->Get(0));
  Draw(*ndb);
  EXPECT_EQ(LitBox(), QRect(QPoint(c.x() - 2, c.y() - 2), QPoint(c.x() + 2, c.y() + 2)));
  EXPECT_TRUE(Lit(c.x() - 2, c.y()) && Lit(c.x() + 2, c.y()) && !Lit(c.x() + 1, c.y() + 1));
  EXPECT_EQ(ndb->SymbolRect, (TGlobeRect{c.x() - 2, c.y() - 2, c.x() + 3, c.y() + 3}));
  EXPECT_EQ(ndb->TitleRect, NO_TITLE_RECT);
  EXPECT_TRUE(Labels().Items.empty());

  SetAltitude(29999999);
  const QPoint d = Pixel(ndb->Get(0));
  Draw(*ndb);
  EXPECT_EQ(ndb->SymbolRect, (TGlobeRect{d.x() - 10, d.y() - 10, d.x() + 10, d.y() + 10}));
  EXPECT_TRUE(Lit(d.x() - 10, d.y()));  // outer ring
  EXPECT_TRUE(Lit(d.x() - 5, d.y()));   // inner ring
  EXPECT_FALSE(Lit(d.x(), d.y()));
  // The first line is longer than the second: measured with the host's label, one font size high, below by 15.
  const int b = host.MeasureLabelText("KLOTEN") / 2, fs = ndb->Presenter()->TitleFont().FontSize();
  EXPECT_EQ(ndb->TitleRect, (TGlobeRect{d.x() - b - 3, d.y() + 15 - 1, d.x() + b + 1, d.y() + 15 + fs + 2}));
  EXPECT_TRUE(Lit(d.x() - b - 3, d.y() + 15 + 3));  // box edge
  ASSERT_EQ(Labels().Items.size(), 1u);
  EXPECT_EQ(Labels().Items[0], (TLabelBook::TItem{0, 0}));
  Draw(*ndb);
  EXPECT_EQ(Labels().Items.size(), 1u) << "the same object and layer are recorded once";
}

// A title without a line feed has nothing before one: it is measured on the canvas and two font sizes high.
TEST_F(AviationTest, NdbTitleWithoutLineFeedTakesTheTwoLineHeight) {
  auto* ndb = Point(Kind(TPointPresenterType::ppndb, TTitleAlignment::taBottom), "KLOTEN");
  SetAltitude(29999999);
  const QPoint d = Pixel(ndb->Get(0));
  Draw(*ndb);
  const int fs = ndb->Presenter()->TitleFont().FontSize();
  ASSERT_NE(ndb->TitleRect, NO_TITLE_RECT);
  EXPECT_EQ(ndb->TitleRect.Top, d.y() + 15 - 1);
  EXPECT_EQ(ndb->TitleRect.Bottom, d.y() + 15 + 2 * fs + 2);
}

// Rings span the box (x - r, y - r, x + r, y + r) without its right and bottom edges; closed outlines keep every
// corner pixel.
TEST_F(AviationTest, RingsAndClosedOutlinesKeepTheirOuterPixels) {
  auto* ndb = Point(Kind(TPointPresenterType::ppndb), "K\nK");
  SetAltitude(29999999);
  const QPoint d = Pixel(ndb->Get(0));
  Draw(*ndb);
  for (int r : {10, 5}) {
    EXPECT_TRUE(Lit(d.x() - r, d.y()) && Lit(d.x() + r - 1, d.y())) << r;
    EXPECT_TRUE(Lit(d.x(), d.y() - r) && Lit(d.x(), d.y() + r - 1)) << r;
  }
  EXPECT_EQ(LitBox(), QRect(QPoint(d.x() - 10, d.y() - 10), QPoint(d.x() + 9, d.y() + 9)));

  ndb->SetHidden(true);
  auto* fix = Point(Kind(TPointPresenterType::ppfix), "F");
  SetAltitude(14999999);
  const QPoint f = Pixel(fix->Get(0));
  Draw(*fix);
  for (QPoint corner : {QPoint(4, 4), QPoint(0, -4), QPoint(-4, 4)})
    EXPECT_TRUE(Lit(f.x() + corner.x(), f.y() + corner.y())) << corner.x() << "," << corner.y();
  EXPECT_EQ(LitBox(), QRect(QPoint(f.x() - 4, f.y() - 4), QPoint(f.x() + 4, f.y() + 4)));
}

// The generated layers give their label presenters a title font of size 9: the box of a two-line title (two
// font sizes high) must hold both lines of the label font, descenders included. Size 7 did not.
TEST_F(AviationTest, TwoLineNavaidLabelStaysInsideItsBox) {
  auto* p = Kind(TPointPresenterType::ppndb, TTitleAlignment::taBottom);
  p->TitleFont().SetFontSize(9);
  auto* ndb = Point(p, "GPY\nGypsy Quay jetty");
  SetAltitude(29999999);
  const QPoint d = Pixel(ndb->Get(0));
  Draw(*ndb);
  const TGlobeRect r = ndb->TitleRect;
  ASSERT_NE(r, NO_TITLE_RECT);
  int inside = 0, outside = 0;
  // Below the rings (radius 10): only the label's pixels.
  for (int y = d.y() + 11; y <= r.Bottom + 12; ++y)
    for (int x = r.Left - 12; x <= r.Right + 12; ++x) {
      if (!Lit(x, y)) continue;
      (x < r.Left || x > r.Right || y < r.Top || y > r.Bottom ? outside : inside)++;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0) << "label rectangle rows " << r.Top - d.y() << " ... " << r.Bottom - d.y();
}

TEST_F(AviationTest, FixTitleTurnsLowerCaseOnlyWhenItsLabelIsPlaced) {
  auto* fix = Point(Kind(TPointPresenterType::ppfix, TTitleAlignment::taTop), "ABBOT");
  SetAltitude(15000000);
  Draw(*fix);
  EXPECT_EQ(fix->Title(), "ABBOT");
  EXPECT_EQ(fix->TitleRect, NO_TITLE_RECT);
  SetAltitude(14999999);
  Draw(*fix);
  EXPECT_EQ(fix->Title(), "abbot");
  SetAltitude(20000000);
  Draw(*fix);
  EXPECT_EQ(fix->Title(), "abbot") << "the title stays lower case";
}

TEST_F(AviationTest, OnlyTheFirstHundredAircraftOfAPaintGetLabels) {
  auto* pacf = Kind(TPointPresenterType::ppacf);
  std::vector<TGeoDataObject*> planes;
  for (int i = 0; i < 101; ++i)
    planes.push_back(Aircraft(pacf, FlightTitle(1, 6, 3, 5, i, "TST" + std::to_string(i)),
                              {(i % 10) * kDeg, (i / 10) * kDeg, 0}));
  SetAltitude(400000000);
  Clear();
  for (auto* o : planes) o->Render();
  globe->Canvas().EndPaint();
  ASSERT_EQ(Labels().DrawnAircraft, 101);
  ASSERT_EQ(Labels().Aircraft.size(), 101u);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(Labels().Aircraft[i].Labelled) << i;
  EXPECT_FALSE(Labels().Aircraft[100].Labelled);
  EXPECT_TRUE(Labels().Aircraft[100].Drawn);
  EXPECT_EQ(Labels().Aircraft[100].LayerIndex, 0);
  EXPECT_NE(planes[99]->TitleRect, NO_TITLE_RECT);
  EXPECT_EQ(planes[100]->TitleRect, NO_TITLE_RECT);
  // A second draw in the same paint neither counts nor changes the decision.
  planes[0]->Render();
  EXPECT_EQ(Labels().DrawnAircraft, 101);
}

TEST_F(AviationTest, CodeZeroDrawsTheSquareButNoLabel) {
  auto* plane = Aircraft(Kind(TPointPresenterType::ppacf), FlightTitle(2, 8, 0, 20, 7, "TST1\nFL350"));
  SetAltitude(400000000);
  const QPoint c = Pixel(plane->Get(0));
  Draw(*plane);
  EXPECT_EQ(LitBox(), QRect(QPoint(c.x() - 2, c.y() - 2), QPoint(c.x() + 2, c.y() + 2)));
  EXPECT_EQ(plane->SymbolRect, (TGlobeRect{c.x() - 4, c.y() - 4, c.x() + 9, c.y() + 9}));
  EXPECT_EQ(plane->TitleRect, NO_TITLE_RECT);
}

// The aircraft square is written straight into the canvas when the painter draws there plainly; those pixels
// must be the ones the closed outline through the painter gives, also where the square leaves the canvas, and any other
// painter state goes through the painter.
TEST_F(AviationTest, SquareOutlineWritesThePixelsOfTheClosedPolyline) {
  TGlobeCanvas& canvas = globe->Canvas();
  const int w = canvas.Width(), h = canvas.Height();
  struct Case {
    const char* what;
    QPoint centre;
    int half;
    std::function<void(QPainter&)> state;
  };
  const Case cases[] = {
      {"inside", {40, 30}, 2, [](QPainter&) {}},
      {"larger", {70, 50}, 5, [](QPainter&) {}},
      {"across the left and top edges", {1, 0}, 2, [](QPainter&) {}},
      {"across the right and bottom edges", {w - 1, h - 2}, 2, [](QPainter&) {}},
      {"clipped painter", {40, 30}, 2, [](QPainter& p) { p.setClipRect(QRect(38, 20, 3, 20)); }},
      {"moved painter", {40, 30}, 2, [](QPainter& p) { p.translate(3, 4); }},
      {"translucent pen", {40, 30}, 2, [](QPainter& p) { p.setPen(QColor(255, 0, 0, 128)); }},
      {"dotted pen", {40, 30}, 2, [](QPainter& p) { p.setPen(QPen(Qt::red, 0, Qt::DotLine)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage expected;
    for (bool direct : {false, true}) {
      Clear();
      QPainter& p = canvas.Painter();
      p.save();
      p.setPen(ToQPen({RGB(0, 255, 0), 1, TPenStyle::psSolid}));
      c.state(p);
      if (direct) {
        aviation::SquareOutline(canvas, p, c.centre.x(), c.centre.y(), c.half);
      } else {
        const int x = c.centre.x(), y = c.centre.y(), k = c.half;
        aviation::Polyline(p, {{x - k, y - k}, {x + k, y - k}, {x + k, y + k}, {x - k, y + k}, {x - k, y - k}});
      }
      p.restore();
      canvas.EndPaint();
      if (!direct) expected = canvas.Image().copy();
    }
    EXPECT_NE(expected, QImage());
    EXPECT_TRUE(canvas.Image() == expected);
    EXPECT_FALSE(LitBox().isNull());
  }
}

TEST_F(AviationTest, NorthLabelSitsAboveItsLeaderWithABar) {
  auto* pacf = Kind(TPointPresenterType::ppacf);
  pacf->TitleFont().SetFontSize(10);
  auto* plane = Aircraft(pacf, FlightTitle(2, 8, 5, 20, 7, "TST1\nFL350 B744", '0', '=', true));
  SetAltitude(400000000);
  const QPoint c = Pixel(plane->Get(0));
  Draw(*plane);
  // Leader from (x, y - 10) to (x, y - 30); the box 56 wide and 20 high with its corner at (x - 28, y - 52).
  EXPECT_EQ(plane->TitleRect, (TGlobeRect{c.x() - 28, c.y() - 53, c.x() + 28, c.y() - 33}));
  for (int y = c.y() - 29; y <= c.y() - 10; ++y) EXPECT_TRUE(Lit(c.x(), y)) << y;
  EXPECT_FALSE(Lit(c.x(), c.y() - 9));
  EXPECT_TRUE(Lit(c.x() - 27, c.y() - 30));  // bar at the leader end
  EXPECT_TRUE(Lit(c.x() - 27, c.y() - 32));  // second bar 2 pixels further out
  EXPECT_FALSE(Lit(c.x() - 27, c.y() - 31));
}

TEST_F(AviationTest, LayoutPassRecordsRectanglesButDrawsNothing) {
  host.layout = true;
  auto* plane = Aircraft(Kind(TPointPresenterType::ppacf), FlightTitle(2, 8, 3, 10, 7, "TST1\nFL350"));
  auto* ndb = Point(Kind(TPointPresenterType::ppndb, TTitleAlignment::taRight), "KLO\nKloten", {kDeg, kDeg, 0});
  auto* fix = Point(Kind(TPointPresenterType::ppfix, TTitleAlignment::taTop), "ABBOT", {-kDeg, kDeg, 0});
  auto* apt = Point(Kind(TPointPresenterType::ppapt, TTitleAlignment::taBottom), "LSZH\nZurich", {kDeg, -kDeg, 0});
  SetAltitude(10000000);
  Clear();
  for (TGlobeObject* o : std::initializer_list<TGlobeObject*>{plane, ndb, fix, apt}) o->Render();
  globe->Canvas().EndPaint();
  EXPECT_TRUE(LitBox().isNull());
  EXPECT_NE(plane->TitleRect, NO_TITLE_RECT);
  EXPECT_NE(ndb->TitleRect, NO_TITLE_RECT);
  EXPECT_NE(apt->SymbolRect, TGlobeRect{});
  EXPECT_TRUE(Labels().Aircraft[0].Drawn);
  EXPECT_EQ(Labels().DrawnAircraft, 1);
  EXPECT_TRUE(Labels().Items.empty());

  host.layout = false;
  Clear();
  plane->Render();
  globe->Canvas().EndPaint();
  EXPECT_FALSE(LitBox().isNull());
}

TEST_F(AviationTest, RunwayIsTwiceAsThickBelowTheRunwayThreshold) {
  TGlobeLayer* airports = globe->AddLayer();
  airports->SetRole(TLayerRole::Airports);
  auto* p = CreatePresenter<TPointPresenter>(airports);
  p->PointType = TPointPresenterType::pprwy;
  TGlobeObject::CreateObject<TSinglePointObject>(airports, p, 0, "XXXX");
  auto* rwy = TGlobeObject::CreateObject<TGeoDataObject>(airports, p, 0, "LSZH");
  rwy->Add({-GU_MINUTE, 0, 0});
  rwy->Add({GU_MINUTE, 0, 0});
  auto thickness = [&](std::int32_t altitude) {
    SetAltitude(altitude);
    const QPoint c = Pixel({0, 0, 0});
    Draw(*rwy);
    int n = 0;
    for (int y = c.y() - 5; y <= c.y() + 5; ++y) n += PixelAt(c.x(), y) == Rgb(clWhite);
    return n;
  };
  EXPECT_EQ(thickness(3750000), 1);
  EXPECT_EQ(thickness(3749999), 2);
  EXPECT_EQ(p->PointPen().PenColor(), 0x4D4D4Du);
  EXPECT_EQ(thickness(15000000), 0);
  airports->SetVisible(false);
  EXPECT_EQ(thickness(3000000), 0);
}

TEST_F(AviationTest, FiltersHideAircraftExceptTheFollowedFlight) {
  auto* pacf = Kind(TPointPresenterType::ppacf);
  auto* airline = Aircraft(pacf, FlightTitle(1, 4, 0, 0, 1, "AAL1", '0'));
  auto* ga = Aircraft(pacf, FlightTitle(1, 4, 0, 0, 2, "N123", '1'));
  SetAltitude(400000000);
  struct Case {
    const char* name;
    std::function<void(TestDrawHost&)> set;
    bool airlineDrawn, gaDrawn;
  } cases[] = {
      {"all shown", [](TestDrawHost&) {}, true, true},
      {"airlines off", [](TestDrawHost& h) { h.airline = false; }, false, true},
      {"general aviation off", [](TestDrawHost& h) { h.ga = false; }, true, false},
      {"filter rejects 2", [](TestDrawHost& h) { h.rejected = 2; }, true, false},
      {"followed passes", [](TestDrawHost& h) { h.ga = false; h.followed = 2; }, true, true},
      {"failing filter passes", [](TestDrawHost& h) { h.filterThrows = true; }, true, true},
      {"labels not arranged", [](TestDrawHost& h) { h.arranged = false; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host = TestDrawHost{};
    c.set(host);
    Draw(*airline);
    EXPECT_EQ(!LitBox().isNull(), c.airlineDrawn);
    Draw(*ga);
    EXPECT_EQ(!LitBox().isNull(), c.gaDrawn);
  }
}

TEST_F(AviationTest, TrendColoursTheSymbolAndTheSelectedFlightIsCircled) {
  auto* pacf = Kind(TPointPresenterType::ppacf);
  SetAltitude(400000000);
  const QPoint c = Pixel({0, 0, 0});
  struct Case {
    char trend;
    TColor colour;
  } cases[] = {{'+', 0x0000FF}, {'-', 0x80FFFF}, {'=', 0x00FF00}};
  auto* plane = Aircraft(pacf, "");
  for (const Case& k : cases) {
    plane->SetTitle(FlightTitle(1, 4, 0, 0, 3, "TST1", '0', k.trend));
    Draw(*plane);
    EXPECT_EQ(PixelAt(c.x() - 2, c.y()), Rgb(k.colour)) << k.trend;
    EXPECT_EQ(pacf->PointPen().PenColor(), k.colour);
  }
  host.selected = 3;
  Draw(*plane);
  EXPECT_EQ(PixelAt(c.x() - 2, c.y()), Rgb(host.SelectedFlightColor()));
  EXPECT_EQ(PixelAt(c.x() - 10, c.y()), Rgb(host.SelectedFlightColor()));  // the ring
}

TEST_F(AviationTest, LabelRecordFieldsAreReadByPosition) {
  const std::string title = FlightTitle(3, 12, 9, 42, 123456, "  BAW117\nFL350 B744\nEGLL KJFK ", '1', '+', true);
  const TFlightLabelRecord r = ParseFlightLabelRecord(title);
  EXPECT_EQ(r.Lines, 3);
  EXPECT_EQ(r.Chars, 12);
  EXPECT_EQ(r.Code, 9);
  EXPECT_EQ(r.Leader, 42);
  EXPECT_TRUE(r.DoubleBar);
  EXPECT_EQ(r.GAFlag, '1');
  EXPECT_EQ(r.Trend, '+');
  EXPECT_EQ(r.Origin, "EGLL");
  EXPECT_EQ(r.Destination, "KJFK");
  EXPECT_EQ(r.LineIndex, 123456);
  EXPECT_EQ(r.Text, "BAW117\nFL350 B744\nEGLL KJFK");
  const std::string creation = "10300809990";
  EXPECT_FALSE(ParseFlightLabelRecord(creation).HasIndex);
}

// A redraw empties the book (aircraft entries stay, undrawn); a paint that only copies the image keeps it.
TEST_F(AviationTest, RedrawEmptiesTheLabelBook) {
  Labels().Items = {{1, 2}, {3, 4}};
  Labels().Aircraft = {{true, 1, true}, {true, 7, false}};
  Labels().DrawnAircraft = 9;
  QImage frame(800, 600, QImage::Format_RGB32);
  {
    QPainter p(&frame);
    globe->Redraw();
    globe->Paint(p);
  }
  EXPECT_TRUE(Labels().Items.empty());
  ASSERT_EQ(Labels().Aircraft.size(), 2u);
  for (const TLabelBook::TAircraft& a : Labels().Aircraft) {
    EXPECT_FALSE(a.Drawn);
    EXPECT_FALSE(a.Labelled);
  }
  EXPECT_EQ(Labels().DrawnAircraft, 0);
  Labels().DrawnAircraft = 5;
  {
    QPainter p(&frame);
    globe->Paint(p);
  }
  EXPECT_EQ(Labels().DrawnAircraft, 5);
}

// Each globe asks its own host: a selection on one map does not colour another.
TEST_F(AviationTest, EachGlobeAsksItsOwnHost) {
  TDuded3 other;
  EXPECT_EQ(&FlightDrawHost(*globe), &host);
  EXPECT_NE(&FlightDrawHost(other), &host);
  EXPECT_EQ(FlightDrawHost(other).SelectedFlight(), -1);
  SetFlightDrawHost(*globe, nullptr);
  EXPECT_NE(&FlightDrawHost(*globe), &host);
  EXPECT_EQ(&AviationPainter(*globe), globe->PointSymbols()) << "installing again keeps the painter";
}

// ---- paint boxes and drag frames ----

// What an aircraft symbol paints (square, ring, speed vector, leader, label, bars) lies inside the paint box it
// notes; a box too small would leave a symbol out of a drag frame's strip where it should be drawn.
TEST_F(AviationTest, AircraftPaintBoxHoldsEveryPixelItDraws) {
  auto* pacf = Kind(TPointPresenterType::ppacf);
  pacf->TitleFont().SetFontSize(10);
  SetAltitude(20000000);  // below the navaid detail level: speed vectors are drawn
  struct Case {
    const char* what;
    std::string title;
    double knots;
    int followed;
  };
  const Case cases[] = {
      {"no label", FlightTitle(1, 4, 0, 0, 3, "TST1"), 0, -1},
      {"label west, long leader", FlightTitle(3, 10, 2, 60, 3, "BAW117\nFL350 B744\nEGLL KJFK"), 0, -1},
      {"label east", FlightTitle(2, 8, 3, 5, 3, "TST1\nFL350"), 0, -1},
      {"label north-west", FlightTitle(2, 8, 4, 30, 3, "TST1\nFL350", '0', '+', true), 0, -1},
      {"label north, double bar", FlightTitle(2, 8, 5, 20, 3, "TST1\nFL350 B744", '0', '=', true), 0, -1},
      {"label north-east", FlightTitle(1, 6, 6, 12, 3, "TST1"), 0, -1},
      {"label south-west", FlightTitle(2, 2, 7, 9, 3, "A LONGER LINE THAN ITS WIDTH\nFL350"), 0, -1},
      {"label south", FlightTitle(3, 8, 8, 40, 3, "TST1\nFL350\nEGLL"), 0, -1},
      {"label south-east", FlightTitle(2, 8, 9, 3, 3, "TST1\nFL350", '0', '-'), 0, -1},
      {"speed vector", FlightTitle(1, 4, 0, 0, 3, "TST1"), 480, -1},
      {"speed vector and label", FlightTitle(2, 8, 3, 15, 5, "TST1\nFL350"), 600, -1},
      {"followed: ringed", FlightTitle(2, 8, 8, 10, 3, "TST1\nFL350"), 250, 3},
  };
  auto* plane = Aircraft(pacf, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.knots = c.knots;
    host.followed = c.followed;
    plane->SetTitle(c.title);
    Draw(*plane);
    const QRect lit = LitBox();
    ASSERT_FALSE(lit.isNull());
    ASSERT_NE(plane->PaintStamp, 0u) << "the drawing noted no paint box";
    const TGlobeRect& b = plane->PaintBox;
    EXPECT_TRUE(QRect(QPoint(b.Left, b.Top), QPoint(b.Right, b.Bottom)).contains(lit))
        << "lit " << lit.left() << "," << lit.top() << " - " << lit.right() << "," << lit.bottom() << "; box " << b.Left
        << "," << b.Top << " - " << b.Right << "," << b.Bottom;
  }
  // The selected flight's route lines may cross the whole map: its box holds the canvas. A filtered flight,
  // drawn nowhere, notes none.
  host.followed = -1;
  host.selected = 3;
  Draw(*plane);
  ASSERT_NE(plane->PaintStamp, 0u);
  const TGlobeRect& b = plane->PaintBox;
  EXPECT_TRUE(QRect(QPoint(b.Left, b.Top), QPoint(b.Right, b.Bottom)).contains(globe->Canvas().Image().rect()));
  host.selected = -1;
  host.rejected = 3;
  Draw(*plane);
  EXPECT_EQ(plane->PaintStamp, 0u);
}

// The far marks of navaids and airports note their box too (nearer, with labels, they note none).
TEST_F(AviationTest, FarMarksPaintBoxesHoldTheirPixels) {
  for (std::int32_t altitude : {40000000, 80000000}) {
    SetAltitude(altitude);
    for (TPointPresenterType type : {TPointPresenterType::ppndb, TPointPresenterType::ppvor, TPointPresenterType::ppfix,
                                     TPointPresenterType::ppapt}) {
      SCOPED_TRACE(std::to_string(altitude) + " " + std::to_string(static_cast<int>(type)));
      auto* mark = Point(Kind(type, TTitleAlignment::taBottom), "KLO\nKloten");
      Draw(*mark);
      const QRect lit = LitBox();
      ASSERT_FALSE(lit.isNull());
      ASSERT_NE(mark->PaintStamp, 0u);
      const TGlobeRect& b = mark->PaintBox;
      EXPECT_TRUE(QRect(QPoint(b.Left, b.Top), QPoint(b.Right, b.Bottom)).contains(lit));
    }
  }
}

// A flat map under labelled aircraft with speed vectors, dragged: every frame that moves the kept image shows
// what a fresh drawing of the same view shows, aircraft away from the uncovered strips are not drawn again,
// and their notes (symbol and label rectangles) are where a fresh drawing puts them.
struct FlightMap {
  FlightMap(TGlobeProjection projection, TestDrawHost& host) {
    EnsureGui();
    globe = std::make_unique<TDuded3>();
    globe->SetClientSize(360, 260);
    globe->SetProjection(projection);
    globe->MouseSelectButton = TGlobeMouseButton::mzbNone;  // a drag only moves the map
    SetFlightDrawHost(*globe, &host);
    globe->SetAltitude(25000000);  // about 5.5 by 4 degrees; below the navaid detail level (speed vectors)
    globe->CenterOnLL(DegreesToGU(8), DegreesToGU(46));

    TGlobeLayer* land = globe->AddLayer("land");
    auto* area = CreatePresenter<TPolygonPresenter>(land);
    area->PolygonBrush().SetBrushColor(RGB(40, 120, 60));
    area->PolygonPen().SetPenColor(RGB(200, 200, 0));
    auto* shape = TGlobeObject::CreateObject<TGeoDataObject>(land, area, 0, "");
    // Axis-parallel on both maps: no slanted edge cut at the canvas border (moved, such an edge may differ by a
    // pixel from a fresh drawing, which is not what this test is about).
    for (auto [lon, lat] : {std::pair{6.0, 45.0}, {6.0, 47.0}, {10.0, 47.0}, {10.0, 45.0}})
      shape->Add({DegreesToGU(lon), DegreesToGU(lat), 0});

    flights = globe->AddLayer("flights");
    flights->SetVolatile(true);
    auto* pacf = CreatePresenter<TPointPresenter>(flights);
    pacf->PointType = TPointPresenterType::ppacf;
    pacf->TitleFont().SetFontSize(10);
    for (int i = 0; i < 60; ++i) {
      const std::string text = i % 4 == 0 ? "TST" + std::to_string(i) : "TST" + std::to_string(i) + "\nFL350 B744";
      auto* o = TGlobeObject::CreateObject<TGeoDataObject>(
          flights, pacf, 0,
          FlightTitle(i % 4 == 0 ? 1 : 2, 10, i % 10, 4 + (i * 7) % 30, i, text, '0', "+-="[i % 3], i % 5 == 0));
      o->Add({DegreesToGU(5 + (i * 37) % 61 / 10.0), DegreesToGU(44 + (i * 13) % 41 / 10.0), 0});
      o->Add({0, 0, 0});
    }
  }

  QImage Frame() {
    QImage image(globe->ClientWidth(), globe->ClientHeight(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    globe->Paint(p);
    p.end();
    return image;
  }

  std::unique_ptr<TDuded3> globe;
  TGlobeLayer* flights = nullptr;
};

int PixelDifferences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  return n;
}

TEST_F(AviationTest, DragFramesShowTheAircraftAsAFreshDrawingOfTheSameView) {
  host.knots = 420;
  const std::vector<QPoint> drag = {{180, 130}, {205, 130}, {160, 141}, {131, 112}, {134, 150}, {134, 150}};
  for (TGlobeProjection projection : {TGlobeProjection::gpMercator, TGlobeProjection::gpCartesian}) {
    SCOPED_TRACE(static_cast<int>(projection));
    FlightMap live(projection, host);
    live.Frame();
    live.globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, drag[0].x(), drag[0].y());
    for (std::size_t i = 1; i < drag.size(); ++i) {
      SCOPED_TRACE(i);
      live.globe->MouseMove(0, drag[i].x(), drag[i].y());
      host.filterCalls = 0;
      const QImage frame = live.Frame();
      const int drawn = host.filterCalls;
      ASSERT_EQ(live.globe->LastPaintMovedKeptImage(), i > 1);

      // The same view drawn whole by a globe that saw the same mouse events but no frame before the release.
      FlightMap fresh(projection, host);
      fresh.globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, drag[0].x(), drag[0].y());
      for (std::size_t k = 1; k <= i; ++k) fresh.globe->MouseMove(0, drag[k].x(), drag[k].y());
      fresh.globe->MouseUp(TGlobeMouseButton::mzbLeft, 0, drag[i].x(), drag[i].y());
      host.filterCalls = 0;
      const QImage whole = fresh.Frame();
      ASSERT_GT(host.filterCalls, 20) << "too few aircraft on the map to compare";
      // Where the pointer rests the map hardly moves: most aircraft stay in the kept image as they were drawn.
      if (i > 1 && drag[i] == drag[i - 1]) {
        EXPECT_LT(drawn, host.filterCalls / 2);
      }
      EXPECT_EQ(PixelDifferences(frame, whole), 0);
      for (int k = 0; k < live.flights->ObjectCount(); ++k) {
        const TGlobeObject& a = *live.flights->Objects()[k];
        const TGlobeObject& b = *fresh.flights->Objects()[k];
        const TLabelBook& book = LabelBook(*fresh.globe);
        if (!(b.State & osOnScreen) || k >= static_cast<int>(book.Aircraft.size()) || !book.Aircraft[k].Drawn) continue;
        EXPECT_EQ(a.SymbolRect, b.SymbolRect) << k;
        EXPECT_EQ(a.TitleRect, b.TitleRect) << k;
      }
    }
    live.globe->MouseUp(TGlobeMouseButton::mzbLeft, 0, drag.back().x(), drag.back().y());
    live.Frame();
    EXPECT_FALSE(live.globe->LastPaintMovedKeptImage());
  }
}

// The aircraft are kept in the moved image too: new positions between two drag frames make the next frame
// draw everything again, so no aircraft shows where it was.
TEST_F(AviationTest, AircraftMovedDuringADragAreDrawnWhereTheyAreNow) {
  const auto apply = [](FlightMap& m) {
    m.flights->Objects()[7]->Put(0, {DegreesToGU(8.2), DegreesToGU(46.1), 0});
    m.flights->Objects()[12]->Put(0, {DegreesToGU(6.5), DegreesToGU(45.4), 0});
  };
  FlightMap live(TGlobeProjection::gpMercator, host);
  live.Frame();
  live.globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, 180, 130);
  live.globe->MouseMove(0, 200, 130);
  live.Frame();
  live.globe->MouseMove(0, 215, 136);
  apply(live);
  const QImage frame = live.Frame();
  EXPECT_FALSE(live.globe->LastPaintMovedKeptImage());

  FlightMap fresh(TGlobeProjection::gpMercator, host);
  fresh.globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, 180, 130);
  fresh.globe->MouseMove(0, 200, 130);
  fresh.globe->MouseMove(0, 215, 136);
  apply(fresh);
  fresh.globe->MouseUp(TGlobeMouseButton::mzbLeft, 0, 215, 136);
  EXPECT_EQ(PixelDifferences(frame, fresh.Frame()), 0);
}

}  // namespace
}  // namespace skyloom::objtest
