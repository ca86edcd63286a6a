/*
 * Cuts each field out of a stored line by fixed 1-based columns and trims it, and derives a few
 * values from those fields. In-flight lines ("A" in column 1) place some fields elsewhere:
 * registration and aircraft type sit in other columns, and ShiftedField moves later fields 34
 * columns left for other lines. Identifiers beginning with "#" show as themselves only when listed
 * as permitted, else as "BLOCKED". The data time and the map-window flag that the loader sets feed
 * the time and map index accessors.
 */
#include "flightdata/FlightStore.h"

#include "platform/Text.h"

namespace skyloom {

std::string_view FlightStore::FieldView(int i, std::size_t first, std::size_t count) const {
  return TrimView(Columns(Line(i), first, count));
}

std::string FlightStore::ShiftedField(int i, std::size_t inFlightFirst, std::size_t count) const {
  // Example: Progress of an in-flight line is columns 120 to 122, and of any other line columns 86
  // to 88.
  return Field(i, InFlight(i) ? inFlightFirst : inFlightFirst - 34, count);
}

std::string FlightStore::State(int i) const { return Field(i, 1, 1); }

std::string FlightStore::FlightId(int i) const { return std::string(FlightIdView(i)); }

std::string_view FlightStore::FlightIdView(int i) const {
  const std::string_view id = TrimView(Columns(Line(i), 2, 10));
  if (id.empty() || id.front() != '#') return id;
  const std::string_view unblocked = id.substr(1);
  // The comma-terminated list is searched for the identifier followed by a comma; a hit shows the
  // identifier without its "#".
  if (permittedBlockedIds_.find(std::string(unblocked) + ",") != std::string::npos) return TrimView(unblocked);
  return "BLOCKED";
}

std::string FlightStore::Origin(int i) const { return std::string(OriginView(i)); }
std::string FlightStore::Destination(int i) const { return std::string(DestinationView(i)); }
std::string FlightStore::ScheduledDeparture(int i) const { return Field(i, 20, 12); }
std::string FlightStore::ActualDeparture(int i) const { return Field(i, 32, 12); }
std::string FlightStore::ScheduledArrival(int i) const { return Field(i, 44, 12); }
std::string FlightStore::EstimatedArrival(int i) const { return Field(i, 56, 12); }

double FlightStore::Coordinate(int i, std::size_t first, std::size_t count) const {
  const std::string_view text = TrimView(Columns(Line(i), first, count));
  if (text == "-99.99") return 0;
  const auto v = ParseDecimal(text);
  return v ? *v : 0;
}

double FlightStore::Longitude(int i) const { return Coordinate(i, 68, 9); }
double FlightStore::Latitude(int i) const { return Coordinate(i, 77, 8); }

std::string FlightStore::AircraftType(int i) const { return std::string(AircraftTypeView(i)); }
std::string FlightStore::Altitude(int i) const { return std::string(AltitudeView(i)); }

std::string FlightStore::GroundSpeed(int i) const {
  const auto v = ParseInteger(TrimView(Columns(Line(i), 94, 4)));
  return v ? std::to_string(*v) : std::string();
}

std::string FlightStore::Heading(int i) const { return std::string(HeadingView(i)); }

std::string FlightStore::VerticalTrend(int i) const { return std::string(VerticalTrendView(i)); }

std::string_view FlightStore::VerticalTrendView(int i) const {
  const std::string_view text = TrimView(Columns(Line(i), 101, 5));
  if (text.empty()) return {};
  const auto v = ParseInteger(text);
  if (!v) return text;
  // A number of 1 or more gives "+", one below 0 gives "-", and 0 gives "0"; text that is not a
  // number is returned as it is.
  return *v >= 1 ? "+" : *v < 0 ? "-" : "0";
}

std::string FlightStore::Registration(int i) const {
  // Blocked records show no registration.
  if (FlightId(i) == "BLOCKED") return {};
  return InFlight(i) ? Field(i, 106, 10) : Field(i, 72, 10);
}

std::string FlightStore::PositionSource(int i) const { return Field(i, 116, 4); }
std::string FlightStore::Progress(int i) const { return ShiftedField(i, 120, 3); }
std::string FlightStore::StatusText(int i) const { return ShiftedField(i, 133, 10); }
std::string FlightStore::DepartureTimeValue(int i) const { return ShiftedField(i, 143, 15); }
std::string FlightStore::ArrivalTimeValue(int i) const { return ShiftedField(i, 158, 15); }

int FlightStore::MapIndex(int i) const {
  // Returns -1 while no map window is open or the line is not in flight. The index is the last six
  // characters, trimmed, and a line shorter than six is read whole.
  if (!mapWindowOpen_ || !InFlight(i)) return -1;
  const std::string_view line = Line(i);
  const std::string_view tail = TrimView(line.substr(line.size() >= 6 ? line.size() - 6 : 0));
  if (tail.empty()) return -1;
  const auto v = ParseInteger(tail);
  return v && *v >= 0 && *v <= 999999 ? static_cast<int>(*v) : -1;
}

std::string FlightStore::SourceClass(int i) const {
  // A latitude of 0, which includes a missing or unparsable one, gives class "0" whatever the
  // source.
  if (Latitude(i) == 0) return "0";
  const std::string source = PositionSource(i);
  if (source == "ZKNW") return "2";
  if (source == "FPLA") return "3";
  return "1";
}

// Joins the raw, untrimmed columns of identifier (2 to 11), origin (12 to 15) and registration
// (106 to 115 for in-flight lines, 72 to 81 otherwise): 24 characters for full-length lines. A
// blank line has no key.
std::string FlightStore::MergeKeyOf(std::string_view line) {
  if (TrimView(line).empty()) return {};
  const bool inFlight = !line.empty() && line[0] == 'A';
  std::string key;
  key.reserve(24);
  key += Columns(line, 2, 10);
  key += Columns(line, 12, 4);
  key += inFlight ? Columns(line, 106, 10) : Columns(line, 72, 10);
  return key;
}

std::string FlightStore::MergeKey(int i) const { return MergeKeyOf(Line(i)); }

std::int64_t FlightStore::TimeSinceDeparture(int i) const {
  UtcSeconds departure;
  try {
    departure = ParseDataTime(ActualDeparture(i));
  } catch (const EConvertError&) {
    return 0;
  }
  // A negative difference gains one day: departure 85800 and data time 600 give 600 - 85800 +
  // 86400 = 1200 with a day of 86400 seconds.
  std::int64_t d = dataTime_ - departure;
  if (d < 0) d += kSecondsPerDay;
  return d;
}

std::int64_t FlightStore::TimeToArrival(int i) const {
  UtcSeconds arrival;
  try {
    arrival = ParseDataTime(EstimatedArrival(i));
  } catch (const EConvertError&) {
    return 0;
  }
  // A day is added before subtracting, and any result under a day gives 0. Arrival 7200 and data
  // time 3600 give 90000, shown as 01:00 of the time of day; an arrival already past gives 0.
  const std::int64_t d = arrival + kSecondsPerDay - dataTime_;
  return d < kSecondsPerDay ? 0 : d;
}

int FlightStore::IndexOfFlightId(std::string_view id) const {
  // Compares against FlightId, so a blocked record matches only "BLOCKED" or, when permitted, its
  // identifier without "#"; the first match wins.
  const std::string wanted = Trim(id);
  for (int i = 0; i < Count(); ++i)
    if (FlightId(i) == wanted) return i;
  return -1;
}

}  // namespace skyloom
