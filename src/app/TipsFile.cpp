/*
 * Parses the tips file line by line with a small section-aware state machine that keeps each tip's
 * lines in file order. It also wraps tip numbers around the count for next and previous browsing.
 */
#include "app/TipsFile.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>

#include "platform/InputFile.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

// No tips file comes near this size.
constexpr std::int64_t kMaxTipsBytes = std::int64_t{1} << 20;

// This is a case-insensitive whole-name comparison; the length check comes first, so a prefix such
// as "Gen" does not match "General".
bool SameName(std::string_view a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

}  // namespace

const std::vector<std::string>& TipsFile::Lines(int k) const {
  static const std::vector<std::string> none;
  auto it = tips.find(k);
  return it == tips.end() ? none : it->second;
}

TipsFile ParseTipsFile(const std::string& text) {
  TipsFile file;
  std::istringstream in(text);
  std::string line;
  enum class In { Other, General, Tip } where = In::Other;
  int tip = 0;
  while (std::getline(in, line)) {
    const std::string_view t = TrimView(line);
    // Blank lines and lines starting with ";" are skipped in every section, including inside a
    // tip.
    if (t.empty() || t.front() == ';') continue;
    if (t.front() == '[' && t.back() == ']') {
      const std::string_view name = TrimView(t.substr(1, t.size() - 2));
      where = In::Other;
      if (SameName(name, "General")) {
        where = In::General;
      } else if (name.size() > 3 && strncasecmp(name.data(), "tip", 3) == 0) {
        // A header such as [tip12] or [TIP12] selects tip 12; [tip] or [tipx] leaves the section
        // ignored until the next header.
        if (const auto k = ParseInteger(name.substr(3))) {
          where = In::Tip;
          tip = static_cast<int>(*k);
        }
      }
      continue;
    }
    const auto eq = t.find('=');
    const std::string_view key = TrimView(t.substr(0, eq));
    if (where == In::General && eq != std::string_view::npos && SameName(key, "number")) {
      // A count of zero or below becomes 1, and one above INT_MAX is clamped to it; an unparsable
      // value keeps the previous count.
      if (const auto n = ParseInteger(TrimView(t.substr(eq + 1)))) file.count = *n > 0 ? static_cast<int>(std::min<long long>(*n, INT_MAX)) : 1;
    } else if (where == In::Tip) {
      // Only the trimmed text before any "=" is stored, so "Hello = x" keeps "Hello"; repeated
      // lines are all kept.
      file.tips[tip].emplace_back(key);
    }
  }
  return file;
}

TipsFile ReadTipsFile(const std::string& path) {
  std::string text;
  // A non-empty result from the reader is taken as failure and gives the default, with count 1 and
  // no lines.
  if (!ReadInputFile(path, text, kMaxTipsBytes).empty()) return {};
  return ParseTipsFile(text);
}

int NextTip(int k, int count) {
  if (count < 1) count = 1;
  // With 3 tips, NextTip(3, 3) is 1 and NextTip(1, 3) is 2; any k above the count also wraps to 1.
  return k >= count ? 1 : k + 1;
}

int PreviousTip(int k, int count) {
  if (count < 1) count = 1;
  // PreviousTip(1, 3) is 3, and a k of 0 or below also goes to the last tip.
  return k <= 1 ? count : k - 1;
}

}  // namespace skyloom
