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

// FNV-1a over the upper-cased characters, so that ids equal regardless of case share a slot, then mixed so that
// the low bits the index uses depend on every character.
std::uint64_t HashNoCase(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(AsciiUpper(c));
    h *= 1099511628211ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// A slot is 32 bits, so that the index stays small enough for the caches: the top 12 bits of the hash beside
// the position + 1 in the lower 20 (0 marks an empty slot); most probes then compare no text.
constexpr std::uint32_t kPositionBits = 20;
constexpr std::uint32_t kPositionMask = (1u << kPositionBits) - 1;
constexpr std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 52) << kPositionBits; }
constexpr std::uint32_t TagOf(std::uint32_t slot) { return slot & ~kPositionMask; }
constexpr std::uint32_t Position(std::uint32_t slot) { return slot & kPositionMask; }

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
  overflow_.clear();
  std::fill(slots_.begin(), slots_.end(), 0u);
}

void FleetIds::Reserve(std::size_t n) {
  n = std::min<std::size_t>(n, kPositionMask - 1);
  ordered_.reserve(n);
  // Room for n at three quarters full; n may count repeats, which take no slot, and Add doubles the index
  // when it is half full.
  std::size_t want = 16;
  while (want < n + n / 3) want *= 2;
  if (want > slots_.size()) Rehash(want);
}

std::uint64_t FleetIds::Hash(std::string_view id) { return HashNoCase(id); }

void FleetIds::Prefetch(std::uint64_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[static_cast<std::size_t>(hash) & (slots_.size() - 1)]);
}

std::size_t FleetIds::Slot(std::string_view id, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = Tag(hash);
  std::size_t s = static_cast<std::size_t>(hash) & mask;
  while (slots_[s] != 0 && (TagOf(slots_[s]) != tag || !SameNoCase(ordered_[Position(slots_[s]) - 1], id)))
    s = (s + 1) & mask;
  return s;
}

void FleetIds::Rehash(std::size_t slots) {
  slots_.assign(slots, 0u);
  const std::size_t mask = slots - 1;
  for (std::size_t k = 0; k < ordered_.size() && k + 1 < kPositionMask; ++k) {
    const std::uint64_t hash = HashNoCase(ordered_[k]);
    std::size_t s = static_cast<std::size_t>(hash) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = Tag(hash) | static_cast<std::uint32_t>(k + 1);
  }
}

bool FleetIds::Add(std::string_view id) { return Add(id, HashNoCase(id)); }

bool FleetIds::Add(std::string_view id, std::uint64_t hash) {
  if (id.empty()) return false;
  if (!slots_.empty() && slots_[Slot(id, hash)] != 0) return false;
  if (!overflow_.empty() && overflow_.count(AsciiUpper(id))) return false;
  if (ordered_.size() + 1 >= kPositionMask) {
    // Beyond a million identifiers the positions no longer fit a slot; the rest go to a plain set.
    overflow_.insert(AsciiUpper(id));
    ordered_.emplace_back(id);
    return true;
  }
  if (2 * (ordered_.size() + 1) > slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
  const std::size_t s = Slot(id, hash);
  ordered_.emplace_back(id);
  slots_[s] = Tag(hash) | static_cast<std::uint32_t>(ordered_.size());
  return true;
}

bool FleetIds::Contains(std::string_view id) const {
  if (id.empty() || ordered_.empty()) return false;
  if (slots_[Slot(id, HashNoCase(id))] != 0) return true;
  return !overflow_.empty() && overflow_.count(AsciiUpper(id)) > 0;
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
      // A pattern may select every flight: the index is sized once for that (a list compiled again after the
      // next load keeps its room).
      ids.Reserve(entries.size() + static_cast<std::size_t>(store.Count()));
      reserved = true;
    }
    const CompiledWildcard pattern(entry);
    const bool everything = pattern.MatchesEverything();
    // In batches: the slots of a batch are fetched into the cache together while the identifiers are read,
    // instead of one memory wait per identifier.
    constexpr int kBatch = 16;
    std::string batch[kBatch];
    std::uint64_t hashes[kBatch];
    for (int first = 0; first < store.Count(); first += kBatch) {
      int n = 0;
      for (int i = first; i < std::min(first + kBatch, store.Count()); ++i) {
        batch[n] = store.FlightId(i);
        if (!everything && !pattern.Matches(batch[n])) continue;
        hashes[n] = FleetIds::Hash(batch[n]);
        ids.Prefetch(hashes[n]);
        ++n;
      }
      for (int k = 0; k < n; ++k) ids.Add(batch[k], hashes[k]);
    }
  }
}

}  // namespace skyloom
