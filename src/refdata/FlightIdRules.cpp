/*
 * Classifies flight ids, strips the leading zeros of flight numbers and parses decimals without
 * regard to locale, all from the text alone.
 */
#include "refdata/FlightIdRules.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Text.h"

namespace skyloom {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
}  // namespace

bool IsGeneralAviationId(std::string_view id) {
  // Checks run in order and the first that decides wins: "BLOCKED" anywhere, then on the trimmed
  // id five characters without a digit, no capital (false), a hyphen, a blank (false), capitals in
  // the last three of five, or "N" plus a digit as in "N123AB".
  if (id.find("BLOCKED") != std::string_view::npos) return true;
  const std::string_view s = TrimView(id);
  const bool hasDigit = std::any_of(s.begin(), s.end(), IsDigit);
  if (!hasDigit && s.size() == 5) return true;
  if (std::none_of(s.begin(), s.end(), IsCapital)) return false;
  if (s.find('-') != std::string_view::npos) return true;
  if (s.find(' ') != std::string_view::npos) return false;
  if (s.size() == 5 && IsCapital(s[2]) && IsCapital(s[3]) && IsCapital(s[4])) return true;
  return s.size() >= 3 && s[0] == 'N' && IsDigit(s[1]);
}

std::string NormalizeFlightNumber(std::string_view id) {
  std::string s(id);
  const auto first = std::find_if(s.begin(), s.end(), IsDigit);
  auto end = first;
  while (end != s.end() && *end == '0') ++end;
  s.erase(first, end);
  return s;
}

double DecimalText(std::string_view text) {
  const auto value = ParseDecimal(TrimView(text));
  if (!value) throw std::invalid_argument("'" + std::string(text) + "' is not a valid floating point value");
  return *value;
}

}  // namespace skyloom
