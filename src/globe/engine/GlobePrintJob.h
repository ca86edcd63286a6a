#pragma once
// The printer side of a globe: which printer Print uses (its own, made on first use, unless the host lends
// one) and the painter of the page while a print job runs.
#include <memory>

class QPainter;
class QPrinter;

namespace skyloom {

class TGlobePrintJob {
 public:
  TGlobePrintJob();
  ~TGlobePrintJob();
  TGlobePrintJob(const TGlobePrintJob&) = delete;
  TGlobePrintJob& operator=(const TGlobePrintJob&) = delete;

  QPrinter& Printer();
  // A printer the host keeps (not owned); nullptr returns to the globe's own.
  void SetPrinter(QPrinter* printer) { external_ = printer; }
  // The painter of the page while Print runs; nullptr otherwise.
  QPainter* PagePainter() const { return pagePainter_; }
  void SetPagePainter(QPainter* painter) { pagePainter_ = painter; }

 private:
  std::unique_ptr<QPrinter> own_;
  QPrinter* external_ = nullptr;
  QPainter* pagePainter_ = nullptr;
};

}  // namespace skyloom
