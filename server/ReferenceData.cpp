/*
 * Turns comma-separated table files into rows keyed by field name and merges them into the
 * built-in reference set. ReadTableText finds the header and keeps only rows of matching width.
 * Load then maps airport, airline and type rows onto the built-in lists and finishes with Reindex,
 * which rebuilds the code look-up behind AirportIndex. Any change to `airports` needs a Reindex
 * afterwards, or look-ups return stale indexes.
 */
#include "server/ReferenceData.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Text.h"
#include "server/BuiltinTables.h"

namespace skyloom::server {
namespace {

// Splits one CSV line with '"' quoting (a doubled quote inside quotes is one quote).
std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote inside quotes stands for one quote and is stepped over, so `"A ""B""",C`
        // splits into `A "B"` and `C`. Fields are trimmed whether quoted or not.
        if (i + 1 < line.size() && line[i + 1] == '"') {
          cur += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        cur += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last field has no trailing comma; a line without commas yields a single field.
  out.push_back(Trim(cur));
  return out;
}

std::string Value(const std::vector<std::pair<std::string, std::string>>& row, const char* name) {
  for (const auto& [k, v] : row)
    if (k == name) return v;
  return {};
}

bool IsCode(const std::string& s, std::size_t len) {
  // Requires the exact length and upper-case letters or digits only, so callers upper-case the
  // code first.
  return s.size() == len && std::all_of(s.begin(), s.end(), [](unsigned char c) {
           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// Keeps record text usable in fixed columns and in ";"/"," separated replies.
std::string CleanText(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += (c < 32 || c == ';' || c == ',') ? ' ' : static_cast<char>(c);
  return Trim(out);
}

}  // namespace

std::vector<TableRow> ReadTableFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ReadTableText(text.str());
}

std::vector<TableRow> ReadTableText(const std::string& text) {
  std::vector<TableRow> rows;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> header;
  while (std::getline(in, line)) {
    // Strips the CR of CR LF files; blank lines are then skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields = SplitCsvLine(line);
    if (header.empty()) {
      // The first line whose fields are all names is the header; table files may carry definitions before it.
      bool names = fields.size() >= 2 && std::all_of(fields.begin(), fields.end(), [](const std::string& f) {
                     return !f.empty() && std::all_of(f.begin(), f.end(), [](unsigned char c) {
                       return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                     });
                   });
      if (names) {
        header = fields;
        // Header names are upper-cased, so Value lookups must use upper-case names.
        for (auto& h : header) h = ToUpper(h);
      }
      continue;
    }
    // Rows with more or fewer fields than the header are dropped, as are all lines before the
    // header.
    if (fields.size() != header.size()) continue;
    TableRow row;
    for (std::size_t i = 0; i < header.size(); ++i) row.emplace_back(header[i], fields[i]);
    rows.push_back(std::move(row));
  }
  return rows;
}

ReferenceData ReferenceData::Builtin() {
  ReferenceData d;
  d.airports = BuiltinAirports();
  d.airlines = BuiltinAirlines();
  d.types = BuiltinAircraftTypes();
  d.Reindex();
  return d;
}

ReferenceData ReferenceData::Load(const std::string& dataDir) {
  ReferenceData d = Builtin();
  if (dataDir.empty()) return d;
  // Adds a separator only when missing, so "data" and "data/" both become "data/".
  const std::string dir = dataDir.back() == '/' ? dataDir : dataDir + "/";

  // Airports: known codes take the table's position and names; other airports with both codes are served by
  // general aviation only (weight 0), so that thousands of small fields do not drown the airline network.
  for (const auto& row : ReadTableFile(dir + "D004.dat")) {
    std::string icao = ToUpper(Value(row, "IDENT4")), iata = ToUpper(Value(row, "IDENT3"));
    auto lat = ParseDecimal(Value(row, "LAT")), lon = ParseDecimal(Value(row, "LONG"));
    if (!IsCode(icao, 4) || !IsCode(iata, 3) || !lat || !lon) continue;
    // Coordinates of exactly 0,0 are treated as missing and the row is skipped.
    if (*lat < -89 || *lat > 89 || *lon < -180 || *lon > 180 || (*lat == 0 && *lon == 0)) continue;
    Airport a{icao, iata, CleanText(Value(row, "NAME")), CleanText(Value(row, "CITY")),
              CleanText(Value(row, "COUNTRY")), {*lat, *lon}, 0};
    int idx = d.AirportIndex(icao);
    if (idx >= 0) {
      // A replaced built-in airport keeps its traffic weight; only the table's codes, names and
      // position change.
      a.weight = d.airports[idx].weight;
      d.airports[idx] = a;
    } else {
      d.airports.push_back(a);
      // The new ICAO code is indexed at once, so a later row with the same code replaces this
      // airport instead of adding it twice. IATA codes enter the index with the final Reindex.
      d.airportIndex_[icao] = static_cast<int>(d.airports.size()) - 1;
    }
  }
  // Airlines: names of known ones; further main airlines fly between the major airports.
  for (const auto& row : ReadTableFile(dir + "D003.dat")) {
    std::string icao = ToUpper(Value(row, "THREECODE")), iata = ToUpper(Value(row, "TWOCODE"));
    if (!IsCode(icao, 3)) continue;
    auto it = std::find_if(d.airlines.begin(), d.airlines.end(), [&](const Airline& a) { return a.icao == icao; });
    std::string name = CleanText(Value(row, "AIRLINE"));
    if (it != d.airlines.end()) {
      if (!name.empty()) it->name = name;
    } else if (Value(row, "MAINAIRLINE") == "1") {
      // Added airlines get registration prefix "N", no hubs, weight 1 and no long-haul fleet.
      d.airlines.push_back(Airline{icao, iata, name, "N", {}, 1, false});
    }
  }
  // Aircraft types: names of the types the model flies.
  for (const auto& row : ReadTableFile(dir + "D005.dat")) {
    std::string icao = ToUpper(Value(row, "ICAOCODE"));
    for (auto& t : d.types)
      if (t.icao == icao && !CleanText(Value(row, "NAME")).empty()) t.name = CleanText(Value(row, "NAME"));
  }
  d.Reindex();
  return d;
}

void ReferenceData::Reindex() {
  airportIndex_.clear();
  for (std::size_t i = 0; i < airports.size(); ++i) {
    // emplace keeps the first index when two airports share a code.
    airportIndex_.emplace(airports[i].icao, static_cast<int>(i));
    if (!airports[i].iata.empty()) airportIndex_.emplace(airports[i].iata, static_cast<int>(i));
  }
}

int ReferenceData::AirportIndex(const std::string& code) const {
  // The query is trimmed and upper-cased, so " egll" finds "EGLL".
  auto it = airportIndex_.find(ToUpper(Trim(code)));
  return it == airportIndex_.end() ? -1 : it->second;
}

const AircraftType* ReferenceData::Type(const std::string& icao) const {
  // Exact, case-sensitive match; nullptr when no type has this code.
  for (const auto& t : types)
    if (t.icao == icao) return &t;
  return nullptr;
}

}  // namespace skyloom::server
