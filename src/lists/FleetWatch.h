#pragma once
// Fleet Watch: the entries the user keeps (registrations, flight identifiers, identifier patterns), their file
// "data/D006.dat", and the compiled identifiers the filters and the monitor test. Pure functions and a value
// type over the store, so that the loader, the editor, the filters and the tool share one implementation.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace skyloom {

class FlightStore;

// The editor's OK: each line trimmed, empty lines dropped, the first of lines equal regardless of case kept,
// order kept. The file is read through the same rule, so a hand-edited file behaves as the editor would.
std::vector<std::string> NormalizeFleetEntries(const std::vector<std::string>& lines);

// The entries of a fleet file, normalised; a missing or unreadable file gives none.
std::vector<std::string> ReadFleetFile(const std::string& path);
// One entry per line, each ended by CR LF, written through a temporary file and a rename so that a failed
// write leaves the old file whole. False when the file could not be written.
bool WriteFleetFile(const std::string& path, const std::vector<std::string>& entries);

// The compiled list: ordered as compiled, with a case-insensitive exact membership test that allocates
// nothing: an open-addressing index of 32-bit slots over the ordered list, and beside the list each
// identifier folded to upper case in two words, so that a probe compares words instead of walking text. The
// empty identifier is never a member.
class FleetIds {
 public:
  // An identifier folded for the index: its first 15 characters upper-cased with its length, and its hash.
  struct Key {
    std::uint64_t lo = 0, hi = 0;
    std::uint64_t hash = 0;
  };
  static Key KeyOf(std::string_view id);

  void Clear();
  // Room for n identifiers without growing (a list compiled again keeps its room).
  void Reserve(std::size_t n);
  // Appends unless an equal identifier (regardless of case) is present or the identifier is empty.
  bool Add(std::string_view id);
  // The same with the identifier's key made beforehand (a compile prefetches with it).
  bool Add(std::string_view id, const Key& key);
  // Fetches the key's slot into the cache.
  void Prefetch(const Key& key) const;
  bool Contains(std::string_view id) const;
  const std::vector<std::string>& Ordered() const { return ordered_; }
  std::size_t Size() const { return ordered_.size(); }

 private:
  struct Folded {
    std::uint64_t lo, hi;
  };
  std::size_t Slot(std::string_view id, const Key& key) const;
  void Rehash(std::size_t slots);

  std::vector<std::string> ordered_;
  std::vector<Folded> folded_;        // parallel to ordered_
  std::vector<std::uint32_t> slots_;  // 0 empty, else a tag of the hash | position in ordered_ + 1
  std::unordered_set<std::string> overflow_;  // upper-cased; only past a million identifiers
};

// An entry holding "*" or "?" selects the flight identifiers of the store it matches.
bool IsFleetPattern(std::string_view entry);

// Rebuilds `ids`: plain entries as they are, then for each pattern entry every matching flight identifier of
// the store in index order (each once).
void CompileFleetWatch(const std::vector<std::string>& entries, const FlightStore& store, FleetIds& ids);

}  // namespace skyloom
