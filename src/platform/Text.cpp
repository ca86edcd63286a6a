/*
 * Converts and cuts 8-bit text without locale-dependent parsing: trimming, strict whole-text
 * integer and decimal conversion, byte-wise case mapping, line and field splitting, in-place
 * replacement and zero padding. The functions keep no state, and the number parsers return no
 * value, never a partial one, when any character is left over.
 */
#include "platform/Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace skyloom {

// Bytes are compared as unsigned, so every control character and the blank trim away, while bytes
// from 0x80 up stay.
std::string_view TrimView(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::optional<long long> ParseInteger(std::string_view s) {
  if (s.empty()) return std::nullopt;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Only one sign is allowed, so "+-5" and "--5" end here with no value.
  if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
  unsigned long long magnitude = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  if (negative) {
    // The magnitude is parsed unsigned so that the most negative value, 9223372036854775808 with a
    // minus, fits before negation; 0 - magnitude wraps to its two's-complement pattern, which the
    // cast turns into that value.
    if (magnitude > 9223372036854775808ULL) return std::nullopt;
    return static_cast<long long>(0 - magnitude);
  }
  if (magnitude > 9223372036854775807ULL) return std::nullopt;
  return static_cast<long long>(magnitude);
}

namespace {

// Plain decimals of at most 15 digits ("-99.1234"): the digits as an integer and the power of ten below it are
// both exact doubles, so one division is the correctly rounded value, the same that from_chars finds. False
// for any other form.
bool ParsePlainDecimal(std::string_view s, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) i = 1;
  std::uint64_t mantissa = 0;
  int digits = 0, fraction = -1;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      // At most 15 digits stay below 2^53 and so remain exact; longer text falls through to
      // from_chars. The fraction counts digits after the point: "-99.1234" gives mantissa 991234
      // and fraction 4.
      if (++digits > 15) return false;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  value = static_cast<double>(mantissa);
  if (fraction > 0) value /= kPowers[fraction];
  if (negative) value = -value;
  return true;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // One leading "+" is dropped because ParsePlainDecimal accepts only "-".
  if (s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  // Coordinates and the like are read for every flight at each load.
  if (double plain; ParsePlainDecimal(s, plain)) return plain;
  for (char c : s) {
    // from_chars also takes "inf", "nan" and hexadecimal forms; record fields never hold them.
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
      return std::nullopt;
  }
  double value = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string ToUpper(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

std::string ToLower(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Dropping one CR before each LF makes CR LF text split like LF text. The loop stops at the
    // end, so empty text gives no lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Unlike SplitLines, every separator yields a part, so "" gives one empty part and "a,,b," gives
// "a", "", "b", "".
std::vector<std::string> Split(std::string_view s, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = s.find(separator, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(s.substr(start));
      break;
    }
    parts.emplace_back(s.substr(start, at - start));
    start = at + 1;
  }
  return parts;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::size_t at = 0;
  while ((at = s.find(from, at)) != std::string::npos) {
    s.replace(at, from.size(), to);
    // Searching resumes after the inserted text, so a replacement that contains `from` (say "a" by
    // "aa") is not replaced again.
    at += to.size();
  }
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string ZeroPad(long long value, int width) {
  char buf[32];
  // The zero flag pads after the sign, so ZeroPad(-3, 4) is "-003".
  std::snprintf(buf, sizeof buf, "%0*lld", width, value);
  return buf;
}

}  // namespace skyloom
