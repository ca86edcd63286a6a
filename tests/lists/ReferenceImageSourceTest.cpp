/*
 * Tests ReferenceImageSource, which serves logos, silhouettes and source icons from ReferenceData
 * read from a data folder. The first test writes one logo and one silhouette BMP into a temporary
 * folder, checks the per-record indexes and the bounds checks, and then paints grid cells through
 * FlightGridModel and FlightCellPainter to check the pixels. The second test checks that the icons
 * exist even when the reference folder does not.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "ListsTestSupport.h"
#include "lists/FlightCellPainter.h"
#include "lists/FlightGridModel.h"
#include "lists/ReferenceImageSource.h"
#include "tests/refdata/RefDataFixture.h"
#include "refdata/ReferenceData.h"

using namespace skyloom;
using namespace skyloom::test;

// The logo is a single solid colour, so any pixel inside the painted area can be compared against
// 0x3366CC.
TEST(ReferenceImageSource, GridShowsTheReferenceLogoOpaqueAndTheSilhouetteWithoutItsBackground) {
  App();
  skyloom::testing::DataFolder folder;
  const std::string& d = folder.Dir();
  skyloom::testing::WriteBmp(d + "logos/BAW.bmp", 85, 20, 0x3366CC);
  // A silhouette on the image lists' fuchsia background with a dark right half.
  QImage silhouette(76, 20, QImage::Format_RGB32);
  silhouette.fill(QColor(255, 0, 255));
  for (int y = 0; y < 20; ++y)
    for (int x = 40; x < 76; ++x) silhouette.setPixelColor(x, y, QColor(20, 20, 20));
  ASSERT_TRUE(silhouette.save(QString::fromStdString(d + "silhouettes/B744.bmp"), "BMP"));
  ReferenceData ref(d);
  ref.DataModuleCreate();

  Tfligmodu mod;
  Record ga;
  ga.id = "N123AB";
  ga.type = "C172";
  Fill(mod, {Record(), ga});  // BAW117, a B744; then a general aviation flight
  ReferenceImageSource images(mod.Store, ref);
  // These are the only logo and silhouette written, so both sit at row 0. The silhouette index
  // comes back as a string, and an empty string means none.
  EXPECT_EQ(images.AirlineLogoIndex(0), 0);
  EXPECT_EQ(images.AirlineLogoIndex(1), -1);
  EXPECT_EQ(images.SilhouetteIndex(0), "0");
  EXPECT_EQ(images.SilhouetteIndex(1), "");
  // Records that are not in the store have neither.
  EXPECT_EQ(images.AirlineLogoIndex(99), -1);
  EXPECT_EQ(images.AirlineLogoIndex(-1), -1);
  EXPECT_EQ(images.SilhouetteIndex(99), "");
  EXPECT_TRUE(images.AirlineLogo(1).isNull());
  EXPECT_TRUE(images.Silhouette(-1).isNull());

  FlightRowLists lists;
  FlightGridModel model(FlightGridId::StringGrid1, mod, lists);
  FlightCellPainter painter(&images);
  QImage cells(200, 40, QImage::Format_RGB32);
  cells.fill(Qt::white);
  {
    QPainter p(&cells);
    // Column 3 takes the logo and column 11 the silhouette. Grid row 2 holds the general aviation
    // record, and the last argument is true only for the silhouette cell.
    painter.PaintCell(p, model, 3, 1, QRect(0, 0, 80, 17), false);
    painter.PaintCell(p, model, 11, 1, QRect(100, 0, 68, 17), true);
    painter.PaintCell(p, model, 3, 2, QRect(0, 20, 80, 17), false);
  }
  // The logo covers the cell from x 3 out to its right and bottom edges at full strength, while x
  // 2 stays white.
  EXPECT_EQ(cells.pixelColor(3, 1), QColor(0x33, 0x66, 0xCC));
  EXPECT_EQ(cells.pixelColor(79, 16), QColor(0x33, 0x66, 0xCC));
  EXPECT_EQ(cells.pixelColor(2, 1), QColor(Qt::white));
  // Fuchsia pixels are not drawn, so the cell's (226, 226, 226) background shows through, while
  // the dark half comes out as it was saved.
  EXPECT_EQ(cells.pixelColor(100 + 10, 8), QColor(226, 226, 226)) << "fuchsia is see-through";
  EXPECT_EQ(cells.pixelColor(100 + 50, 8), QColor(20, 20, 20));
  EXPECT_EQ(cells.pixelColor(40, 28), QColor(Qt::white)) << "general aviation: no logo";
}

TEST(ReferenceImageSource, SourceIconsAreThreeDistinctPictures) {
  App();
  // A folder that does not exist loads no logos or silhouettes, yet the three source icons still
  // come out.
  ReferenceData ref("/nonexistent/");
  Tfligmodu mod;
  ReferenceImageSource images(mod.Store, ref);
  const QImage faa = images.Icon(kIconFaaAsdi), net = images.Icon(kIconReceiverNetwork),
               plan = images.Icon(kIconFlightPlan);
  ASSERT_FALSE(faa.isNull());
  ASSERT_FALSE(net.isNull());
  ASSERT_FALSE(plan.isNull());
  EXPECT_NE(faa, net);
  EXPECT_NE(faa, plan);
  EXPECT_NE(net, plan);
  // Index 0 is none of the icon constants and gives a null image.
  EXPECT_TRUE(images.Icon(0).isNull());
  EXPECT_TRUE(images.AirlineLogo(0).isNull()) << "empty lists give no picture";
}
