/*
 * Builds the fixed-column text records of flight states, and the data file and blocked-list reply
 * made of them. Each field goes through a small helper that pads or clamps to an exact width. As a
 * result, AppendFlightRecord yields 172 columns for state 'A' and 138 for every other state.
 * FormatFlightDataText and FormatBlockedList only join such records with their own separators.
 */
#include "server/FlightRecordWriter.h"

#include <cmath>
#include <cstdio>

namespace skyloom::server {
namespace {

// Left-aligned text field: longer text is cut to width and shorter text is filled with blanks, so
// `out` always grows by exactly `width` characters.
void AppendPadded(std::string& out, std::string_view s, std::size_t width) {
  if (s.size() >= width) {
    out.append(s.substr(0, width));
  } else {
    out.append(s);
    out.append(width - s.size(), ' ');
  }
}

// Right-aligned decimal integer, blank-padded; a value too wide for the field is clamped into it.
void AppendNumber(std::string& out, long long v, std::size_t width, bool zeroPad = false) {
  // maxV is 10^width. For example, width 5 clamps 123456 to 99999 and -12345 to -9999, which
  // leaves one column for the minus sign.
  long long maxV = 1;
  for (std::size_t i = 0; i < width; ++i) maxV *= 10;
  if (v >= maxV) v = maxV - 1;
  if (v < 0 && -v >= maxV / 10) v = -(maxV / 10 - 1);
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, zeroPad ? "%0*lld" : "%*lld", static_cast<int>(width), v);
  out.append(buf, static_cast<std::size_t>(n));
}

// Decimal degrees with four decimals and "." whatever the locale, right-aligned.
void AppendDegrees(std::string& out, double deg, std::size_t width) {
  // Rounding to ten-thousandths first lets any carry reach the integer part, so 12.99996 becomes
  // 130000 and prints "13.0000". The fraction is zero-filled, so a remainder of 5 prints "0005".
  long long v = std::llround(deg * 10000.0);
  std::string s;
  if (v < 0) {
    s += '-';
    v = -v;
  }
  s += std::to_string(v / 10000);
  s += '.';
  std::string frac = std::to_string(v % 10000);
  s.append(4 - frac.size(), '0');
  s += frac;
  if (s.size() < width) out.append(width - s.size(), ' ');
  out += s;
}

void AppendTime12(std::string& out, UtcSeconds t) {
  // A zero time is written as blanks of the same width.
  if (t == 0) {
    out.append(12, ' ');
    return;
  }
  CivilTime c = ToCivil(t);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute);
  out.append(buf, 12);
}

void AppendTimeValue(std::string& out, UtcSeconds t, char mark) {
  if (t == 0) {
    out.append(15, ' ');
    return;
  }
  CivilTime c = ToCivil(t);
  char buf[20];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
  out.append(buf, 14);
  out += mark;
}

}  // namespace

void AppendFlightRecord(std::string& out, const FlightState& f) {
  const bool inFlight = f.state == 'A';
  out += f.state;
  AppendPadded(out, f.id, 10);
  AppendPadded(out, f.origin, 4);
  AppendPadded(out, f.destination, 4);
  AppendTime12(out, f.scheduledDeparture);
  AppendTime12(out, f.actualDeparture);
  AppendTime12(out, f.scheduledArrival);
  AppendTime12(out, f.estimatedArrival);
  // Position columns exist only for flights in the air; without a position the 17 columns hold the
  // fixed placeholder text.
  if (inFlight) {
    if (f.hasPosition) {
      AppendDegrees(out, f.lon, 9);
      AppendDegrees(out, f.lat, 8);
    } else {
      out += "   -99.99  -99.99";
    }
  }
  AppendPadded(out, f.type, 4);
  if (inFlight) {
    AppendNumber(out, f.altitudeFt, 5, true);
    AppendNumber(out, f.speedKt, 4);
    AppendNumber(out, f.heading, 3, true);
    // A zero vertical rate is written zero-filled rather than as blanks ending in 0.
    if (f.verticalRate == 0) out += "00000";
    else AppendNumber(out, f.verticalRate, 5);
  }
  AppendPadded(out, f.registration, 10);
  AppendPadded(out, inFlight ? f.source : std::string(), 4);
  AppendNumber(out, f.progress, 3);
  out.append(10, ' ');
  // The state letter comes before the status text, and both share the 10 status columns.
  std::string status(1, f.state);
  status += f.status;
  AppendPadded(out, status, 10);
  AppendTimeValue(out, f.departureValue, f.departureMark);
  AppendTimeValue(out, f.arrivalValue, f.arrivalMark);
}

std::string FormatFlightRecord(const FlightState& f) {
  std::string s;
  AppendFlightRecord(s, f);
  return s;
}

std::string FormatFlightDataText(UtcSeconds dataTime, const std::vector<FlightState>& flights) {
  std::string out;
  out.reserve(flights.size() * 150 + 128);
  CivilTime c = ToCivil(dataTime);
  char buf[64];
  // Header: a leading '0', the 14-digit data time, the label and the record count; the trailer
  // repeats that count.
  std::snprintf(buf, sizeof buf, "0%04d%02d%02d%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
  out += buf;
  out += " Skyloom flight data " + std::to_string(flights.size()) + "\r\n";
  for (const FlightState& f : flights) {
    AppendFlightRecord(out, f);
    out += "\r\n";
  }
  out += "#end of flight data\r\n";
  out += "TRAILER " + std::to_string(flights.size()) + "\r\n";
  return out;
}

std::string FormatBlockedList(const std::vector<std::string>& permittedIds, const std::vector<FlightState>& extras) {
  std::string out;
  // For example, ids "AB1" and "CD2" with one extra give "AB1,CD2,;" followed by the record.
  for (const std::string& id : permittedIds) out += id + ",";
  for (const FlightState& f : extras) {
    out += ";";
    AppendFlightRecord(out, f);
  }
  // With nothing to say the reply is the empty list the client recognises; a lone id list needs no ";".
  if (out.empty()) out = ";;";
  return out;
}

}  // namespace skyloom::server
