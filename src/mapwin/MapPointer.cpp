/*
 * Turns globe mouse events into hover state on the MapView (hoveredObject, hoveredLayer,
 * hoveredFlightSymbol) and into calls on PointerHost. A move tests the flight layer first, then
 * labelled items; each new hover hides the panels, shows the matching one and restarts the view's
 * panel timer, which Timer1Timer checks later. Down records the button and press position that Up
 * compares to tell a right click from a drag; double clicks act in Down. InfoPanelOf places a
 * panel from the hovered object's first point.
 */
#include "mapwin/MapPointer.h"

#include <exception>

#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "mapwin/FlightLabelMove.h"
#include "mapwin/LabelOverlap.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapView.h"
#include "platform/DebugLog.h"

namespace skyloom {

namespace {

// nullptr when the globe has fewer than 26 layers, for example one not built by CreateMapLayers.
TGlobeLayer* FlightLayer(MapView& view) {
  TDuded3& globe = view.Globe();
  return globe.LayerCount() > LAYER_FLIGHTS ? globe.GetLayer(LAYER_FLIGHTS) : nullptr;
}

// The flight symbol whose drawn symbol or label holds the pixel, the last one in layer order; -1 for none.
int LastFlightSymbolAt(const TGlobeLayer& symbols, int x, int y) {
  // Walks backwards so the symbol drawn last, on top, wins; off-screen and hidden symbols are
  // skipped.
  for (int k = symbols.ObjectCount() - 1; k >= 0; --k) {
    const TGlobeObject* o = symbols.GetObject(k);
    if (!(o->State & osOnScreen) || o->Hidden()) continue;
    if (PixelInLabelRect(o->SymbolRect, x, y) || PixelInLabelRect(o->TitleRect, x, y)) return k;
  }
  return -1;
}

}  // namespace

bool MapPointer::HoveredIsFlight(const MapView& view) const {
  return view.hoveredObject && view.hoveredLayer == LAYER_FLIGHTS && view.hoveredFlightSymbol >= 0;
}

void MapPointer::GlobeMouseMove(MapView& view, unsigned shift, int x, int y) {
  // In an inactive window, only the panels are hidden; the hover state is left as it was.
  if (!host_.IsActiveView(view)) {
    host_.HideInfoPanels();
    return;
  }
  // MapView has remembered the position already.
  if (view.Shared().mouseButtonDown) {
    // During a right drag nothing else happens, not even a status update.
    if (pressed_ == TGlobeMouseButton::mzbRight) return;
    // A left drag pans the map.
    if (pressed_ == TGlobeMouseButton::mzbLeft) view.PushViewHistory();
  }
  // With Shift held, the move only drags the label: no status update and no hit test.
  if (shift & ssShift) {
    host_.MoveHoveredFlightLabel(view, x, y);
    if (!view.hoveredObject) host_.HideInfoPanels();
    return;
  }
  TDuded3& globe = view.Globe();
  host_.ShowStatus(view, PointerStatusAt(view, reference_, x, y, view.Shared().mouseButtonDown, hooks));

  try {
    if (TGlobeLayer* symbols = FlightLayer(view)) {
      const int k = FlightSymbolAt(globe, *symbols, x, y);
      if (k >= 0) {
        const int line = host_.LineIndexOfSymbol(view, k);
        TGlobeObject* symbol = symbols->GetObject(k);
        view.PanelTimer().Restart();
        // The flight already hovered and selected: only its time-out starts again.
        if (view.hoveredObject == symbol && line == host_.SelectedFlight()) return;
        view.hoveredObject = symbol;
        view.hoveredLayer = LAYER_FLIGHTS;
        view.hoveredFlightSymbol = k;
        // A symbol with no record (line -1) is still hovered, but the selection is not changed.
        if (line >= 0 && line != host_.SelectedFlight()) host_.SelectFlight(line);
        host_.HideInfoPanels();
        ShowInfoPanel(view);
        view.PanelTimer().Restart();
        return;
      }
    }
  } catch (const std::exception& e) {
    // A failed flight hit test is logged, and the move falls through to the labelled-item test.
    Log(std::string("Flight hit test: ") + e.what());
  }

  int layer = -1;
  TGlobeObject* item = LabelledItemAt(globe, x, y, view.Shared().mouseButtonDown, &layer);
  // The same item as before, including nothing then nothing, changes nothing; the panels are not
  // hidden again.
  if (item == view.hoveredObject) return;
  view.hoveredObject = item;
  view.hoveredLayer = item ? layer : -1;
  if (item) {
    host_.HideInfoPanels();
    ShowInfoPanel(view);
    view.PanelTimer().Restart();
    return;
  }
  host_.HideInfoPanels();
}

// Every press is recorded for GlobeMouseUp. With a double click, left moves the hovered label and
// right opens the flight menu on the topmost symbol under the pointer.
void MapPointer::GlobeMouseDown(MapView& view, TGlobeMouseButton button, unsigned shift, int x, int y) {
  pressed_ = button;
  pressX_ = x;
  pressY_ = y;
  if (!(shift & ssDouble)) return;
  if (button == TGlobeMouseButton::mzbLeft) {
    host_.MoveHoveredFlightLabel(view, x, y);
    return;
  }
  if (button != TGlobeMouseButton::mzbRight) return;
  // The shared flag is cleared so that following moves do not treat the button as held.
  view.Shared().mouseButtonDown = false;
  TGlobeLayer* symbols = FlightLayer(view);
  const int k = symbols ? LastFlightSymbolAt(*symbols, x, y) : -1;
  if (k < 0) return;
  const int line = host_.LineIndexOfSymbol(view, k);
  if (line < 0) return;
  host_.HideInfoPanels();
  host_.OpenFlightMenu(view, line, x, y);
}

void MapPointer::GlobeMouseUp(MapView& view, TGlobeMouseButton button, unsigned, int x, int y) {
  pressed_ = TGlobeMouseButton::mzbNone;
  // A right click counts only when released on the exact press pixel: pressed at (100,50) and
  // released at (101,50) opens no menu. A hovered non-flight item only hides the panels.
  if (button == TGlobeMouseButton::mzbRight && x == pressX_ && y == pressY_) {
    host_.HideInfoPanels();
    if (!view.hoveredObject) {
      host_.OpenMapMenu(view, x, y);
    } else if (HoveredIsFlight(view)) {
      const int line = host_.LineIndexOfSymbol(view, view.hoveredFlightSymbol);
      if (line >= 0) host_.OpenFlightMenu(view, line, x, y);
    }
    return;
  }
  if (button == TGlobeMouseButton::mzbLeft && x != pressX_ && y != pressY_ && host_.IsActiveView(view))
    host_.DragEnded(view);
}

// The flight bar uses only the hovered point's screen y, while the navaid box uses x and y.
// Without a store, the flight case stays kind None.
InfoPanel MapPointer::InfoPanelOf(MapView& view) const {
  InfoPanel panel;
  TGlobeObject* o = view.hoveredObject;
  if (!o) return panel;
  TDuded3& globe = view.Globe();
  const TGlobePoint p = o->Get(0);
  const TPoint px = globe.LLToScreen(p.Long, p.Lat);
  try {
    if (HoveredIsFlight(view)) {
      if (store)
        panel = FlightBarFor(*store, referenceData, host_.SelectedFlight(), px.y(), globe.ClientWidth(),
                             globe.ClientHeight(), hooks);
    } else {
      panel = NavaidBoxFor(*o, view.hoveredLayer, px.x(), px.y(), globe.ClientWidth(), globe.ClientHeight(), hooks);
    }
  } catch (const std::exception& e) {
    // Any exception yields an empty panel, so nothing is shown.
    Log(std::string("Information panel: ") + e.what());
    panel = InfoPanel{};
  }
  return panel;
}

void MapPointer::ShowInfoPanel(MapView& view) {
  if (!view.hoveredObject || view.Shared().mouseButtonDown) {
    host_.HideInfoPanels();
    return;
  }
  const InfoPanel panel = InfoPanelOf(view);
  // A None panel applies nothing and leaves the current panels as they are.
  if (panel.kind != InfoPanelKind::None) host_.ApplyInfoPanel(view, panel);
}

// Only the kind currently shown is tested against its own time-out.
bool MapPointer::Timer1Timer(MapView& view) {
  const PanelTimeout& timer = view.PanelTimer();
  const InfoPanelKind shown = host_.ShownPanel(view);
  const bool expired = (shown == InfoPanelKind::NavaidBox && timer.NavaidPanelExpired()) ||
                       (shown == InfoPanelKind::FlightBar && timer.FlightPanelExpired());
  if (expired) host_.HideInfoPanels();
  return expired;
}

}  // namespace skyloom
