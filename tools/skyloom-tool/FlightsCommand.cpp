// skyloom-tool flights [--map-open] [--blocked REPLY] FILE
// Loads a flight data file as the client does (without network) and prints every accessor of every record.
#include <cstdio>
#include <iostream>
#include <memory>

#include "ToolCommand.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "platform/HttpFetch.h"
#include "platform/Stream.h"

namespace skyloom::tool {
namespace {

// Keeps only the text sent to the counts panel of the status bar, which becomes the second output
// line. Every other status call keeps NullStatusSink's behaviour, so the load prints nothing of
// its own.
class PanelCapture : public NullStatusSink {
 public:
  void SetStatusPanel(StatusPanel panel, const std::string& text) override {
    if (panel == StatusPanel::Counts) panel0 = text;
  }
  // Stays empty unless the loader sets the counts panel, and is printed as it is, so such a load
  // leaves a blank second line.
  std::string panel0;
};

// One map window that shows nothing: the store numbers its in-flight records as it does with a map open.
class OneMapWindow : public MapLink {
 public:
  int MapWindowCount() const override { return 1; }
};

// Parses the options by hand. A lone "-" counts as the file name rather than an option, and a
// second non-option argument is an error. With --blocked, a saved blocked-list reply is served
// through a FileReplyFetcher, so the load needs no network.
int RunFlights(const Args& args) {
  bool mapOpen = false;
  std::string blockedPath, file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--map-open") {
      mapOpen = true;
    } else if (args[i] == "--blocked" && i + 1 < args.size()) {
      blockedPath = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
      return Fail("flights: unknown option '" + args[i] + "'");
    } else if (file.empty()) {
      file = args[i];
    } else {
      return Fail("flights: more than one file given");
    }
  }
  if (file.empty()) return Fail("usage: flights [--map-open] [--blocked REPLY] FILE");

  std::unique_ptr<Stream> stream;
  if (std::string error = OpenFlightDataArg(file, stream); !error.empty()) return Fail(error);
  std::unique_ptr<FileReplyFetcher> fetcher;
  if (!blockedPath.empty()) {
    std::string reply;
    if (std::string error = ReadArgFile(blockedPath, reply, "blocked list reply"); !error.empty()) return Fail(error);
    fetcher = std::make_unique<FileReplyFetcher>(std::move(reply));
  }

  Tfligmodu mod;
  // Set before Loadfromfile, since the map indexes printed in the MapIndex column come from how
  // the store numbers records while it loads. Without --map-open no map link is set either.
  mod.Store.SetMapWindowOpen(mapOpen);
  PanelCapture status;
  OneMapWindow map;
  mod.SetStatusSink(&status);
  if (mapOpen) mod.SetMapLink(&map);
  LoadHost host;
  // Without --blocked the loader gets an empty blocked list. Otherwise FetchBlockedList asks the
  // file fetcher through the server object, which returns the saved reply.
  Loadfromfile(mod, host, stream.get(), fetcher ? FetchBlockedList(mod.Server, *fetcher) : std::string());

  const FlightStore& s = mod.Store;
  std::string out;
  out += "DataTime\t";
  // When the file carried no data time, the value is left blank but the tab is kept, so the first
  // line always has the same shape.
  if (s.HasDataTime()) out += FormatUtc(s.DataTime(), "yyyy-mm-dd hh:nn:ss");
  out += "\n" + status.panel0 + "\n";
  out += "Index\tState\tFlightId\tOrigin\tDestination\tScheduledDeparture\tActualDeparture\tScheduledArrival\t"
         "EstimatedArrival\tLongitude\tLatitude\tAircraftType\tAltitude\tGroundSpeed\tHeading\tVerticalTrend\t"
         "Registration\tPositionSource\tProgress\tStatusText\tDepartureTimeValue\tArrivalTimeValue\tMapIndex\t"
         "SourceClass\tTimeSinceDeparture\tTimeToArrival\n";
  // Reused for the two coordinates, each printed with six decimals.
  char num[64];
  // Writes one tab-separated row per record, in the header's column order. The whole table is
  // built in one string and written with a single fwrite at the end.
  for (int i = 0; i < s.Count(); ++i) {
    out += std::to_string(i);
    auto add = [&out](const std::string& v) {
      out += '\t';
      out += v;
    };
    add(s.State(i));
    add(s.FlightId(i));
    add(s.Origin(i));
    add(s.Destination(i));
    add(s.ScheduledDeparture(i));
    add(s.ActualDeparture(i));
    add(s.ScheduledArrival(i));
    add(s.EstimatedArrival(i));
    std::snprintf(num, sizeof num, "%.6f", s.Longitude(i));
    add(num);
    std::snprintf(num, sizeof num, "%.6f", s.Latitude(i));
    add(num);
    add(s.AircraftType(i));
    add(s.Altitude(i));
    add(s.GroundSpeed(i));
    add(s.Heading(i));
    add(s.VerticalTrend(i));
    add(s.Registration(i));
    add(s.PositionSource(i));
    add(s.Progress(i));
    add(s.StatusText(i));
    add(s.DepartureTimeValue(i));
    add(s.ArrivalTimeValue(i));
    add(std::to_string(s.MapIndex(i)));
    add(s.SourceClass(i));
    // Both durations are shown as hours and minutes through FormatDurationHHNN.
    add(FormatDurationHHNN(s.TimeSinceDeparture(i)));
    add(FormatDurationHHNN(s.TimeToArrival(i)));
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

Registrar reg({"flights", "flights [--map-open] [--blocked REPLY] FILE", RunFlights});

}  // namespace
}  // namespace skyloom::tool
