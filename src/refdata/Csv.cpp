#include "refdata/Csv.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

  record.wellFormed = true;
  record.line = line_;
  const std::size_t recordStart = pos_;
  const int recordLine = line_;
  // The record's strings are reused from one record to the next, so a long file allocates little.
  std::size_t count = 0;
  auto nextField = [&record, &count]() -> std::string& {
    if (count == record.fields.size()) record.fields.emplace_back();
    std::string& f = record.fields[count++];
    f.clear();
    return f;
  };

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
    std::string& field = nextField();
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
      // The common field: walked with local copies, so the loop keeps everything in registers.
      const char* const d = data_.data();
      const std::size_t start = pos_;
      std::size_t at = start;
      bool quote = false;
      while (at < n) {
        const char c = d[at];
        if (c == ',' || c == '\n' || (c == '\r' && (at + 1 >= n || d[at + 1] == '\n'))) break;
        quote |= c == '"';
        ++at;
      }
      if (quote) record.wellFormed = false;
      pos_ = at;
      field.assign(d + start, at - start);
    }
    if (pos_ < n && data_[pos_] == ',') {
      ++pos_;
      continue;
    }
    record.fields.resize(count);
    endOfRecord(pos_);
    return true;
  }
}

namespace {

// Marks of one 16-byte block: bit k stands for byte k.
struct BlockMarks {
  unsigned lineFeeds, commas, quotes;
};

#if defined(__SSE2__)
BlockMarks MarksOf(const char* block) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')))),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))))};
}
#else
BlockMarks MarksOf(const char* block) {
  BlockMarks m{0, 0, 0};
  for (unsigned k = 0; k < 16; ++k) {
    m.lineFeeds |= static_cast<unsigned>(block[k] == '\n') << k;
    m.commas |= static_cast<unsigned>(block[k] == ',') << k;
    m.quotes |= static_cast<unsigned>(block[k] == '"') << k;
  }
  return m;
}
#endif

}  // namespace

bool CsvReader::NextViews(CsvRecord& record, std::vector<std::string_view>& fields) {
  const std::size_t n = data_.size();
  const char* const d = data_.data();
  // Blank lines carry no record (as in Next).
  while (pos_ < n && (d[pos_] == '\n' || d[pos_] == '\r')) {
    if (d[pos_] == '\n') ++line_;
    ++pos_;
  }
  if (pos_ >= n) return false;
  // One walk over the line in blocks of 16 bytes finds its end, its commas and whether it has a quote (which
  // the general reader then takes).
  fields.clear();
  std::size_t start = pos_, at = pos_, end = n;
  bool quoted = false;
  for (;;) {
    unsigned lineFeeds, commas, quotes;
    std::size_t width;
    if (at + 16 <= n) {
      const BlockMarks m = MarksOf(d + at);
      lineFeeds = m.lineFeeds;
      commas = m.commas;
      quotes = m.quotes;
      width = 16;
    } else {
      lineFeeds = commas = quotes = 0;
      width = n - at;
      for (unsigned k = 0; k < width; ++k) {
        lineFeeds |= static_cast<unsigned>(d[at + k] == '\n') << k;
        commas |= static_cast<unsigned>(d[at + k] == ',') << k;
        quotes |= static_cast<unsigned>(d[at + k] == '"') << k;
      }
    }
    if (lineFeeds) {
      const unsigned before = (lineFeeds & (0u - lineFeeds)) - 1;  // the bytes ahead of the first line feed
      commas &= before;
      quotes &= before;
      end = at + static_cast<std::size_t>(__builtin_ctz(lineFeeds));
    }
    if (quotes) {
      quoted = true;
      break;
    }
    for (; commas; commas &= commas - 1) {
      const std::size_t comma = at + static_cast<std::size_t>(__builtin_ctz(commas));
      fields.emplace_back(d + start, comma - start);
      start = comma + 1;
    }
    if (lineFeeds || at + width >= n) break;
    at += width;
  }
  if (quoted) {
    if (!Next(record)) return false;
    fields.assign(record.fields.begin(), record.fields.end());
    return true;
  }
  // The line ends at LF, or at the CR of a CRLF or a CR at the very end; a lone CR inside is text.
  std::size_t lineEnd = end;
  if (lineEnd > pos_ && d[lineEnd - 1] == '\r') --lineEnd;
  record.wellFormed = true;
  record.line = line_;
  fields.emplace_back(d + start, lineEnd - start);
  pos_ = end;
  if (pos_ < n) {
    ++pos_;
    ++line_;
  }
  return true;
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
