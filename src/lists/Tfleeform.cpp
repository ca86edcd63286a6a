/*
 * Builds the Fleet Watch window: a group of two instruction labels over an upper-casing memo, with
 * OK and Cancel below. OK only forwards its click as the OkClicked signal. Cancel only hides the
 * window, so the typed text stays until SetMemoLines replaces it. MemoLines and SetMemoLines move
 * the memo's text out and in as 8-bit lines, one entry per line.
 */
#include "lists/Tfleeform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace skyloom {

namespace {

// Every typed character arrives upper-cased; pasted text is left as it is (entries compare regardless of case).
class UpperCaseMemo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const QString upper = event->text().toUpper();
    // Text that upper-casing leaves alone (capitals already, digits, keys with no text) goes
    // through unchanged.
    if (upper == event->text()) {
      QPlainTextEdit::keyPressEvent(event);
      return;
    }
    // The copy keeps the key, modifiers, repeat flag and count; only its text differs, and its
    // accepted state is handed back to the original event.
    QKeyEvent raised(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                     static_cast<ushort>(event->count()));
    QPlainTextEdit::keyPressEvent(&raised);
    event->setAccepted(raised.isAccepted());
  }
};

}  // namespace

Tfleeform::Tfleeform(QWidget* parent) : QDialog(parent) {
  setObjectName("fleeform");
  setWindowTitle("Fleet Watch Setup");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);

  auto* group = new QGroupBox("Fleet Data Input", this);
  auto* groupLayout = new QVBoxLayout(group);
  auto* first = new QLabel("Enter your Aircraft Registration Number (Tail-Number) or Flight ID one per line.", group);
  first->setWordWrap(true);
  auto* second = new QLabel(
      "You can use wildcards. For example, to add all active American Airlines flights to your Fleet Watch, just "
      "type AAL*",
      group);
  second->setWordWrap(true);
  memo_ = new UpperCaseMemo(group);
  memo_->setObjectName("Memo1");
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  groupLayout->addWidget(first);
  groupLayout->addWidget(second);
  groupLayout->addWidget(memo_, 1);

  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("OKButton");
  // With neither button auto-default, Enter presses neither of them; in the memo it starts a new
  // line.
  ok_->setAutoDefault(false);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("CancelButton");
  cancel_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(buttons);
  resize(360, 360);

  connect(ok_, &QPushButton::clicked, this, &Tfleeform::OkClicked);
  connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
}

std::vector<std::string> Tfleeform::MemoLines() const {
  std::vector<std::string> lines;
  // Splitting keeps empty lines: text ending in a line break gives a last empty entry, and an
  // empty memo gives one empty entry.
  for (const QString& line : memo_->toPlainText().split('\n')) lines.push_back(line.toLatin1().toStdString());
  return lines;
}

void Tfleeform::SetMemoLines(const std::vector<std::string>& lines) {
  QString text;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k) text += '\n';
    text += QString::fromLatin1(lines[k].data(), static_cast<int>(lines[k].size()));
  }
  memo_->setPlainText(text);
}

}  // namespace skyloom
