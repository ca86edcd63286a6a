/*
 * Defines the field lists of the reference tables and reads the data folder's files into
 * MemTables. LoadCsvTableFile hands the file's bytes to the table, and FillTableFromCsv matches
 * the header names to the table's fields and appends rows as views into those bytes; TableToCsv
 * writes a table back in the same shape. The sources and Mode-S files are plain line lists split
 * by SplitTextLines, and DaylightRuleLine searches such a list for a country. An unreadable file
 * or a header that lacks a field throws RefDataError naming the file.
 */
#include "refdata/ReferenceFiles.h"

#include <algorithm>
#include <cstring>

#include "platform/AppPaths.h"
#include "platform/Text.h"
#include "refdata/Csv.h"
#include "refdata/RefDataError.h"

namespace skyloom {

std::vector<FieldDef> AirlineFields() {
  return {{"THREECODE", FieldType::String, 0},
          {"TWOCODE", FieldType::String, 0},
          {"AIRLINE", FieldType::String, 0},
          {"MAINAIRLINE", FieldType::String, 0}};
}

std::vector<FieldDef> AirportFields() {
  // ReferenceData::FindAirport reads these fields by position, so reordering them changes what it
  // returns.
  return {{"IDENT4", FieldType::String, 4},  {"IDENT3", FieldType::String, 3},   {"NAME", FieldType::String, 50},
          {"CITY", FieldType::String, 50},   {"STATE", FieldType::String, 10},  {"COUNTRY", FieldType::String, 50},
          {"FAC", FieldType::String, 3},     {"LAT", FieldType::Float, 0},      {"LONG", FieldType::Float, 0}};
}

std::vector<FieldDef> AircraftFields() {
  return {{"ICAOCODE", FieldType::String, 0}, {"NAME", FieldType::String, 0}};
}

std::vector<FieldDef> SourceFields() { return {{"id", FieldType::String, 0}, {"name", FieldType::String, 100}}; }

std::vector<FieldDef> ModesCountryFields() {
  return {{"Countrycode", FieldType::String, 50}, {"Country", FieldType::String, 50}, {"Modes", FieldType::String, 50}};
}

std::string FileNameOf(const std::string& path) {
  // Both separators count, so "C:\data\D004.dat" and "data/D004.dat" both give "D004.dat".
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int FillTableFromCsv(MemTable& table, std::string_view csv, const std::string& fileName) {
  CsvReader reader(csv);
  CsvRecord record;
  // Empty text or a broken quote in the header line throws as well.
  if (!reader.Next(record) || !record.wellFormed) {
    throw RefDataError("Reference file \"" + fileName + "\" has no first line naming its fields");
  }
  // Column of each table field in the file.
  std::vector<std::size_t> columnOf(static_cast<std::size_t>(table.FieldCount()));
  for (int f = 0; f < table.FieldCount(); ++f) {
    bool found = false;
    for (std::size_t c = 0; c < record.fields.size(); ++c) {
      // Trimmed and upper-cased on both sides, so a header " long " matches LONG; when a name
      // repeats, the first column wins.
      if (ToUpper(Trim(record.fields[c])) == ToUpper(table.Field(f).name)) {
        columnOf[static_cast<std::size_t>(f)] = c;
        found = true;
        break;
      }
    }
    if (!found) {
      throw RefDataError("Reference file \"" + fileName + "\" lacks the field \"" + table.Field(f).name +
                         "\" in its first line");
    }
  }
  // Every data line must have exactly as many fields as the header, extra columns included.
  const std::size_t columns = record.fields.size();
  // One row per line at most, and no more text than the file holds.
  const auto lines = std::count(csv.begin(), csv.end(), '\n');
  // A file kept in the table's store needs no room for its own text (and growing the store would move it).
  table.Reserve(static_cast<int>(std::min<std::ptrdiff_t>(lines + 1, 1 << 24)), table.HoldsText(csv) ? 0 : csv.size());
  int skipped = 0;
  std::vector<std::string_view> values(columnOf.size()), fields;
  while (reader.NextViews(record, fields)) {
    // A malformed line is counted and skipped; it does not throw.
    if (!record.wellFormed || fields.size() != columns) {
      ++skipped;
      continue;
    }
    // The values are put in the table's field order through columnOf; unmatched columns are
    // dropped.
    for (std::size_t f = 0; f < columnOf.size(); ++f) values[f] = fields[columnOf[f]];
    // A row the table rejects is counted with the skipped lines.
    if (!table.AppendRow(values)) ++skipped;
  }
  return skipped;
}

int LoadCsvTableFile(MemTable& table, const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    throw RefDataError("Cannot read the reference file \"" + FileNameOf(path) + "\" (" + path + ")");
  }
  // The rows refer to their texts in the file's bytes, kept by the table, instead of copying each value. Only
  // quoted values are unescaped into other text, never longer than the file, so that much room keeps the
  // bytes in place while they are read.
  const bool quoted = std::memchr(bytes.data(), '"', bytes.size()) != nullptr;
  // Without any quote nothing is unescaped, so no extra room is reserved.
  const std::size_t room = quoted ? bytes.size() : 0;
  return FillTableFromCsv(table, table.KeepText(std::move(bytes), room), FileNameOf(path));
}

std::string TableToCsv(const MemTable& table) {
  std::vector<std::string> fields;
  for (int f = 0; f < table.FieldCount(); ++f) fields.push_back(table.Field(f).name);
  std::string out = CsvLine(fields);
  for (int r = 0; r < table.RowCount(); ++r) {
    // The vector that held the header names is reused, each row overwriting it with that row's
    // texts.
    for (int f = 0; f < table.FieldCount(); ++f) fields[static_cast<std::size_t>(f)].assign(table.Text(r, f));
    out += CsvLine(fields);
  }
  return out;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto lf = text.find('\n', start);
    if (lf == std::string_view::npos) lf = text.size();
    std::string_view line = text.substr(start, lf - start);
    // Dropping "\r" makes CRLF and LF files give the same lines; "a\n" gives just "a", while an
    // empty line in between is kept as an empty string.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = lf + 1;
  }
  return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    throw RefDataError("Cannot read the reference file \"" + FileNameOf(path) + "\" (" + path + ")");
  }
  return SplitTextLines(bytes);
}

void FillSourcesFromText(MemTable& table, std::string_view text) {
  for (const auto& line : SplitTextLines(text)) {
    const auto comma = line.find(',');
    // The name keeps every later comma: "ADSB,Feed, one" gives id "ADSB" and name "Feed, one".
    if (comma == std::string::npos) continue;
    table.AppendRow(std::vector<std::string_view>{std::string_view(line).substr(0, comma), std::string_view(line).substr(comma + 1)});
  }
}

void FillModesCountriesFromText(MemTable& table, std::string_view text) {
  for (const auto& line : SplitTextLines(text)) {
    auto parts = Split(line, ',');
    // Only lines that split into exactly three parts are kept.
    if (parts.size() != 3) continue;
    table.AppendRow(parts);
  }
}

std::string DaylightRuleLine(const std::vector<std::string>& lines, std::string_view country) {
  if (TrimView(country).empty()) return {};
  // Only the country is upper-cased, so a line must hold it in upper case to match; being a
  // substring test, "NIGER" also matches a line holding "NIGERIA", and the first matching line
  // wins.
  const std::string wanted = ToUpper(country);
  for (const auto& line : lines) {
    if (line.find(wanted) != std::string::npos) return line;
  }
  return {};
}

}  // namespace skyloom
