#include "lists/FilterComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "lists/UpperCaseValidator.h"

namespace skyloom {

FilterComboBox::FilterComboBox(const char* name, const QString& hint, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(20);
  setToolTip(hint);
  lineEdit()->setValidator(new UpperCaseValidator(this));
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
    if (!notAPick_) emit Picked();
  });
}

void FilterComboBox::RememberText() {
  const QString text = currentText().trimmed();
  if (text.isEmpty() || findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) != -1) return;
  const QString typed = currentText();
  addItem(text);
  if (sorted_) model()->sort(0);
  // Adding an item may select it in a box that had none; the box keeps the text the user sees.
  setEditText(typed);
}

void FilterComboBox::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter) {
    QComboBox::keyPressEvent(event);
    if (!event->text().isEmpty()) emit TextKey();
    return;
  }
  notAPick_ = true;
  QComboBox::keyPressEvent(event);
  notAPick_ = false;
  // Enter is never inserted and never reaches the dialog behind the box.
  event->accept();
  emit EnterPressed();
}

void FilterComboBox::focusOutEvent(QFocusEvent* event) {
  notAPick_ = true;
  QComboBox::focusOutEvent(event);
  notAPick_ = false;
}

}  // namespace skyloom
