#pragma once
// The Fleet Watch editor ("Fleet Watch Setup"): a memo of entries, one per line, upper-cased as typed, with
// "OK" and "Cancel". The window only edits text; what OK does with it (the entries, the file, the compile and
// the filter) belongs to the filter controller, which listens to OkClicked().
#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace skyloom {

class Tfleeform : public QDialog {
  Q_OBJECT
 public:
  explicit Tfleeform(QWidget* parent = nullptr);

  QPlainTextEdit* Memo() const { return memo_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // The memo's lines as they stand (8-bit).
  std::vector<std::string> MemoLines() const;
  void SetMemoLines(const std::vector<std::string>& lines);

 signals:
  void OkClicked();

 private:
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace skyloom
