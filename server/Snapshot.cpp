/*
 * Builds one published traffic snapshot at time t: the model's states of the data-file flights,
 * rendered as text and packed into a container with the given mode and password.
 */
#include "server/Snapshot.h"

#include "flightdata/ContainerWriter.h"
#include "server/FlightRecordWriter.h"

namespace skyloom::server {

Snapshot BuildSnapshot(const TrafficModel& model, long long index, UtcSeconds t, int mode,
                       const std::string& password) {
  Snapshot s;
  s.index = index;
  s.dataTime = t;
  s.name = FormatUtc(t, "yyyymmddhhnnss") + "-" + std::to_string(index) + ".txt.ant";
  std::vector<FlightState> flights = model.Snapshot(t);
  s.flights = static_cast<int>(flights.size());
  s.text = FormatFlightDataText(t, flights);
  ContainerOptions options;
  options.mode = mode;
  options.password = password;
  s.container = WriteContainer(s.text, options);
  return s;
}

// Floors to a multiple of 300 s, negative times included: 1234 gives 1200, and -10 gives -300.
UtcSeconds WeatherTime(UtcSeconds dataTime) { return dataTime - ((dataTime % 300) + 300) % 300; }

}  // namespace skyloom::server
