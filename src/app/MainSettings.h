#pragma once
// The settings of the main window and its companions as one binding table (see SettingsTable.h): the panel
// switches, the boxes and drop-down histories of the flight lists, the sort keys, the map commands, the proxy
// choice of the preferences, the tips window's check box and the recent maps. Loaded once at the deferred
// start, saved when the main window closes and whenever the recent maps change, in one write of the file.
#include <functional>
#include <string>

#include "app/SettingsTable.h"

namespace skyloom {

class MapFiles;
class Settings;
struct ScreenShotSettings;
class TPreferencesForm;
class TWelcomeForm;
class Tmainform;

class MainSettings {
 public:
  // Every control must exist already (the lists panel after AttachModules, the map commands after the maps'
  // Connect, the place search box with the tool bar's search).
  MainSettings(Tmainform& main, MapFiles& maps, TPreferencesForm& preferences, TWelcomeForm& welcome,
               ScreenShotSettings& screenShots, Settings& settings);

  const SettingsTable& Table() const { return table_; }

  void Load();
  // Until Load() has run the table holds the controls' start values, not the user's: saving then writes the
  // settings file as it is.
  bool Loaded() const { return loaded_; }
  // False when the file could not be written: the old file stays, the debug log gets a line and the status bar
  // one message.
  bool Save();

  // Where a failed save is reported besides the debug log (the status bar unless replaced).
  std::function<void(const std::string&)> ReportSaveError;

 private:
  SettingsTable table_;
  Settings& settings_;
  bool loaded_ = false;
};

}  // namespace skyloom
