#pragma once
// An editable, upper-casing, no-insert combo box of the filters. Qt's own activated() also fires when Enter is
// pressed or the focus leaves the box while its text equals a list item; the filters must tell the three
// apart, so this box reports them separately: EnterPressed() for Enter, Picked() for a choice from the
// drop-down list only, TextKey() for any other key typed into it.
#include <QComboBox>

namespace skyloom {

class FilterComboBox : public QComboBox {
  Q_OBJECT
 public:
  FilterComboBox(const char* name, const QString& hint, QWidget* parent = nullptr);

  // Appends the trimmed text to the drop-down list unless it is empty or already there; a sorted box keeps its
  // list in order.
  void RememberText();
  void SetSorted(bool sorted) { sorted_ = sorted; }

 signals:
  void EnterPressed();
  void Picked();
  void TextKey();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Set while Qt handles Enter or the loss of focus, whose activated() is not a pick.
  bool notAPick_ = false;
  bool sorted_ = false;
};

}  // namespace skyloom
