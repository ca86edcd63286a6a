/*
 * Fills two form panels with caption and value label columns. Panel1 is a navaid box with one
 * pair, and Panel2 is a flight bar with two pairs. The labels are made on first use and looked up
 * again by object name, so repeated calls reuse them. ApplyInfoPanel fills, sizes, shows and
 * raises the panel of the given kind. ShownInfoPanel and MemoText read that state back.
 * WatchPanelMemos installs a filter that runs a callback when the mouse enters any label.
 */
#include "mapwin/InfoPanelWidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "mapwin/TglobForm.h"

namespace skyloom {

namespace {

constexpr int kNavaidCaptionWidth = 56;
constexpr int kFlightCaptionWidth = 90;

class MemoEnterFilter : public QObject {
 public:
  MemoEnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Runs the callback and returns the base result, so the event goes on as usual.
    if (event->type() == QEvent::Enter && onEnter_) onEnter_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onEnter_;
};

QLabel* Memo(QWidget* panel, const char* name, const char* style, int width) {
  // An existing label is returned as it stands; style and width apply only when it is made.
  if (auto* found = panel->findChild<QLabel*>(name)) return found;
  auto* memo = new QLabel(panel);
  memo->setObjectName(name);
  memo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  memo->setStyleSheet(QString("QLabel { %1 font-family: Tahoma; font-size: 8pt; background: transparent; }").arg(style));
  if (width > 0) memo->setFixedWidth(width);
  // The first label of a panel makes its horizontal row, and labels line up left to right in the
  // order they are made.
  if (!panel->layout()) {
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(2);
  }
  panel->layout()->addWidget(memo);
  // Labels without a fixed width take the space left over.
  if (width <= 0) static_cast<QHBoxLayout*>(panel->layout())->setStretchFactor(memo, 1);
  return memo;
}

// One line per row in each label, so caption i stands beside value i.
void Fill(QLabel* captions, QLabel* values, const std::vector<PanelRow>& rows) {
  QStringList c, v;
  for (const PanelRow& r : rows) {
    c << QString::fromLatin1(r.caption.c_str());
    v << QString::fromLatin1(r.value.c_str());
  }
  captions->setText(c.join('\n'));
  values->setText(v.join('\n'));
}

QString ColorName(TColor bgr) {
  // The low byte is red: 0x0000FF gives "#ff0000".
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF).name();
}

void EnsureMemos(TglobForm& form) {
  // This order fixes the columns: Memo2 then Memo1 in Panel1, and Memo4, Memo3, Memo5, Memo6 in
  // Panel2.
  Memo(form.Panel1, "Memo2", "color: white; font-weight: bold;", kNavaidCaptionWidth);
  Memo(form.Panel1, "Memo1", "color: white;", 0);
  Memo(form.Panel2, "Memo4", "color: #FFFF80; font-weight: bold;", kFlightCaptionWidth);
  Memo(form.Panel2, "Memo3", "color: white;", 0);
  Memo(form.Panel2, "Memo5", "color: #FFFF80; font-weight: bold;", kFlightCaptionWidth);
  Memo(form.Panel2, "Memo6", "color: white;", 180);
}

}  // namespace

void ApplyInfoPanel(TglobForm& form, const InfoPanel& panel) {
  EnsureMemos(form);
  if (panel.kind == InfoPanelKind::NavaidBox) {
    auto* captions = form.Panel1->findChild<QLabel*>("Memo2");
    Fill(captions, form.Panel1->findChild<QLabel*>("Memo1"), panel.rows);
    // The whole style sheet is replaced on each call, putting the panel's caption color on a white
    // background.
    captions->setStyleSheet(QString("QLabel { color: %1; font-family: Tahoma; font-size: 8pt; font-weight: bold;"
                                    " background: white; }")
                                .arg(ColorName(panel.captionColor)));
    // The lines must fit: the rows are 14 pixels apart in the box's font.
    form.Panel1->setGeometry(panel.left, panel.top, panel.width, std::max(panel.height, 14 * int(panel.rows.size()) + 4));
    form.Panel1->setVisible(panel.visible);
    if (panel.visible) form.Panel1->raise();
  } else if (panel.kind == InfoPanelKind::FlightBar) {
    Fill(form.Panel2->findChild<QLabel*>("Memo4"), form.Panel2->findChild<QLabel*>("Memo3"), panel.rows);
    Fill(form.Panel2->findChild<QLabel*>("Memo5"), form.Panel2->findChild<QLabel*>("Memo6"), panel.rows2);
    // The taller of the two column pairs sets the height.
    const int rows = static_cast<int>(std::max(panel.rows.size(), panel.rows2.size()));
    form.Panel2->setGeometry(panel.left, panel.top, panel.width, std::max(panel.height, 14 * rows + 4));
    // The flight's line index is kept as the panel's "tag" property.
    form.Panel2->setProperty("tag", panel.line);
    form.Panel2->setVisible(panel.visible);
    if (panel.visible) form.Panel2->raise();
  }
}

void HideInfoPanelWidgets(TglobForm& form) {
  form.Panel1->hide();
  form.Panel2->hide();
}

InfoPanelKind ShownInfoPanel(const TglobForm& form) {
  // The flight bar is checked first, so it is reported when both panels show.
  if (!form.Panel2->isHidden()) return InfoPanelKind::FlightBar;
  if (!form.Panel1->isHidden()) return InfoPanelKind::NavaidBox;
  return InfoPanelKind::None;
}

std::string MemoText(const TglobForm& form, const char* memo) {
  for (QWidget* panel : {form.Panel1, form.Panel2})
    if (auto* label = panel->findChild<QLabel*>(memo)) return label->text().toLatin1().toStdString();
  return {};
}

void WatchPanelMemos(TglobForm& form, std::function<void()> onEnter) {
  EnsureMemos(form);
  // One filter, owned by the form, serves all six labels, which EnsureMemos makes sure exist. Each
  // further call adds another filter.
  auto* filter = new MemoEnterFilter(&form, std::move(onEnter));
  for (QWidget* panel : {form.Panel1, form.Panel2})
    for (QLabel* memo : panel->findChildren<QLabel*>()) memo->installEventFilter(filter);
}

}  // namespace skyloom
