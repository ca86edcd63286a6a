// The settings table: the walk over it (kinds, lists before texts, one write per save) and the table of the real
// windows, every key of which is written and read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "AppTestSupport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <optional>
#include <set>

#include "app/EmailPreferencesPage.h"
#include "app/LocateWiring.h"
#include "app/MainSettings.h"
#include "app/MapsWiring.h"
#include "app/SettingsTable.h"
#include "app/ScreenShotWiring.h"
#include "app/ShellDialogs.h"
#include "app/TPreferencesForm.h"
#include "app/TConnectionProblemForm.h"
#include "app/TWelcomeForm.h"
#include "app/Tbasemodu.h"
#include "app/Tmainform.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FilterComboBox.h"
#include "lists/FlightListsPanel.h"
#include "lists/SearchPage.h"
#include "lists/TAdvaForm.h"
#include "mapwin/MapFiles.h"
#include "mapwin/ScreenShotCommands.h"
#include "platform/AppPaths.h"
#include "platform/HttpFetch.h"
#include "platform/ProxySettings.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "tests/platform/FakeSecretBackend.h"
#include "tests/platform/ReadOnlyFolder.h"
#include "tests/platform/SmtpSink.h"

namespace skyloom {
namespace {

using apptest::App;
using apptest::Offline;

namespace fs = std::filesystem;

// Reads the file as raw bytes, so line ends and exact content can be compared.
std::string FileText(const fs::path& path) {
  std::string bytes;
  ReadFileBytes(path.string(), bytes);
  return bytes;
}

// Text is applied exactly as stored, spaces included. A missing value gets the default. An emptied
// list stays empty. Integers are trimmed, and anything that is not a number falls back to the
// default: "x" gives "-1". For Bool, any nonzero number gives "1" ("5" gives "1"), and a
// non-number takes the default ("yes" gives "1").
TEST(SettingsKinds, StoredValuesAreCheckedAgainstTheirKind) {
  struct Case {
    SettingKind kind;
    const char* stored;  // nullptr: missing
    const char* def;
    const char* applied;
  } cases[] = {
      {SettingKind::Text, nullptr, "", ""},
      {SettingKind::Text, " a b ", "", " a b "},
      {SettingKind::Lines, "A\nB\n", "X\n", "A\nB\n"},
      {SettingKind::Lines, "", "X\n", ""},  // an emptied list stays empty
      {SettingKind::Integer, "3", "-1", "3"},
      {SettingKind::Integer, " 7 ", "-1", "7"},
      {SettingKind::Integer, "x", "-1", "-1"},
      {SettingKind::Integer, "", "0", "0"},
      {SettingKind::Bool, "0", "1", "0"},
      {SettingKind::Bool, "5", "0", "1"},
      {SettingKind::Bool, "yes", "1", "1"},
      {SettingKind::Bool, nullptr, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "<missing>");
    const std::string stored = c.stored ? c.stored : "";
    // A null pointer means the key is missing. The empty string is only reached through the
    // pointer.
    EXPECT_EQ(AppliedValue(c.kind, c.stored ? &stored : nullptr, c.def), c.applied);
  }
  // Joining and then splitting keeps an empty item in the middle and the '&'. Splitting an empty
  // text gives no items, and a CR before LF is dropped.
  EXPECT_EQ(SplitLines(JoinLines({"A", "", "B&C"})), (std::vector<std::string>{"A", "", "B&C"}));
  EXPECT_TRUE(SplitLines("").empty());
  EXPECT_EQ(SplitLines("A\r\nB"), (std::vector<std::string>{"A", "B"}));
}

TEST(SettingsWalk, ListsAreAppliedBeforeTextsAndOneSaveWritesEveryRow) {
  QTemporaryDir dir;
  const fs::path file = dir.path().toStdString() + "/8.ini";
  Settings settings(file.string());
  {
    // The batch groups the three writes. They go to the file when the batch ends.
    Settings::Batch b(settings);
    settings.WriteString("General", "t", "text");
    settings.WriteString("General", "l", "a\nb\n");
    settings.WriteString("General", "n", "4");
  }
  std::vector<std::string> applied;
  std::map<std::string, std::string> values;
  SettingsTable table;
  // Each key is copied into a std::string so the lambdas can keep it by value. Only the Bool row
  // gets a default, "1".
  for (auto [key, kind] : {std::pair{"t", SettingKind::Text}, {"n", SettingKind::Integer}, {"l", SettingKind::Lines},
                           {"missing", SettingKind::Bool}}) {
    std::string k = key;
    table.push_back({"General", k, kind, kind == SettingKind::Bool ? "1" : "", [&values, k] { return values[k]; },
                     [&applied, &values, k](const std::string& v) {
                       applied.push_back(k);
                       values[k] = v;
                     }});
  }
  // The Lines row "l" is applied first, ahead of its place in the table. The other rows follow in
  // table order, and the missing key gets its default.
  LoadSettings(table, settings);
  EXPECT_EQ(applied, (std::vector<std::string>{"l", "t", "n", "missing"}));
  EXPECT_EQ(values["missing"], "1");

  values["t"] = "changed";
  std::error_code ec;
  // With the file removed, reading it back proves that the save wrote every row, "missing"
  // included, rather than leaving old values in place.
  fs::remove(file, ec);
  ASSERT_TRUE(SaveSettings(table, settings));
  Settings back(file.string());
  EXPECT_EQ(back.ReadString("General", "t"), "changed");
  EXPECT_EQ(back.ReadString("General", "l"), "a\nb\n");
  EXPECT_EQ(back.ReadString("General", "missing"), "1");

  // If the folder cannot be made read-only, the test skips. Otherwise the failed save must report
  // false and leave the file byte for byte as it was.
  test::ReadOnlyFolder readOnly(dir.path().toStdString());
  if (!readOnly.Ok()) GTEST_SKIP() << "no way to make a folder read-only here";
  const std::string before = FileText(file);
  values["t"] = "lost";
  EXPECT_FALSE(SaveSettings(table, settings));
  EXPECT_EQ(FileText(file), before);
}

// The main window with its modules, maps and dialogs as main() wires them (no server; secrets in `ring`, or in
// memory without one).
struct ProgramRun {
  // Members are built in declaration order, so form, worker and maps exist before the wirings that
  // use them. Secrets go through a fake backend over `ring` when one is given, and to a null
  // backend otherwise. LocateWiring and ShellDialogs are created only after AttachModules.
  explicit ProgramRun(const std::string& home, test::FakeKeyring* ring = nullptr)
      : basemodu(home + "data/", &form.Status()),
        worker(mod, offline, MainThreadHandOver(&form, [](TSync_params_mensagem&) {})),
        maps(form, form.MdiArea(), mod, home, [this] { return form.ListsPanel(); }, [this] { return form.Filters(); }),
        secrets(ring ? std::make_unique<test::FakeBackend>(*ring) : nullptr) {
    form.AttachModules(basemodu, worker, offline);
    locate = std::make_unique<LocateWiring>(form, maps);
    shell = std::make_unique<ShellDialogs>(form, maps, mod, secrets, Settings::Instance(), home);
  }
  ~ProgramRun() {
    form.close();
    FinishWorker(worker, std::chrono::seconds(10));
    // The dialogs are destroyed explicitly, so the global proxy password is cleared only after
    // they are gone, and no later test inherits it.
    shell.reset();
    SetProxyPassword("");
  }
  Tfligmodu mod;
  Tmainform form{mod};
  Tbasemodu basemodu;
  Offline offline;
  TDownloadWorker worker;
  MapsWiring maps;
  SecretStore secrets;
  std::unique_ptr<LocateWiring> locate;
  std::unique_ptr<ShellDialogs> shell;
};

class MainSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    home_ = temp_.path().toStdString() + "/";
    apptest::MakeFixtureHome(home_);
  }
  QTemporaryDir temp_;
  std::string home_;
};

// The keys of the settings the user's work lives in; each must be a row of the table.
const char* const kExpectedKeys[] = {
    "panel1", "Panel16visible", "Panel8visible", "Lightmap", "inspectorbar1activepageindex", "hidesmallairports",
    "combobox3itemindex", "edit1text", "combobox10", "combobox10text", "combobox11", "combobox11text",
    "combobox40text", "combobox41text", "combobox42text", "combobox43text", "combobox44text",
    "combobox40itemstext", "combobox41itemstext", "combobox42itemstext", "combobox43itemstext",
    "combobox44itemstext", "combobox2itemindex", "combobox4itemindex", "combobox5itemindex", "combobox7itemindex",
    "combobox8itemindex", "checkbox7checked", "combobox6text", "showtip", "proxyoptions", "proxyserver",
    "proxyport", "proxyusername", "basicauthetication", "map1", "map2", "map3", "map4", "map5", "smtpserver",
    "smtpuser", "shotwebaddress", "shotnotice", "comboboxLocate"};

// A value for row `n` that is not its default and that its control can hold.
std::string ValueFor(const SettingBinding& row, int n) {
  // Text in the History section becomes a path with '&' and a space, for example "/maps/R&D 3.ml3"
  // for row 3. Other text becomes "V3". Integers run from 1 to 5: row 7 gives 3. A Bool is the
  // opposite of its default.
  switch (row.kind) {
    case SettingKind::Text:
      return row.section == "History" ? "/maps/R&D " + std::to_string(n) + ".ml3" : "V" + std::to_string(n);
    case SettingKind::Lines: return "L" + std::to_string(n) + "A\nL" + std::to_string(n) + "B\n";
    case SettingKind::Integer: return std::to_string(1 + n % 5);
    case SettingKind::Bool: return row.def == "1" ? "0" : "1";
  }
  return {};
}

TEST_F(MainSettingsTest, EveryKeyOfTheTableIsWrittenAndReadBack) {
  std::map<std::string, std::string> written;
  {
    ProgramRun run(home_);
    const SettingsTable& table = run.shell->MainSettingsTable().Table();
    std::set<std::string> keys;
    // Each key may occur only once in the table. Password keys must not be rows, because the
    // secrets are kept elsewhere.
    for (const SettingBinding& row : table) EXPECT_TRUE(keys.insert(row.key).second) << "twice: " << row.key;
    for (const char* key : kExpectedKeys) EXPECT_TRUE(keys.count(key)) << "missing: " << key;
    for (const char* secret : {"proxypassword", "smtppassword"}) EXPECT_FALSE(keys.count(secret)) << secret;

    Settings& s = Settings::Instance();
    {
      Settings::Batch b(s);
      int n = 0;
      // The assignment records each value in `written` and writes it inside a single batch.
      for (const SettingBinding& row : table) s.WriteString(row.section, row.key, written[row.key] = ValueFor(row, n++));
    }
    run.shell->StartUp();
    run.shell->Welcome().hide();
    // The side panel opens on its first page whatever page it was closed on.
    written["inspectorbar1activepageindex"] = "0";

    // Applied to the controls, each sort key from its own key, a box's text surviving its list.
    SearchPage* search = run.form.ListsPanel()->Search();
    const char* sortKeys[] = {"combobox2itemindex", "combobox4itemindex", "combobox5itemindex", "combobox7itemindex",
                              "combobox8itemindex"};
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(std::to_string(search->SortBox(k)->currentIndex()), written[sortKeys[k]]) << sortKeys[k];
    EXPECT_EQ(run.form.ListsPanel()->ComboBox10()->currentText().toStdString(), written["combobox10"]);
    // The list value written for combobox10 has two lines, so the box holds two items.
    EXPECT_EQ(run.form.ListsPanel()->ComboBox10()->count(), 2);
    EXPECT_EQ(run.maps.Files().Recent().At(0), written["map1"]);
    EXPECT_EQ(run.shell->Preferences().Stored().server, written["proxyserver"]);
    EXPECT_EQ(run.shell->ScreenShots().smtpServer, written["smtpserver"]);
    EXPECT_EQ(run.shell->ScreenShots().texts.notice, written["shotnotice"]);
    // The same two-line list fills the locate box.
    EXPECT_EQ(run.locate->ComboBoxLocate()->count(), 2);

    std::error_code ec;
    fs::remove(home_ + "settings.ini", ec);
    ASSERT_TRUE(run.shell->MainSettingsTable().Save());
  }
  Settings back(home_ + "settings.ini");
  for (const auto& [key, value] : written)
    EXPECT_EQ(back.ReadString(key.rfind("map", 0) == 0 ? "History" : "General", key), value) << key;
}

TEST_F(MainSettingsTest, ARecentMapSavesTheSettingsAndTheHistoryDeletionKeepsTheTexts) {
  ProgramRun run(home_);
  run.shell->StartUp();
  run.shell->Welcome().hide();
  FilterComboBox* airline = run.form.ListsPanel()->ComboBox10();
  airline->addItem("BAW");
  airline->setEditText("DLH");
  run.maps.Files().AddRecentMap(home_ + "map/A&B.ml3");
  // Adding the same map twice fills both map1 and map2 with it. Each addition also saves the whole
  // table.
  run.maps.Files().AddRecentMap(home_ + "map/A&B.ml3");
  Settings back(home_ + "settings.ini");
  EXPECT_EQ(back.ReadString("History", "map1"), home_ + "map/A&B.ml3");
  EXPECT_EQ(back.ReadString("History", "map2"), home_ + "map/A&B.ml3");
  EXPECT_EQ(back.ReadString("General", "combobox10text"), "BAW\n");  // the whole table was saved

  TPreferencesForm& prefs = run.shell->Preferences();
  prefs.Ask = [](const QString&) { return false; };
  // When the question is answered "no", nothing is cleared.
  prefs.DeleteHistoryButton()->click();
  EXPECT_EQ(airline->count(), 1);
  prefs.Ask = [](const QString&) { return true; };
  run.form.AdvaForm()->ComboBox53()->addItem("B738");
  QComboBox* locate = run.locate->ComboBoxLocate();
  locate->addItem("EGLL");
  locate->setEditText("LONDON");
  // Deleting the history empties the item lists of the boxes but keeps the text being edited in
  // them.
  prefs.DeleteHistoryButton()->click();
  EXPECT_EQ(airline->count(), 0);
  EXPECT_EQ(airline->currentText(), "DLH");
  EXPECT_EQ(run.form.ListsPanel()->Search()->ComboBox40()->count(), 0);
  EXPECT_EQ(run.form.AdvaForm()->ComboBox53()->count(), 0);
  EXPECT_EQ(locate->count(), 0);
  EXPECT_EQ(locate->currentText(), "LONDON");
}

// The e-mail page through the whole program: "OK" saves relay and user to the settings file and the password to
// the secret store only; after a restart the page shows them again and the e-mail command sends with them.
TEST_F(MainSettingsTest, TheEmailPageSurvivesARestartAndReachesTheMailCommand) {
  test::FakeKeyring ring;
  test::SmtpSink sink;
  // Fills the e-mail page, presses OK and expects the dialog to close.
  auto fill = [](ProgramRun& run, const std::string& server, const char* user, const char* password) {
    TPreferencesForm& prefs = run.shell->Preferences();
    EmailPreferencesPage& page = run.shell->EmailPage();
    prefs.show();
    prefs.ShowPage(&page);
    page.SmtpServer()->setText(QString::fromStdString(server));
    page.SmtpUser()->setText(user);
    page.SmtpPassword()->setText(password);
    prefs.OkButton()->click();
    EXPECT_FALSE(prefs.isVisible());
  };
  {
    ProgramRun run(home_, &ring);
    run.shell->StartUp();
    run.shell->Welcome().hide();
    fill(run, sink.Url(), "ann", "s3cret-pw");
  }
  // The password must appear only in the keyring, never in the settings file.
  const std::string file = FileText(home_ + "settings.ini");
  EXPECT_NE(file.find("smtpserver=" + sink.Url() + "\n"), std::string::npos) << file;
  EXPECT_NE(file.find("smtpuser=ann\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("s3cret-pw"), std::string::npos) << file;
  EXPECT_EQ(ring.secrets.at(kSmtpPasswordKey), "s3cret-pw");
  Settings::Instance().WriteString("General", kShotWebAddressKey, "https://maps.example.test");

  ProgramRun run(home_, &ring);
  run.shell->StartUp();
  run.shell->Welcome().hide();
  TPreferencesForm& prefs = run.shell->Preferences();
  EmailPreferencesPage& page = run.shell->EmailPage();
  prefs.show();
  EXPECT_EQ(page.SmtpServer()->text().toStdString(), sink.Url());
  EXPECT_EQ(page.SmtpUser()->text(), "ann");
  EXPECT_EQ(page.SmtpPassword()->text(), "s3cret-pw");
  prefs.hide();

  ScreenShotWiring shots(run.form, run.maps);
  shots.UseMailSettingsOf(*run.shell);
  std::deque<std::string> answers;
  std::vector<std::string> errors;
  ScreenShotDialogs dialogs;
  dialogs.askText = [&answers](const std::string&, const std::string&) -> std::optional<std::string> {
    if (answers.empty()) return std::nullopt;
    std::string a = answers.front();
    answers.pop_front();
    return a;
  };
  dialogs.showError = [&errors](const std::string& e) { errors.push_back(e); };
  shots.Commands().SetDialogs(dialogs);
  run.maps.OpenStartMap();
  // The four answers are handed to the prompts in order. The result is the error text of
  // MailFinished, empty on success. It is nullopt if the command does not start or no result
  // arrives within 20 s.
  auto send = [&]() -> std::optional<std::string> {
    answers = {"Ann", "ann@example.org", "bob@example.net", "Hello"};
    std::optional<std::string> result;
    QEventLoop loop;
    QObject::connect(&shots.Commands(), &ScreenShotCommands::MailFinished, &loop, [&](const QString& e) {
      result = e.toStdString();
      loop.quit();
    });
    if (!shots.Commands().SendScreenShotbyEmail1Click()) return std::nullopt;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
  };
  // With a user name the relay must encrypt; the sink does not, so nothing goes, the password least of all.
  EXPECT_EQ(send(), std::optional<std::string>("The SMTP server offers no encryption; the password is not sent."));
  // Without one the message goes through the relay of the settings, with their web address.
  fill(run, sink.Url(), "", "");
  EXPECT_EQ(send(), std::optional<std::string>(""));
  const auto sessions = sink.Sessions();
  // Both attempts reached the sink, but only the second sent data, and no session authenticated.
  // The single error shown belongs to the first attempt. Saving an empty password removed it from
  // the keyring.
  ASSERT_EQ(sessions.size(), 2u);
  for (const auto& session : sessions)
    for (const std::string& c : session.commands) EXPECT_EQ(c.find("AUTH"), std::string::npos) << c;
  EXPECT_TRUE(sessions[0].data.empty());
  EXPECT_NE(test::ParseMail(sessions[1].data).text.find("For more information go to https://maps.example.test\r\n"),
            std::string::npos);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(ring.secrets.count(kSmtpPasswordKey), 0u);
}

TEST_F(MainSettingsTest, TheConnectionDialogShowsOnceOnTheFirstFailureWithARealDisplayOnly) {
  ProgramRun run(home_);
  TConnectionProblemForm& dialog = run.shell->ConnectionProblem();
  // Runs the event loop for 200 ms, long enough for the 50 ms answer timer to fire.
  auto settle = [] {
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
  };
  int shown = 0;
  bool pausedWhileShown = false;
  // If the dialog is visible after 50 ms, the helper counts it, records whether the window reports
  // the dialog as visible, and presses Try Again.
  auto answerWhenShown = [&] {
    QTimer::singleShot(50, &dialog, [&] {
      if (!dialog.isVisible()) return;
      ++shown;
      pausedWhileShown = run.form.ConnectionDialogVisible();
      dialog.TryAgainButton()->click();
    });
  };
  // Off-screen (as here) it never shows: unattended runs must not block on it.
  run.form.OnServerUnreachable();
  answerWhenShown();
  settle();
  EXPECT_EQ(shown, 0);

  run.shell->SetConnectionDialogAllowed(true);
  // After the dialog is shown and Try Again is pressed, the countdown is expected back at 30 from
  // 0.
  run.mod.Countdown.Set(0);
  run.form.OnServerUnreachable();
  answerWhenShown();
  settle();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(pausedWhileShown);
  EXPECT_EQ(run.mod.Countdown.Value(), 30);
  EXPECT_FALSE(run.form.ConnectionDialogVisible());
  // Once only.
  run.form.OnServerUnreachable();
  answerWhenShown();
  settle();
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace skyloom
