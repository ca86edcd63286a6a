/*
 * Builds the weather overlays over the map window set and ties them to the main window. The two
 * toolbar actions, found by object name, drive ButtonClicked and copy their check state into the
 * maps' shared state. The legend gets its weather column, and both the main window's
 * post-processing hook and each change of the window set refresh the overlays. SwitchOnAtStart
 * waits for the first non-empty window set, then triggers the requested actions. The destructor
 * clears the hook, because the hook holds a pointer to the overlays this object owns.
 */
#include "app/WeatherWiring.h"

#include <QAction>
#include <QTimer>
#include <QToolBar>

#include "app/MapsWiring.h"
#include "app/Tmainform.h"
#include "lists/FlightFilters.h"
#include "mapwin/MapCommands.h"
#include "mapwin/MapLegendPanel.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/WeatherLegend.h"
#include "mapwin/WeatherOverlays.h"

namespace skyloom {

WeatherWiring::WeatherWiring(Tmainform& main, MapsWiring& maps) : main_(main), maps_(&maps) {
  overlays_ = std::make_unique<TWeatherOverlays>(maps.Maps(), main.Status(), main.Background());
  overlays_->RefreshFilterMaps = [&main] {
    if (FlightFilters* filters = main.Filters()) filters->RefreshMaps();
  };
  TWeatherOverlays* overlays = overlays_.get();
  struct Button {
    const char* action;
    const char* caption;
    const char* button;
    OverlayKind kind;
  };
  for (const Button& b : {Button{"Showhidenexraddata1", "Nexrad Overlay", "AdvToolBarButton39", OverlayKind::NexRad},
                          Button{"Showhideclouddata1", "Cloud Cover Overlay", "AdvToolBarButton5", OverlayKind::Cloud}}) {
    auto* action = main.findChild<QAction*>(b.action);
    // If the main window has no such action, that entry is skipped, so none of its connections are
    // made.
    if (!action) continue;
    action->setText(b.caption);
    action->setCheckable(true);
    // On each toolbar that shows the action, the widget for it gets the button's object name.
    for (QToolBar* bar : main.findChildren<QToolBar*>())
      if (QWidget* w = bar->widgetForAction(action)) w->setObjectName(b.button);
    const OverlayKind kind = b.kind;
    // triggered fires only for a click or trigger(), not for setChecked, so only those reach
    // ButtonClicked. The toggled connection below follows every change of the check state.
    QObject::connect(action, &QAction::triggered, overlays, [overlays, kind](bool down) {
      overlays->ButtonClicked(kind, down);
    });
    // The button follows the active window (and is released with the last one): so does the shared state.
    MapViewShared* shared = &maps.Maps().Shared();
    QObject::connect(action, &QAction::toggled, overlays, [shared, kind](bool down) {
      (kind == OverlayKind::NexRad ? shared->nexradButtonDown : shared->cloudButtonDown) = down;
    });
  }
  if (MapLegendPanel* legend = maps.Commands().Legend()) InstallWeatherLegend(legend->WeatherColumn());
  main.WeatherPostProcessing = [overlays] { overlays->UpdateWeatherOverlays(); };
  // A window just opened shows the overlays it wants once its layers exist.
  QObject::connect(&maps.Maps(), &MapWindowSet::WindowsChanged, overlays, [overlays] {
    QTimer::singleShot(0, overlays, [overlays] { overlays->UpdateWeatherOverlays(); });
  });
}

void WeatherWiring::SwitchOnAtStart(bool nexrad, bool cloud) {
  if (!nexrad && !cloud) return;
  MapsWiring* maps = maps_;
  Tmainform* main = &main_;
  // The handle is shared so the lambda can hold a copy and disconnect itself on its first useful
  // run.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(&maps->Maps(), &MapWindowSet::WindowsChanged, overlays_.get(),
                                 [maps, main, nexrad, cloud, connection] {
                                   // A change that leaves no windows keeps the wait going.
                                   if (maps->Maps().Count() == 0) return;
                                   QObject::disconnect(*connection);
                                   for (const auto& [on, name] : {std::pair{nexrad, "Showhidenexraddata1"},
                                                                  std::pair{cloud, "Showhideclouddata1"}}) {
                                     auto* action = main->findChild<QAction*>(name);
                                     // An action that is already checked is left alone, because
                                     // trigger() would uncheck it.
                                     if (on && action && !action->isChecked()) action->trigger();
                                   }
                                 });
}

WeatherWiring::~WeatherWiring() { main_.WeatherPostProcessing = nullptr; }

}  // namespace skyloom
