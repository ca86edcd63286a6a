#include "refdata/Csv.h"

namespace skyloom {

CsvReader::CsvReader(std::string_view data) : data_(data) {
  if (data_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte order mark some editors put in front
}

bool CsvReader::Next(CsvRecord& record) {
  const std::size_t n = data_.size();
  // Blank lines carry no record.
  while (pos_ < n && (data_[pos_] == '\n' || data_[pos_] == '\r')) {
    if (data_[pos_] == '\n') ++line_;
    ++pos_;
  }
  if (pos_ >= n) return false;

  record.fields.clear();
  record.wellFormed = true;
  record.line = line_;
  const std::size_t recordStart = pos_;
  const int recordLine = line_;
  std::string field;

  // A line ends at LF or CRLF (a CR at the very end counts too); a lone CR inside a line is text.
  auto atLineEnd = [&](std::size_t at) {
    return data_[at] == '\n' || (data_[at] == '\r' && (at + 1 >= n || data_[at + 1] == '\n'));
  };
  auto endOfRecord = [&](std::size_t at) {
    // at points to '\n', '\r' or the end
    if (at < n && data_[at] == '\r') ++at;
    if (at < n && data_[at] == '\n') {
      ++at;
      ++line_;
    }
    pos_ = at;
  };

  while (true) {
    field.clear();
    if (pos_ < n && data_[pos_] == '"') {
      ++pos_;
      bool closed = false;
      while (pos_ < n) {
        const char c = data_[pos_];
        if (c == '"') {
          if (pos_ + 1 < n && data_[pos_ + 1] == '"') {
            field += '"';
            pos_ += 2;
            continue;
          }
          ++pos_;
          closed = true;
          break;
        }
        if (c == '\n') ++line_;
        field += c;
        ++pos_;
      }
      if (!closed) {
        // A quote that is never closed would swallow the rest of the file; only its own line is lost.
        record.wellFormed = false;
        record.fields.clear();
        line_ = recordLine;
        const auto lf = data_.find('\n', recordStart);
        pos_ = lf == std::string_view::npos ? n : lf;
        endOfRecord(pos_);
        return true;
      }
      // After the closing quote only a separator or the end of the record may follow.
      while (pos_ < n && data_[pos_] != ',' && !atLineEnd(pos_)) {
        record.wellFormed = false;
        field += data_[pos_++];
      }
    } else {
      const std::size_t start = pos_;
      while (pos_ < n && data_[pos_] != ',' && !atLineEnd(pos_)) {
        if (data_[pos_] == '"') record.wellFormed = false;
        ++pos_;
      }
      field.assign(data_.substr(start, pos_ - start));
    }
    record.fields.push_back(std::move(field));
    if (pos_ >= n) {
      pos_ = n;
      return true;
    }
    if (data_[pos_] == ',') {
      ++pos_;
      continue;
    }
    endOfRecord(pos_);
    return true;
  }
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    const std::string& f = fields[i];
    const bool quote = f.find_first_of(",\"\r\n") != std::string::npos ||
                       (!f.empty() && (f.front() == ' ' || f.back() == ' '));
    if (!quote) {
      line += f;
      continue;
    }
    line += '"';
    for (char c : f) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

}  // namespace skyloom
