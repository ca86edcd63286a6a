#pragma once
// The weather overlays of the map windows: the refresh after each flight data load (and when a window opens or
// an overlay is switched on), the download of an announced archive in the background, and showing and
// colouring the overlay layers of the windows that want them. Each overlay refreshes on its own; a layer file
// is loaded into a window again only when it changed, and a refresh never moves a map.
#include <QObject>
#include <functional>
#include <string>

#include "mapwin/WeatherOverlay.h"

namespace skyloom {

class AsyncFetch;
class MapWindowSet;
class StatusSink;
class TglobForm;

class TWeatherOverlays : public QObject {
  Q_OBJECT
 public:
  // Downloads run through `fetch`; without it, announced archives are never fetched (the layer files already
  // there are still shown).
  TWeatherOverlays(MapWindowSet& maps, StatusSink& status, AsyncFetch* fetch, QObject* parent = nullptr);

  // Both overlays: the announced archive fetched when it is new and wanted, the layer file shown in every
  // window whose flag is set, hidden everywhere when there is none. Nothing while the flight store is empty.
  void UpdateWeatherOverlays();
  // The NexRad or cloud button (its check mark is `down`): the active window's flag follows; on, the overlays
  // are refreshed; off, the active window's overlay layer is hidden and emptied.
  void ButtonClicked(OverlayKind kind, bool down);
  // Class colours, clear pens and the brush style for each window's altitude.
  void ColourOverlay(OverlayKind kind);

  // The window's flag of the overlay (radar shown / cloud shown).
  static bool& WindowFlag(TglobForm& form, OverlayKind kind);
  // The last announcement processed (empty at start).
  const std::string& LastAnnouncement(OverlayKind kind) const { return last_[Index(kind)]; }
  bool Downloading(OverlayKind kind) const { return inFlight_[Index(kind)]; }

  // The second half of the filter's Update (labels and redraw) after an overlay was loaded into a window.
  std::function<void()> RefreshFilterMaps;

 signals:
  // A download of an overlay (OverlayKind as a number) was applied, whatever its outcome.
  void DownloadApplied(int kind);

 private:
  static int Index(OverlayKind kind) { return static_cast<int>(kind); }
  void DownloadOverlay(OverlayKind kind);
  void ShowOverlay(OverlayKind kind);
  bool WantedAnywhere(OverlayKind kind) const;
  void Say(const std::string& text);

  MapWindowSet& maps_;
  StatusSink& status_;
  AsyncFetch* fetch_;
  std::string last_[2];
  bool inFlight_[2] = {false, false};
};

}  // namespace skyloom
