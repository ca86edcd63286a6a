// TDuded3's printing: the layers are drawn straight onto the printer's page (vector output for a PDF), with
// the canvas sized to the printed rectangle at the printer's resolution, then the view is put back.
#include "globe/engine/Duded3.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

namespace skyloom {

TGlobePrintJob::TGlobePrintJob() = default;
TGlobePrintJob::~TGlobePrintJob() = default;

// Returns the externally set printer when there is one; otherwise it creates an owned
// high-resolution printer on the first call and returns that same printer afterwards, so its
// settings carry over between print jobs.
QPrinter& TGlobePrintJob::Printer() {
  if (external_) return *external_;
  if (!own_) own_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *own_;
}

QPrinter& TDuded3::Printer() { return printJob_.Printer(); }

// True only while a print is running and the printer reports Aborted; RenderToPrinter checks it
// between the layers and the animated pass.
bool TDuded3::PrintAborted() { return Printing && Printer().printerState() == QPrinter::Aborted; }

void TDuded3::Print() {
  QPrinter& printer = Printer();
  // Only the size of the printable rectangle is kept, so drawing starts at the painter's origin.
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  PrintRect(QRect(0, 0, page.width(), page.height()));
}

void TDuded3::PrintRect(const QRect& rect) {
  QPrinter& printer = Printer();
  printer.setDocName(QStringLiteral("TDuded3 Print"));
  QPainter painter;
  if (!painter.begin(&printer)) throw EGlobeException("TDuded3.Print: the printer cannot start a document");
  // Registering the painter makes RenderToPrinter draw on this document instead of opening one of
  // its own.
  printJob_.SetPagePainter(&painter);
  try {
    RenderToPrinter(rect.x(), rect.y(), rect.width(), rect.height());
  } catch (...) {
    // The job's pointer to this local painter is cleared before the painter ends, so nothing keeps
    // it after an error.
    printJob_.SetPagePainter(nullptr);
    painter.end();
    throw;
  }
  printJob_.SetPagePainter(nullptr);
  if (painter.isActive()) painter.end();
}

void TDuded3::RenderToPrinter(int x, int y, int w, int h) {
  QPrinter& printer = Printer();
  QPainter ownPainter;
  QPainter* painter = printJob_.PagePainter();
  // Called without PrintRect, it opens its own document on the printer and ends it in restore.
  if (!painter) {
    if (!ownPainter.begin(&printer)) throw EGlobeException("TDuded3.Print: the printer cannot start a document");
    painter = &ownPainter;
  }
  // The screen view comes back exactly, not through two rescalings that would each round the origin.
  const int screenW = ClientWidth();
  const int screenH = ClientHeight();
  const long double screenScale = ScaleFactor();
  const std::int32_t screenX = model_->XOrigin;
  const std::int32_t screenY = model_->YOrigin;
  const TGlobeRect screenView = viewRect_;
  // The wait cursor is used only when a GUI application exists, and the same flag decides whether
  // restore pops it.
  const bool cursor = QGuiApplication::instance() != nullptr;
  if (cursor) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  Printing = true;
  // The canvas is detached from the painter before the painter state is restored. The screen size,
  // scale and origin are then set back directly, and Redraw repaints the view. Events are pumped
  // only when there is a window, and the document opened here, if any, is ended.
  auto restore = [&] {
    canvas_->SetTarget(nullptr);
    painter->restore();
    canvas_->SetCanvasSize(screenW, screenH, SCREEN_PIXELS_PER_INCH);
    model_->SetScaleFactor(screenScale);
    model_->XOrigin = screenX;
    model_->YOrigin = screenY;
    viewRect_ = screenView;
    Printing = false;
    Redraw();
    if (window_) QCoreApplication::processEvents();
    if (ownPainter.isActive()) ownPainter.end();
    if (cursor) QGuiApplication::restoreOverrideCursor();
  };
  // The save, translate and clip place the output at x, y and keep it inside w by h; restore
  // undoes all three.
  painter->save();
  painter->translate(x, y);
  painter->setClipRect(QRect(0, 0, w, h));
  try {
    // The canvas is sized in printer pixels at the printer's logical DPI, so the layers render at
    // paper resolution.
    canvas_->SetCanvasSize(w, h, printer.logicalDpiX());
    canvas_->SetTarget(painter);
    RenderLayers();
    // If the user aborted during the layers, the animated pass is skipped.
    if (!PrintAborted()) RenderAnimated();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

}  // namespace skyloom
