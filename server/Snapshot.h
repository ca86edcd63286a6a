#pragma once
// One picture of the traffic as the server publishes it: the flight data text and its container.
#include <string>

#include "server/TrafficModel.h"

namespace skyloom::server {

struct Snapshot {
  long long index = 0;
  UtcSeconds dataTime = 0;
  std::string name;       // file name, "yyyymmddhhnnss-<index>.txt.ant"
  std::string text;       // the flight data text
  std::string container;  // the text packed as the client downloads it
  int flights = 0;
};

// Advances the model to t, writes the text and packs it with the given compression mode and password.
Snapshot BuildSnapshot(const TrafficModel& model, long long index, UtcSeconds t, int mode,
                       const std::string& password);

// The weather time stamp announced with a snapshot: its data time rounded down to five minutes.
UtcSeconds WeatherTime(UtcSeconds dataTime);

}  // namespace skyloom::server
