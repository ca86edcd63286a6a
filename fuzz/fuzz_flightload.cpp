// Arbitrary bytes as the flight data text and as the blocked-list reply.
#include <cstddef>
#include <cstdint>
#include <string>

#include "flightdata/FlightLoader.h"
#include "platform/DebugLog.h"
#include "platform/HttpFetch.h"
#include "platform/Stream.h"

namespace {

class FixedFetcher : public skyloom::HttpFetcher {
 public:
  std::string reply;
  std::string FetchText(const std::string&) override { return reply; }
  bool FetchStream(const std::string&, skyloom::Stream&, std::string*) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace skyloom;
  // Silence the debug log: a line per load would dominate the run.
  static const bool quiet = (SetDebugLogCommandLine({"fuzz", "/DEBUG", "/LEVEL9"}), true);
  (void)quiet;
  // The first byte splits the input into the file text and the reply.
  if (size == 0) return 0;
  const std::size_t cut = size > 1 ? data[0] % size : 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, cut > 0 ? cut - 1 : 0);
  FixedFetcher fetcher;
  fetcher.reply.assign(reinterpret_cast<const char*>(data) + (cut > 0 ? cut : 1), size - (cut > 0 ? cut : 1));

  Tfligmodu mod;
  mod.Store.SetMapWindowOpen(data[0] & 1);
  if (data[0] & 2) mod.Selection.Follow(0);
  LoadHost host;
  MemoryStream stream(text);
  Loadfromfile(mod, host, &stream, FetchBlockedList(mod.Server, fetcher));
  // Read every field of every record: accessors must never fail inside the store.
  const FlightStore& s = mod.Store;
  std::size_t sum = 0;
  for (int i = 0; i < s.Count(); ++i) {
    sum += s.FlightId(i).size() + s.Registration(i).size() + s.GroundSpeed(i).size() + s.VerticalTrend(i).size();
    sum += s.StatusText(i).size() + s.ArrivalTimeValue(i).size() + static_cast<std::size_t>(s.MapIndex(i) + 1);
    sum += static_cast<std::size_t>(s.Longitude(i) != 0) + s.SourceClass(i).size() + s.MergeKey(i).size();
    sum += static_cast<std::size_t>(s.TimeSinceDeparture(i) + s.TimeToArrival(i));
  }
  (void)s.IndexOfFlightId("BAW117");
  return static_cast<int>(sum & 0);
}
