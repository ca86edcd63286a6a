#include "lists/FlightSearch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "flightdata/FlightStore.h"
#include "platform/Text.h"
#include "refdata/Matchers.h"

namespace skyloom {

namespace {

std::string_view FirstThree(std::string_view id) { return id.substr(0, 3); }

// The criteria that are set, compiled once for the pass over the store.
class SearchTests {
 public:
  explicit SearchTests(const SearchCriteria& c)
      : airline_(Trim(c.airline)),
        flightId_(Trim(c.flightId)),
        originText_(Trim(c.origin)),
        destinationText_(Trim(c.destination)),
        aircraftText_(Trim(c.aircraft)),
        airportText_(Trim(c.airport)),
        airlineMatch_(airline_),
        flightIdMatch_(flightId_),
        airlineAndFlightId_(airline_ + flightId_),
        aircraftMatch_(aircraftText_),
        origin_(originText_),
        destination_(destinationText_),
        airport_(airportText_),
        state_(c.state),
        needsId_(!airline_.empty() || (!flightId_.empty() && !flightIdMatch_.MatchesEverything())) {}

  bool Passes(const FlightStore& store, int i) const {
    if (state_ != SearchState::All && !SearchStateAccepts(state_, store.State(i))) return false;
    if (needsId_) {
      const std::string id = store.FlightId(i);
      if (!airline_.empty() && !airlineMatch_.Matches(FirstThree(id))) return false;
      if (!flightId_.empty() && !flightIdMatch_.Matches(id) &&
          (airline_.empty() || !airlineAndFlightId_.Matches(id)))
        return false;
    }
    if (!aircraftText_.empty() && !aircraftMatch_.Matches(store.AircraftType(i))) return false;
    if (!originText_.empty() || !destinationText_.empty() || !airportText_.empty()) {
      const std::string origin = store.Origin(i);
      if (!originText_.empty() && !origin_.Matches(origin)) return false;
      const std::string destination = store.Destination(i);
      if (!destinationText_.empty() && !destination_.Matches(destination)) return false;
      if (!airportText_.empty() && !airport_.MatchesEitherEnd(origin, destination)) return false;
    }
    return true;
  }

 private:
  std::string airline_, flightId_, originText_, destinationText_, aircraftText_, airportText_;
  CompiledWildcard airlineMatch_, flightIdMatch_, airlineAndFlightId_, aircraftMatch_;
  CompiledAirportCode origin_, destination_, airport_;
  SearchState state_;
  bool needsId_;  // a pattern "*" alone passes every identifier unread
};

std::string KeyText(const FlightStore& store, SearchSortKey key, int i) {
  switch (key) {
    case SearchSortKey::Status: return store.State(i);
    case SearchSortKey::Airline: return std::string(FirstThree(store.FlightId(i)));
    case SearchSortKey::FlightId: return store.FlightId(i);
    case SearchSortKey::Origin: return store.Origin(i);
    case SearchSortKey::OriginTime: return store.ScheduledDeparture(i);
    case SearchSortKey::Destination: return store.Destination(i);
    case SearchSortKey::DestTime: return store.ScheduledArrival(i);
    case SearchSortKey::None: break;
  }
  return {};
}

// Widths of the record fields behind each key; a key found longer widens its slot.
std::size_t UsualWidth(SearchSortKey key) {
  switch (key) {
    case SearchSortKey::Status: return 1;
    case SearchSortKey::Airline: return 3;
    case SearchSortKey::FlightId: return 10;
    case SearchSortKey::Origin:
    case SearchSortKey::Destination: return 4;
    case SearchSortKey::OriginTime:
    case SearchSortKey::DestTime: return 12;
    case SearchSortKey::None: break;
  }
  return 0;
}

// The sort keys of the kept records. Each key has a fixed slot padded with zero bytes, and a record's slots are
// packed into 64-bit words read big-endian: comparing rows word by word is then the byte-wise comparison of the
// keys one after the other. Padding sorts a shorter key before its extensions, as comparing the texts does; only
// a key ending in a zero byte (a corrupt record) compares equal to the same key without it.
class SortKeys {
 public:
  explicit SortKeys(std::vector<SearchSortKey> keys) : keys_(std::move(keys)) {
    for (SearchSortKey key : keys_) widths_.push_back(UsualWidth(key));
    Layout();
  }

  bool Empty() const { return keys_.empty(); }
  // Room for this many rows, so that adding never moves the rows cut so far.
  void Reserve(std::size_t rows) {
    if (!Empty()) words_.reserve(rows * wordsPerRow_);
  }

  // Cuts the keys of record i as the next row; false when a key does not fit its slot (the record layout never
  // makes one longer), in which case Refit must run before sorting.
  bool Add(const FlightStore& store, int i) {
    const std::size_t base = words_.size();
    words_.resize(base + wordsPerRow_, 0);
    unsigned char* row = reinterpret_cast<unsigned char*>(&words_[base]);
    std::size_t at = 0;
    bool fits = true;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      const std::string text = KeyText(store, keys_[k], i);
      if (text.size() > widths_[k]) {
        widths_[k] = text.size();
        fits = false;
      } else {
        std::memcpy(row + at, text.data(), text.size());
      }
      at += widths_[k];
      if (!fits) break;
    }
    for (std::size_t w = 0; w < wordsPerRow_; ++w) words_[base + w] = BigEndianWord(words_[base + w]);
    return fits;
  }

  // Cuts every key again with slots wide enough for all of them.
  void Refit(const FlightStore& store, const std::vector<int>& records) {
    bool fits = false;
    while (!fits) {
      Layout();
      words_.clear();
      fits = true;
      for (int i : records) fits = Add(store, i) && fits;
    }
  }

  // Sorts `records` (row r belongs to records[r]) by the rows; equal rows keep their order.
  void Sort(std::vector<int>& records) const {
    switch (wordsPerRow_) {
      case 1: return SortFixed<1>(records);
      case 2: return SortFixed<2>(records);
      case 3: return SortFixed<3>(records);
      case 4: return SortFixed<4>(records);
      case 5: return SortFixed<5>(records);
      case 6: return SortFixed<6>(records);
      case 7: return SortFixed<7>(records);
      case 8: return SortFixed<8>(records);
      default: return SortAnyWidth(records);
    }
  }

 private:
  static std::uint64_t BigEndianWord(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
    return v;
  }

  void Layout() {
    std::size_t rowBytes = 0;
    for (std::size_t w : widths_) rowBytes += w;
    wordsPerRow_ = std::max<std::size_t>(1, (rowBytes + 7) / 8);
  }

  // A least-significant-byte-first radix sort of the rows, which is stable. Byte positions that hold the same
  // value in every row (the year of a time, padding) are found first and cost no pass.
  template <std::size_t W>
  void SortFixed(std::vector<int>& records) const {
    struct Row {
      std::array<std::uint64_t, W> key;
      int record;
    };
    const std::size_t n = records.size();
    std::vector<Row> rows(n), spare(n);
    std::array<std::uint64_t, W> allAnd, allOr;
    allAnd.fill(~std::uint64_t{0});
    allOr.fill(0);
    for (std::size_t r = 0; r < n; ++r) {
      std::memcpy(rows[r].key.data(), &words_[r * W], W * sizeof(std::uint64_t));
      rows[r].record = records[r];
      for (std::size_t w = 0; w < W; ++w) {
        allAnd[w] &= rows[r].key[w];
        allOr[w] |= rows[r].key[w];
      }
    }
    // Digit d is byte d % 8 (from the low end) of word W - 1 - d / 8: digit 0 is the least significant.
    auto digit = [](const Row& row, std::size_t d) {
      return static_cast<unsigned>((row.key[W - 1 - d / 8] >> (8 * (d % 8))) & 0xFF);
    };
    std::vector<std::size_t> varying;
    for (std::size_t d = 0; d < W * 8; ++d) {
      const std::size_t w = W - 1 - d / 8, shift = 8 * (d % 8);
      if (((allAnd[w] ^ allOr[w]) >> shift) & 0xFF) varying.push_back(d);
    }
    std::vector<std::array<std::uint32_t, 256>> counts(varying.size());
    for (auto& c : counts) c.fill(0);
    for (const Row& row : rows)
      for (std::size_t v = 0; v < varying.size(); ++v) ++counts[v][digit(row, varying[v])];
    for (std::size_t v = 0; v < varying.size(); ++v) {
      std::array<std::uint32_t, 256> next;
      std::uint32_t sum = 0;
      for (std::size_t b = 0; b < 256; ++b) {
        next[b] = sum;
        sum += counts[v][b];
      }
      for (const Row& row : rows) spare[next[digit(row, varying[v])]++] = row;
      rows.swap(spare);
    }
    for (std::size_t r = 0; r < n; ++r) records[r] = rows[r].record;
  }

  void SortAnyWidth(std::vector<int>& records) const {
    const std::size_t n = wordsPerRow_;
    std::vector<std::uint32_t> order(records.size());
    for (std::size_t r = 0; r < order.size(); ++r) order[r] = static_cast<std::uint32_t>(r);
    std::stable_sort(order.begin(), order.end(), [this, n](std::uint32_t a, std::uint32_t b) {
      const std::uint64_t* x = &words_[a * n];
      const std::uint64_t* y = &words_[b * n];
      for (std::size_t w = 0; w < n; ++w)
        if (x[w] != y[w]) return x[w] < y[w];
      return false;
    });
    std::vector<int> sorted(records.size());
    for (std::size_t r = 0; r < order.size(); ++r) sorted[r] = records[order[r]];
    records = std::move(sorted);
  }

  std::vector<SearchSortKey> keys_;
  std::vector<std::size_t> widths_;
  std::size_t wordsPerRow_ = 1;
  std::vector<std::uint64_t> words_;
};

std::vector<SearchSortKey> UsedKeys(const std::array<SearchSortKey, kSearchSortKeyCount>& sort) {
  std::vector<SearchSortKey> keys;
  for (SearchSortKey key : sort)
    if (key != SearchSortKey::None) keys.push_back(key);
  return keys;
}

template <typename Enum>
std::optional<Enum> ItemOf(const std::vector<std::string>& items, std::string_view item) {
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k] == item) return static_cast<Enum>(k);
  return std::nullopt;
}

}  // namespace

bool SearchCriteria::BoxesEmpty() const {
  for (const std::string* box : {&airline, &origin, &destination, &aircraft, &flightId, &airport})
    if (!TrimView(*box).empty()) return false;
  return true;
}

const std::vector<std::string>& SearchStateItems() {
  static const std::vector<std::string> items{"All",      "In Flight", "Planned", "Landed",
                                              "Time-Out", "Cancelled", "Other"};
  return items;
}

const std::vector<std::string>& SearchSortKeyItems() {
  static const std::vector<std::string> items{"",       "Status",      "Airline",     "Flight ID",
                                              "Origin", "Origin Time", "Destination", "Dest Time"};
  return items;
}

std::optional<SearchState> SearchStateOfItem(std::string_view item) {
  return ItemOf<SearchState>(SearchStateItems(), item);
}

std::optional<SearchSortKey> SearchSortKeyOfItem(std::string_view item) {
  return ItemOf<SearchSortKey>(SearchSortKeyItems(), item);
}

bool SearchStateAccepts(SearchState state, std::string_view letter) {
  switch (state) {
    case SearchState::All: return true;
    case SearchState::InFlight: return letter == "A";
    case SearchState::Planned: return letter == "P";
    case SearchState::Landed: return letter == "L";
    case SearchState::TimeOut: return letter == "T";
    case SearchState::Cancelled: return letter == "C";
    case SearchState::Other:
      return letter != "A" && letter != "P" && letter != "L" && letter != "T" && letter != "C";
  }
  return false;
}

std::vector<int> RunFlightSearch(const FlightStore& store, const SearchCriteria& criteria) {
  std::vector<int> kept;
  if (criteria.BoxesEmpty()) return kept;
  const SearchTests tests(criteria);
  SortKeys keys(UsedKeys(criteria.sort));
  kept.reserve(static_cast<std::size_t>(store.Count()));
  keys.Reserve(static_cast<std::size_t>(store.Count()));
  bool fits = true;
  // The keys are cut while the record's line is at hand, so the sort never reads the store.
  for (int i = 0; i < store.Count(); ++i) {
    if (!tests.Passes(store, i)) continue;
    kept.push_back(i);
    if (!keys.Empty() && fits) fits = keys.Add(store, i);
  }
  if (keys.Empty() || kept.size() < 2) return kept;
  if (!fits) keys.Refit(store, kept);
  keys.Sort(kept);
  return kept;
}

}  // namespace skyloom
