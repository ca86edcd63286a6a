#pragma once
// Text helpers for 8-bit record and protocol text: trimming as the record accessors do it (every character
// at or below the blank counts as blank), 1-based column cuts, strict number conversion.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skyloom {

std::string_view TrimView(std::string_view s);
inline std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

// Characters first..first+count-1 (1-based) of s, or what of them exists.
inline std::string_view Columns(std::string_view s, std::size_t first, std::size_t count) {
  if (first == 0 || first > s.size()) return {};
  return s.substr(first - 1, count);
}

// Whole-text integer conversion with an optional sign; no blanks, nothing trailing.
std::optional<long long> ParseInteger(std::string_view s);
// Whole-text decimal conversion with "." as separator and an optional exponent; finite values only.
std::optional<double> ParseDecimal(std::string_view s);

std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
std::vector<std::string> Split(std::string_view s, char separator);
// The lines of a text (LF or CR LF); a final line break ends the last line rather than starting an empty one.
std::vector<std::string_view> SplitLines(std::string_view text);
void ReplaceAll(std::string& s, std::string_view from, std::string_view to);
bool StartsWith(std::string_view s, std::string_view prefix);

// Zero-padded decimal of the given width.
std::string ZeroPad(long long value, int width);

}  // namespace skyloom
