// Drawing attributes and presenters: device objects made lazily with the font height rules, selection,
// naming and FeatureIDs, hit tests, deletion, and the stream records.
#include "GlobeObjectsTestSupport.h"

#include "globe/engine/GlobeStreamIO.h"
#include "globe/engine/PointPresenter.h"

namespace skyloom::objtest {
namespace {

// The fixture adds nothing to GlobeFixture; each test works on its `globe` and `layer`.
class PresenterTest : public GlobeFixture {};

// Attributes made with a layer copy the globe defaults: a black 1-pixel solid pen, a white solid
// brush, and a 9-pixel WingDings font.
TEST_F(PresenterTest, AttributesCopyTheGlobeDefaults) {
  TGlobePen pen(layer);
  TGlobeBrush brush(layer);
  TGlobeFont font(layer);
  EXPECT_EQ(pen.Spec(), (TCanvasPen{clBlack, 1, TPenStyle::psSolid}));
  EXPECT_EQ(brush.Spec(), (TCanvasBrush{clWhite, TBrushStyle::bsSolid}));
  EXPECT_EQ(font.FontName(), "WingDings");
  EXPECT_EQ(font.FontSize(), 9);
  EXPECT_EQ(font.FontUnit(), TGlobeUnits::Pixel);
  EXPECT_FALSE(pen.HasHandle());  // made on first use only
}

TEST_F(PresenterTest, FontPixelHeightRules) {
  TGlobeFont font(layer);
  font.SetFontSize(9);
  // In pixel units the height scales with resolution: at 288 against 96 pixels per inch, 9 becomes
  // 27.
  EXPECT_EQ(font.FontPixelHeight(), 9);
  // A printer at three times the screen resolution.
  globe->Canvas().ResizeDIB(800, 600, 288);
  EXPECT_EQ(font.FontPixelHeight(), 27);
  // The screen resolution is restored so the later checks use one pixel per pixel.
  globe->Canvas().ResizeDIB(800, 600, 96);

  // 1 nautical mile at 1e-5 pixels per GU is 0.9 pixels: 1, and too small for MinTextHeight 5.
  font.SetFontUnit(TGlobeUnits::NauticalMile);
  font.SetFontSize(1);
  globe->SetZoom(1e-5L);
  EXPECT_EQ(font.FontPixelHeight(), 1);
  // The height of 1 is below the globe's minimum text height of 5, so neither Realize nor
  // SelectInto makes a font handle.
  globe->SetMinTextHeight(5);
  font.Realize();
  EXPECT_FALSE(font.HasHandle());
  font.SelectInto(false);  // selects nothing
  EXPECT_FALSE(font.HasHandle());

  // The layer's MaxFontHeight caps a 40-pixel font at 12.
  font.SetFontUnit(TGlobeUnits::Pixel);
  font.SetFontSize(40);
  // The layer's cap applies both to the reported height and to the pixel size of the handle that
  // is made.
  layer->MaxFontHeight = 12;
  EXPECT_EQ(font.FontPixelHeight(), 12);
  font.SelectInto(false);
  ASSERT_TRUE(font.HasHandle());
  EXPECT_EQ(font.Handle()->pixelSize(), 12);
}

// Bold, italic and underline map onto the QFont, and strike-out stays off. The colour goes to the
// canvas, and a selected font takes the selected pen's colour instead.
TEST_F(PresenterTest, FontRealisesStyleAndSelectsColour) {
  TGlobeFont font(layer);
  font.SetFontName("Arial");
  font.SetFontStyle(fsBold | fsItalic | fsUnderline);
  font.SetFontColor(RGB(1, 2, 3));
  font.SelectInto(false);
  ASSERT_TRUE(font.HasHandle());
  EXPECT_TRUE(font.Handle()->bold());
  EXPECT_TRUE(font.Handle()->italic());
  EXPECT_TRUE(font.Handle()->underline());
  EXPECT_FALSE(font.Handle()->strikeOut());
  EXPECT_EQ(globe->Canvas().FontColor, RGB(1, 2, 3));
  font.SelectInto(true);
  EXPECT_EQ(globe->Canvas().FontColor, globe->SelectedPen.Color);
  font.SetFontSize(20);  // size changes drop the handle, to be made again when used
  EXPECT_FALSE(font.HasHandle());
}

// No handle exists before SelectInto. Selected drawing puts the globe's selected pen and brush
// into the canvas in place of the attribute's own.
TEST_F(PresenterTest, PenAndBrushSelectIntoTheCanvas) {
  TGlobePen pen(layer);
  pen.SetPenColor(RGB(10, 20, 30));
  pen.SetPenWidth(3);
  EXPECT_FALSE(pen.HasHandle());
  pen.SelectInto(false);
  EXPECT_TRUE(pen.HasHandle());
  EXPECT_EQ(globe->Canvas().Pen, (TCanvasPen{RGB(10, 20, 30), 3, TPenStyle::psSolid}));
  pen.SelectInto(true);
  EXPECT_EQ(globe->Canvas().Pen, globe->SelectedPen);
  pen.SetPenColor(clRed);  // with a handle: realised again at once
  ASSERT_TRUE(pen.HasHandle());
  EXPECT_EQ(pen.Handle()->color(), QColor(255, 0, 0));

  TGlobeBrush brush(layer);
  brush.SetBrushStyle(TBrushStyle::bsCross);
  brush.SelectInto(false);
  ASSERT_TRUE(brush.HasHandle());
  // `bsCross` is realised as Qt's cross pattern.
  EXPECT_EQ(brush.Handle()->style(), Qt::CrossPattern);
  brush.SelectInto(true);
  EXPECT_EQ(globe->Canvas().Brush, globe->SelectedBrush);

  // Attributes without a layer never make a device object.
  TGlobePen loose(clRed, 1, TPenStyle::psSolid);
  loose.Realize();
  EXPECT_FALSE(loose.HasHandle());
}

// Font names are compared without regard to case, while the angle and the pen style do count. A
// pen never matches a font.
TEST_F(PresenterTest, SameAsComparesClassAndValues) {
  TGlobeFont a(layer), b(layer);
  a.SetFontName("Arial");
  b.SetFontName("ARIAL");
  EXPECT_TRUE(a.SameAs(b));
  b.SetFontAngle(900);
  EXPECT_FALSE(a.SameAs(b));
  TGlobePen p(layer), q(layer);
  EXPECT_TRUE(p.SameAs(q));
  q.SetPenStyle(TPenStyle::psDot);
  EXPECT_FALSE(p.SameAs(q));
  EXPECT_FALSE(p.SameAs(a));
}

// Unnamed presenters are named after their class plus their position, and that position is also
// their FeatureID. An explicit name and ID are kept as given. The title font defaults to Arial,
// unlike the WingDings default of a bare font.
TEST_F(PresenterTest, UnnamedPresentersAreNumberedByPosition) {
  auto* p1 = CreatePresenter<TPointPresenter>(layer);
  auto* p2 = CreatePresenter<TPointPresenter>(layer);
  auto* named = CreatePresenter<TPolylinePresenter>(layer, 40, "Roads");
  EXPECT_EQ(p1->Name, "PointPresenter1");
  EXPECT_EQ(p1->FeatureID, 1);
  EXPECT_EQ(p2->Name, "PointPresenter2");
  EXPECT_EQ(p2->FeatureID, 2);
  EXPECT_EQ(named->Name, "Roads");
  EXPECT_EQ(named->FeatureID, 40);
  EXPECT_EQ(p1->TitleFont().FontName(), "Arial");

  // The global layer already holds the three global presenters.
  TGlobeLayer* global = globe->GlobalLayer();
  ASSERT_EQ(global->PresenterCount(), 3);
  EXPECT_EQ(global->GetPresenter(0)->Name, "GlobalPointPresenter");
  EXPECT_EQ(global->GetPresenter(1)->FeatureID, -2);
  auto* g = CreatePresenter<TPolygonPresenter>(global);
  EXPECT_EQ(g->FeatureID, -4);
  EXPECT_EQ(g->Name, "GlobalPolygonPresenter-4");
}

// The name is matched without regard to case. A null name with ID 0 gives the layer's first
// presenter. An ID found only in the global layer is taken from there. A name that matches nothing
// gives null even when ID 5 would match.
TEST_F(PresenterTest, FindPresenterFallsBackToTheGlobalLayer) {
  auto* own = CreatePresenter<TPolylinePresenter>(layer, 5, "Coast");
  const std::string coast = "COAST";
  EXPECT_EQ(layer->FindPresenter(&coast, 0), own);
  EXPECT_EQ(layer->FindPresenter(nullptr, 0), own);  // 0 matches the first
  EXPECT_EQ(layer->FindPresenter(nullptr, -2)->Name, "GlobalPolylinePresenter");
  const std::string other = "Rivers";
  EXPECT_EQ(layer->FindPresenter(&other, 5), nullptr);
}

TEST_F(PresenterTest, SizeCheckMarksTinyObjects) {
  auto* presenter = CreatePresenter<TPolygonPresenter>(layer);
  // GU per pixel. The tiny line spans less than one pixel in both directions and gets
  // `osTooSmall`, while the 20-pixel line does not.
  const std::int32_t perPixel = RoundGU(1.0L / globe->ScaleFactor());
  auto* tiny = Line({{0, 0, 0}, {perPixel - 3, perPixel - 3, 0}});
  auto* big = Line({{0, 0, 0}, {20 * perPixel, 0, 0}});
  tiny->SetPresenter(presenter);
  big->SetPresenter(presenter);
  tiny->CalcExtent();
  big->CalcExtent();
  EXPECT_NE(tiny->State & osTooSmall, 0);
  EXPECT_EQ(big->State & osTooSmall, 0);
}

TEST_F(PresenterTest, PolylineHitTestNearASegment) {
  // At 1/1000 pixel per GU, the segments are 100 pixels long, and the miss at (50000, 50000) lies
  // 50 pixels from each of them.
  globe->SetZoom(1.0L / 1000);  // 1,000 GU per pixel
  auto* presenter = CreatePresenter<TPolylinePresenter>(layer);
  auto* o = Line({{0, 0, 0}, {100000, 0, 0}, {100000, 100000, 0}});
  o->SetPresenter(presenter);
  o->CalcExtent();
  EXPECT_TRUE(o->ContainsLL({50000, 0, 0}));      // on the first segment
  EXPECT_TRUE(o->ContainsLL({100000, 60000, 0})); // on the second
  EXPECT_FALSE(o->ContainsLL({50000, 50000, 0})); // inside the box, far from both segments
}

// The L covers the band below latitude 1 and the band west of longitude 1. The points at (3,3) and
// (2,2) degrees fall in the notch, and (5, 0.5) lies east of the outline.
TEST_F(PresenterTest, PolygonHitTestCountsCrossings) {
  auto* presenter = CreatePresenter<TPolygonPresenter>(layer);
  // An L-shaped outline.
  auto* o = Line({{0, 0, 0}, {4 * kDeg, 0, 0}, {4 * kDeg, kDeg, 0}, {kDeg, kDeg, 0}, {kDeg, 4 * kDeg, 0}, {0, 4 * kDeg, 0}});
  o->SetPresenter(presenter);
  struct Case {
    TGlobePoint p;
    bool hit;
  } cases[] = {{{kDeg / 2, kDeg / 2, 0}, true},  {{3 * kDeg, kDeg / 2, 0}, true},
               {{kDeg / 2, 3 * kDeg, 0}, true},  {{3 * kDeg, 3 * kDeg, 0}, false},
               {{5 * kDeg, kDeg / 2, 0}, false}, {{2 * kDeg, 2 * kDeg, 0}, false}};
  for (const auto& c : cases) EXPECT_EQ(o->ContainsLL(c.p), c.hit) << c.p.Long << "," << c.p.Lat;
}

TEST_F(PresenterTest, PolygonAcrossTheDateLineIsHitOnBothSides) {
  auto* presenter = CreatePresenter<TPolygonPresenter>(layer);
  // As map data stores such outlines: with vertices on both sides of the date line.
  const std::int32_t east = GU_180 - 1, west = -GU_180;
  // The hits at ±175 lie inside each half of the outline, and the misses at ±165 lie just outside
  // it.
  auto* o = Line({{170 * kDeg, 0, 0}, {east, 0, 0}, {west, 0, 0}, {-170 * kDeg, 0, 0}, {-170 * kDeg, 10 * kDeg, 0},
                  {west, 10 * kDeg, 0}, {east, 10 * kDeg, 0}, {170 * kDeg, 10 * kDeg, 0}});
  o->SetPresenter(presenter);
  EXPECT_TRUE(o->ContainsLL({175 * kDeg, 5 * kDeg, 0}));
  EXPECT_TRUE(o->ContainsLL({-175 * kDeg, 5 * kDeg, 0}));
  EXPECT_FALSE(o->ContainsLL({-165 * kDeg, 5 * kDeg, 0}));
  EXPECT_FALSE(o->ContainsLL({165 * kDeg, 5 * kDeg, 0}));
}

TEST_F(PresenterTest, DeletePresenterLeavesObjectsDrawnWithTheDefaultPen) {
  auto* presenter = CreatePresenter<TPolylinePresenter>(layer);
  presenter->PolylinePen().SetPenColor(clRed);
  auto* o = Line({{-20 * kDeg, 0, 0}, {20 * kDeg, 0, 0}});
  auto* other = Line({{-20 * kDeg, 5 * kDeg, 0}, {20 * kDeg, 5 * kDeg, 0}});
  o->SetPresenter(presenter);
  other->SetPresenter(presenter);
  globe->SetGlobeColor(clWhite);
  globe->DrawBackground();
  // Deleting clears the presenter from every object that used it and removes it from the layer.
  presenter->DeletePresenter();
  EXPECT_EQ(o->Presenter(), nullptr);
  EXPECT_EQ(other->Presenter(), nullptr);
  EXPECT_EQ(layer->PresenterCount(), 0);
  // CalcExtent and IsVisible run before Render, as in a drawing pass, and EndPaint comes before
  // the canvas image is read.
  o->CalcExtent();
  o->IsVisible();
  o->Render();
  globe->Canvas().EndPaint();
  // The two points are joined by a straight screen line.
  const TPoint a = globe->PointToScreen({-20 * kDeg, 0, 0}), b = globe->PointToScreen({20 * kDeg, 0, 0});
  const TPoint centre((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
  ASSERT_EQ(a.y(), b.y());
  const QImage& image = globe->Canvas().Image();
  // The centre pixel lies on the line, and it is black rather than the deleted presenter's red.
  EXPECT_EQ(image.pixelColor(centre.x(), centre.y()), QColor(0, 0, 0));  // the default pen is black
}

TEST_F(PresenterTest, RecordsRoundTripWithVersionRules) {
  auto* source = CreatePresenter<TPolygonPresenter>(layer, 7, "Lakes");
  source->SetTitleAlignment(TTitleAlignment::taBottomRight);
  source->SetTitleOffset(-3);
  source->TitleFont().SetFontSize(-12);
  source->TitleFont().SetFontAngle(900);
  source->TitleFont().SetFontStyle(fsItalic);
  source->PolygonPen().SetPenStyle(TPenStyle::psDashDot);
  source->PolygonPen().SetPenWidth(2);
  source->PolygonBrush().SetBrushColor(RGB(0, 0, 200));
  source->PolygonBrush().SetBrushStyle(TBrushStyle::bsDiagCross);
  std::string bytes;
  TGlobeStreamWriter out(bytes);
  source->WriteToStream(out);
  // FeatureID int32, offset, name, alignment, font (4+1+2+2+1+1+5), pen (6), brush (5)
  EXPECT_EQ(bytes.size(), 4u + 1 + 6 + 1 + (4 + 1 + 2 + 2 + 1 + 1 + 5) + 6 + 5);

  // The reader is given version 769. AtEnd shows that reading uses exactly the bytes that were
  // written.
  TGlobeStreamReader in(bytes, 769);
  auto* copy = new TPolygonPresenter(layer);
  copy->ReadFromStream(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(copy->FeatureID, 7);
  EXPECT_EQ(copy->Name, "Lakes");
  EXPECT_EQ(copy->TitleOffset(), -3);
  EXPECT_EQ(copy->TitleAlignment(), TTitleAlignment::taBottomRight);
  EXPECT_TRUE(copy->TitleFont().SameAs(source->TitleFont()));
  // A negative font size survives the round trip unchanged.
  EXPECT_EQ(copy->TitleFont().FontSize(), -12);
  EXPECT_TRUE(copy->PolygonPen().SameAs(source->PolygonPen()));
  EXPECT_TRUE(copy->PolygonBrush().SameAs(source->PolygonBrush()));

  // Version 768 has no title offset byte.
  std::string old = bytes;
  // Byte 4, right after the four-byte FeatureID, is the title offset. Without it, the version-768
  // record must still read to its end.
  old.erase(4, 1);
  TGlobeStreamReader oldIn(old, 768);
  auto* oldCopy = new TPolygonPresenter(layer);
  oldCopy->ReadFromStream(oldIn);
  EXPECT_TRUE(oldIn.AtEnd());
  EXPECT_EQ(oldCopy->TitleOffset(), 0);
  EXPECT_EQ(oldCopy->Name, "Lakes");
}

// AtEnd shows that the point presenter's size fields are read back with nothing left over.
TEST_F(PresenterTest, PointPresenterSizeRecord) {
  auto* p = CreatePresenter<TPointPresenter>(layer);
  p->SetPointSize(10);
  p->SetMaxPointSize(16);
  std::string bytes;
  TGlobeStreamWriter out(bytes);
  p->WriteToStream(out);
  TGlobeStreamReader in(bytes);
  auto* copy = new TPointPresenter(layer);
  copy->ReadFromStream(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(copy->PointSize(), 10);
  EXPECT_EQ(copy->MaxPointSize(), 16);
}

}  // namespace
}  // namespace skyloom::objtest
