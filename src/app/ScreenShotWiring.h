#pragma once
// The "Save Screen Shot" tool bar button of the main window: its drop-down menu with "Save Screen Shot on
// Disk" and "Send Screen Shot by Email" over the active map window.
#include <functional>
#include <memory>
#include <string>

namespace skyloom {

class MapsWiring;
class ScreenShotCommands;
class Tmainform;

class ScreenShotWiring {
 public:
  // After the main window's modules are attached (the background facility exists).
  ScreenShotWiring(Tmainform& main, MapsWiring& maps);
  ~ScreenShotWiring();
  ScreenShotCommands& Commands() { return *commands_; }
  // The mail relay's password, read on the GUI thread when a message goes out (the secret store).
  void SetSmtpPasswordSource(std::function<std::string()> source);

 private:
  std::unique_ptr<ScreenShotCommands> commands_;
};

}  // namespace skyloom
