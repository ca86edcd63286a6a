#include "lists/FleetWatch.h"

#include <algorithm>
#include <cstring>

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

// The bytes a-z of a word lose their 0x20 bit, eight at a time; other bytes (non-ASCII ones too) stay as
// they are, as AsciiUpper leaves them.
constexpr std::uint64_t UpperWord(std::uint64_t w) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t low7 = w & ~kHigh;
  const std::uint64_t fromA = low7 + 0x1f1f1f1f1f1f1f1full;  // high bit set from 'a' (0x61) up
  const std::uint64_t pastZ = low7 + 0x0505050505050505ull;  // high bit set past 'z' (0x7a)
  return w ^ ((fromA & ~pastZ & ~w & kHigh) >> 2);
}

std::uint64_t Load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Up to 7 bytes as the low bytes of a word, the rest zero, with a few overlapping loads instead of a loop.
std::uint64_t LoadShort(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return a | (static_cast<std::uint64_t>(b) << (8 * (n - 4)));
  }
  if (n == 0) return 0;
  const auto byte = [&](std::size_t k) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[k])); };
  return byte(0) | (byte(n / 2) << (8 * (n / 2))) | (byte(n - 1) << (8 * (n - 1)));
}

constexpr std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// A length above 15 marks a key that holds only the first 15 characters: equal keys then still need the
// identifiers compared.
constexpr std::uint64_t kLongMark = 0xffull << 56;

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
  folded_.clear();
  overflow_.clear();
  std::fill(slots_.begin(), slots_.end(), 0u);
}

void FleetIds::Reserve(std::size_t n) {
  n = std::min<std::size_t>(n, kPositionMask - 1);
  ordered_.reserve(n);
  folded_.reserve(n);
  // Room for n at three quarters full; n may count repeats, which take no slot, and Add doubles the index
  // when it is half full.
  std::size_t want = 16;
  while (want < n + n / 3) want *= 2;
  if (want > slots_.size()) Rehash(want);
}

FleetIds::Key FleetIds::KeyOf(std::string_view id) {
  const char* p = id.data();
  const std::size_t n = id.size();
  Key k;
  if (n >= 8) {
    k.lo = Load8(p);
    k.hi = n >= 15 ? Load8(p + 7) >> 8 : LoadShort(p + 8, n - 8);
  } else {
    k.lo = LoadShort(p, n);
  }
  k.lo = UpperWord(k.lo);
  k.hi = UpperWord(k.hi) | (n > 15 ? kLongMark : static_cast<std::uint64_t>(n) << 56);
  std::uint64_t h = Mix(k.lo * 0x9e3779b97f4a7c15ull ^ k.hi);
  // The characters beyond the fifteenth, for the long identifiers users may type.
  for (std::size_t at = 15; at < n; at += 8) {
    const std::uint64_t w = n - at >= 8 ? Load8(p + at) : LoadShort(p + at, n - at);
    h = Mix(h ^ UpperWord(w));
  }
  k.hash = h;
  return k;
}

void FleetIds::Prefetch(const Key& key) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[static_cast<std::size_t>(key.hash) & (slots_.size() - 1)]);
}

std::size_t FleetIds::Slot(std::string_view id, const Key& key) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = Tag(key.hash);
  std::size_t s = static_cast<std::size_t>(key.hash) & mask;
  for (;; s = (s + 1) & mask) {
    const std::uint32_t slot = slots_[s];
    if (slot == 0) return s;
    if (TagOf(slot) != tag) continue;
    const std::size_t at = Position(slot) - 1;
    if (folded_[at].lo != key.lo || folded_[at].hi != key.hi) continue;
    if ((key.hi & kLongMark) != kLongMark || SameNoCase(ordered_[at], id)) return s;
  }
}

void FleetIds::Rehash(std::size_t slots) {
  slots_.assign(slots, 0u);
  const std::size_t mask = slots - 1;
  for (std::size_t k = 0; k < ordered_.size() && k + 1 < kPositionMask; ++k) {
    const std::uint64_t hash = KeyOf(ordered_[k]).hash;
    std::size_t s = static_cast<std::size_t>(hash) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = Tag(hash) | static_cast<std::uint32_t>(k + 1);
  }
}

bool FleetIds::Add(std::string_view id) { return Add(id, KeyOf(id)); }

bool FleetIds::Add(std::string_view id, const Key& key) {
  if (id.empty()) return false;
  std::size_t s = slots_.empty() ? 0 : Slot(id, key);
  if (!slots_.empty() && slots_[s] != 0) return false;
  if (!overflow_.empty() && overflow_.count(AsciiUpper(id))) return false;
  if (ordered_.size() + 1 >= kPositionMask) {
    // Beyond a million identifiers the positions no longer fit a slot; the rest go to a plain set.
    overflow_.insert(AsciiUpper(id));
    ordered_.emplace_back(id);
    folded_.push_back({key.lo, key.hi});
    return true;
  }
  if (2 * (ordered_.size() + 1) > slots_.size()) {
    Rehash(slots_.empty() ? 16 : 2 * slots_.size());
    s = Slot(id, key);
  }
  ordered_.emplace_back(id);
  folded_.push_back({key.lo, key.hi});
  slots_[s] = Tag(key.hash) | static_cast<std::uint32_t>(ordered_.size());
  return true;
}

bool FleetIds::Contains(std::string_view id) const {
  if (id.empty() || ordered_.empty()) return false;
  if (slots_[Slot(id, KeyOf(id))] != 0) return true;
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
    std::string_view batch[kBatch];
    FleetIds::Key keys[kBatch];
    for (int first = 0; first < store.Count(); first += kBatch) {
      int n = 0;
      for (int i = first; i < std::min(first + kBatch, store.Count()); ++i) {
        batch[n] = store.FlightIdView(i);
        if (!everything && !pattern.Matches(batch[n])) continue;
        keys[n] = FleetIds::KeyOf(batch[n]);
        ids.Prefetch(keys[n]);
        ++n;
      }
      for (int k = 0; k < n; ++k) ids.Add(batch[k], keys[k]);
    }
  }
}

}  // namespace skyloom
