#pragma once
// Applying a flight plan reply: the route joins the flight plan routes of every map, the flight asked about
// is selected, the status bar says whether a plan came, and the flight plan memo shows the plan text when the
// flight is the followed one. Kept apart from the page so that the command line and the tests apply replies
// exactly as the client does.
#include <string>

namespace skyloom {

class FlightStore;
class ReferenceData;
class Tfligmodu;
struct FlightPlanRoute;

// The flight a request was made for. The reply arrives after the request was sent, when a load may have
// replaced the store: `record` is the flight found again in the current store (-1: gone), `followed` whether it
// is the followed flight now.
struct FlightPlanTarget {
  std::string flightId;
  std::string origin;
  int record = -1;
  bool followed = false;
};

// What a reply changes outside the flight data module. Nothing by default.
class FlightPlanView {
 public:
  virtual ~FlightPlanView() = default;
  virtual void SetFlightPlanMemo(const std::string& text) {}
  // Select the record as from outside a grid.
  virtual void SelectFlight(int record) {}
  // A route was appended to the module's routes (after it was appended).
  virtual void RouteAppended(const FlightPlanRoute& route) {}
};

// The record with this identifier and origin in the store: the last one in store order, as the loader finds
// the followed flight again; -1 when none.
int FindFlightAgain(const FlightStore& store, const std::string& flightId, const std::string& origin);

// Applies a reply that has been decoded and freed of its markers. Identifiers of the route are placed through
// the airport table of `reference` (null: only coordinates are placed). Errors end it silently (logged).
void ApplyFlightPlanReply(Tfligmodu& mod, const FlightPlanTarget& target, const std::string& decodedReply,
                          const ReferenceData* reference, FlightPlanView& view);

}  // namespace skyloom
