#pragma once
// The reference tables and image lists of the base data module: airlines, airports and navaids, aircraft
// types, position sources, Mode-S country blocks, and the flags, logos and silhouettes. Loaded once at start
// from the data folder, read on the main thread for the rest of the run, never written back.
#include <optional>
#include <string>
#include <string_view>

#include "platform/StatusSink.h"
#include "refdata/GUPoint.h"
#include "refdata/ImageList.h"
#include "refdata/MemTable.h"

namespace skyloom {

// One row of the airport table.
struct AirportRecord {
  std::string ident4, ident3, name, city, state, country, fac;
  double lat = 0, lon = 0;
};

class ReferenceData {
 public:
  // Image list sizes.
  static constexpr int kFlagWidth = 16, kFlagHeight = 11;
  static constexpr int kLogoWidth = 85, kLogoHeight = 20;
  static constexpr int kSilhouetteWidth = 76, kSilhouetteHeight = 20;

  // `dataDir` is the home folder's data folder; `status` (the loading messages and the hourglass) may be null.
  explicit ReferenceData(std::string dataDir, StatusSink* status = nullptr);

  // Opens the three table files, then the flags, "D008.dat", the logos, the silhouettes and "d015.dat" when it
  // exists. Throws RefDataError naming the file when "D003.dat", "D004.dat", "D005.dat" or "D008.dat" cannot be
  // read or lacks a field; bitmaps and lines that fail are skipped.
  void DataModuleCreate();
  // which = 3 (airlines), 4 (airports), 5 (aircraft types): loads the table and its finder copy unless it is
  // open already, with the status messages of the load. 30, 40 and 50 write the table back to its file
  // instead (40 empties the airport table first); these are maintenance entry points.
  void OpenReferenceTable(int which);
  bool IsTableOpen(int which) const;

  // --- look-ups; a blank key gives an empty result ---
  std::string AirlineNameOfFlight(std::string_view flightId) const;
  // A text whose length is not 3, whose third character is missing or no letter and whose first two characters
  // are a known two-letter code becomes that airline's three-letter code + the text from the third character on
  // (AA -> AAL, LH400 -> DLH400); anything else stays as it is.
  std::string AirlineThreeCode(std::string_view code) const;
  std::string AircraftName(std::string_view designator) const;
  // The airport or navaid whose IDENT4 equals the key (IDENT3 is not searched).
  std::optional<AirportRecord> FindAirport(std::string_view ident) const;
  std::optional<int> FindAirportRow(std::string_view ident) const;
  std::string Ident4OfIdent3(std::string_view ident) const;
  std::string AirportIdent4(std::string_view ident) const;
  GUPoint AirportPosition(std::string_view ident) const;
  std::string AirportPlaceText(std::string_view ident, bool withCountry) const;
  std::string SourceName(std::string_view code) const;
  // "idx" of the logo or silhouette row named `fileName` (upper case, e.g. "DLH.BMP"); empty when none.
  std::string AirlineLogoIdx(std::string_view fileName) const;
  std::string SilhouetteIdx(std::string_view fileName) const;

  // Finder filters: the main airlines ("MAINAIRLINE" is "1"); airports of the US and Canada
  // (LAT > 15 and -180 < LONG < -40).
  static MemTable::Predicate MainAirlinesFilter();
  static MemTable::Predicate UsCanadaAirportsFilter();

  // --- the tables (look-up tables and the finder's copies) and image lists ---
  const MemTable& kbmMemTable3() const { return airlines_; }
  MemTable& kbmMemTable31() { return airlinesFinder_; }
  const MemTable& kbmMemTable4() const { return airports_; }
  MemTable& kbmMemTable41() { return airportsFinder_; }
  const MemTable& kbmMemTable5() const { return aircraft_; }
  MemTable& kbmMemTable51() { return aircraftFinder_; }
  const MemTable& kbmMemTableATCSources() const { return sources_; }
  const MemTable& kbmMemTableModesCountries() const { return modesCountries_; }
  const MemTable& kbmMemTableAirlineLogos() const { return logoNames_; }
  const MemTable& kbmMemTableSilhouettes() const { return silhouetteNames_; }
  const MemTable& kbmMemTableFlags() const { return flagNames_; }
  const ImageList& ImageListAirlineLogos() const { return logos_; }
  const ImageList& ImageListSilhouettes() const { return silhouettes_; }
  const ImageList& ImageListFlags() const { return flags_; }

  const std::string& DataDir() const { return dataDir_; }

 private:
  void ShowStatus(StatusKind kind) const;
  void SaveReferenceTable(int which);

  std::string dataDir_;
  StatusSink* host_;
  bool airlinesOpen_ = false, airportsOpen_ = false, aircraftOpen_ = false;

  MemTable airlines_, airlinesFinder_;
  MemTable airports_, airportsFinder_;
  MemTable aircraft_, aircraftFinder_;
  MemTable sources_, modesCountries_;
  MemTable logoNames_, silhouetteNames_, flagNames_;
  ImageList logos_{kLogoWidth, kLogoHeight, false};
  ImageList silhouettes_{kSilhouetteWidth, kSilhouetteHeight, false};
  ImageList flags_{kFlagWidth, kFlagHeight, true};
};

}  // namespace skyloom
