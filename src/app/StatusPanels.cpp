#include "app/StatusPanels.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/StatusMessage.h"

namespace skyloom {
namespace {

// The end-to-end tests read what the status bar showed from the file named by SKYLOOM_STATUS_TRACE: one line
// per change, "<panel><TAB><text>".
void TraceStatusPanel(int panel, const std::string& text) {
  static const char* path = std::getenv("SKYLOOM_STATUS_TRACE");
  if (!path || !*path) return;
  if (std::FILE* f = std::fopen(path, "ab")) {
    std::fprintf(f, "%d\t%s\n", panel, text.c_str());
    std::fclose(f);
  }
}

// The widest text each fixed panel shows, so that its width does not jump with every change.
constexpr const char* kWidestTexts[5][2] = {
    {"Total: 00000    In-flight: 00000    Landed: 00000    Planned: 00000", ""},
    {"", ""},
    {"Flight Data for: 00:00:00 UTC", ""},
    {"00:00 to Next Update ", "Internet Updates Off"},
    {"00:00:00 0000/00/00 UTC    ", ""},
};

// Frame and the label's margins on both sides.
constexpr int kPanelPadding = 10;

QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<int>(text.size())); }

}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(i == 1 ? QFrame::Raised : QFrame::Sunken);
    // "Click here for details" stays plain text until there is a dialog for it to open.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    labels_[i] = label;
  }
  // The status bar font of the desktop the program was made for (Tahoma 8, metric-compatible stand-ins here);
  // the wider default font would not leave the messages room beside the four fixed panels.
  QFont font;
  font.setFamilies({"Tahoma", "Liberation Sans", "DejaVu Sans"});
  font.setPointSize(8);
  setFont(font);
  setMinimumHeight(20);
}

QSize StatusPanels::sizeHint() const {
  int w = TextWidthNeeded(1);
  for (int i : {0, 2, 3, 4}) w += FixedWidth(i);
  return {w, 20};
}

void StatusPanels::SetPanelText(int panel, const std::string& text) {
  if (panel < 0 || panel > 4) return;
  TraceStatusPanel(panel, text);
  texts_[panel] = text;
  if (panel != 1 && FixedWidth(panel) != labels_[panel]->width())
    Layout();
  else
    ShowText(panel);
}

std::string StatusPanels::PanelText(int panel) const {
  if (panel < 0 || panel > 4) return {};
  return texts_[panel];
}

bool StatusPanels::ShowStatus(StatusType type, const std::string& message, StatusKind kind) {
  SetPanelText(1, ComposeStatusText(PanelText(1), message, kind));
  return type == StatusType::Error;
}

int StatusPanels::PanelWidth(int panel) const { return labels_[panel]->width(); }

int StatusPanels::TextWidthNeeded(int panel) const {
  if (panel < 0 || panel > 4) return 0;
  return labels_[panel]->fontMetrics().horizontalAdvance(Latin1(texts_[panel])) + kPanelPadding;
}

int StatusPanels::FixedWidth(int panel) const {
  const QFontMetrics fm = labels_[panel]->fontMetrics();
  int w = TextWidthNeeded(panel);
  for (const char* sample : kWidestTexts[panel]) w = std::max(w, fm.horizontalAdvance(QString::fromLatin1(sample)) + kPanelPadding);
  return w;
}

void StatusPanels::ShowText(int panel) {
  QLabel* label = labels_[panel];
  const QString full = Latin1(texts_[panel]);
  const int room = label->contentsRect().width() - kPanelPadding / 2;
  if (label->fontMetrics().horizontalAdvance(full) <= room) {
    label->setText(full);
    label->setToolTip(QString());
  } else {
    // Too narrow a window: the start of the message stays readable and the whole is in the tool tip.
    label->setText(label->fontMetrics().elidedText(full, Qt::ElideRight, std::max(0, room)));
    label->setToolTip(full);
  }
}

void StatusPanels::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void StatusPanels::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) Layout();
}

void StatusPanels::Layout() {
  const int h = height();
  int fixed = 0;
  std::array<int, 5> widths{};
  for (int i : {0, 2, 3, 4}) fixed += widths[i] = FixedWidth(i);
  widths[1] = std::max(0, width() - fixed);
  int x = 0;
  for (int i = 0; i < 5; ++i) {
    labels_[i]->setGeometry(x, 0, widths[i], h);
    x += widths[i];
  }
  for (int i = 0; i < 5; ++i) ShowText(i);
}

}  // namespace skyloom
