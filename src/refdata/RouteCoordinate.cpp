#include "refdata/RouteCoordinate.h"

#include "refdata/ReferenceData.h"

namespace skyloom {

namespace {

// The digits at [first, first + count) as a number; nothing when any of them is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t first, std::size_t count) {
  int value = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool ParseRouteCoordinate(std::string_view text, GUPoint& target) {
  if (text.size() != 11) return false;
  const auto latDeg = Digits(text, 0, 2), latMin = Digits(text, 2, 2);
  const auto lonDeg = Digits(text, 5, 3), lonMin = Digits(text, 8, 2);
  if (!latDeg || !latMin || !lonDeg || !lonMin) return false;
  const char ns = text[4], ew = text[10];
  if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return false;
  if (*latMin > 59 || *lonMin > 59) return false;
  // In whole minutes, so that 90 and 180 degrees take no minutes beyond them.
  const int latMinutes = *latDeg * 60 + *latMin, lonMinutes = *lonDeg * 60 + *lonMin;
  if (latMinutes > 90 * 60 || lonMinutes > 180 * 60) return false;
  // Whole minutes are whole globe units: the conversion is exact and stays far inside 32 bits.
  const std::int32_t lat = latMinutes * kGUPerMinute, lon = lonMinutes * kGUPerMinute;
  target = GUPoint{ew == 'W' ? -lon : lon, ns == 'S' ? -lat : lat, 0};
  return true;
}

std::optional<GUPoint> PlaceRouteToken(std::string_view token, const ReferenceData* reference) {
  GUPoint p;
  if (ParseRouteCoordinate(token, p)) return p;
  if (!reference || token.empty() || !reference->FindAirportRow(token)) return std::nullopt;
  return reference->AirportPosition(token);
}

}  // namespace skyloom
