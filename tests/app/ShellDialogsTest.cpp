// The preferences, connection-problem and tips windows, and the addresses the browser window opens.
#include <gtest/gtest.h>

#include <QApplication>

#include "AppTestSupport.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <memory>

#include "app/TConnectionProblemForm.h"
#include "app/TPreferencesForm.h"
#include "app/TWelcomeForm.h"
#include "app/TipsFile.h"
#include "app/WebPages.h"
#include "platform/ProxySettings.h"
#include "platform/SecretStore.h"
#include "tests/platform/FakeSecretBackend.h"

namespace skyloom {
namespace {

void EnsureApp() { apptest::App(); }

// Whether pictures of the windows are wanted, and where.
void Picture(QWidget& w, const char* name) {
  // The picture is taken only when the variable is set and not empty. Showing the widget and
  // processing events first lets the grab capture a laid-out window.
  if (const char* dir = std::getenv("SKYLOOM_PICTURE_DIR"); dir && *dir) {
    w.show();
    QApplication::processEvents();
    w.grab().save(QString("%1/%2").arg(dir, name));
  }
}

// Each test gets a fresh fake keyring and secret store. Warnings are collected as text, and each
// accepted OK is counted in saves.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    // The proxy password is cleared both before and after each test, so a value saved by one test
    // cannot carry into the next.
    SetProxyPassword("");
    form = std::make_unique<TPreferencesForm>(secrets);
    form->Warn = [this](const QString& text) { warnings << text; };
    form->OnAccepted = [this] { ++saves; };
  }
  void TearDown() override { SetProxyPassword(""); }
  test::FakeKeyring ring;
  // This is declared after ring, and members are built in declaration order, so the keyring
  // already exists when the fake backend is handed it.
  SecretStore secrets{std::make_unique<test::FakeBackend>(ring)};
  std::unique_ptr<TPreferencesForm> form;
  QStringList warnings;
  int saves = 0;
};

// With a defined proxy, only ports 1 to 65535 are accepted; 0, 65536, empty, "80x" and "-1" are
// rejected. With the system proxy, an empty port or 3128 passes, but "abc" still fails. A
// rejection leaves tag 0, no save, exactly one warning and the form still open.
TEST_F(PreferencesTest, OkChecksThePortAndStoresThePasswordInTheSecretStore) {
  struct Case {
    bool defined;
    const char* port;
    bool accepted;
  } cases[] = {{true, "8080", true},  {true, "1", true},     {true, "65535", true}, {true, "0", false},
               {true, "65536", false}, {true, "", false},     {true, "80x", false},  {true, "-1", false},
               {false, "", true},      {false, "3128", true}, {false, "abc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.defined ? "defined " : "system ") + c.port);
    warnings.clear();
    saves = 0;
    form->show();  // the tag goes back to 0
    (c.defined ? form->DefinedProxy() : form->SystemProxy())->setChecked(true);
    form->ProxyServer()->setText("proxy.example");
    form->ProxyPort()->setText(c.port);
    form->ProxyPassword()->setText("pw");
    form->OkButton()->click();
    EXPECT_EQ(form->Tag(), c.accepted ? 1 : 0);
    EXPECT_EQ(saves, c.accepted ? 1 : 0);
    EXPECT_EQ(warnings.size(), c.accepted ? 0 : 1);
    EXPECT_EQ(form->isVisible(), !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(form->Stored().port, c.port);
      // options records the radio choice: 1 for the defined proxy, 0 for the system proxy.
      EXPECT_EQ(form->Stored().options, c.defined ? 1 : 0);
    }
    form->hide();
  }
  // After the loop, the accepted cases have written "pw" into the fake keyring under
  // kProxyPasswordKey, and ProxyPassword() returns that same value.
  EXPECT_EQ(ring.secrets.at(kProxyPasswordKey), "pw");
  EXPECT_EQ(ProxyPassword(), "pw");
  // Because a secret backend exists, the note about session-only storage stays hidden.
  EXPECT_TRUE(form->PasswordNote()->isHidden());
}

TEST_F(PreferencesTest, CancelKeepsTheStoredChoiceAndTheTagAtZero) {
  form->Stored().server = "kept.example";
  form->show();
  form->ProxyServer()->setText("typed.example");
  form->ProxyPassword()->setText("typed");
  form->CancelButton()->click();
  EXPECT_EQ(form->Tag(), 0);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(form->Stored().server, "kept.example");
  // Nothing reaches the keyring on Cancel, not even the typed password.
  EXPECT_EQ(ring.secrets.count(kProxyPasswordKey), 0u);
  // Shown again, the boxes show the stored values, not the abandoned ones.
  form->show();
  EXPECT_EQ(form->ProxyServer()->text(), "kept.example");
  EXPECT_EQ(form->ProxyPassword()->text(), "");
  form->hide();
}

// Tree rows match stack indices. A page added later becomes the next row and the next stack entry,
// here row 2.
TEST_F(PreferencesTest, TheTreeSelectsThePagesAndAnAddedPageComesAfterThem) {
  EXPECT_EQ(form->Pages()->currentIndex(), 0);
  form->Tree()->setCurrentItem(form->Tree()->topLevelItem(1));
  EXPECT_EQ(form->Pages()->currentIndex(), 1);
  auto* extra = new QWidget;
  form->AddPage("Extra", extra);
  form->Tree()->setCurrentItem(form->Tree()->topLevelItem(2));
  EXPECT_EQ(form->Pages()->currentWidget(), extra);
  EXPECT_EQ(form->Tree()->topLevelItem(2)->text(0), "Extra");
}

TEST(PreferencesWithoutStore, TheDialogSaysThePasswordIsKeptForTheSessionOnly) {
  EnsureApp();
  // A null backend leaves the store without persistent storage. Row 1 is selected so that the page
  // with the password note is the visible one.
  SecretStore memory(nullptr);
  TPreferencesForm form(memory);
  form.Tree()->setCurrentItem(form.Tree()->topLevelItem(1));
  form.show();
  EXPECT_TRUE(form.PasswordNote()->isVisible());
  EXPECT_TRUE(form.PasswordNote()->text().contains("this session only"));
  Picture(form, "settings-preferences-internet.png");
  form.hide();
}

// The connection-problem dialog with the preferences it opens; the countdown is a counter here.
class ConnectionProblemTest : public PreferencesTest {
 protected:
  void SetUp() override {
    PreferencesTest::SetUp();
    // The dialog is built on the fixture's form, so the preferences it opens are the very object
    // the tests drive. A TryAgain call is recorded by setting the countdown to 30.
    dialog = std::make_unique<TConnectionProblemForm>(*form);
    dialog->TryAgain = [this] { countdown = 30; };
    dialog->CloseApplication = [this] { ++closed; };
    dialog->Inform = [this](const QString& text) { informed << text; };
  }
  // Clicks `button` of the preferences once they are shown modally.
  void WhenPreferencesOpen(std::function<void()> act) {
    // The proxy button's click does not return until the preferences close. The action is
    // therefore queued on the event loop before the click and runs once the form is up.
    QTimer::singleShot(0, form.get(), [this, act] {
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(form->Pages()->currentIndex(), 1);  // the Internet page
      act();
    });
  }
  std::unique_ptr<TConnectionProblemForm> dialog;
  int countdown = 0;
  int closed = 0;
  QStringList informed;
};

// Cancelling the preferences leaves the countdown at 0, shows no message and keeps the problem
// dialog open.
TEST_F(ConnectionProblemTest, CancelInThePreferencesStartsNoDownload) {
  dialog->show();
  WhenPreferencesOpen([this] { form->CancelButton()->click(); });
  dialog->ProxyButton()->click();
  EXPECT_EQ(countdown, 0);
  EXPECT_TRUE(informed.isEmpty());
  EXPECT_TRUE(dialog->isVisible());
  dialog->hide();
}

// A system proxy with an empty port is accepted, as in the port table above. Accepting calls
// TryAgain at once, shows one message and closes the dialog.
TEST_F(ConnectionProblemTest, OkInThePreferencesTriesAgainAtOnce) {
  dialog->show();
  WhenPreferencesOpen([this] {
    form->SystemProxy()->setChecked(true);
    form->ProxyPort()->clear();
    form->OkButton()->click();
  });
  dialog->ProxyButton()->click();
  EXPECT_EQ(countdown, 30);
  EXPECT_EQ(informed, QStringList{"Zeltar Skyloom 8 will try to download data now."});
  EXPECT_FALSE(dialog->isVisible());
}

// Try Again hides the dialog without closing the application. Close calls CloseApplication exactly
// once and also hides the dialog.
TEST_F(ConnectionProblemTest, TryAgainAndClose) {
  dialog->show();
  dialog->TryAgainButton()->click();
  EXPECT_EQ(countdown, 30);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(closed, 0);
  dialog->show();
  dialog->CloseButton()->click();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(dialog->isVisible());
}

// Section and key names match regardless of case ("[general]", "[TIP1]"). The tip lines keep file
// order. "alpha = second" contributes only its trimmed key, ";" lines are skipped, and unrelated
// sections are ignored. A count of 0, a negative count, a non-number or a missing file all give a
// count of 1.
TEST(TipsFile, TipLinesKeepTheirOrderAndALineWithoutEqualsIsAKey) {
  const TipsFile f = ParseTipsFile(
      "[general]\nNumber=2\n\n[tip2]\nzebra first\nalpha = second\n; a comment\n[TIP1]\nonly line\n[other]\nx\n");
  EXPECT_EQ(f.count, 2);
  EXPECT_EQ(f.Lines(2), (std::vector<std::string>{"zebra first", "alpha"}));
  EXPECT_EQ(f.Lines(1), (std::vector<std::string>{"only line"}));
  EXPECT_TRUE(f.Lines(3).empty());
  for (const char* number : {"0", "-4", "x"}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(ParseTipsFile(std::string("[General]\nnumber=") + number + "\n").count, 1);
  }
  EXPECT_EQ(ReadTipsFile("/nonexistent/V008.dat").count, 1);
}

// Next wraps from the last tip to 1, so tip 3 of 3 gives 1. Previous wraps from 1 to the count, so
// tip 1 of 3 gives 3. A count of 1 or less always stays on tip 1.
TEST(TipsFile, NextAndPreviousWrapBothWays) {
  struct Case {
    int k, count, next, previous;
  } cases[] = {{3, 3, 1, 2}, {1, 3, 2, 3}, {2, 3, 3, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}, {1, -2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.k << " of " << c.count);
    EXPECT_EQ(NextTip(c.k, c.count), c.next);
    EXPECT_EQ(PreviousTip(c.k, c.count), c.previous);
  }
}

TEST(WelcomeForm, ButtonsWalkTheTipsAndTogglePages) {
  EnsureApp();
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/V008.dat";
  // The temporary stream is destroyed at the end of this statement, so the file is flushed before
  // the form reads it.
  std::ofstream(path) << "[General]\nnumber=3\n[tip1]\nOne\n[tip2]\nTwo\n[tip3]\nThree a\nThree b\n";
  TWelcomeForm form(path);
  // The starting tip is only checked to lie within 1 to the count.
  EXPECT_GE(form.CurrentTip(), 1);
  EXPECT_LE(form.CurrentTip(), 3);
  EXPECT_FALSE(form.OnTipsPage());
  EXPECT_EQ(form.ToggleButton()->text(), "Tips");
  form.show();
  // The navigation buttons show only on the tips page, and the toggle button's text names the
  // other page.
  EXPECT_FALSE(form.NextButton()->isVisible());
  form.ToggleButton()->click();
  EXPECT_TRUE(form.OnTipsPage());
  EXPECT_EQ(form.ToggleButton()->text(), "Welcome");
  EXPECT_TRUE(form.NextButton()->isVisible());
  form.ShowTip(3);
  // A tip's lines are joined with line feeds.
  EXPECT_EQ(form.TipText()->toPlainText(), "Three a\nThree b");
  form.NextButton()->click();
  EXPECT_EQ(form.CurrentTip(), 1);
  EXPECT_EQ(form.TipText()->toPlainText(), "One");
  form.PreviousButton()->click();
  EXPECT_EQ(form.CurrentTip(), 3);
  EXPECT_EQ(form.TipText()->focusPolicy(), Qt::NoFocus);
  Picture(form, "settings-tips.png");
  form.ToggleButton()->click();
  EXPECT_FALSE(form.OnTipsPage());
  EXPECT_FALSE(form.PreviousButton()->isVisible());
  Picture(form, "settings-welcome.png");

  // Because a count of 0 falls back to 1, Next and Previous both stay on tip 1.
  std::ofstream(path) << "[General]\nnumber=0\n[tip1]\nOnly\n";
  TWelcomeForm none(path);
  EXPECT_EQ(none.TipCount(), 1);
  none.NextButton()->click();
  none.PreviousButton()->click();
  EXPECT_EQ(none.CurrentTip(), 1);
  EXPECT_EQ(none.TipText()->toPlainText(), "Only");
}

// file, javascript and relative addresses give an invalid URL, and OpenWebPage refuses file and
// mailto. Query values are percent-encoded: space becomes %20, "&" %26, "=" %3D and "#" %23. A
// value therefore cannot add another parameter or a fragment.
TEST(WebPages, OnlyWebAddressesAreOpenedAndValuesAreEncoded) {
  EXPECT_FALSE(WebPageAddress("file:///etc/passwd").isValid());
  EXPECT_FALSE(WebPageAddress("javascript:alert(1)").isValid());
  EXPECT_FALSE(WebPageAddress("/relative/page").isValid());
  EXPECT_FALSE(OpenWebPage(QUrl("file:///etc/passwd")));
  EXPECT_FALSE(OpenWebPage(QUrl("mailto:someone@example.com")));
  const QUrl url = WebPageAddress("https://lookup.example/find", {{"id", "BA 1&x=2#y"}});
  ASSERT_TRUE(url.isValid());
  EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), "https://lookup.example/find?id=BA%201%26x%3D2%23y");
}

}  // namespace
}  // namespace skyloom
