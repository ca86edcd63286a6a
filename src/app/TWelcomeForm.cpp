/*
 * Builds the non-modal welcome window: a two-page stack (the tasks at index 0, the tips at index
 * 1) with a "show next time" check box and buttons below it. The toggle button flips between the
 * pages and shows Previous and Next only on the tips page. Those buttons step tip_ through the
 * tips file with NextTip and PreviousTip, and ShowTip displays the chosen tip's lines and
 * remembers its number. The task labels start disabled, and UseHelp turns each one whose help
 * topic exists into a link that opens that topic.
 */
#include "app/TWelcomeForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/HelpTopics.h"

namespace skyloom {
namespace {

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

TWelcomeForm::TWelcomeForm(const std::string& tipsPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), tips_(ReadTipsFile(tipsPath)) {
  setObjectName("welcomeform");
  setWindowTitle("Welcome");
  setModal(false);
  auto* column = new QVBoxLayout(this);
  pages_ = new QStackedWidget(this);
  column->addWidget(pages_);

  auto* welcome = new QWidget(pages_);
  auto* w = new QVBoxLayout(welcome);
  w->addWidget(BoldLabel("Welcome! What do you want to do?", welcome));
  w->addWidget(new QLabel("Zeltar Skyloom enables you\nto track flights in many different ways.\n"
                          "Choose the task that best describes your needs.",
                          welcome));
  // Each task opens the help at its topic once UseHelp finds the page; until then it cannot be chosen.
  const std::pair<const char*, int> tasks[] = {{"Track a specific flight?", kHelpTrackFlight},
                                               {"Track a group of aircraft / your fleet?", kHelpTrackFleet},
                                               {"Track flights in and out of a specific airport?", kHelpTrackAirport},
                                               {"Start Tutorial...", kHelpTutorial}};
  // tasks_ keeps each label with its help context, in the order the tasks are shown.
  for (const auto& [task, context] : tasks) {
    auto* link = new QLabel(task, welcome);
    link->setEnabled(false);
    w->addWidget(link);
    tasks_.emplace_back(link, context);
  }
  w->addStretch(1);
  pages_->addWidget(welcome);

  auto* tipsPage = new QWidget(pages_);
  auto* t = new QVBoxLayout(tipsPage);
  t->addWidget(BoldLabel("Did you know...", tipsPage));
  tipText_ = new QPlainTextEdit(tipsPage);
  tipText_->setObjectName("Memo1");
  tipText_->setReadOnly(true);
  // A read-only text never takes the focus: the keys stay with the buttons.
  tipText_->setFocusPolicy(Qt::NoFocus);
  t->addWidget(tipText_);
  pages_->addWidget(tipsPage);

  showNextTime_ = new QCheckBox("&Show this Welcome Screen next time you start", this);
  showNextTime_->setObjectName("CheckBox1");
  showNextTime_->setChecked(true);
  column->addWidget(showNextTime_);

  auto* buttons = new QHBoxLayout;
  toggle_ = new QPushButton("Tips", this);
  previous_ = new QPushButton("< Previous", this);
  next_ = new QPushButton("Next >", this);
  buttons->addWidget(toggle_);
  buttons->addStretch(1);
  buttons->addWidget(previous_);
  buttons->addWidget(next_);
  column->addLayout(buttons);
  previous_->hide();
  next_->hide();
  // Making the toggle the default button lets Enter switch between the pages.
  toggle_->setDefault(true);

  connect(toggle_, &QPushButton::clicked, this, [this] { TogglePage(); });
  // Next and Previous compute their new number from tip_ and the tip count, then show that tip.
  connect(next_, &QPushButton::clicked, this, [this] { ShowTip(NextTip(tip_, tips_.count)); });
  connect(previous_, &QPushButton::clicked, this, [this] { ShowTip(PreviousTip(tip_, tips_.count)); });

  // bounded(count) yields 0 to count-1, and the +1 makes tips numbered from 1. For example, with
  // 40 tips the first tip shown is one of 1 to 40.
  ShowTip(QRandomGenerator::global()->bounded(tips_.count) + 1);
  resize(420, 300);
}

void TWelcomeForm::ShowTip(int k) {
  tipText_->clear();
  QStringList lines;
  // Each tip line is converted one Latin-1 character per byte, and the lines are joined with
  // newlines.
  for (const std::string& line : tips_.Lines(k)) lines << QString::fromLatin1(line.data(), static_cast<int>(line.size()));
  tipText_->setPlainText(lines.join('\n'));
  // tip_ is set after the text is shown, and Next and Previous step from it.
  tip_ = k;
}

bool TWelcomeForm::OnTipsPage() const { return pages_->currentIndex() == 1; }

void TWelcomeForm::TogglePage() {
  const bool toTips = !OnTipsPage();
  // Index 1 is the tips page. The navigation buttons are visible only there, and the toggle's
  // caption names the other page.
  pages_->setCurrentIndex(toTips ? 1 : 0);
  previous_->setVisible(toTips);
  next_->setVisible(toTips);
  toggle_->setText(toTips ? "Welcome" : "Tips");
}

void TWelcomeForm::ShowAndFocus() {
  show();
  raise();
  activateWindow();
  // Focus goes to the toggle button so that the keyboard drives the buttons right away.
  toggle_->setFocus();
}

void TWelcomeForm::UseHelp(const HelpTopics& help) {
  for (auto& [label, context] : tasks_) {
    if (!help.Has(context)) continue;
    // The escaped text is wrapped in an anchor. The href is ignored by the slot, which opens the
    // topic captured below.
    label->setText("<a href=\"help\">" + label->text().toHtmlEscaped() + "</a>");
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setEnabled(true);
    // The context is copied into an int so the lambda captures a value. help is captured by
    // reference, so the HelpTopics object must outlive these connections.
    const int topic = context;
    connect(label, &QLabel::linkActivated, this, [&help, topic] { help.Open(topic); });
  }
}

}  // namespace skyloom
