#pragma once
// The "Save Screen Shot" tool bar button of the main window: its drop-down menu with "Save Screen Shot on
// Disk" and "Send Screen Shot by Email" over the active map window.
#include <functional>
#include <memory>
#include <string>

namespace skyloom {

class MapsWiring;
class ScreenShotCommands;
class ShellDialogs;
struct ScreenShotSettings;
class Tmainform;

class ScreenShotWiring {
 public:
  // After the main window's modules are attached (the background facility exists).
  ScreenShotWiring(Tmainform& main, MapsWiring& maps);
  ~ScreenShotWiring();
  ScreenShotCommands& Commands() { return *commands_; }
  // The relay and the stamp texts as the settings hold them, asked at each command.
  void SetSettingsSource(std::function<ScreenShotSettings()> source);
  // Both sources from the shell: the settings as loaded and as the preferences' "E-mail" page accepted them,
  // the password as that page holds it (the secret store's copy, read once at start).
  void UseMailSettingsOf(ShellDialogs& shell);
  // The mail relay's password, asked on the GUI thread when a message goes out (the secret store's copy).
  void SetSmtpPasswordSource(std::function<std::string()> source);

 private:
  std::unique_ptr<ScreenShotCommands> commands_;
};

}  // namespace skyloom
