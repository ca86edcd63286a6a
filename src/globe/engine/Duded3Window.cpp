// The widget side of TDuded3: Qt events become the engine's paint, mouse and scroll messages.
#include "globe/engine/Duded3Window.h"

#include "platform/DebugLog.h"

#include <QEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>


namespace skyloom {

namespace {

// Any button other than these three, such as the extra side buttons, becomes mzbNone.
TGlobeMouseButton ToGlobeButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return TGlobeMouseButton::mzbLeft;
    case Qt::RightButton: return TGlobeMouseButton::mzbRight;
    case Qt::MiddleButton: return TGlobeMouseButton::mzbMiddle;
    default: return TGlobeMouseButton::mzbNone;
  }
}

// Builds the engine's shift bit set; for example, Ctrl+Shift on a double click gives
// ssShift|ssCtrl|ssDouble.
unsigned ToShift(Qt::KeyboardModifiers m, bool doubleClick) {
  unsigned s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (doubleClick) s |= ssDouble;
  return s;
}

// Qt's handlers must not let an exception through; the engine's errors end in the debug output instead.
template <typename Fn>
void Guarded(const char* where, Fn&& fn) {
  // Both standard and unknown exceptions are logged with the handler's name and not rethrown.
  try {
    fn();
  } catch (const std::exception& e) {
    Log(std::string("TDuded3 ") + where + ": " + e.what());
  } catch (...) {
    Log(std::string("TDuded3 ") + where + ": unknown error");
  }
}

}  // namespace

// The engine half is given this widget as its window.
TDuded3Window::TDuded3Window(QWidget* parent) : QWidget(parent), TDuded3(this) {
  // The widget paints every pixel itself: no erase before paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mouse tracking makes move events arrive even when no button is held.
  setMouseTracking(true);
  // Applying the initial style creates the bars and sets the client size.
  SetScrollBars(ScrollBars);
}

TDuded3Window::~TDuded3Window() = default;

void TDuded3Window::SetScrollBars(TScrollStyle style) {
  ScrollBars = style;
  const bool wantH = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
  const bool wantV = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
  // Creates a bar only when it is wanted and absent, or deletes it when it is present and
  // unwanted; an existing wanted bar is left untouched. Each new bar's user actions go to
  // BarAction with its orientation.
  auto make = [this](QScrollBar*& bar, bool want, Qt::Orientation o, bool horizontal) {
    if (want && !bar) {
      bar = new QScrollBar(o, this);
      QObject::connect(bar, &QScrollBar::actionTriggered, this, [this, horizontal](int action) {
        BarAction(horizontal, action);
      });
      bar->show();
    } else if (!want && bar) {
      delete bar;
      bar = nullptr;
    }
  };
  make(hBar_, wantH, Qt::Horizontal, true);
  make(vBar_, wantV, Qt::Vertical, false);
  LayoutBars();
}

void TDuded3Window::LayoutBars() {
  const int hh = hBar_ ? hBar_->sizeHint().height() : 0;
  const int vw = vBar_ ? vBar_->sizeHint().width() : 0;
  // The client area never drops below 1 by 1; for example, a widget 10 wide with a 16-wide
  // vertical bar gets cw 1.
  const int cw = std::max(1, width() - vw);
  const int ch = std::max(1, height() - hh);
  // The horizontal bar runs under the client area and the vertical bar at its right, leaving the
  // corner empty.
  if (hBar_) hBar_->setGeometry(0, ch, cw, hh);
  if (vBar_) vBar_->setGeometry(cw, 0, vw, ch);
  SetClientSize(cw, ch);
  UpdateScrollBars();
}

void TDuded3Window::UpdateScrollBars() {
  // While this flag is set, BarAction ignores any action, so the engine is not sent its own
  // position back.
  updatingBars_ = true;
  auto apply = [this](QScrollBar* bar, bool horizontal) {
    if (!bar) return;
    const TScrollBarInfo info = ScrollBarInfo(horizontal);
    // The bar's range is that of the thumb's top edge: the page is taken off the maximum.
    bar->setRange(info.Min, std::max(info.Min, info.Max - info.Page));
    bar->setPageStep(info.Page);
    bar->setValue(info.Position);
  };
  apply(hBar_, true);
  apply(vBar_, false);
  updatingBars_ = false;
}

void TDuded3Window::BarAction(bool horizontal, int action) {
  if (updatingBars_) return;
  QScrollBar* bar = horizontal ? hBar_ : vBar_;
  TScrollCode code = TScrollCode::Other;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = TScrollCode::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = TScrollCode::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = TScrollCode::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = TScrollCode::PageDown; break;
    // Other actions, such as jumping to the minimum or maximum, are sent as TScrollCode::Other.
    case QAbstractSlider::SliderMove: code = TScrollCode::ThumbTrack; break;
    default: break;
  }
  // When actionTriggered fires, the slider position already holds the new position, but the value
  // is not yet updated.
  const int track = bar ? bar->sliderPosition() : 0;
  Guarded("scroll", [&] { ScrollMessage(horizontal, code, track); });
}

QImage TDuded3Window::CaptureWindowBackground() {
  QWidget* parent = parentWidget();
  // Without a parent there is no background, so a null image is returned. Otherwise the image is
  // only filled with the parent's window colour, not copied from its pixels.
  if (!parent) return {};
  QImage under(ClientWidth(), ClientHeight(), QImage::Format_RGB888);
  under.fill(parent->palette().window().color());
  return under;
}

void TDuded3Window::ShowWarning(const std::string& caption, const std::string& text) {
  // An OnWarning handler takes precedence through the base class; without one, a modal box is
  // shown, with the text read as Latin-1.
  if (OnWarning) {
    TDuded3::ShowWarning(caption, text);
    return;
  }
  QMessageBox::warning(this, QString::fromLatin1(caption.c_str()), QString::fromLatin1(text.c_str()));
}

void TDuded3Window::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The painter ends when it goes out of scope, even if Paint throws and Guarded logs the error.
  Guarded("paint", [&] { Paint(painter); });
}

void TDuded3Window::resizeEvent(QResizeEvent*) { LayoutBars(); }

void TDuded3Window::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guarded("mouse", [&] { MouseDown(ToGlobeButton(e->button()), ToShift(e->modifiers(), false), p.x(), p.y()); });
}

void TDuded3Window::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // A double click reaches the engine as another MouseDown, marked with ssDouble.
  Guarded("mouse", [&] { MouseDown(ToGlobeButton(e->button()), ToShift(e->modifiers(), true), p.x(), p.y()); });
}

void TDuded3Window::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guarded("mouse", [&] { MouseMove(ToShift(e->modifiers(), false), p.x(), p.y()); });
}

void TDuded3Window::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guarded("mouse", [&] { MouseUp(ToGlobeButton(e->button()), ToShift(e->modifiers(), false), p.x(), p.y()); });
}

void TDuded3Window::changeEvent(QEvent* e) {
  // Palette and style changes trigger a redraw before the base class handles the event.
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) Redraw();
  QWidget::changeEvent(e);
}

}  // namespace skyloom
