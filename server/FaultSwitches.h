#pragma once
// Faults the server can inject for tests and demos. Each switch fires on every request (probability 1), never
// (0), or at random with its probability; switches can be flipped while the server runs.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace skyloom::server {

enum class Fault {
  Unreachable,  // the connection is dropped without a reply
  Refusal,      // the status reply's first line begins with "1" instead of "0"
  Corrupt,      // the flight data container fails its password check
  Truncated,    // the flight data container is cut short
  Garbage,      // a script reply is replaced by random bytes
  Slow,         // every reply waits the slow delay first
  // Weather archives (each fires when a status reply or an archive is made):
  WeatherNoShx,           // the archive lacks its ".shx" member
  WeatherBadTitle,        // the first polygon's value is no number
  WeatherBadMember,       // the archive holds a member named "../" + something
  WeatherBadName,         // the announced archive name starts with "~" (served all the same)
  WeatherNoAnnouncement,  // the NexRad and cloud lines announce nothing ("not available")
};
inline constexpr int kFaultCount = 11;

const char* FaultName(Fault f);
std::optional<Fault> FaultByName(const std::string& name);

class FaultSwitches {
 public:
  explicit FaultSwitches(std::uint64_t seed = 1) : rngState_(seed ^ 0xFA17u) {}
  void Set(Fault f, double probability);
  double Probability(Fault f) const;
  void SetSlowSeconds(double s) { slowMs_ = static_cast<int>(s * 1000); }
  int SlowMilliseconds() const { return slowMs_; }
  // Decides whether the fault fires for this request.
  bool Fires(Fault f);
  // Random bytes for a garbage reply.
  std::string Garbage(std::size_t length);
  // "unreachable=0 refusal=1 ..." for logs and the admin query.
  std::string Describe() const;

 private:
  std::array<std::atomic<double>, kFaultCount> probability_{};
  std::atomic<int> slowMs_{5000};
  std::mutex rngMutex_;
  std::uint64_t rngState_;
};

}  // namespace skyloom::server
