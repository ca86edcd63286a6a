#pragma once
// The shell's dialogs as the main window uses them: the preferences (Tools menu), the welcome/tips window
// (Help menu, and at start when "showtip" is set), the connection-problem dialog (once, on the first failed
// download while no flight data is loaded, with a real display only) and the settings table over all of them.
// The preferences carry an "E-mail" page for the screen shots' mail relay.
#include <memory>
#include <string>

#include "app/HelpTopics.h"
#include "mapwin/ScreenShotCommands.h"

namespace skyloom {

class EmailPreferencesPage;
class MainSettings;
class MapFiles;
class MapsWiring;
class SecretStore;
class Settings;
class TConnectionProblemForm;
class TPreferencesForm;
class TWelcomeForm;
class Tfligmodu;
class Tmainform;

class ShellDialogs {
 public:
  // Reads the proxy password before anything is downloaded, and the mail relay's password (each moved out of
  // the settings file first when an older file holds it). Made after the tool bar's place search (its box is in
  // the settings).
  ShellDialogs(Tmainform& main, MapsWiring& maps, Tfligmodu& fligmodu, SecretStore& secrets, Settings& settings,
               const std::string& appDir);
  ~ShellDialogs();

  // The deferred start: the settings applied, then the tips window when "showtip" is set.
  void StartUp();

  TPreferencesForm& Preferences() { return *preferences_; }
  TWelcomeForm& Welcome() { return *welcome_; }
  TConnectionProblemForm& ConnectionProblem() { return *connection_; }
  MainSettings& MainSettingsTable() { return *settings_; }
  EmailPreferencesPage& EmailPage() { return *emailPage_; }
  const HelpTopics& Help() const { return help_; }
  // The screen shot commands' relay and texts as loaded and as the e-mail page accepted them.
  const ScreenShotSettings& ScreenShots() const { return screenShots_; }

  // Whether the connection-problem dialog may appear (false off-screen, so unattended runs never block).
  void SetConnectionDialogAllowed(bool allowed) { connectionAllowed_ = allowed; }

 private:
  void ServerUnreachable();

  Tmainform& main_;
  MapFiles& files_;
  Tfligmodu& fligmodu_;
  HelpTopics help_;
  ScreenShotSettings screenShots_;
  std::unique_ptr<TPreferencesForm> preferences_;
  EmailPreferencesPage* emailPage_ = nullptr;  // owned by the preferences' page stack
  std::unique_ptr<TWelcomeForm> welcome_;
  std::unique_ptr<TConnectionProblemForm> connection_;
  std::unique_ptr<MainSettings> settings_;
  bool connectionAllowed_ = true;
  bool connectionShown_ = false;
};

// Clears the drop-down lists of the history deletion: the monitor page's airline and airport boxes, the five
// search boxes, "Locate by Flight ID", the advanced filters' aircraft type box and the place search box (their
// texts stay).
void ClearDropDownHistories(Tmainform& main);

}  // namespace skyloom
