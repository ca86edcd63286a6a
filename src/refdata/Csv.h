#pragma once
// Comma-separated text after RFC 4180: fields separated by ",", records by CRLF or LF, fields optionally
// enclosed in double quotes, a doubled quote standing for one inside them. The reference table files use it.
#include <string>
#include <string_view>
#include <vector>

namespace skyloom {

struct CsvRecord {
  std::vector<std::string> fields;
  bool wellFormed = true;  // false: a stray quote, text after a closing quote, or a quote never closed
  int line = 0;            // 1-based line on which the record starts
};

class CsvReader {
 public:
  explicit CsvReader(std::string_view data);
  // The next record; blank lines are passed over. False at the end of the data.
  bool Next(CsvRecord& record);
  // The same record as views: into the data for a line without quotes (most lines, read without copying), or
  // into `record`, which Next fills for a line with quotes; valid until the next call. False at the end.
  bool NextViews(CsvRecord& record, std::vector<std::string_view>& fields);

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// One record as a line ending in CRLF; fields holding a separator, quote, line break or outer blank are quoted.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace skyloom
