/*
 * Tests Loadfromfile on flight text read from a MemoryStream, with a host that records every
 * upward call and a fetcher that returns one canned blocked-list reply. Loaded mirrors the
 * download cycle: it fetches the blocked list first and then passes it to the load. The tests
 * check store contents, map indexes, status panels, the order of host calls, the merge of the
 * blocked list, the selection and the followed-flight track. They also check that the Processing
 * flag and the busy cursor are cleared after read errors and host exceptions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "RecordBuilder.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/ServerInterface.h"
#include "platform/HttpFetch.h"
#include "platform/Stream.h"

using namespace skyloom;
using skyloom::test::FlightText;
using skyloom::test::Planned;
using skyloom::test::Record;

namespace {

// Records every call the loader makes upward (status bar, map windows, lists, selection), in order.
class RecordingHost : public LoadHost, public StatusSink, public MapLink {
 public:
  // Number of open map windows reported to the loader; Loaded sets it from its constructor
  // argument.
  int windows = 0;
  // Ordered log of status, track, symbol, row, fleet-watch, search and selection calls, compared
  // whole in the first test.
  std::vector<std::string> calls;
  // Latest text per status panel, keyed by the panel's integer value; panel 0 holds the counts and
  // panel 2 the data time.
  std::map<int, std::string> panels;
  std::string statusPanel;
  // Points returned for every TrackPoints request, whatever the window and map index.
  std::vector<TrackPoint> oldTrack;
  // Only the map index is kept; the window argument is dropped, so a later window overwrites an
  // earlier one.
  std::map<int, std::vector<TrackPoint>> tracks;  // by map index
  bool busy = false;
  // Set when a flight symbol is created while mod->Processing is still true; asserted in the first
  // test.
  bool processingSeenDuringSymbols = false;
  Tfligmodu* mod = nullptr;

  // Returns true only for error statuses, which is the value the loader receives from the sink.
  bool ShowStatus(StatusType type, const std::string& text, StatusKind kind) override {
    calls.push_back("status " + std::to_string(static_cast<int>(kind)) + " " + text);
    return type == StatusType::Error;
  }
  void SetStatusPanel(StatusPanel panel, const std::string& text) override { panels[static_cast<int>(panel)] = text; }
  void SetBusyCursor(bool b) override { busy = b; }
  int MapWindowCount() const override { return windows; }
  std::vector<TrackPoint> TrackPoints(int window, int mapIndex) override {
    calls.push_back("track " + std::to_string(window) + " " + std::to_string(mapIndex));
    return oldTrack;
  }
  void RemoveAllFlightSymbols(int w) override { calls.push_back("remove " + std::to_string(w)); }
  void CreateFlightSymbol(int w, int line) override {
    if (mod && mod->Processing) processingSeenDuringSymbols = true;
    calls.push_back("create " + std::to_string(w) + " " + std::to_string(line));
  }
  void SetTrack(int w, int mapIndex, const std::vector<TrackPoint>& points) override { tracks[mapIndex] = points; }
  void SetAllFlightsRowCount(int rows) override { calls.push_back("rows " + std::to_string(rows)); }
  void RebuildFleetWatch() override { calls.push_back("fleetwatch"); }
  void RerunSearch() override { calls.push_back("search"); }
};

// Gives the same reply to every text request and records each address; stream fetches always fail.
class CannedFetcher : public HttpFetcher {
 public:
  std::string reply;
  std::vector<std::string> asked;
  std::string FetchText(const std::string& address) override {
    asked.push_back(address);
    return reply;
  }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
};

struct Loaded {
  Tfligmodu mod;
  RecordingHost host;
  CannedFetcher fetcher;

  // A map window counts as open in the store only when at least one window exists, which decides
  // whether symbols and tracks are drawn.
  explicit Loaded(int windows = 0) {
    host.windows = windows;
    host.mod = &mod;
    Install(mod, host);
    mod.Store.SetMapWindowOpen(windows > 0);
  }
  // As the download cycle does it: the blocked list is fetched first (on the worker), then the load runs.
  void Load(const std::string& text) {
    // The fetch comes before the load, so every Load call adds exactly one address to
    // fetcher.asked.
    const std::string blocked = FetchBlockedList(mod.Server, fetcher);
    MemoryStream stream(text);
    Loadfromfile(mod, host, &stream, blocked);
  }
  // Static so that a test with its own host subclass can wire a plain Tfligmodu the same way.
  static void Install(Tfligmodu& mod, RecordingHost& host) {
    mod.SetStatusSink(&host);
    mod.SetMapLink(&host);
    // Only Selected changes are logged, as "select N", so selection events appear in calls in
    // their order relative to the other host calls.
    mod.Selection.Subscribe([&mod, &host](FlightSelection::Change c) {
      if (c == FlightSelection::Change::Selected) host.calls.push_back("select " + std::to_string(mod.Selection.Selected()));
    });
  }
};

std::string Scrambled(const std::string& plain) { return EncodeReply(plain); }

}  // namespace

TEST(Loadfromfile, HeaderTrailerCountsAndMapIndexes) {
  Loaded l(1);
  Record a1, a2;
  a2.id = "DLH400";
  Record landed = Planned("KLM641");
  landed.state = 'L';
  l.Load(FlightText("20261213101530", {a1.Line(), Planned("AAL100").Line(), a2.Line(), landed.Line()}));

  const FlightStore& s = l.mod.Store;
  ASSERT_EQ(s.Count(), 4);
  EXPECT_EQ(s.MapIndex(0), 0);
  EXPECT_EQ(s.MapIndex(1), -1);
  EXPECT_EQ(s.MapIndex(2), 1);
  // The stored line of the second in-flight record ends in 000001, its map index 1.
  EXPECT_EQ(s.Get(2).substr(s.Get(2).size() - 6), "000001");
  EXPECT_EQ(l.host.panels[0], "Total: 4    In-flight: 2    Landed: 1    Planned: 1");
  // The header time 10:15:30 is shown to the minute, with the seconds as 00.
  EXPECT_EQ(l.host.panels[2], "Flight Data for: 10:15:00 UTC");
  EXPECT_EQ(FormatUtc(s.DataTime(), "yyyymmddhhnn"), "202612131015");
  EXPECT_FALSE(l.mod.Processing);
  EXPECT_FALSE(l.host.busy);
  EXPECT_TRUE(l.host.processingSeenDuringSymbols);
  // RawCopy keeps the raw text, beginning with the header line, '0' plus the timestamp, followed
  // by a space.
  EXPECT_EQ(l.mod.RawCopy.substr(0, 16), "020261213101530 ");

  // Rows are one more than the record count (4 give 5). Symbols are created only for lines with a
  // map index, 0 and 2. Status 40 closes the load with empty text.
  const std::vector<std::string> expectedOrder = {
      "status 63 Processing flight data. Please wait", "status 63 Decompressing flight data", "remove 0", "rows 5",
      "create 0 0", "create 0 2", "select 0", "fleetwatch", "search", "status 40 "};
  EXPECT_EQ(l.host.calls, expectedOrder);
  ASSERT_EQ(l.fetcher.asked.size(), 1u);
  EXPECT_NE(l.fetcher.asked[0].find("?UsGetBlockedList=0&USemail="), std::string::npos);
}

TEST(Loadfromfile, HeaderAndTrailerOnlyGiveAnEmptyStore) {
  Loaded l;
  l.Load(FlightText("20261213101530", {}));
  EXPECT_EQ(l.mod.Store.Count(), 0);
  EXPECT_EQ(l.host.panels[0], "Total: 0    In-flight: 0    Landed: 0    Planned: 0");
}

TEST(Loadfromfile, HashLineBeforeTrailerIsDroppedButNotElsewhere) {
  Loaded l;
  Record blocked;
  blocked.id = "#N77XY";
  // The "#end" line placed before the trailer is not stored, but a record whose identifier starts
  // with '#' is kept and shown as BLOCKED.
  l.Load(FlightText("20261213101530", {blocked.Line(), Record().Line()}, "#end"));
  ASSERT_EQ(l.mod.Store.Count(), 2);
  EXPECT_EQ(l.mod.Store.FlightId(0), "BLOCKED");
  EXPECT_EQ(l.mod.Store.FlightId(1), "BAW117");
}

TEST(Loadfromfile, BadHeaderKeepsTheOldDataTimeAndNoStreamEmptiesTheStore) {
  Loaded l;
  l.Load(FlightText("20261213101530", {Record().Line()}));
  const auto before = l.mod.Store.DataTime();
  // The header fails to parse, yet the single record is still loaded while the earlier data time
  // stays.
  l.Load("0garbage header\n" + Record().Line() + "\nTRAILER\n");
  EXPECT_EQ(l.mod.Store.DataTime(), before);
  EXPECT_EQ(l.mod.Store.Count(), 1);
  Loadfromfile(l.mod, l.host, nullptr);
  EXPECT_EQ(l.mod.Store.Count(), 0);
  EXPECT_EQ(l.host.panels[0], "Total: 0    In-flight: 0    Landed: 0    Planned: 0");
}

TEST(Loadfromfile, LineBreaksOfEveryKind) {
  Loaded l;
  Record a, b;
  b.id = "DLH400";
  // Bare CR, bare LF and CRLF each end a line, and a trailer with no final break is still
  // recognised.
  l.Load("020261213101530\r" + a.Line() + "\n" + b.Line() + "\r\nTRAILER");
  ASSERT_EQ(l.mod.Store.Count(), 2);
  EXPECT_EQ(l.mod.Store.FlightId(1), "DLH400");
}

TEST(BlockedList, PermitsAddsAndSkipsRecords) {
  Loaded l;
  Record blocked;
  blocked.id = "#N77XY";
  blocked.registration = "N77XY";
  Record existing;
  Record extra;
  extra.id = "N55";
  extra.registration = "N55";
  Record planned = Planned("EZY21");
  l.mod.FleetEntries = {"N77XY"};
  // Identifiers come before the first ';' and records follow, one per ';'-separated item. This
  // list holds existing (skipped), extra, extra with spaces (added once), planned, and two empty
  // items (two blank lines).
  l.fetcher.reply = Scrambled("N77XY,N88,;" + existing.Line() + ";" + extra.Line() + "; " + extra.Line() + " ;" +
                              planned.Line() + ";;");
  l.Load(FlightText("20261213101530", {blocked.Line(), existing.Line()}));

  const FlightStore& s = l.mod.Store;
  // Permitted N77XY turns the '#' record at index 0 back into a visible N77XY, and N88 is added to
  // the fleet entries.
  EXPECT_EQ(s.PermittedBlockedIds(), "N77XY,N88,");
  EXPECT_EQ(l.mod.FleetEntries, (std::vector<std::string>{"N77XY", "N88"}));
  ASSERT_EQ(s.Count(), 6) << "existing key skipped, the repeated item added once, each empty item a blank line";
  EXPECT_EQ(s.FlightId(0), "N77XY");
  EXPECT_EQ(s.Registration(0), "N77XY");
  EXPECT_EQ(s.FlightId(2), "N55");
  EXPECT_EQ(s.FlightId(3), "EZY21");
  EXPECT_EQ(s.Get(4), "");
  EXPECT_EQ(s.Get(5), "");
  // The two blank lines count toward the total but toward no state: 3 in-flight plus 1 planned of
  // 6.
  EXPECT_EQ(l.host.panels[0], "Total: 6    In-flight: 3    Landed: 0    Planned: 1");
}

TEST(BlockedList, NothingRepliesChangeNothing) {
  // Reply texts with no content, scrambled or raw empty, leave the permitted list and the store as
  // the file gave them.
  for (std::string reply : {Scrambled(";;"), Scrambled("  ;; "), Scrambled(""), std::string()}) {
    Loaded l;
    l.mod.Store.SetPermittedBlockedIds("KEEP,");
    l.fetcher.reply = reply;
    l.Load(FlightText("20261213101530", {Record().Line()}));
    EXPECT_EQ(l.mod.Store.PermittedBlockedIds(), "KEEP,");
    EXPECT_EQ(l.mod.Store.Count(), 1);
  }
}

TEST(FollowedFlight, TrackGainsTheNewPositionAcrossALoad) {
  Loaded l(2);
  Record other, followed;
  other.id = "DLH400";
  followed.lon = "-41.5";
  followed.lat = "52.25";
  l.Load(FlightText("20261213101530", {other.Line(), followed.Line()}));
  l.mod.Selection.Follow(1);
  l.host.oldTrack = {{100, 200, 0}, {300, 400, 0}};
  // In the new data the followed flight moved to the front; it is found by identifier and origin.
  l.Load(FlightText("20261213101600", {followed.Line(), other.Line()}));
  EXPECT_EQ(l.mod.Selection.Followed(), 0);
  ASSERT_EQ(l.host.tracks.count(0), 1u);
  const auto& track = l.host.tracks[0];
  ASSERT_EQ(track.size(), 3u);
  EXPECT_EQ(track[1].x, 300);
  // Longitude -41.5 is -41 degrees and 30 minutes; at 5400000 per degree and 90000 per minute this
  // gives -41*5400000 - 30*90000.
  EXPECT_EQ(track[2].x, -41 * 5400000 - 30 * 90000);
  EXPECT_EQ(track[2].y, 52 * 5400000 + 15 * 90000);
  // The old track's x and y values, without the third field, are kept as strings in TrackBuffer.
  EXPECT_EQ(l.mod.TrackBuffer, (std::vector<std::string>{"100", "200", "300", "400"}));
}

TEST(FollowedFlight, EndsWhenTheFlightIsGone) {
  Loaded l(1);
  l.Load(FlightText("20261213101530", {Record().Line()}));
  l.mod.Selection.Follow(0);
  Record other;
  other.id = "DLH400";
  l.Load(FlightText("20261213101600", {other.Line()}));
  // When no record matches the followed flight, following ends and no track is written.
  EXPECT_EQ(l.mod.Selection.Followed(), -1);
  EXPECT_TRUE(l.host.tracks.empty());
}

TEST(Loadfromfile, SelectionKeptWhenStillInRange) {
  Loaded l;
  l.mod.Selection.Select(1);
  l.Load(FlightText("20261213101530", {Record().Line(), Record().Line()}));
  EXPECT_EQ(l.mod.Selection.Selected(), 1);
  l.Load(FlightText("20261213101530", {Record().Line()}));
  // Index 1 is out of range for one record, so the selection falls back to 0.
  EXPECT_EQ(l.mod.Selection.Selected(), 0);
}

namespace {
// Reports a 1 MiB size but throws once reading passes the end of the given text, like a stream
// that breaks partway through.
class FailingStream : public Stream {
 public:
  explicit FailingStream(std::string good) : good_(std::move(good)) {}
  std::int64_t Size() const override { return 1 << 20; }
  std::int64_t Position() const override { return pos_; }
  std::int64_t Seek(std::int64_t o, SeekOrigin) override { return pos_ = o; }
  std::size_t Read(void* buf, std::size_t n) override {
    if (pos_ >= static_cast<std::int64_t>(good_.size())) throw std::runtime_error("crc error");
    const std::size_t k = std::min(n, good_.size() - static_cast<std::size_t>(pos_));
    std::memcpy(buf, good_.data() + pos_, k);
    pos_ += static_cast<std::int64_t>(k);
    return k;
  }

 private:
  std::string good_;
  std::int64_t pos_ = 0;
};
}  // namespace

TEST(Loadfromfile, AReadErrorKeepsWhatWasRead) {
  Loaded l;
  Record a, b;
  b.id = "DLH400";
  FailingStream stream("020261213101530\r\n" + a.Line() + "\r\n" + b.Line() + "\r\n");
  Loadfromfile(l.mod, l.host, &stream);
  // Only record a is stored; b was the last line read before the throw.
  ASSERT_EQ(l.mod.Store.Count(), 1) << "header and last line go as always";
  EXPECT_EQ(l.mod.Store.FlightId(0), "BAW117");
  EXPECT_FALSE(l.mod.Processing);
}

TEST(Loadfromfile, ProcessingFlagClearedWhenTheLoadFails) {
  // Throws in the middle of the load, after the store is filled, to show that the flags are still
  // reset while the exception propagates.
  struct ThrowingHost : RecordingHost {
    void SetAllFlightsRowCount(int) override { throw std::runtime_error("grid gone"); }
  } host;
  Tfligmodu mod;
  Loaded::Install(mod, host);
  MemoryStream stream(FlightText("20261213101530", {Record().Line()}));
  EXPECT_THROW(Loadfromfile(mod, host, &stream), std::runtime_error);
  EXPECT_FALSE(mod.Processing);
  EXPECT_FALSE(host.busy);
}
