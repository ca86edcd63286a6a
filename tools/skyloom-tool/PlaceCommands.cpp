// skyloom-tool localtime --batch FILE
//     FILE lines "ZONE<TAB>COUNTRY<TAB>STATE<TAB>LON<TAB>LAT<TAB>D007<TAB>UTC" (ZONE "none": no zone polygon;
//     D007 a path or "none"; UTC "YYYY-MM-DDTHH:MM", which is also "now"); each line is echoed with "<TAB>" and the local
//     time "YYYY-MM-DDTHH:MM".
// skyloom-tool localtime --home DIR LON LAT UTC
//     the same through the reference layers of DIR: zone=... country="..." state="..." dst=0|1 local=...
// skyloom-tool coord --batch FILE
//     FILE lines "lat<TAB>VALUE", "lon<TAB>VALUE" or "parse<TAB>TEXT"; each line is echoed with "<TAB>" and the
//     coordinate text, or "LAT_GU LON_GU" / "unchanged" for a route coordinate.
// skyloom-tool place --home DIR TEXT
//     "NAME<TAB>IDENT<TAB>KIND<TAB>LAT<TAB>LON" per hit (degrees, 6 decimals), then "status<TAB>" and the
//     status message of the search.
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "ToolCommand.h"
#include "globe/engine/Duded3.h"
#include "mapwin/MapLayers.h"
#include "mapwin/ReferenceGlobeLookup.h"
#include "platform/Text.h"
#include "refdata/CoordinateText.h"
#include "refdata/LocalTime.h"
#include "refdata/PlaceSearch.h"
#include "refdata/PositionLookup.h"
#include "refdata/RouteCoordinate.h"

namespace skyloom::tool {
namespace {

std::optional<UtcSeconds> ParseUtc(const std::string& text) {
  CivilTime t;
  char tail = 0;
  if (text.size() != 16 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &tail) != 5 ||
      text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || !IsValidCivil(t))
    return std::nullopt;
  return ToUtcSeconds(t);
}

std::string LocalText(UtcSeconds t) { return FormatUtc(t, "yyyy-mm-ddThh:nn"); }

std::vector<std::string> InputLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::optional<GUPoint> ParsePosition(const std::string& lonText, const std::string& latText) {
  const auto lon = ParseDecimal(lonText);
  const auto lat = ParseDecimal(latText);
  if (!lon || !lat || *lon < -180 || *lon > 180 || *lat < -90 || *lat > 90) return std::nullopt;
  return GUPoint{DegreesToGU(*lon), DegreesToGU(*lat), 0};
}

int LocaltimeBatch(const std::string& file) {
  std::string bytes;
  if (std::string error = ReadArgFile(file, bytes, "batch file"); !error.empty()) return Fail(error);
  GivenTitles lookup;
  // One set of rules per list file, so each list is read once and cached as the client does.
  std::map<std::string, std::unique_ptr<LocalTimeRules>> rulesByList;
  int number = 0;
  for (const std::string& line : InputLines(bytes)) {
    ++number;
    const std::vector<std::string> f = Split(line, '\t');
    const std::string where = "localtime: line " + std::to_string(number) + ": ";
    if (f.size() != 7) return Fail(where + "expected 7 tab-separated fields");
    const auto position = ParsePosition(f[3], f[4]);
    if (!position) return Fail(where + "bad longitude or latitude");
    const auto utc = ParseUtc(f[6]);
    if (!utc) return Fail(where + "bad UTC time '" + f[6] + "'");
    lookup.zone = f[0] == "none" ? std::nullopt : std::optional<std::string>(f[0]);
    lookup.country = f[1];
    lookup.state = f[2];
    const std::string list = f[5] == "none" ? std::string() : f[5];
    auto& rules = rulesByList[list];
    if (!rules) rules = std::make_unique<LocalTimeRules>(lookup, list);
    std::cout << line << '\t' << LocalText(rules->LocalTimeAt(*position, *utc, *utc)) << '\n';
  }
  return 0;
}

int LocaltimeHome(const std::string& home, const std::string& lon, const std::string& lat, const std::string& utcText) {
  const auto position = ParsePosition(lon, lat);
  if (!position) return Fail("localtime: bad longitude or latitude");
  const auto utc = ParseUtc(utcText);
  if (!utc) return Fail("localtime: bad UTC time '" + utcText + "'");
  TDuded3 globe1;
  CreateReferenceGlobe(globe1, home);
  ReferenceGlobeLookup lookup(globe1, home);
  const ZoneOffset z = lookup.LocalTime().ZoneOffsetAt(*position, *utc);
  const auto zone = lookup.TimeZoneTitle(*position);
  std::cout << "zone=" << (zone ? *zone : std::string("none")) << " country=\"" << lookup.CountryTitle(*position)
            << "\" state=\"" << lookup.StateTitle(*position) << "\" dst=" << (z.summer ? 1 : 0)
            << " local=" << LocalText(*utc - z.seconds) << '\n';
  return 0;
}

int RunLocaltime(const Args& args) {
  if (args.size() == 2 && args[0] == "--batch") return LocaltimeBatch(args[1]);
  if (args.size() == 5 && args[0] == "--home") return LocaltimeHome(args[1], args[2], args[3], args[4]);
  return Fail("usage: localtime --batch FILE | localtime --home DIR LON LAT UTC");
}

int RunCoord(const Args& args) {
  if (args.size() != 2 || args[0] != "--batch") return Fail("usage: coord --batch FILE");
  std::string bytes;
  if (std::string error = ReadArgFile(args[1], bytes, "batch file"); !error.empty()) return Fail(error);
  int number = 0;
  for (const std::string& line : InputLines(bytes)) {
    ++number;
    const auto tab = line.find('\t');
    const std::string kind = line.substr(0, tab);
    const std::string value = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    std::string result;
    if (kind == "lat" || kind == "lon") {
      if (const auto v = ParseDecimal(value)) result = kind == "lat" ? LatitudeText(*v) : LongitudeText(*v);
    } else if (kind == "parse") {
      GUPoint target{0, 0, 0};
      result = ParseRouteCoordinate(value, target)
                   ? std::to_string(target.Lat) + " " + std::to_string(target.Long)
                   : std::string("unchanged");
    } else {
      return Fail("coord: line " + std::to_string(number) + ": expected lat, lon or parse");
    }
    std::cout << line << '\t' << result << '\n';
  }
  return 0;
}

int RunPlace(const Args& args) {
  if (args.size() != 3 || args[0] != "--home") return Fail("usage: place --home DIR TEXT");
  const std::string& text = args[2];
  if (Trim(text).empty()) {
    // The client shows this in a warning box and searches nothing.
    std::cout << "status\tPlease specify a city or navaid. Wildcards accepted.\n";
    return 0;
  }
  TDuded3 globe1;
  CreateReferenceGlobe(globe1, args[1]);
  ReferenceGlobeLookup lookup(globe1, args[1]);
  const std::vector<PlaceHit> hits = PlaceSearch(lookup, text);
  for (const PlaceHit& h : hits) {
    char lat[32], lon[32];
    std::snprintf(lat, sizeof lat, "%.6f", GUToDegrees(h.position.Lat));
    std::snprintf(lon, sizeof lon, "%.6f", GUToDegrees(h.position.Long));
    std::cout << h.name << '\t' << h.ident << '\t' << PlaceKindName(h.kind) << '\t' << lat << '\t' << lon << '\n';
  }
  std::cout << "status\t" << PlaceSearchStatus(hits) << '\n';
  return 0;
}

Registrar localtimeReg({"localtime", "localtime --batch FILE | localtime --home DIR LON LAT UTC", RunLocaltime});
Registrar coordReg({"coord", "coord --batch FILE", RunCoord});
Registrar placeReg({"place", "place --home DIR TEXT", RunPlace});

}  // namespace
}  // namespace skyloom::tool
