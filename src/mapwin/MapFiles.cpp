/*
 * Runs the map-file side of the main window: the Maps menu with its recent-map items, the Open Map
 * drop-down, "Set Map to", the Quick Map buttons, opening and saving set-ups, the default map
 * chosen from a location request, and the desktop file that restores windows. MapWindowSet owns
 * the windows and their views; this class opens and applies files through it. Each form is marked
 * with the set-up text of its last load or save, so later saves can tell whether the view changed.
 * Dialogs and messages go through replaceable std::function members. StartUp loads the recent list
 * and restores the desktop or opens the default map; SaveDesktop does nothing until StartUp has
 * run.
 */
#include "mapwin/MapFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "flightdata/Tfligmodu.h"
#include "mapwin/MapCommands.h"
#include "mapwin/MapFileRules.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"
#include "platform/AppPaths.h"
#include "platform/AsyncFetch.h"
#include "platform/DebugLog.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

namespace fs = std::filesystem;

// Settings key of the default map's file name, used only as a plain file name in the map folder.
constexpr const char* kExtentsKey = "extentsfile";
// Form property holding the set-up text of the last load or save, compared by
// ViewChangedSinceSaved.
constexpr const char* kSavedSetup = "skyloomSavedSetup";
// Sub-window property holding the last geometry seen while the window was neither minimised,
// maximised nor hidden; WriteDesktop stores it for minimised and maximised windows.
constexpr const char* kNormalGeometry = "skyloomNormalGeometry";
// How long a location request may run before the default map falls back to USA.ml3.
constexpr int kLocationTimeoutMs = 5000;
constexpr int kQuickButtonWidth = 128;
constexpr int kQuickButtonHeight = 22;

// File names are kept as the bytes the file system gave (UTF-8 on Linux).
QString Path(const std::string& s) { return QString::fromStdString(s); }
// Doubles each '&' so a file name shows as written instead of giving a shortcut letter: "R&D.ml3"
// shows as "R&D.ml3".
QString MenuText(const std::string& s) { return Path(s).replace('&', "&&"); }

bool IsFile(const std::string& path) {
  std::error_code ec;
  // An empty path or any file system error counts as no file.
  return !path.empty() && fs::is_regular_file(path, ec);
}

// The name in "extentsfile" is used in the map folder only as a plain file name.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// A window from the file is no larger than the map area and keeps part of its title bar inside it, so the user
// can reach it (and no canvas is made of a size the file merely claims).
QRect FitIntoArea(const DesktopGeometry& g, const QSize& area) {
  constexpr int kKeepVisible = 40;
  // Width and height are kept between 1 and the area's size; an empty area still gives 1.
  const int w = std::clamp(g.width, 1, std::max(1, area.width()));
  const int h = std::clamp(g.height, 1, std::max(1, area.height()));
  // Left ranges from 40 - w, leaving 40 pixels inside on the left, up to the area width less 40:
  // an 800-wide area and a 300-wide window give -260 to 760.
  const int left = std::clamp(g.left, kKeepVisible - w, std::max(0, area.width() - kKeepVisible));
  // Top is never negative, so the title bar never lies above the area.
  const int top = std::clamp(g.top, 0, std::max(0, area.height() - kKeepVisible));
  return QRect(left, top, w, h);
}

QMenu* MenuOf(QAction* action) {
  if (!action) return nullptr;
  // The first menu the action sits in; an action that is in no menu gives nullptr.
  for (QObject* o : action->associatedObjects())
    if (auto* m = qobject_cast<QMenu*>(o)) return m;
  return nullptr;
}

}  // namespace

// A null settings pointer means the shared Settings instance.
MapFiles::MapFiles(MapWindowSet& maps, MapCommands& commands, QMainWindow& main, Settings* settings, QObject* parent)
    : QObject(parent),
      maps_(maps),
      commands_(commands),
      main_(main),
      settings_(settings ? *settings : Settings::Instance()),
      home_(maps.Home()) {
  // Default hooks: status messages are dropped, and the others show dialogs over the main window.
  ShowStatus = [](const std::string&) {};
  ErrorBox = [this](const QString& text) { QMessageBox::critical(&main_, main_.windowTitle(), text); };
  AskYesNo = [this](const QString& text) {
    return QMessageBox::question(&main_, main_.windowTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  // Returns the chosen files in the dialog's order, or an empty list when cancelled.
  AskOpenFiles = [this] {
    QFileDialog dialog(&main_, "Open Map File", Path(home_ + "map"));
    dialog.setNameFilters({"Map Files (*.ml3)", "Map Files Version 1 and 2 (*.mlv)"});
    dialog.setDefaultSuffix("ml3");
    dialog.setFileMode(QFileDialog::ExistingFiles);
    std::vector<std::string> files;
    if (dialog.exec() == QDialog::Accepted)
      for (const QString& f : dialog.selectedFiles()) files.push_back(f.toStdString());
    return files;
  };
  AskSaveFile = [this](const std::string& initial) {
    QFileDialog dialog(&main_, "Save Map File As", Path(home_ + "map"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("Map Files (*.ml3)");
    dialog.setDefaultSuffix("ml3");
    if (!initial.empty()) dialog.selectFile(Path(initial));
    // Cancel gives an empty string, which SaveMapAs reads as no save.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return dialog.selectedFiles().first().toStdString();
  };
  // A stored name that is not a plain file name is ignored here and in every later read of the
  // key.
  if (const std::string stored = Trim(settings_.ReadString(setting::kGeneral, kExtentsKey)); PlainFileName(stored))
    maps_.Shared().extentsFileName = stored;
  BuildMenus();
  BuildQuickMapButtons();
  // On each change of the window set the filter is installed on every sub-window, so newly opened
  // windows are tracked too.
  connect(&maps_, &MapWindowSet::WindowsChanged, this, [this] {
    for (int i = 0; i < maps_.Count(); ++i)
      if (QMdiSubWindow* sub = maps_.SubWindow(i)) {
        sub->removeEventFilter(this);
        sub->installEventFilter(this);
      }
  });
}

bool MapFiles::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
    // Looked at once the change has settled: maximising and minimising move and resize the window before its
    // state says so.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
      // Deferred by a zero timer; the QPointer drops the step when the window is gone by then.
      QTimer::singleShot(0, this, [sub = QPointer<QMdiSubWindow>(sub)] {
        if (sub && !sub->isMinimized() && !sub->isMaximized() && !sub->isHidden())
          sub->setProperty(kNormalGeometry, sub->geometry());
      });
    }
  }
  // The event is never consumed.
  return QObject::eventFilter(watched, event);
}

MapFiles::~MapFiles() = default;

void MapFiles::SetLocationSource(AsyncFetch* background, std::string address) {
  background_ = background;
  locationAddress_ = std::move(address);
}

// ---- menus ----

QAction* MapFiles::Ensure(const char* name, const QString& caption, QMenu* menu) {
  // An action of that name already in the main window is used as it is and not added to menu; only
  // a new one is added.
  QAction* a = main_.findChild<QAction*>(name);
  if (!a) {
    a = new QAction(caption, &main_);
    a->setObjectName(name);
    if (menu) menu->addAction(a);
  }
  return a;
}

void MapFiles::BuildMenus() {
  // The "Maps" menu of the main window holds the file commands; a bare window gets one.
  QMenu* maps = MenuOf(main_.findChild<QAction*>("closemap1"));
  if (!maps) maps = main_.menuBar()->addMenu("&Maps");
  // Enables the action and runs its command; a std::exception is logged instead of leaving the
  // slot.
  auto wire = [this](QAction* a, std::function<void()> run) {
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [run = std::move(run)] {
      try {
        run();
      } catch (const std::exception& e) {
        Log(std::string("Map file command failed: ") + e.what());
      }
    });
  };
  wire(Ensure("newmap1", "&New Map", maps), [this] { NewMap(); });
  wire(Ensure("openmap1", "&Open Map...", maps), [this] { OpenMapCommand(); });
  // Saving needs a window: MapCommands enables these while one is open.
  QAction* save = Ensure("savemapfile1", "&Save Map", maps);
  QAction* saveAs = Ensure("savemapfileas1", "Save Map &As...", maps);
  // The save items are connected without wire, so they keep the enabled state set below, and
  // exceptions are not caught here.
  connect(save, &QAction::triggered, this, [this] { SaveMapCommand(); });
  connect(saveAs, &QAction::triggered, this, [this] { SaveMapAs(); });
  // Both are enabled only while at least one map window exists, checked now and on every window
  // change.
  auto enableSaving = [this, save = QPointer<QAction>(save), saveAs = QPointer<QAction>(saveAs)] {
    for (QAction* a : {save.data(), saveAs.data()})
      if (a) a->setEnabled(maps_.Count() > 0);
  };
  enableSaving();
  connect(&maps_, &MapWindowSet::WindowsChanged, this, enableSaving);

  // Recent maps, before the close items.
  QAction* before = main_.findChild<QAction*>("closemap1");
  // Recent items go before "closemap1", or before the separator just above it; when it is not in
  // this menu they go at the end.
  if (before && before->associatedObjects().contains(maps)) {
    const auto list = maps->actions();
    const int at = static_cast<int>(list.indexOf(before));
    if (at > 0 && list[at - 1]->isSeparator()) before = list[at - 1];
  } else {
    before = nullptr;
  }
  // One hidden item per recent slot; RefreshRecentMenu shows those whose slot holds a path.
  for (int i = 0; i < RecentMaps::kCount; ++i) {
    const std::string name = "menumap" + std::to_string(i + 1);
    auto* a = new QAction(&main_);
    a->setObjectName(QString::fromStdString(name));
    a->setVisible(false);
    maps->insertAction(before, a);
    // The slot index is captured, not the path, so the item opens whatever the slot holds when
    // clicked.
    connect(a, &QAction::triggered, this, [this, i] {
      const std::string path = recent_.At(i);
      if (!path.empty()) OpenMapWindow(path);
    });
    recentItems_[i] = a;
  }
  maps->insertSeparator(before);

  // "Open Map" on the map tool bar, with the drop-down of the map folder's files.
  QAction* open = Ensure("Action12", "Open Map", nullptr);
  open->setToolTip("Open Map");
  wire(open, [this] { OpenMapCommand(); });
  openMenu_ = new QMenu(&main_);
  openMenu_->setObjectName("AdvPopupMenu2");
  // Refilled from the folder each time it opens, so new files show up without a rebuild.
  connect(openMenu_, &QMenu::aboutToShow, this, [this] { FillMapMenu(openMenu_, false); });
  open->setMenu(openMenu_);
  if (QToolBar* bar = commands_.MapToolBar()) {
    const auto actions = bar->actions();
    bar->insertAction(actions.isEmpty() ? nullptr : actions.first(), open);
    // MenuButtonPopup: a click on the button runs Open Map, the arrow shows the files.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(open)))
      button->setPopupMode(QToolButton::MenuButtonPopup);
  }

  // "Set Map to" in the map menu.
  QMenu* mapMenu = MenuOf(main_.findChild<QAction*>("FittoWindow1"));
  // Without a menu holding FittoWindow1 there is no "Set Map to".
  if (mapMenu) {
    setMapMenu_ = new QMenu("Set Map to", mapMenu);
    setMapMenu_->setObjectName("SetMapto2");
    mapMenu->addMenu(setMapMenu_);
    connect(setMapMenu_, &QMenu::aboutToShow, this, [this] { FillMapMenu(setMapMenu_, true); });
  }
  // "Zoom Min" applies a map file too: the caption follows the file applied.
  if (QAction* zoomMin = commands_.Action("AdvToolBarButton12"))
    connect(zoomMin, &QAction::triggered, this, [this] {
      if (TglobForm* form = maps_.ActiveForm()) maps_.UpdateMapCaption(*form);
    });
  // "Fit to Window" applies the default map; the window's caption follows the file applied.
  if (QAction* fit = commands_.Action("FittoWindow1")) {
    // Every earlier handler of Fit to Window is disconnected, so only FitToWindow here runs.
    disconnect(fit, &QAction::triggered, nullptr, nullptr);
    connect(fit, &QAction::triggered, this, [this] { FitToWindow(); });
  }
  RefreshRecentMenu();
}

void MapFiles::FillMapMenu(QMenu* menu, bool named) {
  // Earlier items go with clear before the folder is read again.
  menu->clear();
  for (const std::string& file : OpenMapMenuFiles(MapFolderFiles(home_ + "map"))) {
    QAction* item = menu->addAction(MenuText(file));
    item->setData(Path(file));
    connect(item, &QAction::triggered, this, [this, file, named] {
      // named applies the file to the active window through OpenNamedMap; otherwise a new window
      // opens on it.
      if (named) OpenNamedMap(file);
      else OpenMapWindow(home_ + "map/" + file);
    });
  }
}

void MapFiles::RefreshRecentMenu() {
  for (int i = 0; i < RecentMaps::kCount; ++i) {
    QAction* a = recentItems_[i];
    if (!a) continue;
    const std::string& path = recent_.At(i);
    // Caption "&N path" makes the digit N the shortcut; empty slots are hidden.
    a->setText(QString("&%1 ").arg(i + 1) + MenuText(path));
    a->setVisible(!path.empty());
  }
}

void MapFiles::AddRecentMap(const std::string& path) {
  std::error_code ec;
  // Stored absolute and normalised, so one file reached by two relative paths takes one slot; if
  // absolute fails, the path goes in as given.
  const fs::path full = fs::absolute(path, ec);
  recent_.Add(ec ? path : full.lexically_normal().string());
  RefreshRecentMenu();
  // A set OnRecentMapsChanged takes over saving; otherwise the list is written at once in one
  // settings batch.
  if (OnRecentMapsChanged) {
    OnRecentMapsChanged();
  } else {
    Settings::Batch batch(settings_);
    recent_.Save(settings_);
  }
}

// Changes one slot and the menu without saving the list.
void MapFiles::SetRecentMap(int i, const std::string& path) {
  recent_.Set(i, path);
  RefreshRecentMenu();
}

void MapFiles::LoadRecentMaps() {
  recent_.Load(settings_);
  RefreshRecentMenu();
}

void MapFiles::BuildQuickMapButtons() {
  QWidget* panel = commands_.QuickMap();
  // Nothing to do without the Quick Map panel.
  if (!panel) return;
  // The scroll area and button column are made once; later calls only replace the buttons.
  if (!quickBar_) {
    auto* column = qobject_cast<QVBoxLayout*>(panel->layout());
    if (!column) {
      column = new QVBoxLayout(panel);
    }
    column->setContentsMargins(0, 4, 0, 4);
    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName("QuickMapScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    quickBar_ = new QWidget;
    quickBar_->setObjectName("QuickMapBar");
    auto* buttons = new QVBoxLayout(quickBar_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    // The stretch stays last, below the buttons inserted by row.
    buttons->addStretch(1);
    scroll->setWidget(quickBar_);
    column->insertWidget(0, scroll, 1);
    // The panel is as wide as its buttons and 5 pixels, at least 100.
    panel->setFixedWidth(std::max(100, kQuickButtonWidth + 5));
  }
  auto* buttons = static_cast<QVBoxLayout*>(quickBar_->layout());
  // Deletes only the bar's direct child buttons, the ones an earlier call made.
  for (QToolButton* old : quickBar_->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
  const std::vector<std::string> files = QuickMapFiles(MapFolderFiles(home_ + "map"));
  int row = 0;
  for (const std::string& file : files) {
    auto* button = new QToolButton(quickBar_);
    button->setObjectName(QString("QuickMap%1").arg(row));
    button->setText(MenuText(QuickMapCaption(file)));
    button->setToolTip(Path(file));
    button->setFixedSize(kQuickButtonWidth, kQuickButtonHeight);
    // The button keeps its file: a caption cut at the first "." would not find "my.map.ml3" again.
    connect(button, &QToolButton::clicked, this, [this, file] { OpenNamedMap(file); });
    // Inserting at row keeps the buttons in folder order, above the stretch.
    buttons->insertWidget(row++, button);
  }
  // A label named QuickMapNote, when the panel has one, shows only when no file qualifies.
  if (auto* note = panel->findChild<QLabel*>("QuickMapNote")) {
    note->setText("No map files in the map folder.");
    note->setVisible(files.empty());
  }
}

// ---- map files ----

void MapFiles::MarkSaved(TglobForm& form) {
  // The set-up text of the view's globe with its night shade and auto-rotate flags.
  form.setProperty(kSavedSetup, QByteArray::fromStdString(
                                    BuildMapSetup(form.View().Globe(), {form.View().nightShade, form.View().autoRotate})));
}

// Rebuilds the same text as MarkSaved and compares it byte for byte.
bool MapFiles::ViewChangedSinceSaved(TglobForm& form) {
  const std::string now = BuildMapSetup(form.View().Globe(), {form.View().nightShade, form.View().autoRotate});
  return form.property(kSavedSetup).toByteArray().toStdString() != now;
}

void MapFiles::ReportMissingLayers(const std::string& path) {
  std::string bytes;
  // An unreadable file reports nothing.
  if (!ReadFileBytes(path, bytes)) return;
  std::string missing;
  // .mlv files number their layers the older way; ListedMapLayers maps them.
  for (int index : ListedMapLayers(bytes, LayerNumberingOf(path) == LayerNumbering::Mlv)) {
    const std::string file = LayerFileName(home_, index);
    // Layers without a data file name, and those whose file exists, are not reported.
    if (file.empty() || IsFile(file)) continue;
    missing += (missing.empty() ? "" : ", ") + LayerFileBaseName(index);
  }
  // Missing layers are joined with ", " into one status line.
  if (!missing.empty()) ShowStatus("Layer data missing for map '" + MapFileNamePart(path) + "': " + missing);
}

TglobForm* MapFiles::OpenMapWindow(const std::string& path, bool report) {
  // report decides whether the user sees a box; the log entry is written either way.
  if (!IsFile(path)) {
    if (report) ErrorBox(Path("File " + path + " does not exist."));
    Log("Map file '" + path + "' does not exist");
    return nullptr;
  }
  TglobForm* form = maps_.OpenMapWindow(path);
  if (!form) return nullptr;
  // After a window opens: missing layers are reported, the set-up is marked saved and the first
  // flight is selected.
  ReportMissingLayers(path);
  MarkSaved(*form);
  SelectFirstFlight();
  return form;
}

void MapFiles::SelectFirstFlight() {
  // A map applied from a file selects the first record, as every set-up applied from a file does.
  if (maps_.FlightData().Store.Count() > 0) maps_.FlightData().Selection.Select(0);
}

bool MapFiles::SaveMap(const std::string& path) {
  TglobForm* form = maps_.ActiveForm();
  if (!form || path.empty()) return false;
  // A .mlv path is written as .ml3, and the window keeps the .ml3 name from then on.
  const std::string target = Ml3NameOf(path);
  const std::string text = form->View().BuildMapSetup();
  // On a failed write the window keeps its old file name and saved mark.
  if (!WriteFileAtomic(target, text)) {
    ShowStatus("Map file '" + target + "' could not be saved");
    Log("Map file '" + target + "' could not be written");
    return false;
  }
  form->View().mapFileName = target;
  maps_.UpdateMapCaption(*form);
  MarkSaved(*form);
  return true;
}

void MapFiles::SaveMapCommand() {
  TglobForm* form = maps_.ActiveForm();
  if (!form) return;
  const std::string file = form->View().mapFileName;
  const SaveMapPlan plan = PlanSaveMap(file, home_);
  // Declining stops both Save and Save As.
  if (plan.askExtents && !AskYesNo("Are you sure you want to overwrite you default Extents map file?")) return;
  if (plan.step == SaveMapStep::SaveAs) SaveMapAs();
  else SaveMap(file);
}

bool MapFiles::SaveMapAs() {
  TglobForm* form = maps_.ActiveForm();
  if (!form) return false;
  // The dialog starts from the window's current file.
  const std::string chosen = AskSaveFile(form->View().mapFileName);
  if (chosen.empty()) return false;
  if (!SaveMap(chosen)) return false;
  // The name recorded is the one SaveMap stored, with .ml3 in place of .mlv.
  AddRecentMap(form->View().mapFileName);
  // Rebuilt because the new file may qualify for a button.
  BuildQuickMapButtons();
  return true;
}

void MapFiles::OpenMapCommand() {
  // Files open in selection order; the first that fails stops the rest, and only files that opened
  // go to the recent list.
  for (const std::string& file : AskOpenFiles()) {
    if (!OpenMapWindow(file)) break;
    AddRecentMap(file);
  }
}

void MapFiles::NewMap() {
  // The window opens once the default name is known, which may be after a location request.
  ExtentsFileName([this](const std::string& name) { OpenMapWindow(home_ + "map/" + name); });
}

bool MapFiles::OpenNamedMap(const std::string& caption) {
  TglobForm* active = maps_.ActiveForm();
  // The view before the change goes to history first.
  if (active) active->View().PushViewHistory();
  // A name NamedMapName refuses is empty and ends in the error box below.
  const std::string name = NamedMapName(caption);
  const std::optional<std::string> path = ResolveNamedMap(home_, name);
  if (!path) {
    ErrorBox(Path("File " + home_ + "map/" + name + " does not exist."));
    return false;
  }
  // Without a window a new one opens on the file; otherwise the file is applied to the active
  // window.
  if (!active) {
    if (!OpenMapWindow(*path)) return false;
  } else {
    MapView& view = active->View();
    MapSetupResult result;
    {
      // History recording is paused while the file is applied, so its steps leave no entries; one
      // entry is pushed afterwards.
      HistoryRecordingPause pause(maps_.Shared());
      result = view.ApplyMapSetupFile(*path);
    }
    view.PushViewHistory();
    // A single open window is maximised after a map is applied.
    if (maps_.Count() == 1)
      if (QWidget* sub = active->parentWidget()) sub->showMaximized();
    maps_.UpdateMapCaption(*active);
    maps_.UpdateFlightSymbols(maps_.IndexOf(active));
    // Caption, flight symbols and activation listeners are updated even when the file stopped
    // early.
    emit maps_.FormActivated(active);
    // On a partial load the saved mark and the flight selection are left as they were.
    if (!result.ok()) {
      Log("Map file '" + *path + "' stopped at line " + std::to_string(result.line));
      ShowStatus("'" + *path + "' Map not loaded");
      return false;
    }
    ReportMissingLayers(*path);
    MarkSaved(*active);
    SelectFirstFlight();
  }
  ShowStatus("'" + *path + "' Map loaded");
  return true;
}

void MapFiles::FitToWindow() {
  TglobForm* form = maps_.ActiveForm();
  if (!form) return;
  // Uses the name known now; this never starts a location request.
  maps_.Shared().extentsFileName = KnownExtentsFileName();
  form->View().FitToWindow();
  maps_.UpdateMapCaption(*form);
}

// ---- default map ----

std::string MapFiles::KnownExtentsFileName() const {
  // Order: the stored setting, then this run's answer, then USA.ml3.
  if (const std::string stored = Trim(settings_.ReadString(setting::kGeneral, kExtentsKey)); PlainFileName(stored))
    return stored;
  return extents_.value_or("USA.ml3");
}

// Calls then at once when the name is known; otherwise queues it until FinishLocation, with at
// most one request running.
void MapFiles::ExtentsFileName(std::function<void(const std::string&)> then) {
  if (const std::string stored = Trim(settings_.ReadString(setting::kGeneral, kExtentsKey)); PlainFileName(stored)) {
    then(stored);
    return;
  }
  if (extents_) {
    then(*extents_);
    return;
  }
  waiting_.push_back(std::move(then));
  if (locationRunning_) return;
  // Without a fetch or an address the fallback is applied now, so then runs before this call
  // returns.
  if (!background_ || locationAddress_.empty()) {
    FinishLocation(std::nullopt);
    return;
  }
  locationRunning_ = true;
  // Each request gets a number; the timeout and the reply act only for the current request while
  // it runs, so whichever comes second does nothing.
  const int request = ++locationRequest_;
  QTimer::singleShot(kLocationTimeoutMs, this, [this, request] {
    if (locationRunning_ && request == locationRequest_) {
      Log("Location request timed out");
      FinishLocation(std::nullopt);
    }
  });
  background_->FetchText(this, locationAddress_, [this, request](std::string reply) {
    if (locationRunning_ && request == locationRequest_) FinishLocation(reply);
  });
}

void MapFiles::FinishLocation(const std::optional<std::string>& reply) {
  locationRunning_ = false;
  // A timed-out or failed request gives no reply, and a reply that is no valid location gives no
  // name.
  const std::optional<std::string> chosen = reply ? ExtentsFromLocationReply(*reply) : std::nullopt;
  // Only a valid answer is stored; a failed look-up gives the USA map for this run.
  if (chosen) settings_.WriteString(setting::kGeneral, kExtentsKey, *chosen);
  extents_ = chosen.value_or("USA.ml3");
  maps_.Shared().extentsFileName = *extents_;
  // The queue is moved out before the callbacks run, so a callback that calls ExtentsFileName
  // cannot change the list being run; extents_ answers it at once.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& then : waiting) then(*extents_);
}

// ---- desktop ----

std::string MapFiles::DesktopPath() const { return home_ + "data/V005.dat"; }

void MapFiles::StartUp(std::function<void()> done) {
  // The recent list and buttons are filled before any window opens.
  LoadRecentMaps();
  BuildQuickMapButtons();
  // From here on SaveDesktop writes.
  desktopActive_ = true;
  if (RestoreDesktop()) {
    if (maps_.Count() > 0) {
      if (done) done();
      return;
    }
    // A desktop without a window that could be opened: a new map, as at every start without one.
    OpenDefaultMap(false, std::move(done));
    return;
  }
  // With no desktop file or an unreadable one, the default map opens and is saved as Default.ml3
  // together with a new desktop.
  OpenDefaultMap(true, std::move(done));
}

void MapFiles::OpenDefaultMap(bool saveAsDefault, std::function<void()> done) {
  ExtentsFileName([this, saveAsDefault, done = std::move(done)](const std::string& name) {
    // Another start-up path may have opened a window meanwhile (the user, a command-line file).
    if (maps_.Count() == 0) {
      // false: a missing default map shows no error box.
      TglobForm* form = OpenMapWindow(home_ + "map/" + name, false);
      if (form && saveAsDefault) {
        // Only a map that opened is saved: never an empty Default.ml3 or desktop.
        if (SaveMap(home_ + "map/Default.ml3")) {
          WriteDesktop();
          BuildQuickMapButtons();
        }
      }
      // Without the default map the window set's own start picture (a world view) is the first map.
      if (!form) maps_.OpenStartMap();
    }
    if (done) done();
  });
}

void MapFiles::KeepDesktopAside(const std::string& bytes) {
  // The bytes as read are written to the desktop path with ".bad" added.
  const std::string aside = DesktopPath() + ".bad";
  if (WriteFileAtomic(aside, bytes))
    Log("Desktop file damaged; kept as '" + aside + "'");
  else
    Log("Desktop file damaged and could not be kept as '" + aside + "'");
}

bool MapFiles::RestoreDesktop() {
  const std::string path = DesktopPath();
  std::error_code ec;
  // No file gives false, and StartUp opens the default map.
  if (!fs::exists(path, ec)) return false;
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    // Unreadable: moved aside so the next save does not destroy it; the start goes on without a desktop.
    std::error_code ignored;
    // An error of the rename is ignored.
    fs::rename(path, path + ".bad", ignored);
    Log("Desktop file '" + path + "' could not be read; moved to '" + path + ".bad'");
    return false;
  }
  DesktopContents contents = ParseDesktop(bytes);
  // All windows close first; delivering the deferred deletes now removes them before the records
  // open.
  maps_.CloseAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  bool anyFilters = false;
  for (const DesktopRecord& record : contents.records) {
    // A record without a file is skipped without counting as damage.
    if (record.mapFile.empty()) continue;
    // Names from the file stay inside the map folder; the program writes the active one back at close.
    if (!MapPathInsideHome(home_, record.mapFile)) {
      Log("Desktop record refused: '" + record.mapFile + "' is not a map file of the map folder");
      contents.damaged = true;
      continue;
    }
    // A record whose file is gone is skipped and does not count as damage.
    if (!IsFile(record.mapFile)) continue;
    TglobForm* form = OpenMapWindow(record.mapFile, false);
    if (!form) continue;
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (sub) {
      // A record without a state opens maximised.
      const DesktopWindowState state = record.state.value_or(DesktopWindowState::Maximised);
      // The normal geometry first, so that a maximised or minimised window returns to it.
      if (record.geometry) {
        sub->showNormal();
        sub->setGeometry(FitIntoArea(*record.geometry, maps_.Mdi()->viewport()->size()));
        sub->setProperty(kNormalGeometry, sub->geometry());
      } else if (state != DesktopWindowState::Maximised) {
        sub->showNormal();
      }
      if (state == DesktopWindowState::Maximised) sub->showMaximized();
      // Pending layouts run now so the view has its final size before Open fits the map to it.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      // The saved area is fitted to the window's restored size (a minimised window: its normal size).
      const MapSetupResult fitted = form->View().Open(record.mapFile);
      if (!fitted.ok()) Log("Map file '" + record.mapFile + "' stopped at line " + std::to_string(fitted.line));
      // Minimised only after the map was fitted at its normal size.
      if (state == DesktopWindowState::Minimised) sub->showMinimized();
      maps_.UpdateFlightSymbols(maps_.IndexOf(form));
    }
    MarkSaved(*form);
    // The filter fields are global: each record sets them again, the last valid value wins.
    const DesktopFilters& f = record.filters;
    DesktopFilters& into = restoredFilters_;
    auto take = [](auto& to, const auto& from) {
      // Only fields the record holds replace those collected so far.
      if (from) to = from;
    };
    take(into.aircraftText, f.aircraftText);
    take(into.latitudeText, f.latitudeText);
    take(into.longitudeText, f.longitudeText);
    take(into.altitudeDown, f.altitudeDown);
    take(into.rangeDown, f.rangeDown);
    take(into.aircraftDown, f.aircraftDown);
    take(into.centerOnFollowed, f.centerOnFollowed);
    take(into.fleetWatch, f.fleetWatch);
    take(into.showAirline, f.showAirline);
    take(into.showGeneralAviation, f.showGeneralAviation);
    take(into.baseFeet, f.baseFeet);
    take(into.topFeet, f.topFeet);
    take(into.radiusNm, f.radiusNm);
    // Set by every window that opened, even one whose record held no filter fields.
    anyFilters = true;
  }
  // Damage found by the parser or a refused record keeps a copy of the file.
  if (contents.damaged) KeepDesktopAside(bytes);
  // The filters are applied once, after all records.
  if (anyFilters && filterSide_) filterSide_->ApplyDesktopFilters(restoredFilters_);
  // Listeners hear of the active window once, after the restore.
  if (TglobForm* active = maps_.ActiveForm()) emit maps_.FormActivated(active);
  // true even when no window opened; StartUp then opens the default map.
  return true;
}

bool MapFiles::WriteDesktop() {
  // Without the filter side, the filters restored at start are written again.
  const DesktopFilters filters = filterSide_ ? filterSide_->ReadDesktopFilters() : restoredFilters_;
  std::vector<DesktopRecord> records;
  for (int i = 0; i < maps_.Count(); ++i) {
    TglobForm* form = maps_.Form(i);
    QMdiSubWindow* sub = maps_.SubWindow(i);
    DesktopRecord r;
    r.mapFile = form->View().mapFileName;
    // Normal unless the sub-window is minimised or maximised.
    r.state = DesktopWindowState::Normal;
    if (sub && sub->isMinimized()) r.state = DesktopWindowState::Minimised;
    else if (sub && sub->isMaximized()) r.state = DesktopWindowState::Maximised;
    QRect g = sub ? sub->geometry() : form->geometry();
    // A minimised or maximised window stores its last normal geometry so a restore returns to it;
    // without that property its current geometry is used.
    if (sub && (sub->isMinimized() || sub->isMaximized()) && sub->property(kNormalGeometry).isValid())
      g = sub->property(kNormalGeometry).toRect();
    r.geometry = DesktopGeometry{g.x(), g.y(), std::max(1, g.width()), std::max(1, g.height())};
    // Every record carries the same filters.
    r.filters = filters;
    records.push_back(std::move(r));
  }
  if (!WriteFileAtomic(DesktopPath(), FormatDesktop(records))) {
    Log("Desktop file '" + DesktopPath() + "' could not be written");
    return false;
  }
  return true;
}

void MapFiles::SaveDesktop() {
  // Nothing is written before StartUp.
  if (!desktopActive_) return;
  // Only the active window's set-up is saved, and only when it changed since its last load or
  // save.
  if (TglobForm* form = maps_.ActiveForm(); form && ViewChangedSinceSaved(*form)) {
    const std::string file = form->View().mapFileName;
    // The maps the program ships stay as shipped; the user's view of one goes to the default map.
    if (file.empty() || IsShippedMapFile(file, home_)) SaveMap(home_ + "map/Default.ml3");
    else SaveMap(file);
  }
  // The desktop is written even when no set-up was saved.
  WriteDesktop();
}

}  // namespace skyloom
