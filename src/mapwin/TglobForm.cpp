/*
 * Builds one map window's widgets: the globe canvas stretched over a black bottom bar holding the
 * flight legend, a scale bar made of thin white frames, a distance label and the status line. Two
 * dark panels are parented to the globe so they float over the map, hidden at first. The window
 * owns its MapView and acts as its host. Most host calls forward to std::function slots the window
 * set fills in, and each does nothing while its slot is empty. The map-centre caption is painted
 * straight onto the globe's canvas.
 */
#include "mapwin/TglobForm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "globe/engine/GlobeCanvas.h"
#include "globe/engine/GlobeUnits.h"
#include "platform/DebugLog.h"

namespace skyloom {

namespace {

constexpr int kBottomBarHeight = 28;
constexpr int kScaleBarWidth = 250;
constexpr int kStatusPanelWidth = 350;

// A rounded, coloured, centred box, 74 by 18 pixels, for one flight legend entry.
QLabel* LegendBox(QWidget* parent, const char* text, const char* colour) {
  auto* box = new QLabel(text, parent);
  box->setAlignment(Qt::AlignCenter);
  box->setFixedSize(74, 18);
  box->setStyleSheet(QString("QLabel { color: black; background: %1; border-radius: 6px;"
                             " font-family: Tahoma; font-size: 8pt; }")
                         .arg(colour));
  return box;
}

// The scale bar is drawn with these white frames: Bevel1 is a 250 by 1 line and Bevel2 and Bevel3
// are 1 by 8 end ticks.
QFrame* Bevel(QWidget* parent, const char* name, int width, int height) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setFixedSize(width, height);
  f->setStyleSheet("QFrame { background: white; }");
  return f;
}

QLabel* WhiteLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setStyleSheet("QLabel { color: white; font-family: Tahoma; font-size: 8pt; }");
  return l;
}

}  // namespace

TglobForm::TglobForm(const std::string& home, MapViewShared& shared, QWidget* parent) : QWidget(parent) {
  setObjectName("globForm");
  setWindowTitle("Creating Map...");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Stretch factor 1 lets the globe take all height the fixed-height bottom bar leaves.
  Globe = new TDuded3Window(this);
  Globe->setObjectName("Globe");
  Globe->setCursor(Qt::CrossCursor);
  column->addWidget(Globe, 1);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->hide();
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->hide();
  // The pointer panels float over the map; hidden until the pointer shows something.
  Panel1 = new QWidget(Globe);
  Panel1->setObjectName("Panel1");
  Panel1->setStyleSheet("background: black;");
  Panel1->hide();
  Panel2 = new QWidget(Globe);
  Panel2->setObjectName("Panel2");
  Panel2->setStyleSheet("background: #000042;");
  Panel2->hide();

  Panel8 = new QWidget(this);
  Panel8->setObjectName("Panel8");
  Panel8->setFixedHeight(kBottomBarHeight);
  Panel8->setAutoFillBackground(true);
  QPalette black = Panel8->palette();
  black.setColor(QPalette::Window, Qt::black);
  Panel8->setPalette(black);
  auto* bar = new QHBoxLayout(Panel8);
  bar->setContentsMargins(6, 0, 6, 0);
  bar->setSpacing(6);
  // Qualified because inside a member function the unqualified name would find the member
  // LegendBox(int), which hides the free helper.
  legend_[0] = skyloom::LegendBox(Panel8, "Leveled", "#00FF00");
  legend_[1] = skyloom::LegendBox(Panel8, "Climbing", "#FF0000");
  legend_[2] = skyloom::LegendBox(Panel8, "Descending", "#FFFF80");
  for (QLabel* box : legend_) bar->addWidget(box);
  bar->addSpacing(20);
  Label7 = WhiteLabel(Panel8, "Label7", "0");
  bar->addWidget(Label7);
  Bevel2 = Bevel(Panel8, "Bevel2", 1, 8);
  bar->addWidget(Bevel2);
  bar->setSpacing(0);
  Bevel1 = Bevel(Panel8, "Bevel1", kScaleBarWidth, 1);
  bar->addWidget(Bevel1);
  Bevel3 = Bevel(Panel8, "Bevel3", 1, 8);
  bar->addWidget(Bevel3);
  bar->addSpacing(4);
  Label44 = WhiteLabel(Panel8, "Label44", "");
  bar->addWidget(Label44);
  bar->addStretch(1);
  Panel6 = new QWidget(Panel8);
  Panel6->setObjectName("Panel6");
  Panel6->setFixedWidth(kStatusPanelWidth);
  auto* status = new QHBoxLayout(Panel6);
  status->setContentsMargins(0, 0, 0, 0);
  Label3 = WhiteLabel(Panel6, "Label3", "");
  status->addWidget(Label3);
  bar->addWidget(Panel6);
  column->addWidget(Panel8);

  // Only the interval is set here; nothing in this file starts the timer.
  Timer1.setInterval(1);
  Timer1.setObjectName("Timer1");

  // Character widths the flight labels are measured with.
  Label1->setFont(QFont("Terminal", 8));
  Label2->setFont(QFont("Arial", 11));
  // The view is made after the globe widget exists, because it is built over it, with this window
  // as its host.
  view_ = std::make_unique<MapView>(*Globe, home, shared, this);
  // The advance of 'X' stands for one character's width when flight labels are laid out.
  view_->labelCharWidthTerminal = Label1->fontMetrics().horizontalAdvance('X');
  view_->labelCharWidthArial = Label2->fontMetrics().horizontalAdvance('X');
}

TglobForm::~TglobForm() {
  // The view unhooks itself from the globe, which must still exist then.
  view_.reset();
}

void TglobForm::SetFlightLegend(const std::string& first, const std::string& second, const std::string& third,
                                bool showThird) {
  legend_[0]->setText(QString::fromLatin1(first.c_str()));
  legend_[1]->setText(QString::fromLatin1(second.c_str()));
  legend_[2]->setText(QString::fromLatin1(third.c_str()));
  // Only the third box can be hidden; the first two always show.
  legend_[2]->setVisible(showThird);
}

void TglobForm::FormResize() {
  // FormResizeLayout decides from the width alone which parts of the bar fit.
  const BottomBarLayout layout = FormResizeLayout(width());
  Panel6->setVisible(layout.statusLine);
  const bool scale = layout.scaleBar;
  // The scale bar's two labels and three frames are shown or hidden as one.
  for (QWidget* part : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label44),
                        static_cast<QWidget*>(Bevel1), static_cast<QWidget*>(Bevel2),
                        static_cast<QWidget*>(Bevel3)})
    part->setVisible(scale);
}

void TglobForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The base handler runs first, so width() already holds the new size.
  FormResize();
}

void TglobForm::RunLabelPasses(MapView&, int itemPassRuns) {
  if (LabelPasses) LabelPasses(*this, itemPassRuns);
}

void TglobForm::ViewHistoryChanged(MapView&) {
  if (OnHistoryChanged) OnHistoryChanged(*this);
}

void TglobForm::ScaleBarChanged(MapView& view) { Label44->setText(QString::fromStdString(view.ScaleBarText())); }

void TglobForm::RenderOverlays(MapView& view) {
  // A route that cannot be drawn must not stop the frame.
  try {
    if (DrawFlightPlanRoutes) DrawFlightPlanRoutes(view.Globe());
  } catch (const std::exception& e) {
    Log(std::string("Flight plan routes not drawn: ") + e.what());
  }
}

void TglobForm::MouseDown(MapView&, TGlobeMouseButton button, unsigned shift, int x, int y) {
  if (OnPointerDown) OnPointerDown(*this, button, shift, x, y);
}

void TglobForm::MouseMove(MapView&, unsigned shift, int x, int y) {
  if (OnPointerMove) OnPointerMove(*this, shift, x, y);
}

void TglobForm::MouseUp(MapView&, TGlobeMouseButton button, unsigned shift, int x, int y) {
  if (OnPointerUp) OnPointerUp(*this, button, shift, x, y);
}

void TglobForm::DrawMapCenterCaption(MapView& view) {
  if (!PlaceNameAt) return;
  TDuded3& globe = view.Globe();
  TGlobePoint centre;
  // When the canvas centre is not on the globe there is no position, so no caption is drawn.
  if (!globe.ScreenToLL(globe.ClientWidth() / 2, globe.ClientHeight() / 2, centre)) return;
  // The place-name slot takes longitude before latitude, both in degrees.
  DrawMapCenterCaption(globe, PlaceNameAt(GUToDegrees(centre.Long), GUToDegrees(centre.Lat)));
}

void TglobForm::DrawMapCenterCaption(TDuded3& globe, const std::string& placeName) {
  // A name that is empty or only spaces after trimming draws nothing.
  QString name = QString::fromLatin1(placeName.c_str()).trimmed();
  if (name.isEmpty()) return;
  const QString text = "Map Center: " + name;
  QPainter& p = globe.Canvas().Painter();
  // The painter's font, pen and background mode are restored afterwards for whatever draws next.
  p.save();
  QFont font("Tahoma", 8);
  font.setBold(true);
  p.setFont(font);
  p.setBackgroundMode(Qt::TransparentMode);
  // Centred on the canvas width less 24: with a width of 824 and a 200-pixel text, x = 400 - 100 =
  // 300.
  const int x = (globe.ClientWidth() - 24) / 2 - p.fontMetrics().horizontalAdvance(text) / 2;
  const int y = 5 + p.fontMetrics().ascent();
  p.setPen(Qt::black);
  // A black copy one pixel down and right, then the white text over it, keeps the caption readable
  // on any map colour.
  p.drawText(x + 1, y + 1, text);
  p.setPen(Qt::white);
  p.drawText(x, y, text);
  p.restore();
}

void TglobForm::closeEvent(QCloseEvent* event) {
  // The flag makes the close query and the timer stop run once, even if further close events
  // arrive.
  if (!closing_) {
    closing_ = true;
    // Closing is always allowed; the set hears of it before and after.
    if (OnCloseQuery) OnCloseQuery(*this);
    Timer1.stop();
  }
  event->accept();
}

}  // namespace skyloom
