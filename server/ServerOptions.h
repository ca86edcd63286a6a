#pragma once
// Command-line options of skyloom-server.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "server/FaultSwitches.h"
#include "server/GeoMath.h"

namespace skyloom::server {

struct ServerOptions {
  std::string bind = "127.0.0.1";
  int port = 8730;                    // 0: any free port
  int flights = 6000;
  double intervalSeconds = 30;        // wall-clock seconds between snapshots
  std::uint64_t seed = 1;
  std::optional<UtcSeconds> clock;    // simulated time of the first snapshot; none: now
  double timeScale = 1;               // simulated seconds per wall-clock second
  std::string dataDir;                // reference tables D003/D004/D005
  int mode = 7;                       // container compression mode
  LatLon location{40.7128, -74.0060}; // answer of the location request
  std::string publicUrl;              // scheme://host:port put into announced addresses; empty: from the request
  int keepSnapshots = 4;              // flight data files kept available
  std::array<double, kFaultCount> faults{};  // probability of each fault
  double slowSeconds = 5;
  bool verbose = false;
};

// Parses argv[1..]; on an error returns the message (and leaves `out` partly filled).
std::optional<std::string> ParseServerOptions(const std::vector<std::string>& args, ServerOptions& out);
std::string ServerUsage();

}  // namespace skyloom::server
