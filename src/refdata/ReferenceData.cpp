/*
 * Holds the reference tables and image lists and answers the look-ups made on them. The
 * constructor builds every table empty with its indexes, so a look-up before any load finds
 * nothing instead of failing. DataModuleCreate loads the three CSV tables through
 * OpenReferenceTable, then the flag, logo and silhouette folders, the Mode-S country text and the
 * optional sources text, rebuilding each index after its rows change. Each CSV table gets a finder
 * copy with case-insensitive indexes, built from the loaded rows, while the look-up methods read
 * only the look-up tables. OpenReferenceTable also passes the codes 30, 40 and 50 to
 * SaveReferenceTable, which writes a table back to its file.
 */
#include "refdata/ReferenceData.h"

#include <filesystem>

#include "platform/AppPaths.h"
#include "platform/Text.h"
#include "refdata/FlightIdRules.h"
#include "refdata/GreatCircle.h"
#include "refdata/RefDataError.h"
#include "refdata/ReferenceFiles.h"

namespace skyloom {

namespace {

// Only the 26 plain letters of each case count, with no dependence on locale.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Shows the hourglass for as long as a table loads, also when the load fails.
class BusyCursor {
 public:
  // The hourglass goes on here and off in the destructor, so a load that throws still restores the
  // cursor; with a null host neither call does anything.
  explicit BusyCursor(StatusSink* host) : host_(host) {
    if (host_) host_->SetBusyCursor(true);
  }
  ~BusyCursor() {
    if (host_) host_->SetBusyCursor(false);
  }
  // Copying is deleted so that no second object can switch the cursor off early.
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  StatusSink* host_;
};

// A key of only white space counts as blank, so every look-up below gives its empty result without
// touching an index.
bool Blank(std::string_view key) { return TrimView(key).empty(); }

}  // namespace

namespace {

// The tables with their indexes, empty; the look-up copies and the finder's copies.
MemTable NewAirlineTable() {
  MemTable t(AirlineFields());
  // Two code indexes: iTHREECODE serves AirlineNameOfFlight and iTWOCODE serves AirlineThreeCode.
  t.AddIndex("iTHREECODE", "THREECODE");
  t.AddIndex("iTWOCODE", "TWOCODE");
  return t;
}
// Takes its rows by value, so the finder owns its own copy and the look-up table is left as it
// was.
MemTable NewAirlineFinder(MemTable rows) {
  // The finder locates typed text without regard to case.
  rows.AddIndex("iAIRLINE", "AIRLINE", true);
  return rows;
}
MemTable NewAirportTable() {
  MemTable t(AirportFields());
  // iIDENT4 serves FindAirportRow and every airport look-up built on it; iIDENT3 serves only
  // Ident4OfIdent3.
  t.AddIndex("iIDENT4", "IDENT4");
  t.AddIndex("iIDENT3", "IDENT3");
  t.AddIndex("iCITY", "CITY");
  return t;
}
MemTable NewAirportFinder(MemTable rows) {
  // The finder lists airports by city and locates typed text in the city.
  rows.AddIndex("iNAME", "NAME", true);
  rows.AddIndex("iCITY", "CITY", true);
  return rows;
}
MemTable NewAircraftTable() {
  MemTable t(AircraftFields());
  t.AddIndex("iICAOCODE", "ICAOCODE");
  return t;
}
MemTable NewAircraftFinder(MemTable rows) {
  rows.AddIndex("iNAME", "NAME", true);
  return rows;
}

}  // namespace

ReferenceData::ReferenceData(std::string dataDir, StatusSink* host)
    : dataDir_(std::move(dataDir)), host_(host) {
  // The "/" is added once so that file names can be appended directly; an empty folder stays
  // empty, leaving bare file names.
  if (!dataDir_.empty() && dataDir_.back() != '/') dataDir_ += '/';
  // Until a table is opened its look-ups find nothing.
  airlines_ = NewAirlineTable();
  // The finders start from empty tables with the same fields, so the finder windows see no rows
  // until the table is opened.
  airlinesFinder_ = NewAirlineFinder(MemTable(AirlineFields()));
  airports_ = NewAirportTable();
  airportsFinder_ = NewAirportFinder(MemTable(AirportFields()));
  aircraft_ = NewAircraftTable();
  aircraftFinder_ = NewAircraftFinder(MemTable(AircraftFields()));
  sources_ = MemTable(SourceFields());
  sources_.AddIndex("iID_ATCSources", "id");
  modesCountries_ = MemTable(ModesCountryFields());
  modesCountries_.AddIndex("iNAME_ModesCountries", "modes");
  logoNames_ = MemTable(ImageNameFields());
  logoNames_.AddIndex("iNAME_AirlineLogos", "name");
  silhouetteNames_ = MemTable(ImageNameFields());
  silhouetteNames_.AddIndex("iNAME_Silhouettes", "name");
  flagNames_ = MemTable(ImageNameFields());
  // The flag index is keyed on "idx", while the logo and silhouette indexes are keyed on "name".
  flagNames_.AddIndex("iNAME_Flags", "idx");
}

void ReferenceData::ShowStatus(StatusKind kind) const {
  // Every message goes out as Info with empty text; only the kind differs.
  if (host_) host_->ShowStatus(StatusType::Info, "", kind);
}

bool ReferenceData::IsTableOpen(int which) const {
  switch (which) {
    // Only the load codes 3, 4 and 5 have an open state; the write codes 30, 40 and 50 always
    // report false.
    case 3: return airlinesOpen_;
    case 4: return airportsOpen_;
    case 5: return aircraftOpen_;
    default: return false;
  }
}

void ReferenceData::OpenReferenceTable(int which) {
  // Checked before the open test, so a write code writes its table on every call, whether or not
  // the table was loaded.
  if (which == 30 || which == 40 || which == 50) {
    SaveReferenceTable(which);
    return;
  }
  if (which != 3 && which != 4 && which != 5) return;
  // A second call for an open table returns at once, with no reload and no status message.
  if (IsTableOpen(which)) return;
  // The airport load shows LoadingWaypoints; the airline and aircraft loads both show
  // LoadingAirlines.
  ShowStatus(which == 4 ? StatusKind::LoadingWaypoints : StatusKind::LoadingAirlines);
  {
    BusyCursor busy(host_);
    if (which == 3) {
      // Each load fills locals and assigns the members only after the file was read and the
      // indexes built, so a RefDataError leaves the previous tables and the open flag unchanged
      // and a later call can retry.
      MemTable table = NewAirlineTable();
      LoadCsvTableFile(table, dataDir_ + "D003.dat");
      table.RebuildIndexes();
      MemTable finder = NewAirlineFinder(table.CopyRows());
      finder.RebuildIndexes();
      airlines_ = std::move(table);
      airlinesFinder_ = std::move(finder);
      airlinesOpen_ = true;
    } else if (which == 4) {
      MemTable table = NewAirportTable();
      LoadCsvTableFile(table, dataDir_ + "D004.dat");
      table.RebuildIndexes();
      // The airport finder gets its rows sorted by CITY, while the airline and aircraft finders
      // keep file order.
      MemTable finder = NewAirportFinder(table.SortedCopy("CITY"));
      finder.RebuildIndexes();
      airports_ = std::move(table);
      airportsFinder_ = std::move(finder);
      airportsOpen_ = true;
    } else {
      MemTable table = NewAircraftTable();
      LoadCsvTableFile(table, dataDir_ + "D005.dat");
      table.RebuildIndexes();
      MemTable finder = NewAircraftFinder(table.CopyRows());
      finder.RebuildIndexes();
      aircraft_ = std::move(table);
      aircraftFinder_ = std::move(finder);
      aircraftOpen_ = true;
    }
  }
  // Reached only when the load did not throw, after the hourglass block has ended.
  ShowStatus(StatusKind::Welcome);
}

void ReferenceData::SaveReferenceTable(int which) {
  if (which == 40) {
    // The airport table is redefined with its nine fields, empty, before it is written.
    airports_ = NewAirportTable();
    airports_.RebuildIndexes();
    airportsFinder_ = NewAirportFinder(MemTable(AirportFields()));
    airportsFinder_.RebuildIndexes();
  }
  // Any code other than 30 and 40 picks the aircraft table; from OpenReferenceTable only 50
  // reaches this.
  const MemTable& table = which == 30 ? airlines_ : which == 40 ? airports_ : aircraft_;
  const std::string path = dataDir_ + (which == 30 ? "D003.dat" : which == 40 ? "D004.dat" : "D005.dat");
  // A failed write throws with both the bare file name and the full path in the message.
  if (!WriteFileAtomic(path, TableToCsv(table))) {
    throw RefDataError("Cannot write the reference file \"" + FileNameOf(path) + "\" (" + path + ")");
  }
}

void ReferenceData::DataModuleCreate() {
  // The three CSV loads run first; if any of them throws, none of the lists below is loaded.
  OpenReferenceTable(3);
  OpenReferenceTable(4);
  OpenReferenceTable(5);

  // Each list and its name table are cleared before loading, so a second call does not add
  // duplicate rows.
  flags_.Clear();
  flagNames_.Clear();
  LoadImageFolder(dataDir_ + "flags", flags_, flagNames_);
  flagNames_.RebuildIndexes();

  modesCountries_.Clear();
  {
    std::string text;
    // D008.dat is required and throws when unreadable, unlike d015.dat below.
    if (!ReadFileBytes(dataDir_ + "D008.dat", text)) {
      throw RefDataError("Cannot read the reference file \"D008.dat\" (" + dataDir_ + "D008.dat)");
    }
    FillModesCountriesFromText(modesCountries_, text);
    modesCountries_.RebuildIndexes();
  }

  logos_.Clear();
  logoNames_.Clear();
  LoadImageFolder(dataDir_ + "logos", logos_, logoNames_);
  logoNames_.RebuildIndexes();

  silhouettes_.Clear();
  silhouetteNames_.Clear();
  LoadImageFolder(dataDir_ + "silhouettes", silhouettes_, silhouetteNames_);
  silhouetteNames_.RebuildIndexes();

  sources_.Clear();
  std::string text;
  // d015.dat is optional: when it cannot be read the sources table stays empty, and its index is
  // rebuilt either way.
  if (ReadFileBytes(dataDir_ + "d015.dat", text)) FillSourcesFromText(sources_, text);
  sources_.RebuildIndexes();
}

std::string ReferenceData::AirlineNameOfFlight(std::string_view flightId) const {
  if (Blank(flightId)) return {};
  // The general-aviation test comes before the table, so such an id never reaches the airline
  // look-up.
  if (IsGeneralAviationId(flightId)) return "General Aviation";
  // The first three characters are taken as the three-letter code: "DLH400" looks up "DLH"; a
  // shorter id is looked up whole.
  const auto row = airlines_.FindKey("iTHREECODE", flightId.substr(0, 3));
  return row ? std::string(airlines_.Text(*row, "AIRLINE")) : std::string();
}

std::string ReferenceData::AirlineThreeCode(std::string_view code) const {
  if (Blank(code)) return {};
  // Any three-character text is returned at once, so "LH4" stays "LH4" even when "LH" is a known
  // code.
  if (code.size() == 3) return std::string(code);
  // A letter in third place means the text already starts with a three-letter code (DLH400 stays DLH400).
  if (code.size() > 3 && IsAsciiLetter(code[2])) return std::string(code);
  // "LH400": length 5, third character '4' is no letter, so "LH" is looked up and its THREECODE
  // "DLH" plus "400" gives "DLH400"; an unknown two-letter code returns the text unchanged.
  const auto row = airlines_.FindKey("iTWOCODE", code.substr(0, 2));
  if (!row) return std::string(code);
  return std::string(airlines_.Text(*row, "THREECODE")) + std::string(code.size() > 2 ? code.substr(2) : std::string_view());
}

std::string ReferenceData::AircraftName(std::string_view designator) const {
  if (Blank(designator)) return {};
  const auto row = aircraft_.FindKey("iICAOCODE", designator);
  return row ? std::string(aircraft_.Text(*row, "NAME")) : std::string();
}

std::optional<int> ReferenceData::FindAirportRow(std::string_view ident) const {
  if (Blank(ident)) return std::nullopt;
  return airports_.FindKey("iIDENT4", ident);
}

std::optional<AirportRecord> ReferenceData::FindAirport(std::string_view ident) const {
  const auto row = FindAirportRow(ident);
  if (!row) return std::nullopt;
  const MemTable& t = airports_;
  AirportRecord a;
  // The fields are read by position, so this order must follow AirportFields: IDENT4 at 0 through
  // LONG at 8.
  a.ident4 = t.Text(*row, 0);
  a.ident3 = t.Text(*row, 1);
  a.name = t.Text(*row, 2);
  a.city = t.Text(*row, 3);
  a.state = t.Text(*row, 4);
  a.country = t.Text(*row, 5);
  a.fac = t.Text(*row, 6);
  a.lat = t.Float(*row, 7);
  a.lon = t.Float(*row, 8);
  return a;
}

std::string ReferenceData::Ident4OfIdent3(std::string_view ident) const {
  if (Blank(ident)) return {};
  // Only three-character keys are looked up; other lengths and an unknown code come back
  // unchanged.
  if (ident.size() != 3) return std::string(ident);
  const auto row = airports_.FindKey("iIDENT3", ident);
  return row ? std::string(airports_.Text(*row, "IDENT4")) : std::string(ident);
}

std::string ReferenceData::AirportIdent4(std::string_view ident) const {
  const auto row = FindAirportRow(ident);
  return row ? std::string(airports_.Text(*row, "IDENT4")) : std::string();
}

GUPoint ReferenceData::AirportPosition(std::string_view ident) const {
  const auto row = FindAirportRow(ident);
  // An unknown identifier gives the default point, which a real position could also equal;
  // PlaceRouteToken calls FindAirportRow first to tell the two apart.
  if (!row) return {};
  // GUPoint takes longitude first, then latitude, then height 0.
  return GUPoint{AirportDegreesToGU(airports_.Float(*row, "LONG")), AirportDegreesToGU(airports_.Float(*row, "LAT")), 0};
}

std::string ReferenceData::AirportPlaceText(std::string_view ident, bool withCountry) const {
  const auto a = FindAirport(ident);
  if (!a) return {};
  std::string t;
  // City "London", name "Heathrow", no state, country "UK": without country this gives "London",
  // with it "London - Heathrow (UK)"; a blank city falls back to the name either way.
  if (!Blank(a->city)) t = a->city;
  if (withCountry || Blank(t)) {
    if (!Blank(t)) t += " - ";
    t += a->name;
  }
  if (!Blank(a->state)) t += ", " + a->state;
  if (withCountry && !Blank(a->country)) t += " (" + a->country + ")";
  return t;
}

std::string ReferenceData::SourceName(std::string_view code) const {
  if (Blank(code)) return {};
  const auto row = sources_.FindKey("iID_ATCSources", code);
  return row ? std::string(sources_.Text(*row, "name")) : std::string();
}

std::string ReferenceData::AirlineLogoIdx(std::string_view fileName) const {
  if (Blank(fileName)) return {};
  // The file name is looked up as given; the index is not told to ignore case.
  const auto row = logoNames_.FindKey("iNAME_AirlineLogos", fileName);
  return row ? std::string(logoNames_.Text(*row, "idx")) : std::string();
}

std::string ReferenceData::SilhouetteIdx(std::string_view fileName) const {
  if (Blank(fileName)) return {};
  const auto row = silhouetteNames_.FindKey("iNAME_Silhouettes", fileName);
  return row ? std::string(silhouetteNames_.Text(*row, "idx")) : std::string();
}

MemTable::Predicate ReferenceData::MainAirlinesFilter() {
  return [](const MemTable& t, int row) {
    // The field is found on each call, so the filter works on any table; a table without
    // MAINAIRLINE passes no row, and only the exact text "1" passes.
    const int f = t.FieldIndex("MAINAIRLINE");
    return f >= 0 && t.Text(row, f) == "1";
  };
}

MemTable::Predicate ReferenceData::UsCanadaAirportsFilter() {
  return [](const MemTable& t, int row) {
    const int lat = t.FieldIndex("LAT"), lon = t.FieldIndex("LONG");
    if (lat < 0 || lon < 0) return false;
    const double la = t.Float(row, lat), lo = t.Float(row, lon);
    // Latitude 40 with longitude -75 passes; longitude -30 or latitude 10 fails; all the bounds
    // are strict.
    return la > 15 && lo > -180 && lo < -40;
  };
}

}  // namespace skyloom
