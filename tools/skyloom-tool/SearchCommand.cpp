// skyloom-tool match --batch FILE
//   FILE has lines KIND<TAB>PATTERN<TAB>TEXT (KIND "wildcard" or "airport"); each line is printed again with
//   <TAB>1 or <TAB>0 appended. Patterns and texts are used as they stand.
// skyloom-tool search [--airline A] [--origin O] [--destination D] [--aircraft T] [--flight-id F] [--airport P]
//                     [--state TEXT] [--sort K1,K2,...] [--blocked REPLY] FILE
//   Loads a flight data file and runs the flight search with the six boxes (upper-cased as typing in them is),
//   the state item and the sort items; prints "<n> Flights found." and one line per result:
//   LINE<TAB>FlightId<TAB>State<TAB>Origin<TAB>Destination<TAB>AircraftType.
#include <cstdio>
#include <memory>

#include "ToolCommand.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "lists/FlightSearch.h"
#include "platform/AppPaths.h"
#include "platform/HttpFetch.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "refdata/Matchers.h"

namespace skyloom::tool {
namespace {

int RunMatch(const Args& args) {
  if (args.size() != 2 || args[0] != "--batch") return Fail("usage: match --batch FILE");
  std::string bytes;
  if (std::string error = ReadArgFile(args[1], bytes); !error.empty()) return Fail(error);

  // Every line is checked before anything is printed, so a bad file gives no partial answer.
  struct Line {
    std::string text;
    bool match;
  };
  std::vector<Line> lines;
  std::size_t start = 0, number = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string text = bytes.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();  // CR LF ends a line as LF does
    const std::vector<std::string> fields = Split(text, '\t');
    if (fields.size() != 3 || (fields[0] != "wildcard" && fields[0] != "airport"))
      return Fail("match: line " + std::to_string(number) + " is not KIND<TAB>PATTERN<TAB>TEXT with KIND wildcard or airport");
    const bool match =
        fields[0] == "wildcard" ? WildcardMatch(fields[1], fields[2]) : AirportCodeMatch(fields[1], fields[2]);
    lines.push_back({std::move(text), match});
  }
  std::string out;
  for (const Line& l : lines) out += l.text + (l.match ? "\t1\n" : "\t0\n");
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

const char* const kSearchUsage =
    "search [--airline A] [--origin O] [--destination D] [--aircraft T] [--flight-id F] [--airport P] "
    "[--state TEXT] [--sort K1,K2,...] [--blocked REPLY] FILE";

int RunSearch(const Args& args) {
  SearchCriteria criteria;
  std::string sortText = "Status,Airline,Origin,Origin Time";
  std::string blockedPath, file;
  struct BoxOption {
    const char* name;
    std::string* box;
  } boxes[] = {{"--airline", &criteria.airline},   {"--origin", &criteria.origin},
               {"--destination", &criteria.destination}, {"--aircraft", &criteria.aircraft},
               {"--flight-id", &criteria.flightId}, {"--airport", &criteria.airport}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    bool taken = false;
    for (const BoxOption& b : boxes) {
      if (a == b.name && hasValue) {
        *b.box = AsciiUpper(args[++i]);
        taken = true;
      }
    }
    if (taken) continue;
    if (a == "--state" && hasValue) {
      const auto state = SearchStateOfItem(args[++i]);
      if (!state) return Fail("search: --state takes one of All, In Flight, Planned, Landed, Time-Out, Cancelled, Other");
      criteria.state = *state;
    } else if (a == "--sort" && hasValue) {
      sortText = args[++i];
    } else if (a == "--blocked" && hasValue) {
      blockedPath = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Fail("search: unknown option '" + a + "'");
    } else if (file.empty()) {
      file = a;
    } else {
      return Fail("search: more than one file given");
    }
  }
  if (file.empty()) return Fail(std::string("usage: ") + kSearchUsage);

  const std::vector<std::string> sortItems = Split(sortText, ',');
  if (sortItems.size() > static_cast<std::size_t>(kSearchSortKeyCount))
    return Fail("search: --sort takes at most " + std::to_string(kSearchSortKeyCount) + " keys");
  criteria.sort.fill(SearchSortKey::None);
  for (std::size_t k = 0; k < sortItems.size(); ++k) {
    const auto key = SearchSortKeyOfItem(sortItems[k]);
    if (!key)
      return Fail("search: unknown sort key '" + sortItems[k] +
                  "' (Status, Airline, Flight ID, Origin, Origin Time, Destination, Dest Time, or empty)");
    criteria.sort[k] = *key;
  }

  std::unique_ptr<Stream> stream;
  if (std::string error = OpenFlightDataArg(file, stream); !error.empty()) return Fail(error);
  std::unique_ptr<FileReplyFetcher> fetcher;
  if (!blockedPath.empty()) {
    std::string reply;
    if (std::string error = ReadArgFile(blockedPath, reply, "blocked list reply"); !error.empty()) return Fail(error);
    fetcher = std::make_unique<FileReplyFetcher>(std::move(reply));
  }
  Tfligmodu mod;
  LoadHost host;
  Loadfromfile(mod, host, stream.get(), fetcher ? FetchBlockedList(mod.Server, *fetcher) : std::string());

  const FlightStore& s = mod.Store;
  const std::vector<int> found = RunFlightSearch(s, criteria);
  std::string out = std::to_string(found.size()) + " Flights found.\n";
  for (int i : found) {
    out += std::to_string(i) + '\t' + s.FlightId(i) + '\t' + s.State(i) + '\t' + s.Origin(i) + '\t' +
           s.Destination(i) + '\t' + s.AircraftType(i) + '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

Registrar matchReg({"match", "match --batch FILE", RunMatch});
Registrar searchReg({"search", kSearchUsage, RunSearch});

}  // namespace
}  // namespace skyloom::tool
