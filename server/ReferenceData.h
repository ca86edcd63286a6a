#pragma once
// The airports, airlines and aircraft types the traffic model flies. A built-in set of major airports
// stands alone; the data folder's airline, airport and aircraft tables add to it when present.
#include <string>
#include <unordered_map>
#include <vector>

#include "server/GeoMath.h"

namespace skyloom::server {

struct Airport {
  std::string icao, iata, name, city, country;
  LatLon pos;
  int weight = 1;  // relative airline traffic; 0: general aviation only
};

struct Airline {
  std::string icao, iata, name;
  std::string regPrefix;            // registration style of its fleet, e.g. "N", "G-", "D-A"
  std::vector<std::string> hubs;    // ICAO codes; empty: flies between any airports
  int weight = 1;
  bool longHaul = true;             // has wide-body aircraft
};

struct AircraftType {
  std::string icao, name;
  int cruiseKt = 450;
  int cruiseFt = 35000;
  int climbFpm = 2000;
  int rangeNm = 3000;
  bool generalAviation = false;
};

class ReferenceData {
 public:
  // The built-in set only.
  static ReferenceData Builtin();
  // The built-in set with the data folder's tables D003.dat, D004.dat and D005.dat merged in where they can
  // be read; unreadable files and malformed lines are skipped.
  static ReferenceData Load(const std::string& dataDir);

  std::vector<Airport> airports;
  std::vector<Airline> airlines;
  std::vector<AircraftType> types;

  int AirportIndex(const std::string& code) const;  // by ICAO or IATA code, -1 when unknown
  const AircraftType* Type(const std::string& icao) const;
  // Rebuilds the code look-ups after the tables changed.
  void Reindex();

 private:
  std::unordered_map<std::string, int> airportIndex_;
};

// Reads one table file: a header line naming the fields (quoted or not), then comma-separated rows with '"'
// as quote character. Returns rows as field-name -> value maps in file order; an unreadable file gives none.
using TableRow = std::vector<std::pair<std::string, std::string>>;
std::vector<TableRow> ReadTableFile(const std::string& path);
std::vector<TableRow> ReadTableText(const std::string& text);

}  // namespace skyloom::server
