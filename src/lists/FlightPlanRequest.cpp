/*
 * Applies a decoded flight plan reply to the views. ApplyFlightPlanReply parses the reply, appends
 * any route to mod.Routes (placing each token through the reference data), selects the requested
 * record, fills the plan memo only for the followed flight, and refreshes the map windows.
 * FindFlightAgain locates a record by identifier and origin after a load.
 */
#include "lists/FlightPlanRequest.h"

#include "flightdata/FlightPlanReply.h"
#include "flightdata/Tfligmodu.h"
#include "platform/DebugLog.h"
#include "refdata/RouteCoordinate.h"

namespace skyloom {

int FindFlightAgain(const FlightStore& store, const std::string& flightId, const std::string& origin) {
  int found = -1;
  for (int i = 0; i < store.Count(); ++i)
    if (store.FlightId(i) == flightId && store.Origin(i) == origin) found = i;
  return found;
}

void ApplyFlightPlanReply(Tfligmodu& mod, const FlightPlanTarget& target, const std::string& decodedReply,
                          const ReferenceData* reference, FlightPlanView& view) {
  // Any failure while parsing or updating the views is logged and swallowed; updates made before
  // the failure stay in place.
  try {
    StatusSink& status = mod.Status();
    const FlightPlanReply reply = ParseFlightPlanReply(decodedReply);
    if (!reply.available) {
      // A plan asked for another flight must not wipe the followed flight's plan.
      if (target.followed) view.SetFlightPlanMemo("Not available");
      // The "missing" status is shown whether or not the flight is followed.
      status.ShowStatus(StatusType::Info, "", StatusKind::FlightPlanMissing);
      return;
    }
    if (!reply.route.empty()) {
      const FlightPlanRoute& route = mod.Routes.Append(
          reply.flightId, reply.route, [reference](std::string_view text) { return PlaceRouteToken(text, reference); });
      view.RouteAppended(route);
    }
    // The flight asked about, not the first one with the reply's identifier: that may be another leg.
    if (target.record >= 0) view.SelectFlight(target.record);
    status.ShowStatus(StatusType::Info, "", StatusKind::FlightPlanAvailable);
    if (target.followed)
      view.SetFlightPlanMemo(reply.planText.empty() ? std::string("Flight Plan Not Available") : reply.planText);
    MapLink& maps = mod.Maps();
    const int selected = mod.Selection.Selected();
    // The information panel is shown only while the requested record is still the selection and
    // lies inside the store.
    if (target.record >= 0 && selected == target.record && selected < mod.Store.Count()) {
      const int mapIndex = mod.Store.MapIndex(selected);
      if (mapIndex != -1) maps.ShowSymbolInfo(mapIndex);
    }
    // The map windows repaint on every available reply, including one with no route.
    maps.RepaintMapWindows();
  } catch (...) {
    LogCaught("Flight plan reply not applied");
  }
}

}  // namespace skyloom
