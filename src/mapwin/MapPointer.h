#pragma once
// The mouse over a map window: the status line, the hovered flight (selected, flight bar) or labelled item
// (navaid box), the panel time-outs and the context menus on the right button. The window set drives it for
// every window through PointerHost; the tool and the tests drive it with their own host.
#include "globe/engine/Duded3.h"
#include "mapwin/PointerPanels.h"

namespace skyloom {

class FlightStore;
class MapView;
class ReferenceData;

// What the pointer asks of the windows around it.
class PointerHost {
 public:
  virtual ~PointerHost() = default;
  virtual bool IsActiveView(const MapView& view) const = 0;
  // In every window: Timer1 stopped, both panels hidden.
  virtual void HideInfoPanels() = 0;
  // Shows a filled panel in the view's window.
  virtual void ApplyInfoPanel(MapView& view, const InfoPanel& panel) = 0;
  // The panel the view's window shows now.
  virtual InfoPanelKind ShownPanel(const MapView& view) const = 0;
  virtual int SelectedFlight() const = 0;
  // SelectFlight as from outside a grid (the all-flights grid row follows).
  virtual void SelectFlight(int line) = 0;
  virtual int LineIndexOfSymbol(MapView& view, int symbolIndex) const = 0;
  virtual void ShowStatus(MapView& view, const PointerStatus& status) = 0;
  virtual void OpenFlightMenu(MapView& view, int line, int x, int y) = 0;
  virtual void OpenMapMenu(MapView& view, int x, int y) = 0;
  // Shift held or a left double click: the hovered flight's label goes to the pointer.
  virtual void MoveHoveredFlightLabel(MapView& view, int x, int y) {}
  // A left drag was released over the active window.
  virtual void DragEnded(MapView& view) {}
};

class MapPointer {
 public:
  // `reference` answers country and state by position (nullptr: none); it outlives the pointer.
  MapPointer(PointerHost& host, PositionLookup* reference) : host_(host), reference_(reference) {}

  PointerTextHooks hooks;
  const FlightStore* store = nullptr;
  const ReferenceData* referenceData = nullptr;

  void GlobeMouseMove(MapView& view, unsigned shift, int x, int y);
  void GlobeMouseDown(MapView& view, TGlobeMouseButton button, unsigned shift, int x, int y);
  void GlobeMouseUp(MapView& view, TGlobeMouseButton button, unsigned shift, int x, int y);
  // Fills and shows the panel of the view's hovered object; hides the panels when there is none or a button
  // is down.
  void ShowInfoPanel(MapView& view);
  // The panel for the view's hovered object (kind None when there is nothing to show).
  InfoPanel InfoPanelOf(MapView& view) const;
  // Timer1: the navaid box goes after 5 s, the flight bar after 10 s. True when the panels were hidden.
  bool Timer1Timer(MapView& view);

 private:
  bool HoveredIsFlight(const MapView& view) const;

  PointerHost& host_;
  PositionLookup* reference_;
  TGlobeMouseButton pressed_ = TGlobeMouseButton::mzbNone;
  int pressX_ = 0;
  int pressY_ = 0;
};

}  // namespace skyloom
