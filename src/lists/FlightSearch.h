#pragma once
// The flight search as a pure function over the store: the criteria of the search page (six text boxes, the
// state item, five sort keys) in, the matching record indexes in sort order out.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skyloom {

class FlightStore;

// Items of the "Status" box, in the box's order.
enum class SearchState { All, InFlight, Planned, Landed, TimeOut, Cancelled, Other };
// Items of the five sort boxes, in the boxes' order; None compares every record equal.
enum class SearchSortKey { None, Status, Airline, FlightId, Origin, OriginTime, Destination, DestTime };

constexpr int kSearchSortKeyCount = 5;

struct SearchCriteria {
  // The box texts as they stand; the search trims them.
  std::string airline, origin, destination, aircraft, flightId, airport;
  SearchState state = SearchState::All;
  // Most significant first.
  std::array<SearchSortKey, kSearchSortKeyCount> sort{SearchSortKey::Status, SearchSortKey::Airline,
                                                      SearchSortKey::Origin, SearchSortKey::OriginTime,
                                                      SearchSortKey::None};

  // All six boxes are blank: the search finds nothing, whatever the state.
  bool BoxesEmpty() const;
};

// Item texts ("All", "In Flight", ...; "", "Status", "Airline", ...), indexed by the enums.
const std::vector<std::string>& SearchStateItems();
const std::vector<std::string>& SearchSortKeyItems();
std::optional<SearchState> SearchStateOfItem(std::string_view item);
std::optional<SearchSortKey> SearchSortKeyOfItem(std::string_view item);

// Whether a record's `State` letter passes the state item.
bool SearchStateAccepts(SearchState state, std::string_view stateLetter);

// One pass over the store in index order keeps the records that meet every criterion that is set; the kept
// indexes are then sorted by the keys, byte-wise and ascending, records equal in every key staying in store
// order. Each key is cut once per kept record, so the sort itself never reads the store.
std::vector<int> RunFlightSearch(const FlightStore& store, const SearchCriteria& criteria);

}  // namespace skyloom
