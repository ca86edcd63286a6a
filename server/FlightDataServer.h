#pragma once
// The flight data service: answers the client's script queries, serves the flight data files and the weather
// archives, and publishes a new snapshot of the simulated traffic every interval.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/FaultSwitches.h"
#include "server/ServerOptions.h"
#include "server/Snapshot.h"
#include "server/TrafficModel.h"
#include "server/WeatherModel.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace skyloom::server {

class FlightDataServer {
 public:
  explicit FlightDataServer(ServerOptions options);
  ~FlightDataServer();
  FlightDataServer(const FlightDataServer&) = delete;
  FlightDataServer& operator=(const FlightDataServer&) = delete;

  // Builds the first snapshot, binds and starts serving in the background. Returns the port, or -1 when the
  // address cannot be bound.
  int Start();
  void Stop();
  int Port() const { return port_; }

  FaultSwitches& Faults() { return faults_; }
  const TrafficModel& Model() const { return *model_; }
  std::shared_ptr<const Snapshot> Current() const;
  // Publishes the next snapshot at once (tests and the admin query), whatever the interval.
  void Advance();

  // Reply texts before scrambling, as the script answers them (for tests and tools).
  std::string StatusText(const std::string& baseUrl) const;
  std::string BlockedListText() const;
  // The weather archive of one kind for a weather time stamp.
  std::string WeatherArchive(WeatherKind kind, UtcSeconds weatherTime);

 private:
  void Publish(long long index);
  void SnapshotLoop();
  std::string BaseUrl(const httplib::Request& req) const;
  bool Delay();  // the slow fault; false when stopping
  void HandleScript(const httplib::Request& req, httplib::Response& res);
  void HandleFlightData(const httplib::Request& req, httplib::Response& res);
  void HandleImage(const httplib::Request& req, httplib::Response& res);
  void HandleAdmin(const httplib::Request& req, httplib::Response& res);
  UtcSeconds SimulatedTime(long long index) const;

  ServerOptions options_;
  std::unique_ptr<TrafficModel> model_;
  WeatherModel weather_;
  // Mutable: the status reply (a const view of the server) decides the announcement faults too.
  mutable FaultSwitches faults_;
  std::string password_;
  std::unique_ptr<httplib::Server> http_;
  std::thread listenThread_, snapshotThread_;
  int port_ = -1;
  UtcSeconds clockStart_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<const Snapshot>> snapshots_;  // oldest first
  long long nextIndex_ = 0;
  std::chrono::steady_clock::time_point wallStart_;
  std::atomic<bool> stopping_{false};

  std::mutex archiveMutex_;
  std::map<std::pair<int, UtcSeconds>, std::string> archives_;
};

}  // namespace skyloom::server
