/*
 * Builds and drives the main window's map commands: the Map, Layers and Window menus, the map tool
 * bar, and the legend and quick-map switches. Each action is found by object name under the main
 * window or made anew, recorded in actions_, and connected through Wire, which logs a command that
 * throws. Commands act on the window set's active view. WindowsChanged enables actions by whether
 * any map window is open and rebuilds the window list, and FormActivated copies the active view's
 * state back into the check marks. An application-wide event filter keeps maximised sub-windows
 * sized to the MDI area and turns wheel events over a globe into zooms.
 */
#include "mapwin/MapCommands.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include "flightdata/Tfligmodu.h"
#include "globe/engine/GlobeLayer.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapLegendPanel.h"
#include "mapwin/MapListsSide.h"
#include "mapwin/MapSidePanels.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"
#include "platform/DebugLog.h"
#include "platform/HttpFetch.h"
#include "platform/AsyncFetch.h"

namespace skyloom {

namespace {

const char* const kNotAvailable = "The data for this layer is not available";

// The lists' side panel ("Panel1"), looked for among the central widget's own children: every map window has
// a "Panel1" of its own deeper down.
QWidget* SidePanel(QMainWindow& main, const char* name) {
  QWidget* central = main.centralWidget();
  return central ? central->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

MapCommands::MapCommands(MapWindowSet& maps, QMainWindow& main, QObject* parent)
    : QObject(parent), maps_(maps), main_(main) {
  // Defaults, so commands can call ShowStatus and Inform unconditionally; ShowStatus does nothing
  // until it is replaced.
  ShowStatus = [](const std::string&) {};
  Inform = [this](const QString& text) { QMessageBox::information(&main_, main_.windowTitle(), text); };
  // Order matters: BuildToolBar adds the projection items made in BuildMapMenu and the
  // toolbutton31/32 actions made in BuildLayerMenu, so both must run first.
  BuildMapMenu();
  BuildLayerMenu();
  BuildToolBar();
  BuildWindowMenu();
  BuildPanelCommands();
  connect(&maps_, &MapWindowSet::WindowsChanged, this, &MapCommands::WindowsChanged);
  connect(&maps_, &MapWindowSet::FormActivated, this, &MapCommands::FormActivated);
  connect(&maps_, &MapWindowSet::HistoryChanged, this, [this] { UpdateHistoryButtons(); });
  // Installed on the whole application so that resize events of the MDI viewport and wheel events
  // of any globe widget reach eventFilter.
  qApp->installEventFilter(this);
  // Run once so the enabled states, window items and history buttons match the set as it is at
  // construction.
  WindowsChanged();
}

MapCommands::~MapCommands() {
  // Skipped when no application object exists any more.
  if (qApp) qApp->removeEventFilter(this);
}

// A recursive search under main_, so an action some other code already made is reused rather than
// duplicated.
QAction* MapCommands::Find(const char* name) const { return main_.findChild<QAction*>(name); }

// Finds only names recorded in actions_, through Make or by direct assignment. Gives nullptr for
// an unknown name, and also once the held pointer sees the action deleted.
QAction* MapCommands::Action(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second.data();
}

// An existing action keeps its place and the menu argument is then ignored; otherwise a new action
// owned by main_ is made. Checkability is set in both cases, and the name is recorded, replacing
// any earlier entry.
QAction* MapCommands::Make(const char* name, const QString& caption, QMenu* menu, bool checkable) {
  QAction* a = Find(name);
  if (!a) {
    a = new QAction(caption, &main_);
    a->setObjectName(name);
    if (menu) menu->addAction(a);
  }
  a->setCheckable(checkable);
  actions_[name] = a;
  return a;
}

// Precondition: the name was registered by Make. Only std::exception is caught and logged; any
// state that run changed before throwing is left as it is.
void MapCommands::Wire(const char* name, std::function<void()> run) {
  QAction* a = Action(name);
  connect(a, &QAction::triggered, this, [run = std::move(run)] {
    try {
      run();
    } catch (const std::exception& e) {
      Log(std::string("Map command failed: ") + e.what());
    }
  });
}

void MapCommands::BuildMapMenu() {
  // The main window's "Map" menu holds the zoom items; a new one is made when it has none.
  QAction* zoomIn = Find("actZoomIn");
  // Reset first; when the zoom action sits in several menus, the last QMenu found wins.
  mapMenu_ = nullptr;
  if (zoomIn)
    for (QObject* o : zoomIn->associatedObjects())
      if (auto* m = qobject_cast<QMenu*>(o)) mapMenu_ = m;
  if (!mapMenu_) mapMenu_ = main_.menuBar()->addMenu("Ma&p");

  auto view = [this] { return maps_.ActiveView(); };
  Make("actZoomIn", "Zoom In", mapMenu_)->setShortcut(QKeySequence(Qt::Key_Equal));
  Make("actZoomOut", "Zoom Out", mapMenu_)->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Slash));
  Make("ZoomMax1", "Zoom Max", mapMenu_);
  Make("FittoWindow1", "Fit to Window", mapMenu_);
  Make("CenterHere1", "Center Here", mapMenu_);
  Wire("actZoomIn", [view] { if (MapView* v = view()) v->ZoomIn(); });
  Wire("actZoomOut", [view] { if (MapView* v = view()) v->ZoomOut(); });
  Wire("ZoomMax1", [view] { if (MapView* v = view()) v->ZoomMax(); });
  Wire("FittoWindow1", [view] { if (MapView* v = view()) v->FitToWindow(); });
  Wire("CenterHere1", [view] { if (MapView* v = view()) v->CenterHere(); });

  // The projections and captions arrays run in parallel, both indexed through tag.
  const std::pair<const char*, TGlobeProjection> projections[] = {
      {"mi12", TGlobeProjection::gpSpherical},
      {"mi13", TGlobeProjection::gpCartesian},
      {"mi14", TGlobeProjection::gpMercator}};
  const char* captions[] = {"Spherical", "Cartesian", "Mercator"};
  int tag = 0;
  for (const auto& [name, projection] : projections) {
    Make(name, captions[tag++], mapMenu_, true);
    // After the projection changes, FormActivated sets all three of mi12 to mi14 from the globe's
    // actual projection, so exactly one of them shows checked.
    Wire(name, [this, view, projection = projection] {
      if (MapView* v = view()) {
        v->SetProjection(projection);
        if (TglobForm* form = maps_.ActiveForm()) maps_.UpdateMapCaption(*form);
      }
      FormActivated(maps_.ActiveForm());
    });
  }

  // Full screen: F4 switches; Esc only leaves it (enabled only while full screen, so Esc otherwise reaches
  // whatever control has the focus).
  Make("Action30", "Full Screen", nullptr)->setShortcut(QKeySequence(Qt::Key_F4));
  Action("Action30")->setEnabled(true);
  Wire("Action30", [this] { SetFullScreen(!fullScreen_); });
  QAction* esc = Make("FullScreen1", "Leave Full Screen", nullptr);
  esc->setShortcut(QKeySequence(Qt::Key_Escape));
  esc->setEnabled(false);
  // Added to main_ so its Esc shortcut works although the action is in no menu.
  main_.addAction(esc);
  Wire("FullScreen1", [this] { SetFullScreen(false); });

  // With both flight classes filtered out no flight would be left to see: both come back on first.
  Make("HideSmallAirports1", "Hide Small Airports", mapMenu_, true);
  Wire("HideSmallAirports1", [this] {
    MapListsSide& side = maps_.ListsSide();
    if (!side.ShowAirlineFlights() && !side.ShowGeneralAviationFlights()) {
      Inform("You selected not to view Commercial and General Aviation flights\nNo flights will be shown.\n"
             "Zeltar Skyloom 8 will turn both filters on.");
      side.ShowAllFlightClasses();
    }
    // Qt has already toggled the check mark when triggered fires, so this reads the new state.
    maps_.SetHideSmallAirports(Action("HideSmallAirports1")->isChecked());
  });
  Action("HideSmallAirports1")->setEnabled(true);

  Make("AvoidFlightLabelOverlap1", "Avoid Flight Label and Legend &Overlap", mapMenu_)->setShortcut(Qt::Key_F9);
  Wire("AvoidFlightLabelOverlap1", [this] { maps_.AvoidFlightLabelOverlap(); });

  // Actions that WindowsChanged enables only while some map window is open.
  for (const char* name : {"actZoomIn", "actZoomOut", "ZoomMax1", "FittoWindow1", "CenterHere1", "mi12", "mi13",
                           "mi14"})
    whileOpen_.push_back(name);
}

void MapCommands::BuildLayerMenu() {
  layerMenu_ = new QMenu("&Layers", &main_);
  layerMenu_->setObjectName("LayersMenu");
  layerMenu_->setToolTipsVisible(true);
  QAction* before = nullptr;
  if (QAction* cascade = Find("Cascade1"))
    for (QObject* o : cascade->associatedObjects())
      if (auto* m = qobject_cast<QMenu*>(o)) before = m->menuAction();
  // The menu goes before the menu holding Cascade1 when there is one; with before null, insertMenu
  // appends it at the end.
  main_.menuBar()->insertMenu(before, layerMenu_);

  struct Item {
    const char* name;
    const char* caption;
    std::vector<int> layers;
    // The layer whose object count decides the check mark. The elevation item switches two layers
    // and is checked by the sea-depth layer.
    int checkLayer;
  };
  const Item geographic[] = {
      {"mi20", "Interstate", {LAYER_INTERSTATES}, LAYER_INTERSTATES},
      {"mi21", "US Route", {LAYER_US_ROUTES}, LAYER_US_ROUTES},
      {"mi22", "State Route", {LAYER_STATE_ROUTES}, LAYER_STATE_ROUTES},
      {"mi29", "Railroad", {LAYER_RAILROADS}, LAYER_RAILROADS},
      {"mi23", "States", {LAYER_STATES}, LAYER_STATES},
      {"mi24", "Country Boundaries", {LAYER_COUNTRIES}, LAYER_COUNTRIES},
      {"mi25", "Urban Areas", {LAYER_URBAN}, LAYER_URBAN},
      {"mi26", "Cities", {LAYER_CITIES}, LAYER_CITIES},
      {"mi27", "Elevation / Sea Depth", {LAYER_ELEVATION, LAYER_SEA_DEPTH}, LAYER_SEA_DEPTH},
  };
  for (const Item& item : geographic) {
    QAction* a = Make(item.name, item.caption, layerMenu_, true);
    layerItems_.emplace_back(a, item.checkLayer);
    Wire(item.name, [this, a, layers = item.layers, check = item.checkLayer] { ToggleGeographic(a, layers, check); });
  }
  // The Cities item is made and wired, but hidden.
  Action("mi26")->setVisible(false);

  QMenu* aviation = layerMenu_->addMenu("&Aviation");
  aviation->setObjectName("AviationMenu");
  aviation->setToolTipsVisible(true);
  const std::pair<const char*, int> signs[] = {
      {"mi16", LAYER_AIRPORTS}, {"mi17", LAYER_VORS}, {"mi18", LAYER_NDBS}, {"mi19", LAYER_FIXES}};
  const char* signCaptions[] = {"Airport", "VOR", "NDB", "FIX"};
  int k = 0;
  for (const auto& [name, layer] : signs) {
    QAction* a = Make(name, signCaptions[k++], aviation, true);
    layerItems_.emplace_back(a, layer);
    Wire(name, [this, a, layer = layer] { ToggleAviation(a, layer); });
  }
  // The two aviation tool buttons are made here and put on the map tool bar.
  const std::pair<const char*, int> buttons[] = {{"toolbutton31", LAYER_ATC_BOUNDARIES},
                                                 {"toolbutton32", LAYER_AIRWAYS}};
  const char* buttonCaptions[] = {"ATC", "Airways"};
  const char* buttonHints[] = {"ATC Boundaries", "Airways"};
  k = 0;
  for (const auto& [name, layer] : buttons) {
    // Made with no menu, so these two appear only on the map tool bar. The hint property becomes
    // their tool tip below.
    QAction* a = Make(name, buttonCaptions[k], nullptr, true);
    a->setProperty("hint", buttonHints[k++]);
    layerItems_.emplace_back(a, layer);
    Wire(name, [this, a, layer = layer] { ToggleAviation(a, layer); });
  }

  // Items whose layer file is missing or holds nothing cannot be switched on: say so rather than refuse.
  for (auto& [item, layer] : layerItems_) {
    // hasData, together with an open window, decides whether WindowsChanged enables the item.
    if (LayerFileHasObjects(maps_.Home(), layer)) {
      item->setToolTip(item->property("hint").isValid() ? item->property("hint").toString() : item->text());
      item->setProperty("hasData", true);
    } else {
      item->setToolTip(kNotAvailable);
      item->setProperty("hasData", false);
    }
  }
}

void MapCommands::BuildToolBar() {
  mapBar_ = main_.findChild<QToolBar*>("AdvToolBar2");
  if (!mapBar_) {
    mapBar_ = main_.addToolBar("Map");
    mapBar_->setObjectName("AdvToolBar2");
    mapBar_->show();
  }
  // The map tool bar has a row of its own: its buttons carry captions and would not fit beside the main one.
  main_.insertToolBarBreak(mapBar_);
  auto view = [this] { return maps_.ActiveView(); };
  // Short captions on the buttons; the hints are the tool tips.
  struct Button {
    const char* name;
    const char* caption;
    const char* hint;
    bool checkable;
  };
  const Button buttons[] = {
      {"AdvToolBarButton12", "Zoom Min", "Zoom Min", false},
      {"AdvToolBarButton11", "Back", "Zoom Back", false},
      {"AdvToolBarButton21", "Forward", "Zoom Forward", false},
      {"AdvToolBarButton6", "Home", "Centers Map at Home Location", false},
      {"AdvToolBarButton30", "Grid", "Geographical Coordinates", true},
      {"toolbutton16", "Day/Night", "Day/Night Shadow", true},
      {"AdvToolBarButton18", "Rotate", "Auto Rotate", true},
      {"AdvToolBarButton2", "Colors", "Map Colors", true},
  };
  mapBar_->addSeparator();
  for (const Button& b : buttons) {
    QAction* a = Make(b.name, b.caption, nullptr, b.checkable);
    a->setToolTip(b.hint);
    mapBar_->addAction(a);
  }
  // "Map Projection" drops down the three projection items.
  if (QAction* projection = Find("AdvToolBarButton26")) {
    auto* menu = new QMenu(&main_);
    for (const char* name : {"mi12", "mi13", "mi14"}) menu->addAction(Action(name));
    projection->setMenu(menu);
    actions_["AdvToolBarButton26"] = projection;
    connect(projection, &QAction::triggered, this, [this, projection] {
      if (QWidget* button = mapBar_->widgetForAction(projection))
        projection->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
  }
  mapBar_->addAction(Action("toolbutton31"));
  mapBar_->addAction(Action("toolbutton32"));
  Wire("AdvToolBarButton12", [view] { if (MapView* v = view()) v->ZoomMin(); });
  Wire("AdvToolBarButton11", [this, view] {
    if (MapView* v = view()) v->ZoomBack();
    // Back and Forward update their own enabled state because the history position has just moved.
    UpdateHistoryButtons();
  });
  Wire("AdvToolBarButton21", [this, view] {
    if (MapView* v = view()) v->ZoomForward();
    UpdateHistoryButtons();
  });
  Wire("AdvToolBarButton6", [this] { RequestHome(); });
  Wire("AdvToolBarButton30", [this, view] {
    if (MapView* v = view()) v->SetGraticule(Action("AdvToolBarButton30")->isChecked());
  });
  Wire("toolbutton16", [this, view] {
    if (MapView* v = view()) v->ToggleNightShade();
    // Called so the Day/Night check mark follows the view's nightShade after the toggle.
    FormActivated(maps_.ActiveForm());
  });
  Wire("AdvToolBarButton18", [this, view] {
    if (MapView* v = view()) v->autoRotate = Action("AdvToolBarButton18")->isChecked();
  });
  // Map Colors is the one button that works without a window: the scheme is shared.
  Wire("AdvToolBarButton2", [this] {
    maps_.SetColorScheme(Action("AdvToolBarButton2")->isChecked() ? MapColorScheme::Relief
                                                                  : MapColorScheme::Plain);
    UpdateLegend();
  });
}

void MapCommands::BuildWindowMenu() {
  QAction* cascade = Find("Cascade1");
  if (cascade)
    for (QObject* o : cascade->associatedObjects())
      if (auto* m = qobject_cast<QMenu*>(o)) windowMenu_ = m;
  if (!windowMenu_) windowMenu_ = main_.menuBar()->addMenu("&Window");
  windowMenu_->setObjectName("WindowMenu");
  QMdiArea* mdi = maps_.Mdi();
  Make("Cascade1", "&Cascade", windowMenu_);
  Make("Tile1", "&Tile", windowMenu_);
  // Cascade and Tile are connected to the MDI area only when made here; an existing Cascade1
  // already has its connections, and connecting again would run each command twice.
  if (!cascade) {
    connect(Action("Cascade1"), &QAction::triggered, mdi, &QMdiArea::cascadeSubWindows);
    connect(Action("Tile1"), &QAction::triggered, mdi, &QMdiArea::tileSubWindows);
  }
  Make("Next1", "&Next", windowMenu_);
  connect(Action("Next1"), &QAction::triggered, mdi, &QMdiArea::activateNextSubWindow);
  windowMenu_->addSeparator();
  Make("Action28", "Restore", windowMenu_);
  Wire("Action28", [this] {
    if (TglobForm* form = maps_.ActiveForm())
      if (QWidget* sub = form->parentWidget()) sub->showNormal();
  });
  Make("Action19", "&Close", windowMenu_);
  Wire("Action19", [this] { maps_.CloseActive(); });
  Make("Action35", "Close &All", windowMenu_);
  Wire("Action35", [this] { maps_.CloseAll(); });
  // Marks where the per-window items begin; RebuildWindowItems appends them after it.
  windowItemsStart_ = windowMenu_->addSeparator();
  for (const char* name : {"Cascade1", "Tile1", "Next1", "Action28", "Action19", "Action35", "savemapfile1",
                           "savemapfileas1", "closemap1", "Showhidenexraddata1", "Showhideclouddata1"})
    whileOpen_.push_back(name);
  // Adopted only when some other code already made them. A missing one stays out of actions_, and
  // every lookup of it then skips it.
  for (const char* name : {"savemapfile1", "savemapfileas1", "closemap1", "Showhidenexraddata1",
                           "Showhideclouddata1"})
    if (QAction* a = Find(name)) actions_[name] = a;
}

std::vector<QAction*> MapCommands::WindowItems() const {
  std::vector<QAction*> items;
  // Held pointers to items already deleted read as null and are left out.
  for (const auto& a : windowItems_)
    if (a) items.push_back(a);
  return items;
}

void MapCommands::RebuildWindowItems() {
  // The old items are deleted and made anew each time, so the list follows the current window
  // titles and order.
  for (auto& a : windowItems_)
    if (a) delete a.data();
  windowItems_.clear();
  for (int i = 0; i < maps_.Count(); ++i) {
    TglobForm* form = maps_.Form(i);
    auto* item = new QAction(form->windowTitle(), windowMenu_);
    item->setObjectName(QString("WindowItem%1").arg(i));
    windowMenu_->addAction(item);
    QPointer<TglobForm> target = form;
    // The QPointer makes a click after the window has closed do nothing. The form's index is
    // looked up at click time, not build time.
    connect(item, &QAction::triggered, this, [this, target] {
      if (target) maps_.Activate(maps_.IndexOf(target));
    });
    form->WindowMenuItem = item;
    windowItems_.emplace_back(item);
  }
}

void MapCommands::WindowsChanged() {
  const bool open = maps_.Count() > 0;
  // Every button of the map tool bar (and the window actions) works only while a map window exists.
  for (QAction* a : mapBar_->actions())
    if (a->objectName() != "AdvToolBarButton2") a->setEnabled(open);
  for (const std::string& name : whileOpen_)
    if (QAction* a = Action(name)) a->setEnabled(open);
  // A layer item needs both an open window and layer data.
  for (auto& [item, layer] : layerItems_) item->setEnabled(open && item->property("hasData").toBool());
  if (!open) {
    // With no window left, the radar and cloud items are unchecked, but only when they are
    // checkable.
    for (const char* name : {"Showhidenexraddata1", "Showhideclouddata1"})
      if (QAction* a = Action(name); a && a->isCheckable()) a->setChecked(false);
  }
  RebuildWindowItems();
  UpdateHistoryButtons();
}

void MapCommands::UpdateHistoryButtons() {
  MapView* v = maps_.ActiveView();
  Action("AdvToolBarButton11")->setEnabled(v && v->CanZoomBack());
  Action("AdvToolBarButton21")->setEnabled(v && v->CanZoomForward());
}

void MapCommands::FormActivated(TglobForm* form) {
  // Ignores null and any form that is not in the set.
  if (!form || maps_.IndexOf(form) < 0) return;
  MapView& v = form->View();
  TDuded3& globe = v.Globe();
  Action("AdvToolBarButton30")->setChecked(v.Graticule());
  Action("toolbutton16")->setChecked(v.nightShade);
  Action("AdvToolBarButton18")->setChecked(v.autoRotate);
  Action("mi12")->setChecked(globe.Projection() == TGlobeProjection::gpSpherical);
  Action("mi13")->setChecked(globe.Projection() == TGlobeProjection::gpCartesian);
  Action("mi14")->setChecked(globe.Projection() == TGlobeProjection::gpMercator);
  // A layer item shows checked when that layer of this view holds any objects.
  for (auto& [item, layer] : layerItems_) item->setChecked(globe.GetLayer(layer)->ObjectCount() > 0);
  if (QAction* a = Action("Showhidenexraddata1"); a && a->isCheckable()) a->setChecked(v.radarShown);
  if (QAction* a = Action("Showhideclouddata1"); a && a->isCheckable()) a->setChecked(v.cloudShown);
  UpdateHistoryButtons();
  ReevaluateFlightFilters();
}

void MapCommands::ReevaluateFlightFilters() {
  // Only flights whose state is "A" are handed to the lists' filters.
  const FlightStore& store = maps_.FlightData().Store;
  std::vector<int> inFlight;
  for (int i = 0; i < store.Count(); ++i)
    if (store.State(i) == "A") inFlight.push_back(i);
  maps_.ListsSide().ReevaluateFlightFilters(inFlight);
}

void MapCommands::BuildPanelCommands() {
  // With no MDI area no side panels are made; Legend and QuickMap then return nullptr, and
  // AdoptFlightToolsAction does nothing.
  if (!maps_.Mdi()) return;
  panels_ = std::make_unique<MapSidePanels>(*maps_.Mdi(), maps_.Shared());
  struct Switch {
    const char* action;
    const char* caption;
    Qt::Key key;
    const char* button;
    QWidget* panel;
  };
  const Switch switches[] = {{"Action24", "&Legend", Qt::Key_F8, "SpeedButton7", panels_->Legend()},
                             {"Action25", "&Quick Map", Qt::Key_F7, "SpeedButton6", panels_->QuickMap()}};
  // The buttons sit on the main tool bar: the panels are switched with or without a map window.
  QToolBar* bar = main_.findChild<QToolBar*>("AdvToolBar1");
  if (!bar) {
    bar = main_.addToolBar("Panels");
    bar->setObjectName("PanelToolBar");
  } else {
    bar->addSeparator();
  }
  for (const Switch& s : switches) {
    // An action already under main_ is reused and not added again. A new one is added to main_ so
    // its function key works without being in a menu.
    const bool made = !Find(s.action);
    QAction* a = Make(s.action, s.caption, nullptr, true);
    if (made) main_.addAction(a);
    a->setShortcut(QKeySequence(s.key));
    a->setEnabled(true);
    panels_->Bind(a, s.panel);
    auto* button = new QToolButton(bar);
    button->setObjectName(s.button);
    button->setDefaultAction(a);
    bar->addWidget(button);
  }
  // Shows the legend in the current scheme from the start.
  UpdateLegend();
}

MapLegendPanel* MapCommands::Legend() const { return panels_ ? panels_->Legend() : nullptr; }

QWidget* MapCommands::QuickMap() const { return panels_ ? panels_->QuickMap() : nullptr; }

void MapCommands::AdoptFlightToolsAction(QAction* action) {
  if (!action || !panels_) return;
  actions_["Action22"] = action;
  panels_->Follow(action);
}

void MapCommands::UpdateLegend() {
  if (MapLegendPanel* legend = Legend()) legend->UpdateLegend(maps_.Shared().colors);
}

// Without a view the click is undone by clearing the check. Otherwise the check follows
// checkLayer's object count rather than Qt's toggle, so a layer that ends empty shows unchecked.
void MapCommands::ToggleGeographic(QAction* item, std::vector<int> layers, int checkLayer) {
  MapView* v = maps_.ActiveView();
  if (!v) {
    item->setChecked(false);
    return;
  }
  for (int layer : layers) v->ToggleLayer(layer);
  item->setChecked(v->Globe().GetLayer(checkLayer)->ObjectCount() > 0);
  UpdateHistoryButtons();
}

void MapCommands::ToggleAviation(QAction* item, int layer) {
  MapView* v = maps_.ActiveView();
  if (!v) {
    item->setChecked(false);
    return;
  }
  // Unlike the geographic items, the item's own toggled state is passed straight to the view.
  v->SetAviationLayer(layer, item->isChecked());
  UpdateHistoryButtons();
}

void MapCommands::SetFullScreen(bool on) {
  // A repeated call with the same state returns here. A second hiding pass would otherwise rewrite
  // hidden_ with everything recorded as invisible.
  if (on == fullScreen_) return;
  fullScreen_ = on;
  Action("FullScreen1")->setEnabled(on);
  if (on) {
    // What was visible before comes back as it was; what the user had hidden stays hidden.
    hidden_.clear();
    std::vector<QWidget*> parts;
    // Only direct children of the main window are collected, so tool bars deeper inside map
    // windows are left alone.
    for (QToolBar* bar : main_.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) parts.push_back(bar);
    parts.push_back(main_.statusBar());
    parts.push_back(SidePanel(main_, "Panel1"));
    parts.push_back(QuickMap());
    for (QWidget* w : parts) {
      // The side panel or the quick map may be absent.
      if (!w) continue;
      hidden_.push_back({w, w->isVisible()});
      w->hide();
    }
    // Saved for leaving full screen. A window that was maximised already is left maximised; any
    // other state is put back.
    stateBefore_ = main_.windowState();
    main_.showMaximized();
    Inform("To return to normal screen click Esc.");
  } else {
    // Only what full screen hid comes back; a panel switched on meanwhile stays on.
    for (const Hidden& h : hidden_)
      if (h.widget && h.wasVisible) h.widget->show();
    hidden_.clear();
    if (!(stateBefore_ & Qt::WindowMaximized)) main_.setWindowState(stateBefore_);
  }
}

// Only stores the fetcher and the address; RequestHome uses them.
void MapCommands::SetLocationSource(AsyncFetch* background, std::string address) {
  background_ = background;
  locationAddress_ = std::move(address);
}

void MapCommands::RequestHome() {
  // Nothing happens without an active view or a fetcher.
  if (!maps_.ActiveView() || !background_) return;
  // One request at a time; a click while one runs is ignored.
  if (homeRunning_) return;
  homeRunning_ = true;
  // homeRunning_ is cleared only in HomeReplied, so further Home clicks are ignored until the
  // reply callback runs.
  background_->FetchText(this, locationAddress_, [this](std::string reply) { HomeReplied(reply); });
}

void MapCommands::HomeReplied(const std::string& reply) {
  homeRunning_ = false;
  MapView* v = maps_.ActiveView();
  // The reply goes to the view that is active when it arrives, which need not be the one active at
  // the request. The status is shown only when that view accepts the reply.
  if (v && v->ApplyHomeReply(reply)) ShowStatus(HOME_CENTERED_STATUS);
}

bool MapCommands::eventFilter(QObject* watched, QEvent* event) {
  // A maximised map window follows the area when it shrinks again (leaving full screen, the side panel
  // coming back), which the MDI area does not always do by itself.
  if (event->type() == QEvent::Resize && maps_.Mdi() && watched == maps_.Mdi()->viewport()) {
    const QRect area = maps_.Mdi()->viewport()->rect();
    // Only maximised sub-windows whose geometry differs from the viewport are resized.
    for (QMdiSubWindow* sub : maps_.Mdi()->subWindowList())
      if (sub->isMaximized() && sub->geometry() != area) sub->setGeometry(area);
  }
  // Walks up the parents to the first TglobForm. When that form is not in the set, the walk stops
  // and the event goes on to normal handling.
  if (event->type() == QEvent::Wheel && watched->objectName() == "Globe") {
    // The wheel over any map zooms that map; the engine itself has no wheel handling.
    for (QObject* o = watched; o; o = o->parent()) {
      if (auto* form = qobject_cast<TglobForm*>(o)) {
        if (maps_.IndexOf(form) >= 0) {
          // angleDelta().y() is in eighths of a degree, commonly 120 per wheel notch. Returning
          // true consumes the event, so no other handler receives it.
          form->View().Wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
          return true;
        }
        break;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void MapCommands::ConnectAutoRotateTimer(QTimer& timer) {
  // Each timeout calls AutoRotateTick on the set; the timer's interval and starting are left to
  // the caller.
  connect(&timer, &QTimer::timeout, &maps_, &MapWindowSet::AutoRotateTick);
}

}  // namespace skyloom
