/*
 * Builds the monitor's three record lists from the flight store in one pass, with the grouping
 * chosen from the filter. BuildMonitorLists asks ChooseMonitorMode for the mode and hands the
 * store to that mode's builder. Each builder gathers Entry values with their sort keys read once,
 * stable-sorts each list and reduces it back to record indexes. The lists hold store indexes, so
 * they only make sense against the store they were built from.
 */
#include "lists/MonitorLists.h"

#include <algorithm>
#include <utility>

#include "flightdata/FlightStore.h"
#include "platform/Text.h"

namespace skyloom {

namespace {

// A list entry with its sort keys read once, so that sorting never goes back to the record lines.
struct Entry {
  // Index of the record in the store.
  int record;
  int progress;
  std::string time;
};

// Drops the sort keys and keeps the order.
std::vector<int> Records(const std::vector<Entry>& entries) {
  std::vector<int> out;
  out.reserve(entries.size());
  for (const auto& e : entries) out.push_back(e.record);
  return out;
}

// Stable sorts keep store order among records whose keys are equal, so a rebuild never reshuffles them.
template <typename Less>
std::vector<int> Sorted(std::vector<Entry>& entries, Less less) {
  std::stable_sort(entries.begin(), entries.end(), less);
  return Records(entries);
}

// Mode 0 puts every record in list1, ordered by plain byte-wise comparison of flight ids; equal
// ids keep their store order.
MonitorResult AllFlightsById(const FlightStore& store) {
  std::vector<std::pair<std::string, int>> byId;
  byId.reserve(static_cast<std::size_t>(store.Count()));
  for (int i = 0; i < store.Count(); ++i) byId.emplace_back(store.FlightId(i), i);
  std::stable_sort(byId.begin(), byId.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  MonitorResult result;
  result.mode = 0;
  result.list1.reserve(byId.size());
  for (const auto& [id, i] : byId) result.list1.push_back(i);
  return result;
}

MonitorResult AirportArrivalsDepartures(const FlightStore& store, const std::string& airport) {
  std::vector<Entry> arrivals, departures;
  for (int i = 0; i < store.Count(); ++i) {
    // A flight whose origin and destination are both the airport goes into both lists.
    const bool arrives = store.Destination(i) == airport;
    const bool departs = store.Origin(i) == airport;
    if (!arrives && !departs) continue;
    const int progress = ProgressValue(store.Progress(i));
    // For arrivals, unknown progress (-1) becomes 200, which puts it ahead of any progress up to
    // 200 in the descending order. Departures keep -1, which puts it first in the ascending order.
    // With progresses 50, -1 and 80, arrivals read -1, 80, 50 and departures read -1, 50, 80.
    if (arrives) arrivals.push_back({i, progress == -1 ? 200 : progress, store.ArrivalTimeValue(i)});
    if (departs) departures.push_back({i, progress, store.DepartureTimeValue(i)});
  }
  MonitorResult result;
  result.mode = 1;
  result.list1 = Sorted(arrivals, [](const Entry& a, const Entry& b) {
    // Arrivals: highest progress first, then the latest time first. Times are compared as strings.
    if (a.progress != b.progress) return a.progress > b.progress;
    return a.time > b.time;
  });
  result.list2 = Sorted(departures, [](const Entry& a, const Entry& b) {
    // Departures: lowest progress first, then the earliest time first.
    if (a.progress != b.progress) return a.progress < b.progress;
    return a.time < b.time;
  });
  return result;
}

bool TakenByAirline(const FlightStore& store, int i, const MonitorFilter& filter) {
  // The airline is the first three characters of the flight id, matched exactly and
  // case-sensitively. If an airport is also set, one end of the flight must be at it.
  if (store.FlightId(i).substr(0, 3) != filter.airline) return false;
  if (filter.airport.empty()) return true;
  return store.Destination(i) == filter.airport || store.Origin(i) == filter.airport;
}

bool TakenByFleetWatch(const FlightStore& store, int i,
                       const std::function<bool(const std::string&)>& inFleetIds) {
  // Without a membership callback, Fleet Watch takes no flight.
  if (!inFleetIds) return false;
  const std::string registration = store.Registration(i);
  // With a registration, a match on either the registration or the flight id takes the flight.
  if (!registration.empty()) return inFleetIds(registration) || inFleetIds(store.FlightId(i));
  return inFleetIds(store.FlightId(i));
}

MonitorResult InFlightLandedPlanned(const FlightStore& store, const MonitorFilter& filter, int mode,
                                    const std::function<bool(const std::string&)>& inFleetIds) {
  std::vector<Entry> inFlight, landed, planned;
  for (int i = 0; i < store.Count(); ++i) {
    const std::string_view line = store.Get(i);
    // The first character of the line is the state. Only A, L, K and P are grouped: A goes to in
    // flight, P to planned, and L and K to landed.
    if (line.empty()) continue;
    const char state = line[0];
    if (state != 'A' && state != 'L' && state != 'K' && state != 'P') continue;
    const bool taken = mode == 2 ? TakenByAirline(store, i, filter) : TakenByFleetWatch(store, i, inFleetIds);
    if (!taken) continue;
    // In-flight entries sort on progress alone, so they need no time key.
    if (state == 'A')
      inFlight.push_back({i, ProgressValue(store.Progress(i)), {}});
    else if (state == 'P')
      planned.push_back({i, 0, store.DepartureTimeValue(i)});
    else
      landed.push_back({i, 0, store.ArrivalTimeValue(i)});
  }
  MonitorResult result;
  result.mode = mode;
  result.list1 = Sorted(inFlight, [](const Entry& a, const Entry& b) { return a.progress < b.progress; });
  result.list2 = Sorted(landed, [](const Entry& a, const Entry& b) { return a.time < b.time; });
  result.list3 = Sorted(planned, [](const Entry& a, const Entry& b) { return a.time < b.time; });
  return result;
}

}  // namespace

int ProgressValue(const std::string& text) {
  const auto value = ParseInteger(text);
  // Non-integers and values beyond plus or minus 1,000,000 give -1, the same as a literal "-1".
  // For example, "42" gives 42, while "abc" and "2000000" give -1.
  if (!value || *value < -1000000 || *value > 1000000) return -1;
  return static_cast<int>(*value);
}

int ChooseMonitorMode(const MonitorFilter& filter) {
  // An airline wins over Fleet Watch, which wins over an airport. So airline with Fleet Watch is
  // mode 2, and mode 2 never calls inFleetIds.
  if (!filter.airline.empty()) return 2;
  if (filter.fleetWatch) return 3;
  if (!filter.airport.empty()) return 1;
  return 0;
}

MonitorResult BuildMonitorLists(const FlightStore& store, const MonitorFilter& filter,
                                const std::function<bool(const std::string&)>& inFleetIds) {
  // Mode 0, or any other value, falls through to all flights by id.
  switch (ChooseMonitorMode(filter)) {
    case 1:
      return AirportArrivalsDepartures(store, filter.airport);
    case 2:
      return InFlightLandedPlanned(store, filter, 2, inFleetIds);
    case 3:
      return InFlightLandedPlanned(store, filter, 3, inFleetIds);
    default:
      return AllFlightsById(store);
  }
}

}  // namespace skyloom
