/*
 * Builds the main window in two stages. The constructor makes the frame, menus, tool bars and
 * status bar, and resets the flight module's loop state. AttachModules runs once the base module,
 * download worker and fetcher exist; it creates the lists panel, filters, finder and flight menu,
 * enables their disabled actions and connects the base timers. Timer_tip then runs the deferred
 * start, which starts the countdown tick. closeEvent stops the timers, the worker and the
 * background requests before saving, and closed_ keeps any later download request from reaching
 * the worker.
 */
#include "app/Tmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <filesystem>

#include "app/StatusPanels.h"
#include "app/Tbasemodu.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/UpdateCountdown.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/ServerInterface.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FinderLinks.h"
#include "lists/FlightFilters.h"
#include "lists/FlightMenu.h"
#include "lists/DecoderLink.h"
#include "lists/FlightListsPanel.h"
#include "lists/FollowedFlightPage.h"
#include "lists/TAdvaForm.h"
#include "lists/Tfleeform.h"
#include "lists/Tspecform.h"
#include "lists/ReferenceImageSource.h"
#include "platform/AppPaths.h"
#include "platform/AsyncFetch.h"
#include "platform/DebugLog.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace skyloom {

// Surrounding whitespace is trimmed, so a file holding only blanks counts as absent and gives
// kDefaultScriptAddress.
std::string ServerScriptAddress(const std::string& appDir) {
  std::string text;
  if (ReadFileBytes(appDir + "data/S001.dat", text)) {
    text = Trim(text);
    if (!text.empty()) return text;
  }
  return kDefaultScriptAddress;
}

void PrepareTempFolder(const std::string& appDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path temp = fs::path(appDir) / "Temp";
  if (fs::is_directory(temp, ec)) {
    // The error_code overloads keep every filesystem failure from throwing; an iteration error
    // simply ends the loop and leaves the remaining files.
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code ignored;
      // Only regular files and symlinks are removed; subfolders and their contents stay.
      if (it->is_regular_file(ignored) || it->is_symlink(ignored)) fs::remove(it->path(), ignored);
    }
  } else {
    // create_directories also makes any missing parent folders; a failure leaves no Temp folder
    // and is not reported.
    fs::create_directories(temp, ec);
  }
}

const char* const kProductTitle = "Zeltar Skyloom 8";

namespace {
// The lists panel's width at start; the user can drag the splitter.
constexpr int kListsPanelWidth = 420;
}  // namespace

std::string VersionText() {
  const std::string tag = kProgVers;  // "QVTR810"
  // A tag "ABCD123" yields "Version 1.23": the character at index 4 goes before the point and
  // everything from index 5 goes after it.
  return "Version " + tag.substr(4, 1) + "." + tag.substr(5);
}

Tmainform::Tmainform(Tfligmodu& fligmodu, QWidget* parent) : QMainWindow(parent), fligmodu_(fligmodu) {
  setObjectName("mainform");
  // 1
  scriptAddress_ = ServerScriptAddress(AppDir());
  // The address reaches the server interface here, before any download can be requested.
  fligmodu_.Server.SetScriptAddress(scriptAddress_);

  // The lists panel and the maps share the width through a splitter, so the user can give the lists more room;
  // the panel's own minimum keeps every label whole.
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("Splitter1");
  // Non-collapsible children keep the splitter from dragging either side down to zero width.
  splitter_->setChildrenCollapsible(false);
  sideHolder_ = new QWidget(splitter_);
  sideHolder_->setObjectName("Panel1");
  sideHolder_->setLayout(new QHBoxLayout);
  sideHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  mdi_ = new QMdiArea(splitter_);
  mdi_->setObjectName("MdiArea");
  mdi_->setMinimumWidth(200);
  splitter_->addWidget(sideHolder_);
  splitter_->addWidget(mdi_);
  // A stretch of 0 for the side and 1 for the maps means that only the maps grow or shrink when
  // the window is resized.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  setCentralWidget(splitter_);

  auto* bar = new QStatusBar(this);
  bar->setSizeGripEnabled(false);
  bar->setContentsMargins(0, 0, 0, 0);
  panels_ = new StatusPanels(bar);
  bar->addWidget(panels_, 1);
  setStatusBar(bar);
  // The sink wraps the panels, so panels_ must exist first; from here on, the flight module
  // reports its status through this bar.
  statusSink_ = std::make_unique<StatusBarSink>(*panels_);
  fligmodu_.SetStatusSink(statusSink_.get());
  // The map windows install their link when they exist; until then the loader and the lists see none.
  fligmodu_.SetMapLink(nullptr);

  // "Do Updates" sits on a page that is never shown.
  doUpdates_ = new QCheckBox("Do Updates", this);
  doUpdates_->setObjectName("CheckBox1");
  doUpdates_->setChecked(true);
  doUpdates_->hide();

  // The menus are built after mdi_ exists because the Cascade and Tile actions connect directly to
  // it and Close Map uses it.
  BuildMenusAndToolBars();

  // 3, 4
  PrepareTempFolder(AppDir());
  // 5
  fligmodu_.Selection.StopFollowing();
  // This clears the loop state, so the first tick starts with no request in progress and a zero
  // countdown.
  fligmodu_.Processing = false;
  fligmodu_.RequestType = 0;
  fligmodu_.Countdown.Set(0);
  // 10
  Settings::Instance().WriteString(setting::kGeneral, "QVTRpath", AppDir());
  // 12
  setWindowTitle(QString::fromLatin1(kProductTitle));
  resize(1280, 800);
  // The filter is application-wide, so eventFilter sees key presses meant for any widget; the
  // destructor removes it.
  qApp->installEventFilter(this);
}

Tmainform::~Tmainform() {
  if (qApp) qApp->removeEventFilter(this);
  // The module outlives the window: it must not keep talking to this status bar.
  fligmodu_.SetStatusSink(nullptr);
  // The explicit resets drop the countdown before async_, whose requests it uses. They also drop
  // the finder links and flight menu before the filters they were given.
  countdown_.reset();
  flightMenu_.reset();
  finderLinks_.reset();
  filters_.reset();
  async_.reset();
}

// Actions are parented to the window, so findChild can look them up by object name later; a null
// menu makes an action meant only for a tool bar.
QAction* Tmainform::AddAction(QMenu* menu, const QString& caption, const char* name, bool enabled) {
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  a->setEnabled(enabled);
  if (menu) menu->addAction(a);
  return a;
}

void Tmainform::BuildMenusAndToolBars() {
  // Commands that later parts of the program bring stay disabled until then.
  QMenu* maps = menuBar()->addMenu("&Maps");
  AddAction(maps, "&New Map", "newmap1");
  AddAction(maps, "&Open Map...", "openmap1");
  AddAction(maps, "&Save Map", "savemapfile1");
  AddAction(maps, "Save Map &As...", "savemapfileas1");
  maps->addSeparator();
  closeMapAction_ = AddAction(maps, "&Close Map", "closemap1", true);
  connect(closeMapAction_, &QAction::triggered, this, [this] { mdi_->closeActiveSubWindow(); });
  closeAllAction_ = AddAction(maps, "Close &All", "CloseAll1", true);
  connect(closeAllAction_, &QAction::triggered, this, [this] { CloseAllMapWindows(); });
  maps->addSeparator();
  mapServerAction_ = AddAction(maps, "Start Map Server", "StartMapServer1", true);
  connect(mapServerAction_, &QAction::triggered, this, [this] { StartMapServer(); });
  maps->addSeparator();
  QAction* exitAction = AddAction(maps, "E&xit", "Exit1", true);
  // Exit goes through close(), so closeEvent's orderly shutdown runs.
  connect(exitAction, &QAction::triggered, this, &QWidget::close);

  viewMenu_ = menuBar()->addMenu("&View");
  QAction* legend = AddAction(viewMenu_, "&Legend", "Action24");
  legend->setShortcut(QKeySequence(Qt::Key_F8));
  QAction* quick = AddAction(viewMenu_, "&Quick Map", "Action25");
  quick->setShortcut(QKeySequence(Qt::Key_F7));
  QAction* full = AddAction(viewMenu_, "Full Screen", "Action30");
  full->setShortcut(QKeySequence(Qt::Key_F4));
  QAction* small = AddAction(viewMenu_, "800x600", "Action42", true);
  small->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F8));
  // showNormal comes first so the new size applies even from full-screen or maximised.
  connect(small, &QAction::triggered, this, [this] {
    showNormal();
    resize(800, 600);
  });

  QMenu* map = menuBar()->addMenu("Ma&p");
  zoomInAction_ = AddAction(map, "Zoom In", "actZoomIn");
  zoomOutAction_ = AddAction(map, "Zoom Out", "actZoomOut");
  AddAction(map, "Zoom Max", "ZoomMax1");
  AddAction(map, "Fit to Window", "FittoWindow1");
  map->addSeparator();
  AddAction(map, "Spherical", "mi12");
  AddAction(map, "Cartesian", "mi13");
  AddAction(map, "Mercator", "mi14");
  map->addSeparator();
  QAction* avoid = AddAction(map, "Avoid Flight Label and Legend &Overlap", "AvoidFlightLabelOverlap1");
  avoid->setShortcut(QKeySequence(Qt::Key_F9));
  AddAction(map, "Hide Small Airports", "HideSmallAirports1");

  QMenu* tools = toolsMenu_ = menuBar()->addMenu("&Tools");
  downloadAction_ = AddAction(tools, "Download Internet Data", "DownloadInternetData1", true);
  downloadAction_->setCheckable(true);
  downloadAction_->setChecked(true);
  downloadAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F9));
  // Running the command requests a download at once; unchecking it stops the countdown.
  connect(downloadAction_, &QAction::triggered, this, [this] { RequestDownload(); });
  tools->addSeparator();
  AddAction(tools, "Advanced Filters...", "AdvancedFilters1");
  AddAction(tools, "Fleet Watch Setup...", "FleetWatchSetup1");
  AddAction(tools, "Search Places...", "SearchPlaces1");
  AddAction(tools, "&Zeltar ACARS Decoder Inteface", "ZeltarACARSDecoder1");
  tools->addSeparator();
  AddAction(tools, "&Preferences...", "Preferences1");

  QMenu* window = menuBar()->addMenu("&Window");
  QAction* cascade = AddAction(window, "&Cascade", "Cascade1", true);
  connect(cascade, &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
  QAction* tile = AddAction(window, "&Tile", "Tile1", true);
  connect(tile, &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);

  QMenu* help = menuBar()->addMenu("&Help");
  AddAction(help, "&Contents", "Contents1");
  AddAction(help, "&Tips", "Tips1");
  QAction* about = AddAction(help, "&About", "About1", true);
  connect(about, &QAction::triggered, this, [this] {
    QMessageBox::about(this, "Zeltar Skyloom 8", QString::fromStdString("Zeltar Skyloom 8\n" + VersionText()));
  });

  toolBar1_ = addToolBar("Main");
  toolBar1_->setObjectName("AdvToolBar1");
  toolBar1_->addAction(downloadAction_);
  toolBar1_->addSeparator();
  toolBar1_->addAction(zoomInAction_);
  toolBar1_->addAction(zoomOutAction_);
  QToolBar* mapBar = addToolBar("Map");
  mapBar->setObjectName("AdvToolBar2");
  // These four have no menu entry: with a null menu they exist only on the map tool bar, and they
  // stay disabled.
  QAction* nexrad = AddAction(nullptr, "NexRad", "Showhidenexraddata1");
  QAction* cloud = AddAction(nullptr, "Cloud Cover", "Showhideclouddata1");
  QAction* shot = AddAction(nullptr, "Save Screen Shot", "AdvToolBarButton23");
  QAction* projection = AddAction(nullptr, "Map Projection", "AdvToolBarButton26");
  mapBar->addAction(nexrad);
  mapBar->addAction(cloud);
  mapBar->addAction(shot);
  mapBar->addAction(projection);
}

void Tmainform::AttachModules(Tbasemodu& basemodu, TDownloadWorker& worker, HttpFetcher& fetcher) {
  basemodu_ = &basemodu;
  worker_ = &worker;
  fetcher_ = &fetcher;
  // async_ is made first because the countdown, the followed-flight page and the filters are all
  // given its pointer.
  async_ = std::make_unique<AsyncFetch>(fetcher);
  countdown_ = std::make_unique<TUpdateCountdown>(fligmodu_, countdownSide_, async_.get());
  images_ = std::make_unique<ReferenceImageSource>(fligmodu_.Store, basemodu.Reference());
  // images_ must already exist, since the panel keeps its pointer.
  lists_ = new FlightListsPanel(fligmodu_, images_.get(), nullptr, sideHolder_);
  lists_->setObjectName("InspectorBar1Panel");
  sideHolder_->layout()->addWidget(lists_);
  lists_->Followed()->SetSources(&basemodu.Reference(), async_.get());
  // The filters install themselves as the panel's host; the two windows are made once and only shown.
  advaForm_ = new TAdvaForm(this);
  fleetForm_ = new Tfleeform(this);
  filters_ = std::make_unique<FlightFilters>(fligmodu_, *lists_, *advaForm_, *fleetForm_, &basemodu.Reference(),
                                             async_.get(), AppDir() + "data/D006.dat");
  specform_ = new Tspecform(basemodu.Reference(), this);
  // The finder links and the flight menu take the filters, so they are made after them and are
  // dropped before them in the destructor.
  finderLinks_ = std::make_unique<FinderLinks>(*specform_, *lists_, *advaForm_, filters_.get());
  flightMenu_ = std::make_unique<FlightMenu>(fligmodu_, *lists_, filters_.get(), &basemodu.Reference(), this);
  FlightMenuActions followActions;
  FollowedFlightPage* followed = lists_->Followed();
  // These actions capture only the followed page held by the panel, not the window.
  followActions.showFlightPlan = [followed](int record) { followed->RequestFlightPlan(record); };
  // The menu has made its flight the selected one: following starts from the selection.
  followActions.followFlight = [followed](int) { followed->FollowThisFlight(); };
  followActions.cancelFollowing = [followed] { followed->EndFollowing(); };
  flightMenu_->SetActions(std::move(followActions));
  // The actions left disabled by BuildMenusAndToolBars are found by object name and enabled now
  // that their targets exist; a name not found simply skips its wiring.
  if (auto* advanced = findChild<QAction*>("AdvancedFilters1")) {
    advanced->setEnabled(true);
    connect(advanced, &QAction::triggered, this, [this] {
      advaForm_->show();
      advaForm_->raise();
    });
  }
  if (auto* setup = findChild<QAction*>("FleetWatchSetup1")) {
    setup->setEnabled(true);
    connect(setup, &QAction::triggered, this, [this] { filters_->ShowFleetSetup(); });
  }
  if (auto* decoder = findChild<QAction*>("ZeltarACARSDecoder1")) {
    decoderLink_ = new DecoderLink(fligmodu_, *lists_, &basemodu.Reference(), decoder, this);
    decoderLink_->SetErrorDialog([this](const std::string& text) { ShowErrorMessage(text); });
  }
  // The holder's minimum is the panel's size hint, and the first width is 420 px or that minimum,
  // whichever is larger. A hint of 460, for example, gives 460, and the maps take the rest.
  sideHolder_->setMinimumWidth(lists_->minimumSizeHint().width());
  splitter_->setSizes({std::max(kListsPanelWidth, sideHolder_->minimumWidth()), width()});
  // The holder follows the panel, so hiding the panel gives its room to the maps.
  QAction* tools = lists_->FlightToolsAction();
  connect(tools, &QAction::toggled, sideHolder_, &QWidget::setVisible);
  // QList::value(0) gives a null action on an empty list, and inserting before null appends;
  // otherwise the tools toggle goes first in the Tools menu and on the main tool bar.
  toolsMenu_->insertAction(toolsMenu_->actions().value(0), tools);
  toolBar1_->insertAction(toolBar1_->actions().value(0), tools);
  addAction(tools);

  // Neither timer is started here; Timer_seg is started by the deferred start.
  connect(&basemodu.Timer_tip, &QTimer::timeout, this, [this] { Timer_tipTimer(); });
  connect(&basemodu.Timer_seg, &QTimer::timeout, this, [this] { Timer_segTimer(); });
  basemodu.Timer_decseg.start();  // auto-rotation: no map window turns yet
}

void Tmainform::Timer_tipTimer() {
  // Before AttachModules there is nothing to start, so a stray timeout does nothing. After
  // starting Timer_seg, the method runs one tick at once instead of waiting a full interval for
  // the first.
  if (!basemodu_) return;
  // 1
  basemodu_->Timer_tip.stop();
  // 2: the settings this window needs so far, then the first download
  if (const std::string problem = Settings::Instance().LoadProblem(); !problem.empty()) {
    Log(problem);
    Status().ShowStatus(StatusType::Error, problem, StatusKind::Plain);
  }
  // The account email is set on the server interface before the first download is requested.
  fligmodu_.Server.SetAccountEmail(Settings::Instance().ReadString(setting::kGeneral, setting::kAccountEmail));
  RequestDownload();
  // 3: the desktop of map windows is restored here once map windows exist; it closes all of them first
  CloseAllMapWindows();
  // 4
  basemodu_->Timer_seg.start();
  // 8
  Timer_segTimer();
}

void Tmainform::Timer_segTimer() {
  // Before AttachModules there is no countdown, and a tick does nothing.
  if (countdown_) countdown_->Timer_seg();
}

void Tmainform::CloseAllMapWindows() {
  const auto windows = mdi_->subWindowList();
  // The loop walks a copied list backwards, so the newest window closes first and closing does not
  // disturb the iteration.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    try {
      QMdiSubWindow* child = *it;
      if (child->objectName() == "GoogleEarth") child->setObjectName("GoogleEarth_closing");
      child->close();
    } catch (const std::exception& e) {
      // An exception from one window is logged, and the remaining windows still close.
      Log(std::string("Error closing MDIChildren ") + e.what());
    }
  }
}

void Tmainform::StartMapServer() {
  // mkpath creates the folder with its parents and succeeds if it already exists; the window then
  // closes through closeEvent.
  QDir().mkpath(QString::fromStdString(AppDir() + "mapserver"));
  QMessageBox::information(this, windowTitle(), "Folder 'Mapserver' created. Restart application.");
  close();
}

void Tmainform::BringToFront() {
  // showNormal restores a minimised window, then raise and activateWindow bring it above the
  // others and give it focus.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  Log("Brought to the front by a second instance");
}

void Tmainform::ShowErrorMessage(const std::string& text) {
  // The lambda captures text by reference, so it relies on RunOnThreadOf finishing the call before
  // returning.
  RunOnThreadOf(this, [&] {
    // The default box reads the text as Latin-1 bytes, one character per byte.
    if (errorDialog_)
      errorDialog_(text);
    else
      QMessageBox::critical(this, windowTitle(), QString::fromLatin1(text.data(), static_cast<int>(text.size())));
  });
}

void Tmainform::closeEvent(QCloseEvent* event) {
  // closed_ makes the shutdown run only once even if closeEvent comes again; every close is still
  // accepted.
  if (!closed_) {
    closed_ = true;
    // 1
    if (basemodu_) {
      // The timers stop first, so no tick or deferred start runs while the worker is stopping.
      basemodu_->Timer_tip.stop();
      basemodu_->Timer_seg.stop();
      basemodu_->Timer_decseg.stop();
    }
    // 2: the worker skips every later download and a running request ends without being waited for
    fligmodu_.StopFlag = 1;
    if (worker_) worker_->Terminate();
    // The background requests end now, while their fetcher surely exists (the stop flag aborts those running);
    // nothing after the close wants their results.
    if (async_) async_->Shutdown();
    // 3: the desktop, then the settings (each setting is also written when it changes)
    if (OnSaveDesktop) {
      // A failing desktop save is logged and does not keep the settings from being saved.
      try {
        OnSaveDesktop();
      } catch (const std::exception& e) {
        Log(std::string("Error saving the desktop: ") + e.what());
      }
    }
    if (OnSaveSettings)
      OnSaveSettings();
    else
      Settings::Instance().Save();
  }
  event->accept();
}

bool Tmainform::eventFilter(QObject* watched, QEvent* event) {
  // Keypad plus and minus zoom the active map whatever control has the focus; other keys pass.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only keypad keys are taken; the plus and minus of the main keyboard still reach the focused
    // widget.
    if (key->modifiers() & Qt::KeypadModifier) {
      if (key->key() == Qt::Key_Plus) {
        zoomInAction_->trigger();
        // Returning true consumes the key, so the focused control does not also act on it.
        return true;
      }
      if (key->key() == Qt::Key_Minus) {
        zoomOutAction_->trigger();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void Tmainform::RequestDownload() {
  // Both checks are needed: before AttachModules there is no worker, and after closing a request
  // would restart the work that closeEvent stopped.
  if (worker_ && !closed_) worker_->RequestDownload();
}

}  // namespace skyloom
