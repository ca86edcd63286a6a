#include "lists/FleetWatch.h"

#include <algorithm>

#include "flightdata/FlightStore.h"
#include "platform/AppPaths.h"
#include "platform/Text.h"
#include "refdata/Matchers.h"

namespace skyloom {

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (AsciiUpper(a[k]) != AsciiUpper(b[k])) return false;
  return true;
}

// FNV-1a over the upper-cased characters, so that ids equal regardless of case share a slot.
std::uint64_t HashNoCase(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(AsciiUpper(c));
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::vector<std::string> NormalizeFleetEntries(const std::vector<std::string>& lines) {
  std::vector<std::string> entries;
  FleetIds seen;
  seen.Reserve(lines.size());
  for (const std::string& line : lines) {
    const std::string_view entry = TrimView(line);
    if (seen.Add(entry)) entries.emplace_back(entry);
  }
  return entries;
}

std::vector<std::string> ReadFleetFile(const std::string& path) {
  std::string text;
  if (!ReadFileBytes(path, text)) return {};
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text, start, end - start);
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return NormalizeFleetEntries(lines);
}

bool WriteFleetFile(const std::string& path, const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    text += entry;
    text += "\r\n";
  }
  return WriteFileAtomic(path, text);
}

void FleetIds::Clear() {
  ordered_.clear();
  std::fill(slots_.begin(), slots_.end(), 0u);
}

void FleetIds::Reserve(std::size_t n) {
  ordered_.reserve(n);
  std::size_t want = 16;
  while (want < 2 * n) want *= 2;
  if (want > slots_.size()) Rehash(want);
}

std::size_t FleetIds::Slot(std::string_view id, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = static_cast<std::size_t>(hash) & mask;
  while (slots_[s] != 0 && !SameNoCase(ordered_[slots_[s] - 1], id)) s = (s + 1) & mask;
  return s;
}

void FleetIds::Rehash(std::size_t slots) {
  slots_.assign(slots, 0u);
  const std::size_t mask = slots - 1;
  for (std::size_t k = 0; k < ordered_.size(); ++k) {
    std::size_t s = static_cast<std::size_t>(HashNoCase(ordered_[k])) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = static_cast<std::uint32_t>(k + 1);
  }
}

bool FleetIds::Add(std::string_view id) {
  if (id.empty()) return false;
  if (2 * (ordered_.size() + 1) > slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
  const std::size_t s = Slot(id, HashNoCase(id));
  if (slots_[s] != 0) return false;
  ordered_.emplace_back(id);
  slots_[s] = static_cast<std::uint32_t>(ordered_.size());
  return true;
}

bool FleetIds::Contains(std::string_view id) const {
  if (id.empty() || ordered_.empty()) return false;
  return slots_[Slot(id, HashNoCase(id))] != 0;
}

bool IsFleetPattern(std::string_view entry) { return entry.find_first_of("*?") != std::string_view::npos; }

void CompileFleetWatch(const std::vector<std::string>& entries, const FlightStore& store, FleetIds& ids) {
  ids.Clear();
  bool reserved = false;
  for (const std::string& text : entries) {
    const std::string_view entry = TrimView(text);
    if (!IsFleetPattern(entry)) {
      ids.Add(entry);
      continue;
    }
    if (!reserved) {
      // One pattern may select every flight; growing the index step by step would rehash it many times.
      ids.Reserve(entries.size() + static_cast<std::size_t>(store.Count()));
      reserved = true;
    }
    const CompiledWildcard pattern(entry);
    for (int i = 0; i < store.Count(); ++i) {
      const std::string id = store.FlightId(i);
      if (pattern.Matches(id)) ids.Add(id);
    }
  }
}

}  // namespace skyloom
