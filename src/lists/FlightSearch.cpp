#include "lists/FlightSearch.h"

#include <algorithm>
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
        state_(c.state) {}

  bool Passes(const FlightStore& store, int i) const {
    if (state_ != SearchState::All && !SearchStateAccepts(state_, store.State(i))) return false;
    if (!airline_.empty() || !flightId_.empty()) {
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

// The keys of every kept record, each in a fixed slot padded with zero bytes, packed into 64-bit words read
// big-endian: comparing rows word by word is then the byte-wise comparison of the keys one after the other
// (a trimmed key never ends in a zero byte, so padding sorts a shorter key before its extensions, as a
// byte-wise comparison of the texts does).
class SortRows {
 public:
  SortRows(const FlightStore& store, const std::vector<int>& records, const std::vector<SearchSortKey>& keys) {
    std::vector<std::size_t> widths;
    for (SearchSortKey key : keys) widths.push_back(UsualWidth(key));
    // A second pass only when some key did not fit its slot (the record layout never makes one longer).
    while (!Fill(store, records, keys, widths)) {
    }
  }

  bool Less(std::uint32_t a, std::uint32_t b) const {
    const std::uint64_t* x = &words_[a * words_per_row_];
    const std::uint64_t* y = &words_[b * words_per_row_];
    for (std::size_t w = 0; w < words_per_row_; ++w)
      if (x[w] != y[w]) return x[w] < y[w];
    return false;
  }

 private:
  bool Fill(const FlightStore& store, const std::vector<int>& records, const std::vector<SearchSortKey>& keys,
            std::vector<std::size_t>& widths) {
    std::size_t rowBytes = 0;
    for (std::size_t w : widths) rowBytes += w;
    words_per_row_ = (rowBytes + 7) / 8;
    std::vector<unsigned char> row(words_per_row_ * 8);
    words_.assign(records.size() * words_per_row_, 0);
    bool fits = true;
    for (std::size_t r = 0; r < records.size(); ++r) {
      std::fill(row.begin(), row.end(), 0);
      std::size_t at = 0;
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string text = KeyText(store, keys[k], records[r]);
        if (text.size() > widths[k]) {
          widths[k] = text.size();
          fits = false;
        } else if (fits) {
          std::memcpy(row.data() + at, text.data(), text.size());
        }
        at += widths[k];
      }
      if (!fits) continue;
      std::uint64_t* out = &words_[r * words_per_row_];
      for (std::size_t w = 0; w < words_per_row_; ++w) {
        std::uint64_t v = 0;
        for (std::size_t b = 0; b < 8; ++b) v = (v << 8) | row[w * 8 + b];
        out[w] = v;
      }
    }
    return fits;
  }

  std::vector<std::uint64_t> words_;
  std::size_t words_per_row_ = 0;
};

void SortByKeys(const FlightStore& store, std::vector<int>& records,
                const std::array<SearchSortKey, kSearchSortKeyCount>& sort) {
  std::vector<SearchSortKey> keys;
  for (SearchSortKey key : sort)
    if (key != SearchSortKey::None) keys.push_back(key);
  if (keys.empty() || records.size() < 2) return;
  const SortRows rows(store, records, keys);
  std::vector<std::uint32_t> order(records.size());
  for (std::size_t r = 0; r < order.size(); ++r) order[r] = static_cast<std::uint32_t>(r);
  std::stable_sort(order.begin(), order.end(),
                   [&rows](std::uint32_t a, std::uint32_t b) { return rows.Less(a, b); });
  std::vector<int> sorted(records.size());
  for (std::size_t r = 0; r < order.size(); ++r) sorted[r] = records[order[r]];
  records = std::move(sorted);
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
  for (int i = 0; i < store.Count(); ++i)
    if (tests.Passes(store, i)) kept.push_back(i);
  SortByKeys(store, kept, criteria.sort);
  return kept;
}

}  // namespace skyloom
