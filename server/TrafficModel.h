#pragma once
// The simulated traffic: a fixed set of flight slots, each an aircraft that flies one route back and forth
// through the day. The state of every slot at any moment follows from the seed and that moment alone.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/DateTime.h"
#include "server/ReferenceData.h"

namespace skyloom::server {

struct FlightSlot {
  int airline = -1;           // index into the airlines, -1 for general aviation and extra flights
  std::string idOut, idBack;  // identifiers of the outbound and the return leg
  int from = 0, to = 0;       // airport indexes of the outbound leg
  int type = 0;               // aircraft type index
  std::string registration;
  bool blocked = false;       // flies with a "#" identifier
  bool permitted = false;     // a blocked flight that the blocked list names
  bool extra = false;         // delivered only by the blocked list
  UtcSeconds firstDeparture = 0;  // scheduled departure of leg 0
  int airSeconds = 0;         // scheduled time in the air
  int blockSeconds = 0;       // scheduled departure to scheduled arrival
  int preSeconds = 0;         // how long before departure the flight is listed
  int postSeconds = 0;        // how long after scheduled arrival the flight stays listed
  int Period() const { return preSeconds + blockSeconds + postSeconds; }
};

struct FlightState {
  char state = 'P';
  std::string id, origin, destination;
  UtcSeconds scheduledDeparture = 0, actualDeparture = 0, scheduledArrival = 0, estimatedArrival = 0;
  bool hasPosition = false;  // in flight with a known position
  double lat = 0, lon = 0;
  std::string type, registration, source;
  int altitudeFt = 0, speedKt = 0, heading = 0, verticalRate = 0, progress = 0;
  std::string status;  // the status word
  UtcSeconds departureValue = 0, arrivalValue = 0;
  char departureMark = 'S', arrivalMark = 'S';
  int slot = -1;
  std::int64_t leg = 0;
};

class TrafficModel {
 public:
  // `flights` records in every snapshot; a few extra flights for the blocked list on top.
  TrafficModel(ReferenceData ref, std::uint64_t seed, int flights);

  const ReferenceData& Reference() const { return ref_; }
  const std::vector<FlightSlot>& Slots() const { return slots_; }
  int FlightCount() const { return flights_; }

  // The state of one slot at time t.
  FlightState StateAt(int slot, UtcSeconds t) const;
  // Every flight of the data file (not the extras) at time t, in slot order.
  std::vector<FlightState> Snapshot(UtcSeconds t) const;
  // The extra flights of the blocked list at time t.
  std::vector<FlightState> Extras(UtcSeconds t) const;
  // Identifiers of the blocked flights that the blocked list permits, in slot order.
  std::vector<std::string> PermittedIds() const;

  // The slot whose current leg has this identifier (and origin, when given) at time t; -1 when none.
  int FindFlight(const std::string& id, const std::string& origin, UtcSeconds t) const;

 private:
  void Build();
  int PickAirport(class Rng& r) const;
  // A general aviation leg of 40 to 600 NM, mostly from a small field; false when none is found.
  bool PickGeneralAviationHop(class Rng& r, int& from, int& to) const;
  void BuildFieldGrid();
  int PickType(class Rng& r, double distanceNm, bool generalAviation, bool longHaul) const;
  std::string MakeRegistration(class Rng& r, const std::string& prefix) const;

  ReferenceData ref_;
  std::uint64_t seed_;
  int flights_;
  std::vector<FlightSlot> slots_;
  std::vector<double> airportCumWeight_;
  std::vector<int> smallFields_;  // airports served by general aviation only
  std::unordered_map<std::int64_t, std::vector<int>> fieldGrid_;  // airports by 4-degree cell
};

}  // namespace skyloom::server
