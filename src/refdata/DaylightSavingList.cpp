/*
 * Finds a country's line in the daylight-saving list file, rereading the file only when its
 * modification time differs from the one last read. RuleLine trims and upper-cases the title,
 * calls Refresh, then scans the cached non-blank lines for the first whole-word match; the lines
 * themselves are compared as stored.
 */
#include "refdata/DaylightSavingList.h"

#include <fstream>
#include <sstream>

#include "platform/DebugLog.h"
#include "refdata/Matchers.h"

namespace skyloom {
namespace {

bool IsWordChar(char c) {
  // Bytes of 0x80 and above count as word characters, so a title next to a multi-byte UTF-8 letter
  // is not taken as a whole word.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool HoldsAsWords(std::string_view line, std::string_view words) {
  // Every occurrence is tried, starting one past the last, so an "OMAN" rejected inside "ROMANIA"
  // can still match a later free-standing "OMAN" on the same line.
  for (std::size_t at = line.find(words); at != std::string_view::npos; at = line.find(words, at + 1)) {
    const bool startOk = at == 0 || !IsWordChar(line[at - 1]);
    const std::size_t end = at + words.size();
    const bool endOk = end == line.size() || !IsWordChar(line[end]);
    if (startOk && endOk) return true;
  }
  return false;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

DaylightSavingList::DaylightSavingList(std::string path) : path_(std::move(path)) {}

void DaylightSavingList::Refresh() {
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(path_, ec);
  // A missing or unreadable file empties the cache and drops the stamp, so the next call tries
  // again; the flag keeps the log to one message until a read succeeds.
  if (ec) {
    lines_.clear();
    stamp_.reset();
    if (!missingLogged_) Log("Daylight saving list " + path_ + " not readable: no daylight saving applied");
    missingLogged_ = true;
    return;
  }
  if (stamp_ && *stamp_ == stamp) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    lines_.clear();
    stamp_.reset();
    if (!missingLogged_) Log("Daylight saving list " + path_ + " not readable: no daylight saving applied");
    missingLogged_ = true;
    return;
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view t = TrimBlanks(line);
    if (!t.empty()) lines.emplace_back(t);
  }
  lines_ = std::move(lines);
  stamp_ = stamp;
  missingLogged_ = false;
}

std::optional<std::string> DaylightSavingList::RuleLine(std::string_view country) {
  const std::string wanted = AsciiUpper(TrimBlanks(country));
  if (wanted.empty()) return std::nullopt;
  Refresh();
  for (const std::string& line : lines_)
    if (HoldsAsWords(line, wanted)) return line;
  return std::nullopt;
}

}  // namespace skyloom
