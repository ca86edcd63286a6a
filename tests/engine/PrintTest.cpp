// Printing off-screen into a PDF file: the document is a valid, non-empty PDF with the map drawn in it, the
// layers and OnRender/OnPaint run once for the page, and the screen view comes back unchanged.
#include "GlobeObjectsTestSupport.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

namespace skyloom::objtest {
namespace {

class PrintTest : public GlobeFixture {
 protected:
  void SetUp() override {
    GlobeFixture::SetUp();
    printerOwner = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *printerOwner;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tmp.path() + "/map.pdf");
    globe->SetPrinter(&printer);
    // A country-sized polygon and a line on the map.
    auto* area = Line({{-20 * kDeg, -10 * kDeg, 0}, {20 * kDeg, -10 * kDeg, 0}, {20 * kDeg, 10 * kDeg, 0}, {-20 * kDeg, 10 * kDeg, 0}});
    area->SetPresenter(CreatePresenter<TPolygonPresenter>(layer));
    Line({{-40 * kDeg, 30 * kDeg, 0}, {40 * kDeg, 30 * kDeg, 0}});
  }
  QByteArray Pdf() {
    QFile f(tmp.path() + "/map.pdf");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir tmp;
  std::unique_ptr<QPrinter> printerOwner;  // made once the application exists
};

TEST_F(PrintTest, PrintWritesAValidPdfAndKeepsTheScreenView) {
  int renders = 0, paints = 0;
  globe->OnRender = [&](TDuded3& g) {
    ++renders;
    EXPECT_TRUE(g.Printing);
    EXPECT_GT(g.ClientWidth(), 800);  // the page at the printer's resolution
  };
  globe->OnPaint = [&](TDuded3&) { ++paints; };
  const TGlobeView before = globe->SaveView();
  globe->Print();
  EXPECT_EQ(printerOwner->docName(), "TDuded3 Print");
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(globe->Printing);

  const QByteArray pdf = Pdf();
  ASSERT_GT(pdf.size(), 500);
  EXPECT_TRUE(pdf.startsWith("%PDF-1."));
  EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
  EXPECT_TRUE(pdf.contains("/Type /Page"));

  const TGlobeView after = globe->SaveView();
  EXPECT_EQ(after.ScaleFactor, before.ScaleFactor);
  EXPECT_EQ(after.XOrigin, before.XOrigin);
  EXPECT_EQ(after.YOrigin, before.YOrigin);
  EXPECT_EQ(globe->ClientWidth(), 800);
  EXPECT_EQ(globe->Canvas().PixelsPerInch(), TDuded3::SCREEN_PIXELS_PER_INCH);
  EXPECT_TRUE(globe->RedrawPending);
}

TEST_F(PrintTest, PrintRectDrawsMoreThanAnEmptyPage) {
  globe->PrintRect(QRect(100, 100, 2000, 1500));
  const QByteArray withMap = Pdf();
  globe->Clear();
  layer = nullptr;
  globe->PrintRect(QRect(100, 100, 2000, 1500));
  const QByteArray empty = Pdf();
  ASSERT_TRUE(withMap.startsWith("%PDF-"));
  ASSERT_TRUE(empty.startsWith("%PDF-"));
  EXPECT_GT(withMap.size(), empty.size());
}

}  // namespace
}  // namespace skyloom::objtest
