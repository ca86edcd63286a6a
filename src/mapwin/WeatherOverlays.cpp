/*
 * Keeps the two weather overlays of the map windows current. For each kind, UpdateWeatherOverlays
 * runs DownloadOverlay and then ShowOverlay. A new, wanted announcement starts a background fetch;
 * its result is converted on the main thread by ReceiveOverlayArchive, which shows the layer
 * again. ShowOverlay loads the layer file into each window whose flag is set, and skips a file
 * whose size-and-time stamp matches the one stored as a property of that window. last_ and
 * inFlight_, indexed by the kind's number, allow one download per overlay at a time and stop a
 * processed announcement from being fetched twice.
 */
#include "mapwin/WeatherOverlays.h"

#include <QVariant>

#include <filesystem>

#include "flightdata/Tfligmodu.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobePresenter.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"
#include "platform/AsyncFetch.h"
#include "platform/DebugLog.h"
#include "platform/HttpFetch.h"
#include "platform/Stream.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

namespace fs = std::filesystem;

// What a window last loaded of an overlay file, so an unchanged file is not loaded again.
const char* StampProperty(OverlayKind kind) {
  // These are Qt dynamic property names on the window form. Each kind has its own name, so both
  // overlays keep their own stamp on the same window.
  return kind == OverlayKind::NexRad ? "weatherStampNexRad" : "weatherStampCloud";
}

// The stamp is "size:write-time". A 2048-byte file gives "2048:" followed by its time count. It is
// empty when the file is missing or unreadable, and ShowOverlay takes that as no overlay and hides
// the layer everywhere.
std::string FileStamp(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return {};
  const auto time = fs::last_write_time(path, ec);
  if (ec) return {};
  return std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}

// Carries the download from the pool thread to the main thread. The bytes stay empty unless the
// fetch succeeded.
struct FetchedArchive {
  std::string bytes;
  std::string finalAddress;
};

}  // namespace

TWeatherOverlays::TWeatherOverlays(MapWindowSet& maps, StatusSink& status, AsyncFetch* fetch, QObject* parent)
    : QObject(parent), maps_(maps), status_(status), fetch_(fetch) {}

bool& TWeatherOverlays::WindowFlag(TglobForm& form, OverlayKind kind) {
  return kind == OverlayKind::NexRad ? form.View().radarShown : form.View().cloudShown;
}

void TWeatherOverlays::Say(const std::string& text) { status_.ShowStatus(StatusType::Info, text, StatusKind::Plain); }

// True when the overlay's shared button is down or any window has its flag set. Otherwise no
// download is started.
bool TWeatherOverlays::WantedAnywhere(OverlayKind kind) const {
  const MapViewShared& shared = maps_.Shared();
  if (kind == OverlayKind::NexRad ? shared.nexradButtonDown : shared.cloudButtonDown) return true;
  for (int i = 0; i < maps_.Count(); ++i)
    if (WindowFlag(*maps_.Form(i), kind)) return true;
  return false;
}

void TWeatherOverlays::UpdateWeatherOverlays() {
  if (maps_.FlightData().Store.Count() == 0) return;
  for (OverlayKind kind : {OverlayKind::NexRad, OverlayKind::Cloud}) {
    // Each kind has its own try block, so an error in the NexRad refresh is logged and the cloud
    // refresh still runs.
    try {
      DownloadOverlay(kind);
      ShowOverlay(kind);
    } catch (const std::exception& e) {
      Log(std::string("Weather overlay refresh error: ") + e.what());
    }
  }
}

void TWeatherOverlays::DownloadOverlay(OverlayKind kind) {
  const TOverlaySpec& spec = OverlaySpec(kind);
  const auto lines = maps_.FlightData().LastReplyLines();
  const std::string line = kind == OverlayKind::NexRad ? lines.nexrad : lines.cloud;
  const std::string layerFile = maps_.Home() + spec.layerFile;
  std::error_code ec;
  // An empty announcement deletes the layer file. The following ShowOverlay then finds no stamp
  // and hides the layer in every window.
  if (Trim(line).empty()) {
    fs::remove(layerFile, ec);
    return;
  }
  // Nothing is fetched when the line matches the last one processed (ignoring case) or a download
  // of this kind is still running.
  if (ToLower(line) == ToLower(last_[Index(kind)]) || inFlight_[Index(kind)]) return;
  if (!WantedAnywhere(kind)) return;
  const TOverlayAnnouncement announcement = ParseAnnouncement(line);
  if (!announcement.available) {
    // Shows the line after its first two characters, then the overlay's own message. The layer
    // file is deleted so no stale overlay stays on screen.
    Say(line.size() > 2 ? line.substr(2) : std::string());
    Say(spec.notAvailable);
    fs::remove(layerFile, ec);
    return;
  }
  if (!fetch_) return;
  Say(spec.downloading);
  // Set before the request starts and cleared first in the result callback, so any refresh in
  // between skips this overlay.
  inFlight_[Index(kind)] = true;
  HttpFetcher& fetcher = fetch_->Fetcher();
  const std::string address = announcement.address;
  fetch_->Run<FetchedArchive>(
      this,
      [&fetcher, address] {
        FetchedArchive fetched;
        MemoryStream body;
        // Only a successful fetch fills the bytes. Otherwise they stay empty and are still handed
        // to ReceiveOverlayArchive.
        if (fetcher.FetchStream(address, body, &fetched.finalAddress)) fetched.bytes = std::move(body.Data());
        return fetched;
      },
      [this, kind, line, announcement](FetchedArchive fetched) {
        inFlight_[Index(kind)] = false;
        // The program is closing: nothing is saved or recorded.
        if (maps_.FlightData().StopFlag == 1) return;
        const TOverlaySpec& spec = OverlaySpec(kind);
        try {
          ReceiveOverlayArchive(kind, fetched.finalAddress, fetched.bytes, maps_.Home(), maps_.ReferenceGlobe(),
                                status_);
        } catch (const std::exception& e) {
          Log(std::string("Weather archive error: ") + e.what());
        }
        // Recorded even when the conversion failed or threw. The same announcement is then not
        // downloaded again until the server announces a different line.
        last_[Index(kind)] = line;
        Say(spec.forPrefix + announcement.timeText + " UTC");
        try {
          ShowOverlay(kind);
        } catch (const std::exception& e) {
          Log(std::string("Weather overlay error: ") + e.what());
        }
        emit DownloadApplied(Index(kind));
      });
}

void TWeatherOverlays::ShowOverlay(OverlayKind kind) {
  const TOverlaySpec& spec = OverlaySpec(kind);
  const std::string path = maps_.Home() + spec.layerFile;
  const std::string stamp = FileStamp(path);
  bool loaded = false;
  bool shown = false;
  for (int i = 0; i < maps_.Count(); ++i) {
    TglobForm& form = *maps_.Form(i);
    TGlobeLayer* layer = form.View().Globe().GetLayer(spec.layer);
    // Without a layer file, the layer is hidden in every window, whatever that window's flag says.
    if (stamp.empty()) {
      layer->SetVisible(false);
      continue;
    }
    if (!WindowFlag(form, kind)) continue;
    // The file is loaded again only when its stamp differs from the one this window last loaded,
    // or when the layer has lost its objects, as it does after the button switched the overlay
    // off.
    if (form.property(StampProperty(kind)).toString().toStdString() != stamp || layer->ObjectCount() == 0) {
      layer->ClearObjects();
      form.setProperty(StampProperty(kind), QString::fromStdString(stamp));
      try {
        layer->SetFilename(path);
      } catch (const std::exception& e) {
        Log("Weather layer " + path + " not loaded: " + e.what());
        layer->ClearObjects();
        // Clearing the stamp makes the next refresh try this file again instead of treating it as
        // loaded.
        form.setProperty(StampProperty(kind), QVariant());
      }
      // Also set after a failed load, so the filter refresh still runs.
      loaded = true;
    }
    layer->SetVisible(true);
    shown = true;
  }
  // ColourOverlay restyles every window, not only the ones shown here.
  if (shown) ColourOverlay(kind);
  if (loaded && RefreshFilterMaps) RefreshFilterMaps();
}

void TWeatherOverlays::ColourOverlay(OverlayKind kind) {
  const TOverlaySpec& spec = OverlaySpec(kind);
  for (int i = 0; i < maps_.Count(); ++i) {
    TDuded3& globe = maps_.Form(i)->View().Globe();
    TGlobeLayer* layer = globe.GetLayer(spec.layer);
    // The brush style follows each window's own altitude, so windows at different heights can
    // differ.
    const TBrushStyle style = OverlayBrushStyle(globe.Altitude());
    // Presenter j gets class colour j. Only the first five presenters are styled, and only those
    // that are polygon presenters.
    for (int j = 0; j < kOverlayClasses && j < layer->PresenterCount(); ++j) {
      auto* presenter = dynamic_cast<TPolygonPresenter*>(layer->GetPresenter(j));
      if (!presenter) continue;
      presenter->PolygonPen().SetPenStyle(TPenStyle::psClear);
      presenter->PolygonBrush().SetBrushColor(spec.colours[static_cast<std::size_t>(j)]);
      presenter->PolygonBrush().SetBrushStyle(style);
    }
    globe.Redraw();
  }
}

void TWeatherOverlays::ButtonClicked(OverlayKind kind, bool down) {
  const TOverlaySpec& spec = OverlaySpec(kind);
  (kind == OverlayKind::NexRad ? maps_.Shared().nexradButtonDown : maps_.Shared().cloudButtonDown) = down;
  TglobForm* form = maps_.ActiveForm();
  if (!form) return;
  WindowFlag(*form, kind) = down;
  if (down) {
    Say(spec.on);
    UpdateWeatherOverlays();
  } else {
    TGlobeLayer* layer = form->View().Globe().GetLayer(spec.layer);
    layer->SetVisible(false);
    layer->ClearObjects();
    // Dropping the stamp makes a later switch-on load the file afresh into this window.
    form->setProperty(StampProperty(kind), QVariant());
    Say(spec.off);
  }
}

}  // namespace skyloom
