// The generic symbols of the point presenter: box sizes, size limits, the shapes, selection colours, font
// glyphs turned about their centre, and the extent of a title-only point.
#include "DrawTestSupport.h"

#include "globe/engine/GlobeStreamIO.h"

#include <QFontMetrics>

namespace skyloom::objtest {
namespace {

// Each test starts with a red point presenter and one single-point object placed at longitude 10
// and latitude 20 degrees; `at` holds that point's pixel under the current canvas and view.
class PointPresenterTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    p = CreatePresenter<TPointPresenter>(layer);
    // The pen and brush share one colour, so the outline and the fill of a symbol light the same
    // pixels.
    p->PointPen().SetPenColor(clRed);
    p->PointBrush().SetBrushColor(clRed);
    o = TGlobeObject::CreateObject<TSinglePointObject>(layer, p, 1, "");
    o->Put(0, {10 * kDeg, 20 * kDeg, 0});
    // `at` depends on resolution, zoom and centre, so tests that change any of these must compute
    // it again before drawing.
    at = Pixel(o->Get(0));
  }
  TPointPresenter* p = nullptr;
  TSinglePointObject* o = nullptr;
  QPoint at;
};

// With the default size of 6 pixels the half size is 3, and the box runs from at-3 to at+2, which
// is 6 pixels. At 288 pixels per inch, three times the screen's 96, the size becomes 18 and the
// box runs from at-9 to at+8.
TEST_F(PointPresenterTest, SixPixelCircleFillsTheBoxOnScreenAndThreeTimesOnAPrinter) {
  Draw(*o);
  EXPECT_EQ(LitBox(), QRect(QPoint(at.x() - 3, at.y() - 3), QPoint(at.x() + 2, at.y() + 2)));
  // Changing the resolution moves the point's pixel, so `at` is read again below.
  globe->Canvas().ResizeDIB(800, 600, 288);
  at = Pixel(o->Get(0));
  Draw(*o);
  EXPECT_EQ(LitBox(), QRect(QPoint(at.x() - 9, at.y() - 9), QPoint(at.x() + 8, at.y() + 8)));
}

TEST_F(PointPresenterTest, MaxPointSizeLimitsASymbolInNauticalMiles) {
  p->PointType = TPointPresenterType::ppSquare;
  p->SetPointUnit(TGlobeUnits::NauticalMile);
  p->SetPointSize(5);
  // The scale factor is pixels per GU, so 40 divided by the GU of 5 NM makes 5 NM exactly 40
  // pixels. Centring afterwards keeps the point on the canvas.
  globe->SetZoom(40.0L / globe->UnitsToGU(TGlobeUnits::NauticalMile, 5));
  globe->CenterOnLL(10 * kDeg, 20 * kDeg);
  ASSERT_EQ(globe->UnitsToPixels(5, TGlobeUnits::NauticalMile), 40);
  at = Pixel(o->Get(0));
  Draw(*o);
  EXPECT_EQ(LitBox().width(), 40);
  // The limit is in pixels: 8 gives a half size of 4, so the square spans at-4 to at+3 instead of
  // 40 pixels.
  p->SetMaxPointSize(8);
  Draw(*o);
  EXPECT_EQ(LitBox(), QRect(QPoint(at.x() - 4, at.y() - 4), QPoint(at.x() + 3, at.y() + 3)));
}

// The symbol's box in GU follows every input of its size: the scale, the unit, the size and its limit, also when
// the same presenter sizes one point after another.
TEST_F(PointPresenterTest, SymbolBoxFollowsScaleUnitAndSizeLimits) {
  // Computes the extent again and returns its width in GU.
  auto box = [&] {
    o->CalcExtent();
    return o->Extent().Width;
  };
  // The size is turned into GU and capped by the pixel limit divided by pixels per GU. It is then
  // rounded down to an even number, because the extent is twice the half size: for example, g =
  // 1001 gives 1000.
  auto expected = [&] {
    std::int32_t g = globe->UnitsToGU(p->PointUnit(), p->PointSize());
    if (p->MaxPointSize() > 0) g = std::min(g, RoundGU(p->MaxPointSize() / globe->ScaleFactor()));
    return 2 * (g / 2);
  };
  struct Step {
    long double zoom;  // times the scale before
    TGlobeUnits unit;
    std::int32_t size, maxSize;
  } steps[] = {
      {1, TGlobeUnits::Pixel, 6, 0},       {4, TGlobeUnits::Pixel, 6, 0},          {1, TGlobeUnits::Pixel, 12, 0},
      {1, TGlobeUnits::NauticalMile, 12, 0}, {0.5L, TGlobeUnits::NauticalMile, 12, 0}, {1, TGlobeUnits::NauticalMile, 12, 4},
      {3, TGlobeUnits::NauticalMile, 12, 4}, {1, TGlobeUnits::Pixel, 6, 0},
  };
  for (const Step& s : steps) {
    // Each zoom multiplies the current scale, so the changes add up: after the second step the
    // scale is 4 times the start, after the fifth 2 times, and after the seventh 6 times.
    if (s.zoom != 1) globe->SetZoom(globe->ScaleFactor() * s.zoom);
    p->SetPointUnit(s.unit);
    p->SetPointSize(s.size);
    p->SetMaxPointSize(s.maxSize);
    const std::int32_t want = expected();
    EXPECT_EQ(box(), want) << "size " << s.size << " limit " << s.maxSize;
    // A second call at unchanged settings must not depend on anything left over from the first
    // call.
    EXPECT_EQ(box(), want);  // asked again at the same settings
  }
}

TEST_F(PointPresenterTest, ShapesHaveTheirCornersAndTips) {
  // For each shape, `lit` is a tip or corner that must be drawn, and `unlit` lies inside the
  // 10-pixel square where that shape leaves a gap. A square reaches -5 but stops before +5, and a
  // dot lights only its own pixel.
  p->SetPointSize(10);  // half size 5
  struct Case {
    TPointPresenterType type;
    QPoint lit;    // relative to the point
    QPoint unlit;  // relative to the point
  } cases[] = {
      {TPointPresenterType::ppDiamond, {0, -5}, {-4, -4}},      {TPointPresenterType::ppTriangleUp, {0, -5}, {-4, -4}},
      {TPointPresenterType::ppTriangleDown, {0, 5}, {-4, 4}},   {TPointPresenterType::ppTriangleLeft, {-5, 0}, {-4, -4}},
      {TPointPresenterType::ppTriangleRight, {5, 0}, {4, -4}},  {TPointPresenterType::ppSquare, {-5, -5}, {5, 5}},
      {TPointPresenterType::ppDot, {0, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    p->PointType = c.type;
    Draw(*o);
    EXPECT_TRUE(Lit(at.x() + c.lit.x(), at.y() + c.lit.y()));
    EXPECT_FALSE(Lit(at.x() + c.unlit.x(), at.y() + c.unlit.y()));
  }
  // `ppNone` draws no symbol at all.
  p->PointType = TPointPresenterType::ppNone;
  Draw(*o);
  EXPECT_TRUE(LitBox().isNull());
}

TEST_F(PointPresenterTest, ImageGivenByTheCallerIsStretchedToThePointSize) {
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  p->PointType = TPointPresenterType::ppImage;
  p->SetImage(&picture);
  ASSERT_NE(p->Image(), nullptr);
  // Drawing stretches the 20×10 picture into a box 6 pixels wide, and the height keeps the
  // picture's aspect ratio.
  Draw(*o);
  // Half width 3, half height round(10 * 3 / 20) = 2.
  EXPECT_EQ(LitBox(), QRect(QPoint(at.x() - 3, at.y() - 2), QPoint(at.x() + 2, at.y() + 1)));
  EXPECT_EQ(picture.pixel(0, 0), QColor(Qt::red).rgb()) << "the caller's picture is not changed";
  p->SetImage(nullptr);
  EXPECT_EQ(p->Image(), nullptr);
  Draw(*o);
  EXPECT_TRUE(LitBox().isNull()) << "without a picture ppImage draws nothing";
}

// Polygon shapes reach +5 on every side, so their box is 11 pixels wide, one pixel more than the
// square's -5..+4 in the test above.
TEST_F(PointPresenterTest, PolygonShapesLightEveryCorner) {
  p->SetPointSize(10);  // half size 5
  struct Case {
    TPointPresenterType type;
    std::vector<QPoint> corners;  // relative to the point
  } cases[] = {
      {TPointPresenterType::ppDiamond, {{0, -5}, {5, 0}, {0, 5}, {-5, 0}}},
      {TPointPresenterType::ppTriangleUp, {{5, 5}, {0, -5}, {-5, 5}}},
      {TPointPresenterType::ppTriangleDown, {{-5, -5}, {0, 5}, {5, -5}}},
      {TPointPresenterType::ppTriangleLeft, {{5, 5}, {-5, 0}, {5, -5}}},
      {TPointPresenterType::ppTriangleRight, {{-5, -5}, {5, 0}, {-5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    p->PointType = c.type;
    Draw(*o);
    for (QPoint corner : c.corners) EXPECT_TRUE(Lit(at.x() + corner.x(), at.y() + corner.y())) << corner.x() << "," << corner.y();
    EXPECT_EQ(LitBox(), QRect(QPoint(at.x() - 5, at.y() - 5), QPoint(at.x() + 5, at.y() + 5)));
  }
}

// Unselected, the fill is red. Once selected, the centre takes the globe's selected brush colour
// and the left edge at x-5 takes its selected pen colour.
TEST_F(PointPresenterTest, SelectedObjectDrawsWithTheGlobesSelectionColours) {
  p->PointType = TPointPresenterType::ppSquare;
  p->SetPointSize(10);
  Draw(*o);
  EXPECT_EQ(PixelAt(at.x(), at.y()), Rgb(clRed));
  o->SetSelected(true);
  Draw(*o);
  EXPECT_EQ(PixelAt(at.x(), at.y()), Rgb(globe->SelectedBrush.Color));
  EXPECT_EQ(PixelAt(at.x() - 5, at.y()), Rgb(globe->SelectedPen.Color));
}

// Index 65 is drawn with the presenter's point font. The upright glyph must be taller than wide,
// and after angle 900 it must be wider than tall.
TEST_F(PointPresenterTest, FontSymbolTurnsAboutItsCentre) {
  p->PointType = TPointPresenterType::ppFontSymbol;
  p->SymbolIndex = 65;  // "A": taller than wide
  p->PointFont().SetFontSize(40);
  p->PointFont().SetFontColor(clWhite);
  Draw(*o);
  const QRect upright = LitBox();
  ASSERT_FALSE(upright.isNull());
  EXPECT_GT(upright.height(), upright.width());
  p->PointFont().SetFontAngle(900);
  Draw(*o);
  const QRect turned = LitBox();
  EXPECT_GT(turned.width(), turned.height());
  // Turned a quarter counter-clockwise, the apex of the "A" points left.
  const int mid = turned.center().y();
  EXPECT_TRUE(Lit(turned.left(), mid) || Lit(turned.left(), mid - 1) || Lit(turned.left(), mid + 1));
  // The glyph's cell is centred on the point whichever way it turns.
  const QFontMetrics fm(*p->PointFont().Handle());
  // After the turn, the glyph cell's height lies along x and its advance along y, so each
  // tolerance is a quarter of the matching measure plus 2 pixels.
  EXPECT_NEAR(turned.center().x(), at.x(), fm.height() / 4 + 2);
  EXPECT_NEAR(turned.center().y(), at.y(), fm.horizontalAdvance('A') / 4 + 2);
}

TEST_F(PointPresenterTest, TitleOnlyPointTakesTheTitlesSize) {
  p->PointType = TPointPresenterType::ppNone;
  p->SetTitleAlignment(TTitleAlignment::taCenter);
  o->SetTitle("Reykjavik");
  // CheckSize fills the object's extent. Realize makes the font handle, so QFontMetrics below
  // measure the same font.
  p->CheckSize(*o);
  p->TitleFont().Realize();
  const QFontMetrics fm(*p->TitleFont().Handle());
  const TGlobeExtent e = o->Extent();
  EXPECT_EQ(e.Width, RoundGU(fm.horizontalAdvance("Reykjavik") / globe->ScaleFactor()));
  EXPECT_EQ(e.Height, RoundGU(fm.height() / globe->ScaleFactor()));
  // Even without a symbol, the extent's top-left corner sits half the default 6-pixel symbol size,
  // in GU, left of and above the point.
  const std::int32_t b = globe->UnitsToGU(TGlobeUnits::Pixel, 6) / 2;
  EXPECT_EQ(e.Left, 10 * kDeg - b);
  EXPECT_EQ(e.Top, 20 * kDeg - b);
}

TEST_F(PointPresenterTest, NegativeSizeRecordReadsBackTheLimit) {
  std::string bytes;
  TGlobeStreamWriter out(bytes);
  p->SetPointSize(10);
  p->SetMaxPointSize(16);
  p->WriteToStream(out);
  TGlobeStreamReader in(bytes);
  auto* copy = CreatePresenter<TPointPresenter>(layer);
  copy->ReadFromStream(in);
  EXPECT_EQ(copy->PointSize(), 10);
  EXPECT_EQ(copy->MaxPointSize(), 16);
  // The same copy is read again, so a limit of 0 must overwrite the 16 it holds from the first
  // read.
  p->SetMaxPointSize(0);
  bytes.clear();
  TGlobeStreamWriter out2(bytes);
  p->WriteToStream(out2);
  TGlobeStreamReader in2(bytes);
  copy->ReadFromStream(in2);
  EXPECT_EQ(copy->MaxPointSize(), 0);
}

}  // namespace
}  // namespace skyloom::objtest
