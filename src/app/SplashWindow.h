#pragma once
// The splash window of the start: borderless, on top, centred, in the product colour, with a picture and a
// read-only memo of progress lines.
#include <QWidget>
#include <string>

class QPlainTextEdit;

namespace skyloom {

class SplashWindow : public QWidget {
  Q_OBJECT
 public:
  explicit SplashWindow(QWidget* parent = nullptr);
  // Appends a progress line and repaints at once (the message loop is not running yet).
  void AddLine(const std::string& line);
  QPlainTextEdit* Memo() const { return memo_; }

  static constexpr unsigned kColor = 0x10A6DB;  // 0x00BBGGRR

 private:
  QPlainTextEdit* memo_ = nullptr;
};

}  // namespace skyloom
