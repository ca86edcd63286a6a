#pragma once
// The map files of the main window: "New Map", "Open Map..." (several files), "Save Map", "Save Map As...",
// the recent maps, the Open Map drop-down, "Set Map to", the Quick Map buttons, opening a map by name, the
// default map chosen from the user's location, and the desktop file that reopens the map windows at the next
// start. The windows themselves belong to the window set; this class decides which files they come from and
// go to. Main thread only.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mapwin/DesktopFile.h"
#include "mapwin/RecentMaps.h"

class QAction;
class QMainWindow;
#include <QMenu>
class QWidget;

namespace skyloom {

class AsyncFetch;
class MapCommands;
class MapWindowSet;
class Settings;
class TglobForm;

// The filter controls a desktop record carries; implemented where the controls live.
class DesktopFilterSide {
 public:
  virtual ~DesktopFilterSide() = default;
  virtual DesktopFilters ReadDesktopFilters() const = 0;
  // Sets the controls of the fields present; the others stay as they are.
  virtual void ApplyDesktopFilters(const DesktopFilters& filters) = 0;
};

class MapFiles : public QObject {
  Q_OBJECT
 public:
  // `settings` keeps the recent maps and "extentsfile" (the process-wide settings unless given).
  MapFiles(MapWindowSet& maps, MapCommands& commands, QMainWindow& main, Settings* settings = nullptr,
           QObject* parent = nullptr);
  ~MapFiles() override;

  void SetFilterSide(DesktopFilterSide* side) { filterSide_ = side; }
  // Where the location request of the default map goes (the server script + "?usgetipinfo=0").
  void SetLocationSource(AsyncFetch* background, std::string address);

  // Dialogs and messages; the real dialogs unless replaced (tests replace them).
  std::function<void(const std::string&)> ShowStatus;
  std::function<void(const QString&)> ErrorBox;
  std::function<bool(const QString&)> AskYesNo;
  std::function<std::vector<std::string>()> AskOpenFiles;
  std::function<std::string(const std::string& initial)> AskSaveFile;

  // ---- map files ----
  // A window from a file; a missing file gives the error box "File <path> does not exist." (when `report`)
  // and no window. A layer file the set-up names but the data folder lacks is said on the status line.
  TglobForm* OpenMapWindow(const std::string& path, bool report = true);
  // Writes the active window's set-up to `path` (".mlv" becomes ".ml3"); the window takes that name.
  // False, with a status message, when there is no window or the file cannot be written.
  bool SaveMap(const std::string& path);
  // "&Save Map", "Save Map &As...", "&Open Map...", "&New Map".
  void SaveMapCommand();
  bool SaveMapAs();
  void OpenMapCommand();
  void NewMap();
  // A map of the map folder by button or menu name, into the active window or a new one.
  bool OpenNamedMap(const std::string& caption);
  // "Fit to Window": the default map applied to the active window.
  void FitToWindow();

  // ---- recent maps, menus, Quick Map ----
  void AddRecentMap(const std::string& path);
  const RecentMaps& Recent() const { return recent_; }
  void LoadRecentMaps();
  // Entry i of the recent maps (the settings put them back at start); the menu follows.
  void SetRecentMap(int i, const std::string& path);
  // Saves the settings after the recent maps changed; without it only the recent maps are written.
  std::function<void()> OnRecentMapsChanged;
  void BuildQuickMapButtons();
  QWidget* QuickMapBar() const { return quickBar_; }
  QMenu* OpenMapMenu() const { return openMenu_; }
  QMenu* SetMapToMenu() const { return setMapMenu_; }

  // ---- default map ----
  // The default map's file name, handed to `then`: the stored "extentsfile", else the answer of the location
  // request (asked once per run, asynchronously, 5 s at most; "USA.ml3" when it fails).
  void ExtentsFileName(std::function<void(const std::string&)> then);
  // What is known now without asking: the stored or answered name, else "USA.ml3".
  std::string KnownExtentsFileName() const;

  // ---- desktop ----
  std::string DesktopPath() const;
  // The deferred start: recent maps and Quick Map buttons, then the desktop restored, or without one the
  // default map opened, saved as map/Default.ml3 and the desktop written. `done` runs once a window is open
  // (or none could be). From then on SaveDesktop writes the file.
  void StartUp(std::function<void()> done = {});
  // Reopens the windows of the desktop file; false when there is none (or it could not be read at all).
  bool RestoreDesktop();
  // Saves the active window's map when its view changed since it was loaded or saved (a shipped map or a
  // window without a file to map/Default.ml3), then writes one record per window. Nothing before StartUp.
  void SaveDesktop();
  bool DesktopActive() const { return desktopActive_; }
  // The filters of the last restored record (kept for the file when no filter side is installed).
  const DesktopFilters& RestoredFilters() const { return restoredFilters_; }
  // Whether the window's view differs from what it was loaded from or saved as.
  bool ViewChangedSinceSaved(TglobForm& form);

 protected:
  // Keeps each map window's normal geometry, which a minimised or maximised window no longer shows.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* Ensure(const char* name, const QString& caption, QMenu* menu);
  void BuildMenus();
  void RefreshRecentMenu();
  void FillMapMenu(QMenu* menu, bool named);
  void MarkSaved(TglobForm& form);
  void SelectFirstFlight();
  void ReportMissingLayers(const std::string& path);
  void FinishLocation(const std::optional<std::string>& reply);
  void OpenDefaultMap(bool saveAsDefault, std::function<void()> done);
  bool WriteDesktop();
  void KeepDesktopAside(const std::string& bytes);

  MapWindowSet& maps_;
  MapCommands& commands_;
  QMainWindow& main_;
  Settings& settings_;
  std::string home_;
  DesktopFilterSide* filterSide_ = nullptr;
  RecentMaps recent_;
  QAction* recentItems_[RecentMaps::kCount] = {};
  QPointer<QMenu> openMenu_;
  QPointer<QMenu> setMapMenu_;
  QPointer<QWidget> quickBar_;

  AsyncFetch* background_ = nullptr;
  std::string locationAddress_;
  bool locationRunning_ = false;
  int locationRequest_ = 0;
  std::optional<std::string> extents_;
  std::vector<std::function<void(const std::string&)>> waiting_;

  bool desktopActive_ = false;
  DesktopFilters restoredFilters_;
};

}  // namespace skyloom
