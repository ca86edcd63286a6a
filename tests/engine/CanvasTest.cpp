// Canvas and geometry drawing: clipping, date-line splits, circles and arcs, the night shade, textures.
#include "GlobeCoreTestSupport.h"
#include "globe/engine/Duded3.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace skyloom {
namespace {

constexpr std::int32_t D = GU_DEGREE;
constexpr TColor kInk = 0xFFFFFF;

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coretest::EnsureGuiApp();
    globe_ = std::make_unique<TDuded3>();
  }
  TDuded3& G() { return *globe_; }
  TGlobeCanvas& C() { return G().Canvas(); }
  // A flat map of one pixel per degree (360 x 180), centred on 0.
  void FlatWorld(TGlobeProjection p = TGlobeProjection::gpCartesian) {
    G().SetClientSize(360, 180);
    G().SetProjection(p);
    G().Model().SetParameter(ppCentralMeridian, 0);
    G().SetZoom(0);
    Blank();
  }
  void Blank() {
    C().EndPaint();
    C().Image().fill(Qt::black);
    C().Pen = {kInk, 1, TPenStyle::psSolid};
    C().Brush = {kInk, TBrushStyle::bsSolid};
    C().Refresh();
  }
  bool Inked(int x, int y) {
    C().EndPaint();
    return (C().Image().pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
  }
  int InkCount() {
    C().EndPaint();
    int n = 0;
    const QImage& img = C().Image();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
  }
  QImage Snapshot() {
    C().EndPaint();
    return C().Image().convertToFormat(QImage::Format_RGB32);
  }
  std::unique_ptr<TDuded3> globe_;
};

TEST_F(CanvasTest, ClippingAtTheCanvasEdges) {
  G().SetClientSize(150, 100);
  Blank();
  TPoint* b = PointBuffer1();
  // Entirely left of the canvas: nothing remains, nothing is drawn.
  b[0] = TPoint(-50, 10);
  b[1] = TPoint(-10, 80);
  C().Polyline(2, 255);
  EXPECT_EQ(InkCount(), 0);
  // Crossing the right edge: ends exactly at x = width.
  b[0] = TPoint(10, 20);
  b[1] = TPoint(300, 20);
  ASSERT_EQ(C().ClipPolygon(2, false), 2);
  EXPECT_EQ(b[0], TPoint(10, 20));
  EXPECT_EQ(b[1], TPoint(150, 20));
  // Crossing the top edge: the intersection lies on y = -1, rounded as a multiply-divide.
  b[0] = TPoint(10, -20);
  b[1] = TPoint(30, 20);
  ASSERT_EQ(C().ClipPolygon(2, false), 2);
  EXPECT_EQ(b[0], TPoint(19, -1));
  EXPECT_EQ(b[1], TPoint(30, 20));
  // A polygon around the whole canvas becomes the frame just outside it.
  b[0] = TPoint(-10, -10);
  b[1] = TPoint(200, -10);
  b[2] = TPoint(200, 200);
  b[3] = TPoint(-10, 200);
  const int n = C().ClipPolygon(4, true);
  ASSERT_GE(n, 4);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(b[i].x() == -1 || b[i].x() == 150) << i;
    EXPECT_TRUE(b[i].y() == -1 || b[i].y() == 100) << i;
  }
  // Points a far zoom projects near the ends of int: the crossings are computed without overflow and land on
  // the edges.
  b[0] = TPoint(-2147483548, 50);
  b[1] = TPoint(200, 60);
  ASSERT_EQ(C().ClipPolygon(2, false), 2);
  EXPECT_EQ(b[0], TPoint(-1, 60)) << b[0].y();
  EXPECT_EQ(b[1], TPoint(150, 60));
  b[0] = TPoint(75, -2147483000);
  b[1] = TPoint(75, 2147483000);
  ASSERT_EQ(C().ClipPolygon(2, false), 2);
  EXPECT_EQ(b[0], TPoint(75, -1));
  EXPECT_EQ(b[1], TPoint(75, 100));
  // Without a clip value nothing is changed; drawing a clipped line inks the canvas up to its edge.
  b[0] = TPoint(-40, 50);
  b[1] = TPoint(400, 50);
  C().Polyline(2, 255);
  EXPECT_TRUE(Inked(0, 50));
  EXPECT_TRUE(Inked(149, 50));
  EXPECT_EQ(InkCount(), 150);
}

// A polyline object as map objects present themselves after their extent calculation.
struct Route : TTempGeometry {
  explicit Route(std::vector<TGlobePoint> pts, std::uint16_t state) {
    Points = std::move(pts);
    State = state;
  }
};

TEST_F(CanvasTest, PolylineAcrossTheDateLineIsDrawnAsTwoRunsMeetingTheEdges) {
  FlatWorld();
  Route r({{170 * D, 10 * D, 0}, {-170 * D, 10 * D, 0}},
          osExtentValid | osOnScreen | osPartlyVisible | osCrossesDateLine);
  G().DrawPolyline(r);
  const int y = 90 - 10;
  // Lines leave out their last pixel, as on the screen device.
  for (int x = 351; x < 360; ++x) EXPECT_TRUE(Inked(x, y)) << x;
  for (int x = 0; x < 10; ++x) EXPECT_TRUE(Inked(x, y)) << x;
  EXPECT_FALSE(Inked(180, y));  // not drawn across the map
  EXPECT_FALSE(Inked(100, y));
  // The same points without date-line bits take the direct path: one line across the map.
  Blank();
  Route direct({{170 * D, 10 * D, 0}, {-170 * D, 10 * D, 0}}, osExtentValid | osOnScreen | osPartlyVisible);
  G().DrawPolyline(direct);
  EXPECT_TRUE(Inked(180, y));
}

TEST_F(CanvasTest, PolygonAcrossTheDateLineIsFilledOnBothEdges) {
  FlatWorld();
  const std::vector<TGlobePoint> corners = {
      {170 * D, 10 * D, 0}, {-170 * D, 10 * D, 0}, {-170 * D, -10 * D, 0}, {170 * D, -10 * D, 0}};
  // Every starting corner, in both directions round the box.
  for (int reverse = 0; reverse < 2; ++reverse) {
    for (int start = 0; start < 4; ++start) {
      std::vector<TGlobePoint> pts;
      for (int i = 0; i < 4; ++i) pts.push_back(corners[static_cast<std::size_t>((start + (reverse ? 4 - i : i)) % 4)]);
      Blank();
      Route box(pts, osExtentValid | osOnScreen | osPartlyVisible | osCrossesDateLine);
      G().DrawPolygon(box);
      EXPECT_TRUE(Inked(355, 90)) << start << reverse;  // east of 170E
      EXPECT_TRUE(Inked(3, 90)) << start << reverse;    // west of 170W
      EXPECT_TRUE(Inked(3, 97)) << start << reverse;
      EXPECT_TRUE(Inked(356, 84)) << start << reverse;
      EXPECT_FALSE(Inked(180, 90)) << start << reverse;
      EXPECT_FALSE(Inked(300, 90)) << start << reverse;
      EXPECT_FALSE(Inked(355, 70)) << start << reverse;  // north of the box
    }
  }
}

TEST_F(CanvasTest, PolygonAroundThePoleIsClosedAcrossTheBottomOfTheMap) {
  FlatWorld();
  std::vector<TGlobePoint> ring;
  for (int lon = -165; lon < 180; lon += 30) ring.push_back({lon * D, -70 * D, 0});
  Route cap(ring, osExtentValid | osOnScreen | osPartlyVisible | osCrossesDateLine | osOddCrossings);
  G().DrawPolygon(cap);
  for (int x : {2, 90, 180, 270, 357}) {
    EXPECT_TRUE(Inked(x, 90 + 80)) << x;   // 80S: inside the cap
    EXPECT_FALSE(Inked(x, 90 + 60)) << x;  // 60S: outside
  }
  EXPECT_FALSE(Inked(180, 90));
}

TEST_F(CanvasTest, LongLatLineTakesTheWayAcrossTheDateLine) {
  FlatWorld();
  G().DrawLine({170 * D, 0, 0}, {-170 * D, 0, 0}, 4);
  EXPECT_TRUE(Inked(355, 90));
  EXPECT_TRUE(Inked(5, 90));
  EXPECT_FALSE(Inked(180, 90));
  // Within a hemisphere the line runs straight between its ends.
  Blank();
  G().DrawLine({-10 * D, -20 * D, 0}, {30 * D, -20 * D, 0}, 0);
  EXPECT_TRUE(Inked(180, 110));
  EXPECT_FALSE(Inked(215, 110));
}

TEST_F(CanvasTest, CircleSegmentCountsOutsideTheRangeUse36) {
  FlatWorld();
  auto draw = [&](int n) {
    Blank();
    G().DrawCircle({20 * D, 30 * D, 0}, 10 * D, n);
    return Snapshot();
  };
  const QImage ref = draw(36);
  EXPECT_GT(InkCount(), 40);
  EXPECT_EQ(draw(2), ref);
  EXPECT_EQ(draw(400), ref);
  EXPECT_NE(draw(5), ref);
  // The circle passes 10 degrees north of its centre.
  draw(36);
  EXPECT_TRUE(Inked(200, 90 - 40) || Inked(199, 90 - 40) || Inked(201, 90 - 40));
}

TEST_F(CanvasTest, GreatCircles) {
  FlatWorld();
  // Closer than a degree: the straight line.
  G().DrawGreatCircle({0, 0, 0}, {D / 2, D / 4, 0}, 0);
  const QImage arc = Snapshot();
  Blank();
  G().DrawLine({0, 0, 0}, {D / 2, D / 4, 0}, 1);
  EXPECT_EQ(Snapshot(), arc);
  // The shorter arc towards 90E, the longer one round the back, the whole circle.
  Blank();
  G().DrawGreatCircle({0, 0, 0}, {90 * D, 0, 0}, 0);
  EXPECT_TRUE(Inked(225, 90));
  EXPECT_FALSE(Inked(90, 90));
  Blank();
  G().DrawGreatCircle({0, 0, 0}, {90 * D, 0, 0}, 1);
  EXPECT_FALSE(Inked(225, 90));
  EXPECT_TRUE(Inked(90, 90));
  Blank();
  G().DrawGreatCircle({0, 0, 0}, {10 * D, 0, 0}, 2);
  for (int x : {1, 60, 179, 300, 358}) EXPECT_TRUE(Inked(x, 90)) << x;
  // A great circle through 45N on the meridian plane of 30E reaches the pole side and back.
  Blank();
  G().DrawGreatCircle({30 * D, 0, 0}, {30 * D, 45 * D, 0}, 0);
  EXPECT_TRUE(Inked(210, 90 - 20));
  EXPECT_FALSE(Inked(210, 90 - 50));
}

double Days(int y, int m, int d, int hour) {
  return QDate(1899, 12, 30).daysTo(QDate(y, m, d)) + hour / 24.0;
}

TEST_F(CanvasTest, NightShadeSubSolarPoint) {
  G().SetClientSize(60, 60);
  TGlobePoint sun;
  G().DrawNightShade(0x000080, 0x004080, sun, 8, Days(2026, 12, 21, 12));
  EXPECT_EQ(sun.Long, 0);
  EXPECT_NEAR(sun.Lat, -23.43 * D, 0.01 * D);
  EXPECT_EQ(sun.Height, 0);
  G().DrawNightShade(0x000080, 0x004080, sun, 8, Days(2026, 12, 21, 0));
  EXPECT_EQ(sun.Long, -972000000);
  // Six hours later the sun stands over 90W; at the June solstice north of the equator.
  G().DrawNightShade(0x000080, 0x004080, sun, 8, Days(2026, 6, 21, 18));
  EXPECT_EQ(sun.Long, -90 * D);
  EXPECT_NEAR(sun.Lat, 23.4 * D, 0.1 * D);
}

TEST_F(CanvasTest, NightShadePaintsNightAndTwilight) {
  G().SetClientSize(101, 101);
  G().SetZoom(0);
  const TColor night = 0x800000, twilight = 0x008000;  // blue, green
  auto centreColour = [&](std::int32_t lon) {
    G().CenterOnLL(lon, 0);
    C().EndPaint();
    C().Image().fill(Qt::black);
    TGlobePoint sun;
    G().DrawNightShade(night, twilight, sun, 1, Days(2026, 12, 21, 12));
    C().EndPaint();
    return C().Image().pixel(50, 50) & 0xFFFFFF;
  };
  EXPECT_EQ(centreColour(0), 0x000000u);         // day: unpainted
  EXPECT_EQ(centreColour(93 * D), 0x008000u);    // 2.75 degrees below the horizon
  EXPECT_EQ(centreColour(100 * D), 0x000080u);   // night
  EXPECT_EQ(centreColour(-170 * D), 0x000080u);
  // Off the globe nothing is painted.
  EXPECT_EQ(C().Image().pixel(0, 0) & 0xFFFFFF, 0u);
  // With a step of 4 only every fourth row is looked at.
  G().CenterOnLL(180 * D - 1, 0);
  C().Image().fill(Qt::black);
  TGlobePoint sun;
  G().DrawNightShade(night, twilight, sun, 4, Days(2026, 12, 21, 12));
  int row1 = 0, row48 = 0;
  for (int x = 0; x < 101; ++x) {
    row1 += (C().Image().pixel(x, 49) & 0xFFFFFF) != 0;
    row48 += (C().Image().pixel(x, 48) & 0xFFFFFF) != 0;
  }
  EXPECT_EQ(row1, 0);
  EXPECT_GT(row48, 10);
}

class TextureTest : public CanvasTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const QString path = dir_.filePath(QString::fromStdString(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path.toStdString();
  }
  // Western half palette 1 (red), eastern half palette 2 (blue).
  std::string TwoHalves() {
    return coretest::MakeBmp(8, 4, 8, {0x000000, 0xFF0000, 0x0000FF},
                             [](int x, int) { return x < 4 ? 1u : 2u; });
  }
  QTemporaryDir dir_;
};

TEST_F(TextureTest, OnlyUncompressedEightBitBitmapsLoad) {
  const std::string good = TwoHalves();
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
  };
  std::string truncated = good.substr(0, good.size() - 3);
  std::string notBm = good;
  notBm[0] = 'X';
  std::string badOffset = good;
  coretest::Put32(badOffset, 10, 0x7FFFFFF0);
  const Case cases[] = {
      {"good.bmp", good, true},
      {"rgb.bmp", coretest::MakeBmp(8, 4, 24, {}, [](int, int) { return 0x102030u; }), false},
      {"rle.bmp", coretest::MakeBmp(8, 4, 8, {0}, [](int, int) { return 0u; }, 1), false},
      {"short.bmp", truncated, false},
      {"nobm.bmp", notBm, false},
      {"offset.bmp", badOffset, false},
      {"empty.bmp", "", false},
  };
  for (const Case& c : cases) {
    TTextureData t;
    t.LoadTexture(Write(c.name, c.bytes));
    EXPECT_EQ(t.Loaded(), c.loads) << c.name;
  }
  TTextureData missing;
  missing.LoadTexture(dir_.filePath("none.bmp").toStdString());
  EXPECT_FALSE(missing.Loaded());

  TTextureData t;
  EXPECT_EQ(t.PaletteIndexOf(clRed), -1);  // no texture
  t.LoadTexture(Write("good.bmp", good));
  EXPECT_EQ(t.Width(), 8);
  EXPECT_EQ(t.Height(), 4);
  EXPECT_EQ(t.PaletteIndexOf(clRed), 1);   // palette entries compared as RGB
  EXPECT_EQ(t.PaletteIndexOf(0xFF0000), 2);
  EXPECT_EQ(t.PaletteIndexOf(0x123456), -1);
  EXPECT_EQ(t.PaletteColor(1), clRed);
  EXPECT_EQ(t.PaletteColor(256), clBlack);
  EXPECT_EQ(t.PaletteColor(-1), clBlack);
}

TEST_F(TextureTest, TextureBackgroundNeedsALoadedTexture) {
  G().SetTextureFilename(Write("rgb.bmp", coretest::MakeBmp(8, 4, 24, {}, [](int, int) { return 0u; })));
  EXPECT_EQ(G().TextureFilename(), "");
  G().SetTextureBackground(true);
  EXPECT_FALSE(G().TextureBackground());
  const std::string good = Write("good.bmp", TwoHalves());
  G().SetTextureFilename(good);
  EXPECT_EQ(G().TextureFilename(), good);
  G().SetTextureBackground(true);
  EXPECT_TRUE(G().TextureBackground());
  // A failing load drops both.
  G().SetTextureFilename(dir_.filePath("none.bmp").toStdString());
  EXPECT_EQ(G().TextureFilename(), "");
  EXPECT_FALSE(G().TextureBackground());
}

TEST_F(TextureTest, TexturedFlatMapAndTransparentIndex) {
  FlatWorld();
  G().SetTextureFilename(Write("halves.bmp", TwoHalves()));
  G().SetTextureBackground(true);
  G().DrawBackground();
  C().EndPaint();
  EXPECT_EQ(C().Image().pixel(90, 90) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(C().Image().pixel(270, 90) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(C().Image().pixel(300, 10) & 0xFFFFFF, 0x0000FFu);
  G().Texture().TransparentIndex = 2;
  G().DrawBackground();
  C().EndPaint();
  EXPECT_EQ(C().Image().pixel(90, 90) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(C().Image().pixel(270, 90) & 0xFFFFFF, 0x000000u);  // the background colour shows
}

TEST_F(TextureTest, TexturedGlobe) {
  G().SetClientSize(200, 200);
  G().Model().SetParameter(ppXRotation, 0);
  G().SetZoom(0);
  G().SetTextureFilename(Write("halves.bmp", TwoHalves()));
  G().SetTextureBackground(true);
  G().DrawBackground();
  C().EndPaint();
  EXPECT_EQ(C().Image().pixel(60, 100) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(C().Image().pixel(140, 100) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(C().Image().pixel(1, 1) & 0xFFFFFF, 0x000000u);  // outside the disc
}

TEST_F(TextureTest, TwentyFourAndThirtyTwoBitImagesGiveTheSamePixels) {
  const std::string tex = Write("halves.bmp", TwoHalves());
  auto render = [&](QImage::Format format) {
    TDuded3 g;
    g.Canvas().SetImageFormat(format);
    g.SetClientSize(240, 160);
    g.SetZoom(0);
    g.SetTextureFilename(tex);
    g.SetTextureBackground(true);
    g.DrawBackground();
    g.DrawGraticule();
    TGlobePoint sun;
    g.DrawNightShade(0x400000, 0x404000, sun, 2, Days(2026, 3, 20, 6));
    g.Canvas().Pen = {0x00FFFF, 2, TPenStyle::psSolid};
    g.DrawGreatCircle({-30 * D, 10 * D, 0}, {60 * D, 40 * D, 0}, 0);
    g.Canvas().EndPaint();
    EXPECT_EQ(g.Canvas().Image().format(), format);
    return g.Canvas().Image().convertToFormat(QImage::Format_RGB32);
  };
  const QImage a = render(QImage::Format_RGB32);
  EXPECT_EQ(render(QImage::Format_RGB888), a);
  EXPECT_EQ(render(QImage::Format_BGR888), a);
  EXPECT_EQ(render(QImage::Format_RGBX8888), a);
}

TEST_F(CanvasTest, CanvasSizeRescalesTheView) {
  G().SetClientSize(300, 400);
  G().SetZoom(1e-6L);
  G().SetOrigin(TPoint(100, 120));
  EXPECT_FALSE(C().SetCanvasSize(0, 10, 96));
  EXPECT_EQ(C().Width(), 300);
  G().SetClientSize(600, 800);  // the diagonal doubles
  EXPECT_DOUBLE_EQ(static_cast<double>(G().ScaleFactor()), 2e-6);
  EXPECT_EQ(G().GetOrigin(), TPoint(200, 240));
  EXPECT_EQ(G().ViewRect(), (TGlobeRect{0, 0, 300000000, 400000000}));
  EXPECT_EQ(C().Image().size(), QSize(600, 800));
  // The scale stays within 4 pixels per GU.
  G().SetZoom(4);
  G().SetClientSize(1200, 1600);
  EXPECT_EQ(G().ScaleFactor(), 4.0L);
}

TEST(PointBuffersTest, SharedByAllGlobesAndFreedWithTheLast) {
  coretest::EnsureGuiApp();
  auto a = std::make_unique<TDuded3>();
  TPoint* first = PointBuffer1();
  ASSERT_NE(first, nullptr);
  auto b = std::make_unique<TDuded3>();
  EXPECT_EQ(PointBuffer1(), first);
  EXPECT_NE(PointBuffer2(), first);
  a.reset();
  EXPECT_EQ(PointBuffer1(), first);
  b.reset();
  EXPECT_EQ(PointBuffer1(), nullptr);
}

}  // namespace
}  // namespace skyloom
