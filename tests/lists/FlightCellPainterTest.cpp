/*
 * Checks FlightCellPainter by painting one cell of a FlightGridModel into an image filled with a
 * sentinel colour. Each result is either compared pixel for pixel with an image drawn by hand, or
 * checked by counting the pixels of one colour inside a rectangle. Each Paint call builds a fresh
 * model and painter over the fixture's store, which One refills with a single record. Expected
 * repeats the painter's background fill and one text in FlightGridFont, so any change in font,
 * colour, weight or offset breaks the equality. Sentinel pixels that survive show where the
 * painter drew nothing.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "ListsTestSupport.h"
#include "lists/FlightCellPainter.h"
#include "lists/FlightGridColumns.h"
#include "lists/FlightGridModel.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

// No cell uses this colour, so any pixel still equal to it after painting was left untouched.
const QColor kSentinel(1, 2, 3);
const QColor kLime(0, 255, 0);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kGrey(128, 128, 128);
// The background the tests expect for a selected row.
const QColor kSelected(226, 226, 226);

// Paints one cell of the given grid into an image; the cell sits at (10, 5) so that offsets relative to the
// cell are checked, not relative to the image.
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // The fake image source reads the same store that One fills, so logos and silhouettes follow
    // the current record.
    images.store = &mod.Store;
  }

  // The width comes from the shared column table and the height is fixed at 17. For example,
  // column 6 gives the 50 by 17 area counted in the time test.
  QRect CellRect(int column) const { return QRect(10, 5, kFlightGridColumns[static_cast<std::size_t>(column)].width, 17); }

  // Model and painter are rebuilt on every call, so a record stored by One just before is always
  // seen. With one record stored, row 1 shows it and row 3 lies past the store.
  QImage Paint(int column, int gridRow = 1, bool selected = false, FlightGridId grid = FlightGridId::StringGrid1) {
    FlightGridModel model(grid, mod, lists);
    FlightCellPainter painter(&images);
    QImage image(140, 30, QImage::Format_RGB32);
    image.fill(kSentinel);
    QPainter p(&image);
    painter.PaintCell(p, model, column, gridRow, CellRect(column), selected);
    return image;
  }

  // What the cell should look like: its background and one text at an offset.
  QImage Expected(int column, QColor background, const QString& text, QColor color, bool bold, QPoint offset) {
    // The image has the same size and sentinel fill as Paint's, so pixels outside the cell must
    // also match.
    QImage image(140, 30, QImage::Format_RGB32);
    image.fill(kSentinel);
    QPainter p(&image);
    const QRect rect = CellRect(column);
    p.fillRect(rect, background);
    p.setFont(FlightGridFont(bold));
    p.setPen(color);
    // A 4000 by 100 box keeps the text on one line and unclipped. The equality therefore only
    // holds for texts that fit inside the cell.
    p.drawText(QRect(rect.topLeft() + offset, QSize(4000, 100)), Qt::AlignLeft | Qt::AlignTop, text);
    return image;
  }

  // The loop bounds are inclusive, and QRect's right() and bottom() are left + width - 1 and top +
  // height - 1. An 80 by 17 rectangle therefore yields at most 80 * 17 = 1360 pixels.
  static int Count(const QImage& image, const QRect& area, QColor color) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) == color;
    return n;
  }

  // Replaces the whole store with this one record.
  void One(const Record& r) { Fill(mod, {r}); }

  Tfligmodu mod;
  FlightRowLists lists;
  FakeImages images;
};

}  // namespace

// Landed, Planned, Ground and Parked become bold white text on a block of their colour. Other
// words are drawn bold in their colour on white, and unknown words in grey. Both kinds of text sit
// at offset (2, 2).
TEST_F(PainterTest, StatusWordsTakeTheirColoursAndFourBecomeInverseBadges) {
  struct Case {
    const char* status;
    QColor color;
    bool badge;
  } cases[] = {
      {"ALanded", kGreen, true},   {"PPlanned", kRed, true},      {"GGround", Qt::black, true},
      {"KParked", kGreen, true},   {"AClimb", kRed, false},       {"ACruise", kNavy, false},
      {"ADescend", kGreen, false}, {"ATake-Off", kRed, false},    {"TTimeout", kGrey, false},
      {"AUnknownX", kGrey, false},
  };
  for (const auto& c : cases) {
    Record r;
    r.status = c.status;
    One(r);
    const QImage got = Paint(1);
    // Skips the leading letter, so "ALanded" is expected to show as "Landed".
    const QString word = QString::fromLatin1(c.status + 1);
    const QImage want =
        c.badge ? Expected(1, c.color, word, Qt::white, true, {2, 2}) : Expected(1, Qt::white, word, c.color, true, {2, 2});
    EXPECT_EQ(got, want) << c.status;
    // The equality alone would also pass if neither image drew any text. Requiring more than 10
    // pixels of the text colour proves the word is visible.
    EXPECT_GT(Count(got, CellRect(1), c.badge ? QColor(Qt::white) : c.color), 10) << c.status << ": the word is drawn";
  }
}

// The bar is the progress share of the cell width less 4, and 0 when that comes out below 1. For
// example, 50 gives 80 * 50 / 100 - 4 = 36, and 15 gives 12 - 4 = 8. Values outside 0 to 100,
// empty text and non-numbers draw no bar.
TEST_F(PainterTest, ProgressBarSpansItsShareOfTheCellLessTwoPixelsEachSide) {
  struct Case {
    const char* progress;
    int barWidth;  // cell width 80
  } cases[] = {{"100", 76}, {"50", 36}, {"15", 8}, {"5", 0}, {"1", 0}, {"0", 0}, {"-1", 0}, {"", 0}, {"101", 0}, {"x", 0}};
  for (const auto& c : cases) {
    Record r;
    r.progress = c.progress;
    One(r);
    const QImage got = Paint(0);
    const QRect cell = CellRect(0);
    // The bar is 13 rows high, from top + 2 to top + 14.
    EXPECT_EQ(Count(got, cell, kLime), c.barWidth * 13) << "progress '" << c.progress << "'";
    if (c.barWidth > 0) {
      // These probe the bar's edges: the white column before it at left + 1, its first pixel, its
      // last pixel at left + 1 + width, the white column after it, and the white row below it at
      // top + 15.
      EXPECT_EQ(got.pixelColor(cell.left() + 1, cell.top() + 8), QColor(Qt::white));
      EXPECT_EQ(got.pixelColor(cell.left() + 2, cell.top() + 2), kLime);
      EXPECT_EQ(got.pixelColor(cell.left() + 1 + c.barWidth, cell.top() + 14), kLime);
      EXPECT_EQ(got.pixelColor(cell.left() + 2 + c.barWidth, cell.top() + 8), QColor(Qt::white));
      EXPECT_EQ(got.pixelColor(cell.left() + 2, cell.top() + 15), QColor(Qt::white));
    } else {
      // Without a bar, the whole cell is the white row background.
      EXPECT_EQ(Count(got, cell, Qt::white), cell.width() * cell.height()) << "progress '" << c.progress << "'";
    }
  }
}

// The departure and arrival columns (6 and 7) show the hour and minute from the middle of the
// value, followed by its last letter, in bold grey at (2, 2). A value that is empty or does not
// parse draws no text.
TEST_F(PainterTest, TimesShowHourMinuteAndTheirMark) {
  Record r;
  r.depValue = "20071105143000E";
  r.arrValue = "20071345143000A";  // month 13: no time is drawn
  One(r);
  EXPECT_EQ(Paint(6), Expected(6, Qt::white, "14:30E", kGrey, true, {2, 2}));
  EXPECT_EQ(Count(Paint(7), CellRect(7), Qt::white), 50 * 17) << "an unparsable time leaves the background";

  r.depValue = "";
  r.arrValue = "20071105235900S";
  One(r);
  EXPECT_EQ(Count(Paint(6), CellRect(6), Qt::white), 50 * 17);
  EXPECT_EQ(Paint(7), Expected(7, Qt::white, "23:59S", kGrey, true, {2, 2}));
}

// The icon is a 16 by 16 square at (3, 1) inside the cell. Column 2 and row 0 around it stay
// white.
TEST_F(PainterTest, SourceIconFollowsTheSourceClass) {
  struct Case {
    const char* lat;
    const char* source;
    QColor icon;  // white: no icon
  } cases[] = {{"51.5000", "ASDI", Qt::blue},        // class 1
               {"51.5000", "FPLA", Qt::blue},        // class 3 draws the same icon as class 1
               {"51.5000", "ZKNW", Qt::magenta},     // class 2
               {"-99.99", "ZKNW", Qt::white}};       // class 0: none
  for (const auto& c : cases) {
    Record r;
    r.lat = c.lat;
    r.source = c.source;
    One(r);
    const QImage got = Paint(2);
    const QRect cell = CellRect(2);
    const QRect icon(cell.left() + 3, cell.top() + 1, 16, 16);
    EXPECT_EQ(Count(got, icon, c.icon), 16 * 16) << c.source << " " << c.lat;
    EXPECT_EQ(got.pixelColor(cell.left() + 2, cell.top() + 8), QColor(Qt::white));
    EXPECT_EQ(got.pixelColor(cell.left() + 5, cell.top()), QColor(Qt::white));
  }
}

// Column 3 is 80 pixels wide, so the logo drawn from left + 3 is cut to 77 columns. The pixel just
// right of the cell must keep the sentinel.
TEST_F(PainterTest, LogoIsDrawnOpaqueAndSilhouetteTransparent) {
  Record r;  // BAW117, a B744
  One(r);
  const QImage logo = Paint(3);
  const QRect logoCell = CellRect(3);
  // The logo is clipped to the cell: 77 columns from left + 3, 16 rows from top + 1.
  EXPECT_EQ(Count(logo, QRect(logoCell.left() + 3, logoCell.top() + 1, 77, 16), QColor(255, 128, 0)), 77 * 16)
      << "the logo's alpha does not let the row show through";
  EXPECT_EQ(logo.pixelColor(logoCell.left() + 2, logoCell.top() + 5), QColor(Qt::white));
  EXPECT_EQ(logo.pixelColor(logoCell.right() + 1, logoCell.top() + 5), kSentinel) << "nothing outside the cell";

  // The row is selected, so the silhouette's transparent part shows the selected background. That
  // is 38 columns, before 30 columns of the silhouette's dark grey.
  const QImage silhouette = Paint(11, 1, true);
  const QRect slCell = CellRect(11);
  EXPECT_EQ(Count(silhouette, QRect(slCell.left(), slCell.top(), 38, 17), kSelected), 38 * 17);
  EXPECT_EQ(Count(silhouette, QRect(slCell.left() + 38, slCell.top(), 30, 17), QColor(40, 40, 40)), 30 * 17);

  r.id = "N123AB";
  r.type = "C172";
  One(r);
  // A flight with no logo or silhouette leaves the full cell white.
  EXPECT_EQ(Count(Paint(3), logoCell, Qt::white), logoCell.width() * 17) << "no logo: background only";
  EXPECT_EQ(Count(Paint(11), slCell, Qt::white), slCell.width() * 17);
}

// Plain texts are black, not bold, at offset (5, 2). Selection changes only the background.
TEST_F(PainterTest, PlainTextsAreBlackAtTheirOffsetOnTheRowBackground) {
  Record r;
  One(r);
  EXPECT_EQ(Paint(4), Expected(4, Qt::white, "BAW117", Qt::black, false, {5, 2}));
  EXPECT_EQ(Paint(4, 1, true), Expected(4, kSelected, "BAW117", Qt::black, false, {5, 2}));
  EXPECT_EQ(Paint(12), Expected(12, Qt::white, "G-BNLA", Qt::black, false, {5, 2}));
  // Column 9 is 22 pixels wide.
  EXPECT_EQ(Count(Paint(9, 1, true), CellRect(9), kSelected), 22 * 17) << "the blank column only gets its background";
}

TEST_F(PainterTest, RowsWithoutRecordPaintNothingAndEmptyListsPaintWhite) {
  Record r;
  One(r);
  // A row past the store: the index is outside, the cell is left alone.
  EXPECT_EQ(Count(Paint(4, 3), QRect(0, 0, 140, 30), kSentinel), 140 * 30);

  // The search grid counts one more than its list, so an empty list paints a white row ...
  EXPECT_EQ(Count(Paint(4, 1, false, FlightGridId::StringGrid4), CellRect(4), Qt::white), 60 * 17);
  // ... as do the monitor grids, whose count is zero; that white row reaches one pixel further.
  const QImage monitor = Paint(4, 1, false, FlightGridId::StringGrid14);
  // adjusted(0, 0, 1, 1) grows the area one pixel right and down, so column 4 becomes 61 by 18.
  EXPECT_EQ(Count(monitor, CellRect(4).adjusted(0, 0, 1, 1), Qt::white), 61 * 18);
  // The followed-flight grid without a followed flight likewise.
  EXPECT_EQ(Count(Paint(4, 1, false, FlightGridId::StringGrid2), CellRect(4).adjusted(0, 0, 1, 1), Qt::white), 61 * 18);

  // Following record 0 gives the followed-flight grid a row to show.
  mod.Selection.Follow(0);
  EXPECT_EQ(Paint(4, 1, false, FlightGridId::StringGrid2), Expected(4, Qt::white, "BAW117", Qt::black, false, {5, 2}));
}

// PaintHeaderCell is static and needs no model. It fills the rectangle with the given colour, then
// draws black text in a box one pixel in from the top-left: (10, 1, 60, 17) gives (11, 2, 59, 16).
TEST_F(PainterTest, HeaderCellHasButtonFaceAndItsText) {
  QImage got(100, 20, QImage::Format_RGB32);
  got.fill(kSentinel);
  {
    // The painter is scoped so that it ends before the image is compared.
    QPainter p(&got);
    FlightCellPainter::PaintHeaderCell(p, QRect(10, 1, 60, 17), " Flight ID", QColor(240, 240, 240));
  }
  QImage want(100, 20, QImage::Format_RGB32);
  want.fill(kSentinel);
  {
    QPainter p(&want);
    p.fillRect(QRect(10, 1, 60, 17), QColor(240, 240, 240));
    p.setFont(FlightGridFont());
    p.setPen(Qt::black);
    p.drawText(QRect(11, 2, 59, 16), Qt::AlignLeft | Qt::AlignTop, " Flight ID");
  }
  EXPECT_EQ(got, want);
  EXPECT_GT(Count(got, QRect(10, 1, 60, 17), Qt::black), 10);
}
