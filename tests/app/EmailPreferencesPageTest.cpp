// The "E-mail" page of the preferences: the relay address checked on "OK", the accepted values kept and shown
// again, the password in the secret store (read from it once) or, without one, in memory with a note.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

#include "AppTestSupport.h"
#include "app/EmailPreferencesPage.h"
#include "app/TPreferencesForm.h"
#include "mapwin/ScreenShotCommands.h"
#include "platform/ProxySettings.h"
#include "platform/SecretStore.h"
#include "tests/platform/FakeSecretBackend.h"

namespace skyloom {
namespace {

// The dialog with the page added as the shell adds it; `ring` null: no secret store of the desktop.
struct EmailDialog {
  explicit EmailDialog(test::FakeKeyring* ring)
      : secrets(ring ? std::make_unique<test::FakeBackend>(*ring) : nullptr), form(secrets) {
    page = new EmailPreferencesPage(secrets, stored);
    page->AddTo(form);
    form.Warn = [this](const QString& text) { warnings << text; };
    form.OnAccepted = [this] { ++saves; };
  }
  ~EmailDialog() { SetProxyPassword(""); }
  // Shows the dialog on the e-mail page, types the values and presses OK.
  void Fill(const char* server, const char* user, const char* password) {
    form.show();
    form.ShowPage(page);
    page->SmtpServer()->setText(server);
    page->SmtpUser()->setText(user);
    page->SmtpPassword()->setText(password);
    form.OkButton()->click();
  }

  ScreenShotSettings stored;
  SecretStore secrets;
  TPreferencesForm form;
  EmailPreferencesPage* page = nullptr;
  QStringList warnings;
  int saves = 0;
};

const char* const kNotAnAddress = "The mail relay must be written smtp://host[:port] or smtps://host[:port].";

TEST(EmailPage, OkChecksTheRelayAndKeepsThePasswordInTheSecretStore) {
  apptest::App();
  struct Case {
    const char* server;
    const char* user;
    const char* password;
    const char* warning;  // nullptr: accepted
  } cases[] = {
      {"", "", "", nullptr},  // no relay: the desktop's mail program
      {"smtp://mail.example.org", "", "", nullptr},
      {" smtps://mail.example.org:465 ", " ann ", "s3cret", nullptr},
      {"mail.example.org:2525", "ann", "s3cret", nullptr},  // a bare host is an smtp:// relay
      {"http://mail.example.org", "", "", kNotAnAddress},
      {"smtp://mail.example.org/x", "", "", kNotAnAddress},
      {"smtp://mail.example.org:0", "", "", "The mail relay's port must be a whole number from 1 to 65535."},
      {"smtp://mail.example.org:70000", "", "", "The mail relay's port must be a whole number from 1 to 65535."},
      {"smtp://ann:pw@mail.example.org", "", "",
       "The mail relay's address must not hold a user name or password: they have boxes of their own."},
      {"smtp://mail.example.org", "", "lonely",
       "The SMTP password is used only with a user name: enter the user name too."},
  };
  test::FakeKeyring ring;
  EmailDialog d(&ring);
  ScreenShotSettings accepted;
  std::string acceptedPassword;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    d.warnings.clear();
    d.saves = 0;
    // Each case starts on another page, so that a refusal is seen to show the page at fault.
    d.form.ShowPage(d.form.Pages()->widget(0));
    d.Fill(c.server, c.user, c.password);
    if (c.warning) {
      EXPECT_EQ(d.warnings, QStringList{c.warning});
      EXPECT_TRUE(d.form.isVisible());
      EXPECT_EQ(d.form.Pages()->currentWidget(), d.page);  // the page at fault is shown
      EXPECT_EQ(d.form.Tag(), 0);
      EXPECT_EQ(d.saves, 0);
    } else {
      EXPECT_TRUE(d.warnings.isEmpty());
      EXPECT_FALSE(d.form.isVisible());
      EXPECT_EQ(d.saves, 1);
      accepted.smtpServer = QString(c.server).trimmed().toStdString();
      accepted.smtpUser = QString(c.user).trimmed().toStdString();
      acceptedPassword = c.password;
    }
    EXPECT_EQ(d.stored.smtpServer, accepted.smtpServer);
    EXPECT_EQ(d.stored.smtpUser, accepted.smtpUser);
    EXPECT_EQ(d.page->Password(), acceptedPassword);
    EXPECT_EQ(ring.secrets.count(kSmtpPasswordKey) ? ring.secrets.at(kSmtpPasswordKey) : "", acceptedPassword);
    d.form.hide();
  }
  // The proxy password is a secret of its own.
  EXPECT_EQ(ring.secrets.count(kProxyPasswordKey) ? ring.secrets.at(kProxyPasswordKey) : "", "");
}

TEST(EmailPage, ReopenedItShowsTheAcceptedValuesAndCancelKeepsThem) {
  apptest::App();
  test::FakeKeyring ring;
  ring.secrets[kSmtpPasswordKey] = "kept";
  EmailDialog d(&ring);
  // Read once, when the page was made: showing the dialog does not ask the store again.
  EXPECT_EQ(ring.calls, 1);
  d.stored.smtpServer = "smtps://mail.example.org";
  d.form.show();
  EXPECT_EQ(d.page->SmtpServer()->text(), "smtps://mail.example.org");
  EXPECT_EQ(d.page->SmtpPassword()->text(), "kept");
  EXPECT_EQ(d.page->SmtpPassword()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(d.page->PasswordNote()->isHidden());
  d.form.hide();
  EXPECT_EQ(ring.calls, 1);

  d.Fill("smtp://relay.example.org:587", "ann", "new");
  EXPECT_EQ(ring.secrets.at(kSmtpPasswordKey), "new");
  d.form.show();
  d.page->SmtpServer()->setText("smtp://typed.example.org");
  d.page->SmtpPassword()->setText("typed");
  d.form.CancelButton()->click();
  EXPECT_EQ(d.stored.smtpServer, "smtp://relay.example.org:587");
  EXPECT_EQ(ring.secrets.at(kSmtpPasswordKey), "new");
  d.form.show();
  EXPECT_EQ(d.page->SmtpServer()->text(), "smtp://relay.example.org:587");
  EXPECT_EQ(d.page->SmtpUser()->text(), "ann");
  EXPECT_EQ(d.page->SmtpPassword()->text(), "new");
  d.form.hide();

  // An emptied password leaves the store.
  d.Fill("smtp://relay.example.org:587", "", "");
  EXPECT_EQ(ring.secrets.count(kSmtpPasswordKey), 0u);
}

TEST(EmailPage, WithoutASecretStoreThePasswordIsKeptForTheSessionAndThePageSaysSo) {
  apptest::App();
  for (bool unreachable : {false, true}) {
    SCOPED_TRACE(unreachable ? "store not answering" : "no store");
    test::FakeKeyring ring;
    ring.available = false;
    EmailDialog d(unreachable ? &ring : nullptr);
    d.Fill("smtp://mail.example.org", "ann", "pw");
    EXPECT_TRUE(d.warnings.isEmpty());
    EXPECT_TRUE(ring.secrets.empty());
    EXPECT_EQ(d.page->Password(), "pw");
    d.form.show();
    d.form.ShowPage(d.page);
    EXPECT_EQ(d.page->SmtpPassword()->text(), "pw");
    EXPECT_TRUE(d.page->PasswordNote()->isVisible());
    EXPECT_TRUE(d.page->PasswordNote()->text().contains("this session only"));
    d.form.hide();
  }
}

}  // namespace
}  // namespace skyloom
