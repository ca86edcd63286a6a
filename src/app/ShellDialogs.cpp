/*
 * Makes the shell's dialogs and wires them to the main window, the map files and the flight data
 * module through callbacks, which the destructor clears again. Passwords are moved into the secret
 * store first, then the preferences with their e-mail page, the welcome window and the connection
 * dialog are built, and the settings table is made last over their controls. StartUp must run once
 * at the deferred start; saves follow when the preferences are accepted, when the main window asks
 * and when the recent maps change. ServerUnreachable may open the connection dialog at most once
 * per run.
 */
#include "app/ShellDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include "app/EmailPreferencesPage.h"
#include "app/MainSettings.h"
#include "app/MapsWiring.h"
#include "app/TConnectionProblemForm.h"
#include "app/TPreferencesForm.h"
#include "app/TWelcomeForm.h"
#include "app/Tmainform.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FlightListsPanel.h"
#include "lists/SearchPage.h"
#include "lists/TAdvaForm.h"
#include "mapwin/MapFiles.h"
#include "platform/DebugLog.h"
#include "platform/ProxySettings.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"

namespace skyloom {

void ClearDropDownHistories(Tmainform& main) {
  FlightListsPanel* lists = main.ListsPanel();
  // The lists panel must exist; it is used without a check.
  std::vector<QComboBox*> boxes = {lists->ComboBox10(), lists->ComboBox11(), lists->ComboBox6()};
  SearchPage* search = lists->Search();
  for (QComboBox* box : {search->ComboBox40(), search->ComboBox41(), search->ComboBox42(), search->ComboBox43(),
                         search->ComboBox44()})
    boxes.push_back(box);
  // The advanced filters' box and the locate box are included only when present.
  if (TAdvaForm* adva = main.AdvaForm()) boxes.push_back(adva->ComboBox53());
  if (auto* locate = main.findChild<QComboBox*>("ComboBoxLocate")) boxes.push_back(locate);
  for (QComboBox* box : boxes) {
    // clear() empties the edit text as well, so the text is read first and put back.
    const QString text = box->currentText();
    box->clear();
    box->setEditText(text);
  }
}

ShellDialogs::ShellDialogs(Tmainform& main, MapsWiring& maps, Tfligmodu& fligmodu, SecretStore& secrets,
                           Settings& settings, const std::string& appDir)
    : main_(main),
      files_(maps.Files()),
      fligmodu_(fligmodu),
      help_(HelpTopics::ForProgram(appDir, QCoreApplication::applicationDirPath().toStdString())) {
  // A failure is only logged; construction goes on with the rest.
  if (!LoadProxyPassword(secrets, settings))
    Log("The settings file could not be saved without its old proxy password");
  if (!MoveSecretFromSettings(secrets, settings, kSmtpPasswordKey))
    Log("The settings file could not be saved without its old SMTP password");
  preferences_ = std::make_unique<TPreferencesForm>(secrets, &main);
  // Handed the screen shot settings member, which is constructed before the dialogs.
  emailPage_ = new EmailPreferencesPage(secrets, screenShots_);
  emailPage_->AddTo(*preferences_);
  welcome_ = std::make_unique<TWelcomeForm>(appDir + "data/V008.dat", &main);
  connection_ = std::make_unique<TConnectionProblemForm>(*preferences_, &main);
  // Made last because its table binds controls of all the dialogs above.
  settings_ = std::make_unique<MainSettings>(main, maps.Files(), *preferences_, *welcome_, screenShots_, settings);

  // The help pages shipped with the program: the welcome tasks, the preferences and Help > Contents.
  welcome_->UseHelp(help_);
  // Help hooks are attached only for pages the program's help actually has; otherwise the Contents
  // action is left as it was.
  if (help_.Has(kHelpPreferences)) preferences_->SetHelp([this] { help_.Open(kHelpPreferences); });
  if (auto* contents = main.findChild<QAction*>("Contents1"); contents && help_.Has(kHelpContents)) {
    contents->setEnabled(true);
    QObject::connect(contents, &QAction::triggered, &main, [this] { help_.Open(kHelpContents); });
  }

  // Every route to a save goes through the same table and one write of the file.
  preferences_->OnAccepted = [this] { settings_->Save(); };
  preferences_->ClearHistories = [&main] { ClearDropDownHistories(main); };
  connection_->TryAgain = [&fligmodu] { fligmodu.Countdown.Set(30); };
  connection_->CloseApplication = [&main] { main.close(); };
  main.OnSaveSettings = [this] { settings_->Save(); };
  main.OnServerUnreachable = [this] { ServerUnreachable(); };
  main.ConnectionDialogVisible = [this] { return connection_->isVisible(); };
  maps.Files().OnRecentMapsChanged = [this] { settings_->Save(); };

  if (QAction* prefs = main.findChild<QAction*>("Preferences1")) {
    prefs->setEnabled(true);
    QObject::connect(prefs, &QAction::triggered, &main, [this] { preferences_->ShowModal(); });
  }
  if (QAction* tips = main.findChild<QAction*>("Tips1")) {
    tips->setEnabled(true);
    QObject::connect(tips, &QAction::triggered, &main, [this] { welcome_->ShowAndFocus(); });
  }
  // The "offscreen" and "minimal" Qt platforms have no real display; SetConnectionDialogAllowed
  // can still change this afterwards.
  connectionAllowed_ = QGuiApplication::platformName() != "offscreen" && QGuiApplication::platformName() != "minimal";
}

ShellDialogs::~ShellDialogs() {
  // Cleared so the window and the map files, which outlive this object, do not call into it after
  // destruction.
  main_.OnSaveSettings = nullptr;
  main_.OnServerUnreachable = nullptr;
  main_.ConnectionDialogVisible = nullptr;
  files_.OnRecentMapsChanged = nullptr;
}

void ShellDialogs::StartUp() {
  // The welcome window's check box is loaded by the table, so the test below sees the user's
  // choice only after Load.
  settings_->Load();
  preferences_->LoadControls();
  if (welcome_->ShowNextTime()->isChecked()) welcome_->ShowAndFocus();
}

void ShellDialogs::ServerUnreachable() {
  // Skipped when not allowed, after the first showing, or while the store already holds flights.
  if (!connectionAllowed_ || connectionShown_ || fligmodu_.Store.Count() > 0) return;
  connectionShown_ = true;
  // Opened once the worker's command has returned: the worker must not wait on a modal dialog.
  QTimer::singleShot(0, connection_.get(), [this] { connection_->exec(); });
}

}  // namespace skyloom
