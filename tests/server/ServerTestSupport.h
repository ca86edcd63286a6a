#pragma once
// Helpers shared by the server tests: a fetcher over httplib for the client's loader, absolute-address GETs
// and a started in-process server.
#include <httplib.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/HttpFetch.h"
#include "flightdata/ServerInterface.h"
#include "platform/Stream.h"
#include "server/FlightDataServer.h"

namespace skyloom::server::testing {

// Splits "http://host:port/path?query" into the origin and the rest.
inline std::pair<std::string, std::string> SplitAddress(const std::string& address) {
  auto slash = address.find('/', address.find("://") + 3);
  if (slash == std::string::npos) return {address, "/"};
  return {address.substr(0, slash), address.substr(slash)};
}

// GET of an absolute address; nullopt when no reply arrived.
inline std::optional<std::string> Get(const std::string& address, int* status = nullptr, double readTimeout = 10) {
  auto [origin, path] = SplitAddress(address);
  httplib::Client cli(origin);
  cli.set_read_timeout(static_cast<time_t>(readTimeout), static_cast<time_t>((readTimeout - static_cast<long>(readTimeout)) * 1e6));
  auto res = cli.Get(path);
  if (!res) return std::nullopt;
  if (status) *status = res->status;
  return res->body;
}

// The client's fetch contract (empty on failure) over httplib.
class HttplibFetcher : public HttpFetcher {
 public:
  std::string FetchText(const std::string& address) override {
    int status = 0;
    auto body = Get(address, &status);
    return body && status == 200 ? *body : std::string();
  }
  bool FetchStream(const std::string& address, Stream& out, std::string* finalAddress) override {
    int status = 0;
    auto body = Get(address, &status);
    if (finalAddress) *finalAddress = body ? address : std::string();
    if (!body || status != 200) return false;
    out.Write(body->data(), body->size());
    return true;
  }
};

inline ServerOptions TestOptions(int flights = 1500, std::uint64_t seed = 7) {
  ServerOptions o;
  o.port = 0;
  o.flights = flights;
  o.seed = seed;
  o.clock = ToUtcSeconds(CivilTime{2026, 12, 13, 14, 0, 0});
  o.intervalSeconds = 3600;  // snapshots advance only when a test asks
  return o;
}

inline std::string ScriptAddress(int port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/cgi-bin/QVTR_SV/QVTR_SV_user.dll";
}

}  // namespace skyloom::server::testing
