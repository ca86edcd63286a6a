#pragma once
// "Internet Connection Troubleshooting": shown when the first download fails while no flight data is loaded.
// Its buttons try again (the countdown set to 30), open the proxy settings, or close the application.
#include <QDialog>
#include <functional>

class QPushButton;

namespace skyloom {

class TPreferencesForm;

class TConnectionProblemForm : public QDialog {
  Q_OBJECT
 public:
  explicit TConnectionProblemForm(TPreferencesForm& preferences, QWidget* parent = nullptr);

  // Sets the countdown to 30: a download is due at the next tick.
  std::function<void()> TryAgain;
  // Closes the main window (the application ends).
  std::function<void()> CloseApplication;
  // The information message box; replaced in tests.
  std::function<void(const QString&)> Inform;

  QPushButton* TryAgainButton() const { return tryAgain_; }
  QPushButton* ProxyButton() const { return proxy_; }
  QPushButton* CloseButton() const { return close_; }

 private:
  void ProxySettingsClicked();

  TPreferencesForm& preferences_;
  QPushButton* tryAgain_ = nullptr;
  QPushButton* proxy_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace skyloom
