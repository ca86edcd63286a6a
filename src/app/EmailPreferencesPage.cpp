/*
 * Builds the E-mail preferences page and ties it to the preferences dialog through three
 * callbacks: load the boxes from the accepted values, check the typed values, and accept them.
 * Relay and user are copied into the shared ScreenShotSettings. The password lives in password_,
 * which is filled from the secret store when the page is built and written back only when Accept
 * sees a change. Problem reports through the dialog only after AddTo has set form_.
 */
#include "app/EmailPreferencesPage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/TPreferencesForm.h"
#include "mapwin/ScreenShotCommands.h"
#include "platform/SecretStore.h"
#include "platform/SmtpClient.h"

namespace skyloom {
namespace {

std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }
QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

}  // namespace

EmailPreferencesPage::EmailPreferencesPage(SecretStore& secrets, ScreenShotSettings& stored, QWidget* parent)
    : QWidget(parent), secrets_(secrets), stored_(stored), password_(secrets.Read(kSmtpPasswordKey)) {
  setObjectName("EmailPage");
  auto* column = new QVBoxLayout(this);
  auto* group = new QGroupBox("Mail Server for Screen Shots", this);
  auto* form = new QFormLayout(group);
  server_ = new QLineEdit(group);
  server_->setObjectName("SmtpServer");
  server_->setPlaceholderText("smtp://host[:port] or smtps://host[:port]");
  user_ = new QLineEdit(group);
  user_->setObjectName("SmtpUser");
  passwordBox_ = new QLineEdit(group);
  passwordBox_->setObjectName("SmtpPassword");
  passwordBox_->setEchoMode(QLineEdit::Password);
  form->addRow("SMTP Server", server_);
  form->addRow("SMTP Username", user_);
  form->addRow("SMTP Password", passwordBox_);
  passwordNote_ = new QLabel(group);
  passwordNote_->setWordWrap(true);
  form->addRow(passwordNote_);
  auto* hint = new QLabel(
      "Port 25 unless another is given. With a user name the connection must be encrypted (STARTTLS or "
      "smtps://). Without a server the screen shot is handed to the desktop's mail program.",
      group);
  hint->setWordWrap(true);
  form->addRow(hint);
  column->addWidget(group);
  column->addStretch(1);
}

void EmailPreferencesPage::AddTo(TPreferencesForm& form) {
  // Remembers the dialog so that Problem can show this page and warn through it.
  form_ = &form;
  form.AddPage("E-mail", this, {[this] { LoadControls(); }, [this] { return Check(); }, [this] { Accept(); }});
}

void EmailPreferencesPage::LoadControls() {
  server_->setText(FromLatin1(stored_.smtpServer));
  user_->setText(FromLatin1(stored_.smtpUser));
  passwordBox_->setText(QString::fromStdString(password_));
  // The note and its text appear only when the secret store cannot keep the password beyond this
  // session.
  passwordNote_->setText(secrets_.Persistent()
                             ? QString()
                             : "No secret store of the desktop is available: the password is kept for this session "
                               "only.");
  passwordNote_->setVisible(!secrets_.Persistent());
}

void EmailPreferencesPage::Problem(const QString& text, QLineEdit* box) {
  // Without a dialog, only the focus moves.
  if (form_) {
    form_->ShowPage(this);
    form_->Warn(text);
  }
  box->setFocus();
}

bool EmailPreferencesPage::Check() {
  const std::string server = Latin1(server_->text().trimmed());
  // An empty relay is not checked. A non-empty relay is turned into a URL, and any problem text
  // rejects it.
  if (!server.empty()) {
    if (const std::string problem = RelayAddressProblem(RelayUrl(server)); !problem.empty()) {
      Problem(QString::fromStdString(problem), server_);
      return false;
    }
  }
  // A password is only ever sent with a user name; one typed alone would silently go unused.
  if (user_->text().trimmed().isEmpty() && !passwordBox_->text().isEmpty()) {
    Problem("The SMTP password is used only with a user name: enter the user name too.", user_);
    return false;
  }
  return true;
}

void EmailPreferencesPage::Accept() {
  // Relay and user are stored trimmed and as Latin-1.
  stored_.smtpServer = Latin1(server_->text().trimmed());
  stored_.smtpUser = Latin1(user_->text().trimmed());
  // The password is taken untrimmed and as UTF-8, unlike relay and user.
  const std::string password = passwordBox_->text().toStdString();
  // Only a changed password is written, so accepting the same password leaves the secret store
  // untouched.
  if (password != password_) {
    secrets_.Write(kSmtpPasswordKey, password);
    password_ = password;
  }
}

}  // namespace skyloom
