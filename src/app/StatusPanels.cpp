#include "app/StatusPanels.h"

#include <QLabel>
#include <QResizeEvent>

#include "platform/StatusMessage.h"

#include <cstdio>
#include <cstdlib>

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

}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(i == 1 ? QFrame::Raised : QFrame::Sunken);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    labels_[i] = label;
  }
  setMinimumHeight(20);
}

QSize StatusPanels::sizeHint() const { return {1150, 20}; }

void StatusPanels::SetPanelText(int panel, const std::string& text) {
  if (panel < 0 || panel > 4) return;
  TraceStatusPanel(panel, text);
  labels_[panel]->setText(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

std::string StatusPanels::PanelText(int panel) const {
  if (panel < 0 || panel > 4) return {};
  return labels_[panel]->text().toLatin1().toStdString();
}

bool StatusPanels::ShowStatus(int type, const std::string& message, int kind) {
  SetPanelText(1, ComposeStatusText(PanelText(1), message, kind));
  return type == 2;
}

int StatusPanels::PanelWidth(int panel) const { return labels_[panel]->width(); }

void StatusPanels::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void StatusPanels::Layout() {
  const int h = height();
  const int rest = width() - kWidths[0] - kWidths[2] - kWidths[3] - kWidths[4];
  int x = 0;
  for (int i = 0; i < 5; ++i) {
    const int w = i == 1 ? std::max(0, rest) : kWidths[i];
    labels_[i]->setGeometry(x, 0, w, h);
    x += w;
  }
}

}  // namespace skyloom
