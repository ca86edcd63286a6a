/*
 * Runs the search box command. It trims the text and searches the place layers, then centres the
 * active map on a single hit or asks the picker hook to choose among several. Progress and results
 * go to the status hook.
 */
#include "mapwin/PlaceLocator.h"

#include "globe/engine/Duded3.h"
#include "mapwin/MapView.h"
#include "platform/Text.h"

namespace skyloom {

PlaceLocator::PlaceLocator(PlaceLayers& places, PlaceLocatorHooks hooks) : places_(places), hooks_(std::move(hooks)) {}

void PlaceLocator::Locate(const std::string& text) {
  // A missing hook and a null view both end the command before any warning or search.
  if (!hooks_.activeView || !hooks_.activeView()) return;
  if (Trim(text).empty()) {
    if (hooks_.warn) hooks_.warn("Please specify a city or navaid. Wildcards accepted.");
    return;
  }
  if (hooks_.status) hooks_.status("Searching. Please wait...");
  const std::vector<PlaceHit> hits = PlaceSearch(places_, Trim(text));
  // Exactly one hit centres at once: no hit summary is shown and no picker is offered, because
  // CenterOn writes its own status line.
  if (hits.size() == 1) return CenterOn(hits.front());
  if (hooks_.status) hooks_.status(PlaceSearchStatus(hits));
  if (hits.size() < 2 || !hooks_.pick) return;
  // A closed picker and an index past the end of the hits both leave the map where it was.
  if (const std::optional<std::size_t> chosen = hooks_.pick(hits); chosen && *chosen < hits.size())
    CenterOn(hits[*chosen]);
}

void PlaceLocator::CenterOn(const PlaceHit& hit) {
  MapView* view = hooks_.activeView ? hooks_.activeView() : nullptr;
  if (!view) return;
  view->Globe().CenterOnLL(hit.position.Long, hit.position.Lat);
  if (hooks_.refreshMaps) hooks_.refreshMaps();
  if (hooks_.status) hooks_.status("Location found. Map Center: " + hit.name + " " + PlaceKindName(hit.kind));
  view->PushViewHistory();
}

}  // namespace skyloom
