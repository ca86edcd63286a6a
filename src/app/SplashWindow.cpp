/*
 * Builds the start-up splash: a frameless, top-most window filled with kColor that holds a large
 * title label over a read-only memo in the same colour. AddLine appends a progress line to the
 * memo and gets it painted before the main event loop runs.
 */
#include "app/SplashWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace skyloom {

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("SplashForm");
  // kColor is laid out as 0x00BBGGRR, so red is the low byte: 0x10A6DB gives red 0xDB, green 0xA6
  // and blue 0x10.
  const QColor color(kColor & 0xFF, (kColor >> 8) & 0xFF, (kColor >> 16) & 0xFF);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, color);
  setPalette(pal);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel("Zeltar Skyloom 8", this);
  picture->setObjectName("Image1");
  QFont f = picture->font();
  f.setPointSize(22);
  f.setBold(true);
  picture->setFont(f);
  picture->setAlignment(Qt::AlignCenter);
  picture->setMinimumHeight(120);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo1");
  memo_->setReadOnly(true);
  memo_->setTextInteractionFlags(Qt::NoTextInteraction);  // no caret
  memo_->setFrameShape(QFrame::NoFrame);
  QPalette memoPal = memo_->palette();
  // The memo's Base role gets the window colour too, so its text area blends into the splash.
  memoPal.setColor(QPalette::Base, color);
  memo_->setPalette(memoPal);
  layout->addWidget(picture);
  layout->addWidget(memo_);
  resize(420, 260);
  // Centres the window in the primary screen's free area. The move is skipped when there is no
  // primary screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::AddLine(const std::string& line) {
  // Each byte becomes one Latin-1 character, so no byte sequence can fail to convert.
  memo_->appendPlainText(QString::fromLatin1(line.data(), static_cast<int>(line.size())));
  // repaint() paints at once. processEvents then flushes other pending events but leaves clicks
  // and keys queued.
  repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace skyloom
