#pragma once
// Readers of the FlightGear (X-Plane 8xx/10xx layout) airport and navigation files and of the GeoNames city
// list. They take the file text, so tests can feed small fixtures.
#include <string>
#include <string_view>
#include <vector>

#include "LayerKit.h"

namespace skyloom::geodata {

struct Runway {
  std::string name;  // "04L/22R"
  LonLat end0, end1;
};

struct Airport {
  std::string ident;
  std::string name;
  int kind = 1;  // 1 land airport, 16 seaplane base, 17 heliport
  LonLat position;
  double longestFeet = 0;
  std::vector<Runway> runways;
};

struct Navaid {
  std::string ident;
  std::string name;
  LonLat position;
};

struct AirwaySegment {
  std::string name;
  LonLat from, to;
};

struct City {
  std::string name;     // UTF-8 as in the list
  std::string country;  // ISO 3166 alpha-2
  long population = 0;
  LonLat position;
};

std::vector<Airport> ParseAirports(std::string_view text);
// rowType 2 = NDB, 3 = VOR (with VOR-DME and VORTAC).
std::vector<Navaid> ParseNavaids(std::string_view text, int rowType);
std::vector<Navaid> ParseFixes(std::string_view text);
std::vector<AirwaySegment> ParseAirways(std::string_view text);
std::vector<City> ParseCities(std::string_view text);

double DistanceFeet(const LonLat& a, const LonLat& b);

// The whole content of a source file (ReadInputFile: 512 MiB at most, never waiting on a FIFO); throws
// std::runtime_error "cannot read 'path': <reason>" when it cannot be read.
std::string ReadSourceFile(const std::string& path);

// Raises the same error as ReadSourceFile, without reading, for a source file another library opens itself.
void CheckSourceFile(const std::string& path);

// The same, gunzipped when it is gzip-compressed (at most 512 MiB unpacked as well); throws std::runtime_error
// when it cannot be read or unpacked.
std::string ReadMaybeGzip(const std::string& path);

}  // namespace skyloom::geodata
