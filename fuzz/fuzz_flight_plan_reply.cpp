// Hostile flight plan replies applied as the client applies them (followed and not, with the flight in the
// store), the route coordinate parser over every 11-byte window, and the weather memo text of the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "flightdata/FlightPlanReply.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FlightPlanRequest.h"
#include "lists/FollowedFlightPage.h"
#include "platform/DebugLog.h"
#include "refdata/RouteCoordinate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skyloom::SetDebugLogCommandLine({"fuzz", "/DEBUG", "/LEVEL2"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  skyloom::Tfligmodu mod;
  std::string line = "ABAW117    EGLLKJFK";
  line.resize(180, ' ');
  mod.Store.MutableLines() = {line};
  skyloom::FlightPlanView view;
  for (bool followed : {true, false})
    skyloom::ApplyFlightPlanReply(mod, skyloom::FlightPlanTarget{"BAW117", "EGLL", followed ? 0 : -1, followed}, bytes,
                                  nullptr, view);
  for (const auto& route : mod.Routes.Entries())
    for (const auto& w : route.waypoints)
      if (w.position && (w.position->Lat > 90 * 5400000 || w.position->Lat < -90 * 5400000)) __builtin_trap();
  for (std::size_t i = 0; i + 11 <= size; ++i) {
    skyloom::GUPoint p;
    (void)skyloom::ParseRouteCoordinate(std::string_view(bytes).substr(i, 11), p);
  }
  (void)skyloom::WeatherMemoText(bytes);
  return 0;
}
