#pragma once
// The flight record store: the flight lines of the last flight data file, in file order, each in-flight line
// carrying its six-digit map index at the end. Nothing is parsed at load time; every field is cut out of its
// line by an accessor, in constant time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

namespace skyloom {

class FlightStore {
 public:
  // --- the store ---
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Get(int index) const { return lines_[static_cast<std::size_t>(index)]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string>& MutableLines() { return lines_; }  // the loader only
  void Clear() { lines_.clear(); }

  // --- state the accessors read ---
  UtcSeconds DataTime() const { return dataTime_; }
  void SetDataTime(UtcSeconds t) { dataTime_ = t; }
  bool HasDataTime() const { return hasDataTime_; }
  void SetHasDataTime(bool v) { hasDataTime_ = v; }
  const std::string& PermittedBlockedIds() const { return permittedBlockedIds_; }
  void SetPermittedBlockedIds(std::string ids) { permittedBlockedIds_ = std::move(ids); }
  // Whether at least one map window is open; MapIndex answers -1 while none is.
  bool MapWindowOpen() const { return mapWindowOpen_; }
  void SetMapWindowOpen(bool open) { mapWindowOpen_ = open; }

  // --- accessors: trimmed text unless stated otherwise ---
  std::string State(int i) const;
  std::string FlightId(int i) const;
  // The same text without a copy: a view into the record's line (or a constant), valid while the line is.
  std::string_view FlightIdView(int i) const;
  // Views of the same texts for loops that only read them (the flight symbols' titles): valid while the line is.
  std::string_view OriginView(int i) const { return FieldView(i, 12, 4); }
  std::string_view DestinationView(int i) const { return FieldView(i, 16, 4); }
  std::string_view AircraftTypeView(int i) const { return InFlight(i) ? FieldView(i, 85, 4) : FieldView(i, 68, 4); }
  std::string_view AltitudeView(int i) const { return FieldView(i, 89, 5); }
  std::string_view HeadingView(int i) const { return FieldView(i, 98, 3); }
  std::string_view VerticalTrendView(int i) const;
  std::string Origin(int i) const;
  std::string Destination(int i) const;
  std::string ScheduledDeparture(int i) const;
  std::string ActualDeparture(int i) const;
  std::string ScheduledArrival(int i) const;
  std::string EstimatedArrival(int i) const;
  double Longitude(int i) const;  // 0 for "-99.99" and for anything that is not a number
  double Latitude(int i) const;
  std::string AircraftType(int i) const;
  std::string Altitude(int i) const;
  std::string GroundSpeed(int i) const;
  std::string Heading(int i) const;
  std::string VerticalTrend(int i) const;
  std::string Registration(int i) const;
  std::string PositionSource(int i) const;
  std::string Progress(int i) const;
  std::string StatusText(int i) const;
  std::string DepartureTimeValue(int i) const;
  std::string ArrivalTimeValue(int i) const;
  int MapIndex(int i) const;

  // --- derived values ---
  std::string SourceClass(int i) const;
  std::string MergeKey(int i) const;
  // Seconds; shown as "hh:nn" of the time of day.
  std::int64_t TimeSinceDeparture(int i) const;
  std::int64_t TimeToArrival(int i) const;

  // --- store operations ---
  int IndexOfFlightId(std::string_view id) const;

  // The merge key of a record line given as text (the blocked list items are keyed before they join the store).
  static std::string MergeKeyOf(std::string_view line);

 private:
  std::string_view Line(int i) const { return lines_[static_cast<std::size_t>(i)]; }
  bool InFlight(int i) const { return !Line(i).empty() && Line(i)[0] == 'A'; }
  std::string Field(int i, std::size_t first, std::size_t count) const { return std::string(FieldView(i, first, count)); }
  std::string_view FieldView(int i, std::size_t first, std::size_t count) const;
  // Columns of a field that sits at `inFlightFirst` in in-flight records and 34 columns further left otherwise.
  std::string ShiftedField(int i, std::size_t inFlightFirst, std::size_t count) const;
  double Coordinate(int i, std::size_t first, std::size_t count) const;

  std::vector<std::string> lines_;
  UtcSeconds dataTime_ = 0;
  bool hasDataTime_ = false;
  std::string permittedBlockedIds_;
  bool mapWindowOpen_ = false;
};

}  // namespace skyloom
