#pragma once
// The "E-mail" page of the preferences: the mail relay that "Send Screen Shot by Email" goes through, its user
// name and its password. Relay and user are settings; the password lives in the secret store, is read from it
// once (here, on the main thread) and never reaches the settings file.
#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;

namespace skyloom {

class SecretStore;
class TPreferencesForm;
struct ScreenShotSettings;

class EmailPreferencesPage : public QWidget {
 public:
  // `stored` holds the accepted relay and user (the settings table loads and saves it). Reads the stored
  // password from `secrets`.
  EmailPreferencesPage(SecretStore& secrets, ScreenShotSettings& stored, QWidget* parent = nullptr);

  // Adds the page to the dialog with its part in "OK"; the dialog's page stack owns it from then on.
  void AddTo(TPreferencesForm& form);

  // The accepted password: the copy a send uses.
  const std::string& Password() const { return password_; }

  QLineEdit* SmtpServer() const { return server_; }
  QLineEdit* SmtpUser() const { return user_; }
  QLineEdit* SmtpPassword() const { return passwordBox_; }
  QLabel* PasswordNote() const { return passwordNote_; }

  // The boxes from the accepted values.
  void LoadControls();
  // False when the typed relay cannot be used: the page has been shown, the problem said and the box focused.
  bool Check();
  // The typed values become the accepted ones; a changed password goes to the secret store.
  void Accept();

 private:
  void Problem(const QString& text, QLineEdit* box);

  SecretStore& secrets_;
  ScreenShotSettings& stored_;
  std::string password_;
  TPreferencesForm* form_ = nullptr;
  QLineEdit* server_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* passwordBox_ = nullptr;
  QLabel* passwordNote_ = nullptr;
};

}  // namespace skyloom
