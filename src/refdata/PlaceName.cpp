/*
 * Names the place under a point as the lookup's state title (a blank added after each comma)
 * followed by its country title, falling back to a sea chosen by latitude/longitude boxes when
 * both titles are blank.
 */
#include "refdata/PlaceName.h"

#include "refdata/PositionLookup.h"

namespace skyloom {
namespace {

// Strips spaces only, not tabs; an all-space string gives an empty one.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string SeaName(double lat, double lon) {
  // The names keep the map's historic spelling.
  if (lat > 63 && lat < 90) return "Artic Ocean";
  if (lat > -90 && lat < -63) return "Antartic Ocean";
  // Rules are tried in order and the first wins, so lat 40, lon 10 lies in both this box and the
  // Atlantic's but gives "Mediterranean Sea".
  if (lat > 29 && lat < 46 && lon > -5 && lon < 36) return "Mediterranean Sea";
  if (lat > -63 && lat < 63 && lon > -80 && lon < 20) return "Atlantic Ocean";
  if (lat > -63 && lat < 63 && (lon > 123 || lon < -80)) return "Pacific Ocean";
  if (lat > -63 && lat < 30 && lon > 20 && lon < 100) return "Indian Ocean";
  return {};
}

std::string PlaceNameAt(PositionLookup& lookup, const GUPoint& position) {
  std::string text;
  if (const std::string state = lookup.StateTitle(position); !state.empty()) {
    for (char c : state) {
      text += c;
      if (c == ',') text += ' ';
    }
    text += ' ';
  }
  text += lookup.CountryTitle(position);
  // Drops the trailing blank left after the state when the country title is empty, so blank titles
  // reach the sea fallback.
  text = Trimmed(text);
  if (text.empty()) return SeaName(GUToDegrees(position.Lat), GUToDegrees(position.Long));
  return text;
}

}  // namespace skyloom
