#pragma once
// Reading the reference files of the data folder into tables: the three table files in CSV whose first line
// names the fields, the Mode-S country blocks, the position sources and the daylight saving countries.
#include <string>
#include <string_view>
#include <vector>

#include "refdata/MemTable.h"

namespace skyloom {

// Field lists of the tables.
std::vector<FieldDef> AirlineFields();     // THREECODE, TWOCODE, AIRLINE, MAINAIRLINE
std::vector<FieldDef> AirportFields();     // IDENT4, IDENT3, NAME, CITY, STATE, COUNTRY, FAC, LAT, LONG
std::vector<FieldDef> AircraftFields();    // ICAOCODE, NAME
std::vector<FieldDef> SourceFields();      // id, name
std::vector<FieldDef> ModesCountryFields();  // Countrycode, Country, Modes

// Fills `table` (defined with its fields) from CSV text whose first line names the fields, in any order and
// any letter case; other columns are ignored. Lines with a different number of fields, a broken quote or a
// float field that is no number are skipped. Throws RefDataError, naming `fileName`, when a field is missing
// from the first line. Returns the number of lines skipped.
int FillTableFromCsv(MemTable& table, std::string_view csv, const std::string& fileName);
// The same from a file; throws RefDataError naming the file when it cannot be read.
int LoadCsvTableFile(MemTable& table, const std::string& path);
// The table as CSV with its field names on the first line, rows in table order.
std::string TableToCsv(const MemTable& table);

// Position sources: "id" is the text before the first ",", "name" up to 100 characters after it; lines
// without a "," are skipped.
void FillSourcesFromText(MemTable& table, std::string_view text);
// Mode-S blocks: lines of exactly three comma-separated fields; other lines are skipped.
void FillModesCountriesFromText(MemTable& table, std::string_view text);

// The lines of a text file, without their line ends. Throws RefDataError naming the file when it cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);
std::vector<std::string> SplitTextLines(std::string_view text);

// The daylight saving rule line of a country: the first line that holds the upper-cased country as a
// substring; empty when none (or when the country is blank).
std::string DaylightRuleLine(const std::vector<std::string>& lines, std::string_view country);

// The last part of a path, for messages.
std::string FileNameOf(const std::string& path);

}  // namespace skyloom
