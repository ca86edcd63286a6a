/*
 * Rebuilds the flight store from a flight data stream and brings the views up to date.
 * Loadfromfile drives the steps: it saves the followed flight's identity and map track, reads the
 * text through ReadFlightText (SplitLines, raw copy, header time, trimming), merges the blocked
 * list with MergeBlockedList, and numbers in-flight lines in NumberAndCount. It then rebuilds the
 * map symbols and restores following and selection. Numbering comes after the merge so that merged
 * in-flight lines also get the map index that FlightStore::MapIndex and the symbols read later.
 */
#include "flightdata/FlightLoader.h"

#include <exception>
#include <unordered_set>

#include "platform/DebugLog.h"
#include "platform/GeoUnits.h"
#include "platform/HttpFetch.h"
#include "platform/StatusSink.h"
#include "platform/Stream.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

// Width of the zero-padded map index appended to each in-flight line; FlightStore::MapIndex reads
// the same six trailing characters.
constexpr int kMapIndexDigits = 6;

// Restores the processing flag and the cursor however the load ends.
class ProcessingGuard {
 public:
  explicit ProcessingGuard(Tfligmodu& mod) : mod_(mod) { mod_.Processing = true; }
  // Acts only while Processing is still set, that is when the load ended before Loadfromfile
  // cleared the flag itself, as when an exception leaves it.
  ~ProcessingGuard() {
    if (mod_.Processing) {
      mod_.Processing = false;
      mod_.Status().SetBusyCursor(false);
    }
  }

 private:
  Tfligmodu& mod_;
};

// Reads from the start whatever the current position. Any std::exception ends the loop and keeps
// the bytes appended so far, so a partly damaged file still loads its leading records.
std::string ReadWholeStream(Stream& stream) {
  std::string text;
  try {
    stream.Seek(0, SeekOrigin::Begin);
    const auto size = stream.Size();
    if (size > 0 && size < (std::int64_t{1} << 31)) text.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    while (true) {
      const std::size_t n = stream.Read(buffer, sizeof buffer);
      if (n == 0) break;
      text.append(buffer, n);
    }
  } catch (const std::exception& e) {
    // A damaged block ends the reading; the store keeps what was read before it.
    Log(std::string("Flight data read ended early: ") + e.what());
  }
  return text;
}

}  // namespace

// A lone CR, a lone LF or a CR followed by LF each end one line; LF then CR counts as two breaks.
// Example: "a\r\nb\n" gives "a","b", and "a\n\nb" gives "a","","b".
void SplitLines(std::string_view text, std::vector<std::string>& lines) {
  lines.clear();
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* start = p;
    while (p < end && *p != '\n' && *p != '\r') ++p;
    const auto len = static_cast<std::size_t>(p - start);
    std::string& line = lines.emplace_back();
    // In-flight lines get their map index appended later; room for it now saves a reallocation.
    line.reserve(len + (len > 0 && *start == 'A' ? kMapIndexDigits : 0));
    line.append(start, len);
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n') ++p;
  }
}

// A null stream empties the lines, but the raw copy and header steps still run: the raw copy ends
// up empty and the result is false.
bool ReadFlightText(Tfligmodu& mod, Stream* stream) {
  auto& lines = mod.Store.MutableLines();
  if (stream) {
    SplitLines(ReadWholeStream(*stream), lines);
  } else {
    lines.clear();
  }

  mod.RawCopy.clear();
  std::size_t total = 0;
  // Two extra characters per line for the CRLF each line gets, so the raw copy always has CRLF
  // breaks whatever the file used.
  for (const auto& l : lines) total += l.size() + 2;
  mod.RawCopy.reserve(total);
  for (const auto& l : lines) {
    mod.RawCopy += l;
    mod.RawCopy += "\r\n";
  }

  bool headerOk = false;
  if (!lines.empty()) {
    try {
      // The data time is columns 2 to 15 of the header line (first column, count). A header that
      // does not parse leaves the time and its flag as they were.
      const UtcSeconds t = ParseDataTime(Columns(lines.front(), 2, 14));
      mod.Store.SetDataTime(t);
      mod.Store.SetHasDataTime(true);
      headerOk = true;
      mod.Status().SetStatusPanel(StatusPanel::DataTime, "Flight Data for: " + FormatUtc(t, "hh:nn:ss") + " UTC");
    } catch (const EConvertError&) {
    }
  }

  // Header, trailer, and a "#" line just before the trailer.
  if (lines.size() >= 2) {
    // The header is erased first so that back() is still the trailer. A single line is both header
    // and trailer, so it is dropped.
    lines.erase(lines.begin());
    lines.pop_back();
    if (!lines.empty() && !lines.back().empty() && lines.back()[0] == '#') lines.pop_back();
  } else if (lines.size() == 1) {
    lines.clear();
  }
  return headerOk;
}

// The reply is ";"-separated. Item 0 is the comma list of blocked identifiers the user may see;
// later items are record lines added to the store unless a line with the same merge key is already
// there. Blank replies and ";;" change nothing.
void MergeBlockedList(Tfligmodu& mod, const std::string& reply) {
  const std::string_view trimmed = TrimView(reply);
  if (trimmed.empty() || trimmed == ";;") return;
  std::vector<std::string> items = Split(reply, ';');
  for (auto& item : items) item = Trim(item);

  mod.Store.SetPermittedBlockedIds(items.front());
  // FleetEntries gains each listed identifier not already in it, in reply order, with no
  // duplicates.
  std::unordered_set<std::string> present(mod.FleetEntries.begin(), mod.FleetEntries.end());
  for (auto& id : Split(items.front(), ',')) {
    // The list ends with a comma; the empty piece after it is no identifier.
    if (id.empty()) continue;
    if (present.insert(id).second) mod.FleetEntries.push_back(id);
  }

  if (items.size() < 2) return;
  auto& lines = mod.Store.MutableLines();
  // Keys come from the store and from items already merged, so a duplicate within the reply is
  // dropped too. An item with an empty key (a blank line) is always appended.
  std::unordered_set<std::string> keys;
  keys.reserve(lines.size() + items.size());
  for (const auto& line : lines) {
    std::string key = FlightStore::MergeKeyOf(line);
    if (!key.empty()) keys.insert(std::move(key));
  }
  for (std::size_t k = 1; k < items.size(); ++k) {
    std::string key = FlightStore::MergeKeyOf(items[k]);
    if (!key.empty() && keys.count(key)) continue;
    if (!key.empty()) keys.insert(std::move(key));
    lines.push_back(items[k]);
  }
}

// Only in-flight lines are numbered, in store order from 0: the third "A" line gets "000002"
// appended. Each call appends again, so it runs once per load. The total counts every line, empty
// ones included.
std::string NumberAndCount(FlightStore& store, std::vector<int>* inFlightLines) {
  auto& lines = store.MutableLines();
  int inFlight = 0, landed = 0, planned = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    if (line.empty()) continue;
    switch (line[0]) {
      case 'A':
        line += ZeroPad(inFlight, kMapIndexDigits);
        if (inFlightLines) inFlightLines->push_back(static_cast<int>(i));
        ++inFlight;
        break;
      case 'L': ++landed; break;
      case 'P': ++planned; break;
      default: break;
    }
  }
  return "Total: " + std::to_string(lines.size()) + "    In-flight: " + std::to_string(inFlight) +
         "    Landed: " + std::to_string(landed) + "    Planned: " + std::to_string(planned);
}

std::string FetchBlockedList(const ServerRequests& server, HttpFetcher& fetcher) {
  return DecodeReply(fetcher.FetchText(server.BlockedList()));
}

void Loadfromfile(Tfligmodu& mod, LoadHost& host, Stream* stream, const std::string& blockedListReply) {
  FlightStore& store = mod.Store;
  StatusSink& status = mod.Status();
  MapLink& maps = mod.Maps();
  FlightSelection& selection = mod.Selection;

  // 1
  Log("+ Processing flight data");
  ProcessingGuard guard(mod);
  mod.TrackBuffer.clear();
  status.SetBusyCursor(true);
  status.ShowStatus(StatusType::Progress, "Processing flight data. Please wait", StatusKind::Plain);

  // 2
  const int followed = selection.Followed();
  // -1 means none. An out-of-range index still counts as following, so step 15 stops following and
  // the search finds nothing, leaving nothing followed.
  const bool wasFollowing = followed != -1;
  const bool followedValid = wasFollowing && followed >= 0 && followed < store.Count();
  std::string followedId, followedOrigin;
  if (followedValid) {
    followedId = store.FlightId(followed);
    followedOrigin = store.Origin(followed);
    // The track of map window 0 is saved as text pairs of x and y, only for an in-flight flight.
    // The symbols are removed and the lines replaced before it is put back.
    if (maps.MapWindowCount() > 0 && store.State(followed) == "A") {
      for (const auto& p : maps.TrackPoints(0, store.MapIndex(followed))) {
        mod.TrackBuffer.push_back(std::to_string(p.x));
        mod.TrackBuffer.push_back(std::to_string(p.y));
      }
    }
  }

  // 3-7
  status.ShowStatus(StatusType::Progress, "Decompressing flight data", StatusKind::Plain);
  ReadFlightText(mod, stream);

  // 8: fetched before the load, so that the main thread never waits for it
  MergeBlockedList(mod, blockedListReply);

  // 9-13
  const int windows = maps.MapWindowCount();
  for (int w = 0; w < windows; ++w) maps.RemoveAllFlightSymbols(w);
  // The row count is taken after the merge, so merged lines are counted.
  host.SetAllFlightsRowCount(store.Count() + 1);
  std::vector<int> inFlightLines;
  status.SetStatusPanel(StatusPanel::Counts, NumberAndCount(store, &inFlightLines));
  status.SetBusyCursor(false);

  // 14
  for (int w = 0; w < windows; ++w) maps.CreateFlightSymbols(w, inFlightLines);

  // 15
  if (wasFollowing) {
    selection.StopFollowing();
    host.RepaintFlightGrids();
    // No break: the last line with the same identifier and origin wins.
    int found = -1;
    for (int i = 0; followedValid && i < store.Count(); ++i)
      if (store.FlightId(i) == followedId && store.Origin(i) == followedOrigin) found = i;
    selection.Follow(found);
    if (found != -1 && windows > 0 && store.State(found) == "A") {
      std::vector<TrackPoint> points;
      // Values that do not parse become 0, and an odd leftover value is ignored; the flight's
      // position in the new data then closes the track.
      for (std::size_t k = 0; k + 1 < mod.TrackBuffer.size(); k += 2) {
        const auto x = ParseInteger(mod.TrackBuffer[k]);
        const auto y = ParseInteger(mod.TrackBuffer[k + 1]);
        points.push_back({static_cast<int>(x.value_or(0)), static_cast<int>(y.value_or(0)), 0});
      }
      points.push_back({DecimalDegreesToGU(store.Longitude(found)), DecimalDegreesToGU(store.Latitude(found)), 0});
      const int mapIndex = store.MapIndex(found);
      for (int w = 0; w < windows; ++w) maps.SetTrack(w, mapIndex, points);
    }
  }

  // 16: the symbols are new, so the selection is announced even when its index stays
  selection.Select(selection.Selected() < store.Count() ? selection.Selected() : 0, /*force=*/true);

  // 17, 18
  if (windows > 0) maps.UpdateAllFlightSymbols();
  // Clearing the flag here leaves the guard nothing to restore on a normal end.
  mod.Processing = false;

  // 19
  for (int w = 0; w < windows; ++w) {
    if (host.CenterMapWithFollowedFlight() && selection.Followed() != -1) {
      const int mapIndex = store.MapIndex(selection.Followed());
      // A map index of -1 (no map window open, or the line not in flight) skips centering.
      if (mapIndex != -1) maps.CenterOnFlightSymbol(maps.ActiveMapWindow(), mapIndex);
    }
  }

  // 20, 21
  host.RebuildFleetWatch();
  // The fleet watch and the search are rebuilt only after the numbering and the selection are
  // settled, so they see the new lines.
  host.RerunSearch();
  status.ShowStatus(StatusType::Progress, "", StatusKind::RightMouseHint);
  host.ClearFollowedFlightInfo();
  status.SetBusyCursor(false);
}

}  // namespace skyloom
