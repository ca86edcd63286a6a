// The server's readers of outside input: reference tables from the data folder, and the codes, flight
// identifiers and archive names that arrive in request queries and paths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/ReferenceData.h"
#include "server/ServerReplies.h"
#include "server/WeatherModel.h"

using namespace skyloom;
using namespace skyloom::server;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TrafficModel model(ReferenceData::Builtin(), 1, 200);
  const std::string in(reinterpret_cast<const char*>(data), size);
  static const UtcSeconds t = skyloom::ToUtcSeconds(skyloom::CivilTime{2026, 12, 13, 14, 0, 0});

  auto rows = ReadTableText(in);
  for (const auto& row : rows)
    for (const auto& [k, v] : row) (void)k, (void)v;

  // Split the input at the first two newlines into identifier, origin and a free code.
  std::size_t a = in.find('\n'), b = a == std::string::npos ? a : in.find('\n', a + 1);
  std::string id = in.substr(0, a);
  std::string org = a == std::string::npos ? "" : in.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  std::string code = b == std::string::npos ? in : in.substr(b + 1);
  (void)FlightPlanReply(model, id, org, t);
  (void)MetarReply(model.Reference(), 1, code, t);
  (void)MetarDecodedReply(model.Reference(), 1, id, t);
  WeatherKind kind;
  UtcSeconds when;
  (void)ParseWeatherArchiveName(code, kind, when);
  return 0;
}
