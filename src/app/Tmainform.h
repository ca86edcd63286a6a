#pragma once
// The main window: an MDI frame with its menus and tool bars, the side panel of flight lists at the left (a
// splitter side the user can widen) and the status bar of five panels. It serves the flight data loader, the
// download commands and the countdown through small adapters it composes, installs the status bar as the
// flight data module's status sink, and runs the deferred start and the orderly close.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/MainWindowAdapters.h"

class QAction;
class QCheckBox;
class QMdiArea;
class QMenu;
class QSplitter;
class QToolBar;

namespace skyloom {

class AsyncFetch;
class FinderLinks;
class DecoderLink;
class FlightFilters;
class FlightMenu;
class FlightListsPanel;
class HttpFetcher;
class ReferenceImageSource;
class StatusPanels;
class TAdvaForm;
class TDownloadWorker;
class Tfleeform;
class Tbasemodu;
class Tfligmodu;
class Tspecform;

class Tmainform : public QMainWindow {
  Q_OBJECT
 public:
  // FormCreate: the frame, menus, tool bars and status bar; the server script address; "Temp"; "QVTRpath".
  explicit Tmainform(Tfligmodu& fligmodu, QWidget* parent = nullptr);
  ~Tmainform() override;

  // The data modules created after the main window: the reference tables (for the side panel's pictures), the
  // download worker, and the fetch that the background requests (METAR, ...) use off the GUI thread.
  void AttachModules(Tbasemodu& basemodu, TDownloadWorker& worker, HttpFetcher& fetcher);

  StatusPanels* Panels() const { return panels_; }
  // The status bar as the one status sink (installed into the flight data module).
  StatusSink& Status() { return *statusSink_; }
  // What the download worker's commands need of the window.
  DownloadHost& Downloads() { return downloads_; }
  QSplitter* Splitter() const { return splitter_; }
  // The facility every network request besides the download cycle runs through (after AttachModules).
  AsyncFetch* Background() const { return async_.get(); }
  QMdiArea* MdiArea() const { return mdi_; }
  FlightListsPanel* ListsPanel() const { return lists_; }
  // The filters over the lists panel, the "Advanced Filters" window and the Fleet Watch editor (after
  // AttachModules).
  FlightFilters* Filters() const { return filters_.get(); }
  TAdvaForm* AdvaForm() const { return advaForm_; }
  Tfleeform* FleetForm() const { return fleetForm_; }
  // The flight context menu and the finder with its "..." buttons (after AttachModules).
  FlightMenu* AdvPopupMenu8() const { return flightMenu_.get(); }
  Tspecform* Specform() const { return specform_; }
  // The link with the ACARS decoder behind its Tools menu entry (after AttachModules).
  DecoderLink* Decoder() const { return decoderLink_; }
  QAction* DownloadInternetData() const { return downloadAction_; }
  QAction* CloseAll() const { return closeAllAction_; }
  QAction* StartMapServerAction() const { return mapServerAction_; }
  QCheckBox* DoUpdates() const { return doUpdates_; }
  const std::string& ScriptAddress() const { return scriptAddress_; }

  // Timer_tip: the deferred start.
  void Timer_tipTimer();
  // Timer_seg: one countdown tick.
  void Timer_segTimer();
  // "Close &All": closes every map window, the last first.
  void CloseAllMapWindows();
  // "Start Map Server".
  void StartMapServer();
  // A second instance was started: come to the front, restored when minimised.
  void BringToFront();
  // An error message box with an OK button, shown on the main thread whichever thread asks (the fetch's
  // "Invalid Proxy Definition." may come from the download worker, which waits until it is closed).
  void ShowErrorMessage(const std::string& text);
  // Where error messages go; a modal message box unless replaced (tests replace it).
  void SetErrorDialog(std::function<void(const std::string&)> show) { errorDialog_ = std::move(show); }

  // Requests a download from the worker (nothing once the window has closed).
  void RequestDownload();
  // The weather overlay refresh of the countdown's post-processing (installed by the weather wiring).
  std::function<void()> WeatherPostProcessing;

  // FormClose step 3: saves the desktop of map windows (installed by whoever owns the maps).
  std::function<void()> OnSaveDesktop;
  // FormClose step 3: saves the settings (installed with the settings table; else the settings file as it is).
  std::function<void()> OnSaveSettings;
  // A download found the server unreachable (on the main thread, while the worker waits).
  std::function<void()> OnServerUnreachable;
  // The connection-problem dialog is open: the countdown stands still.
  std::function<bool()> ConnectionDialogVisible;

 signals:
  // After each load of flight data, once the lists are rebuilt.
  void FlightDataLoaded();

 protected:
  // FormClose.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenusAndToolBars();
  QAction* AddAction(QMenu* menu, const QString& caption, const char* name, bool enabled = false);

  Tfligmodu& fligmodu_;
  Tbasemodu* basemodu_ = nullptr;
  TDownloadWorker* worker_ = nullptr;
  HttpFetcher* fetcher_ = nullptr;
  std::unique_ptr<ReferenceImageSource> images_;
  std::unique_ptr<StatusBarSink> statusSink_;
  ListsLoadAdapter listsSide_{*this};
  DownloadAdapter downloads_{*this, listsSide_};
  CountdownAdapter countdownSide_{*this};
  // Declared before the countdown so that it outlives it: the countdown's METAR requests run here.
  std::unique_ptr<AsyncFetch> async_;
  std::unique_ptr<TUpdateCountdown> countdown_;

  QMdiArea* mdi_ = nullptr;
  StatusPanels* panels_ = nullptr;
  FlightListsPanel* lists_ = nullptr;
  TAdvaForm* advaForm_ = nullptr;
  Tfleeform* fleetForm_ = nullptr;
  DecoderLink* decoderLink_ = nullptr;
  std::unique_ptr<FlightFilters> filters_;
  Tspecform* specform_ = nullptr;
  std::unique_ptr<FinderLinks> finderLinks_;
  std::unique_ptr<FlightMenu> flightMenu_;
  QWidget* sideHolder_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QMenu* toolsMenu_ = nullptr;
  QToolBar* toolBar1_ = nullptr;
  QAction* downloadAction_ = nullptr;
  QAction* closeAllAction_ = nullptr;
  QAction* closeMapAction_ = nullptr;
  QAction* mapServerAction_ = nullptr;
  QAction* zoomInAction_ = nullptr;
  QAction* zoomOutAction_ = nullptr;
  QCheckBox* doUpdates_ = nullptr;
  std::string scriptAddress_;
  bool closed_ = false;
  std::function<void(const std::string&)> errorDialog_;
};

// The server script address: the text of "data/S001.dat" in the home folder when that file exists, else the
// built-in default.
std::string ServerScriptAddress(const std::string& appDir);

// Deletes every file in "Temp" of the home folder, or creates the folder when missing; errors are ignored.
void PrepareTempFolder(const std::string& appDir);

// The application title and main window caption.
extern const char* const kProductTitle;

// "Version " + the fifth character of the version tag, a point, and the rest from the sixth on.
std::string VersionText();

}  // namespace skyloom
