/*
 * Record holds one flight's fields as text, with defaults describing an in-flight BAW117 record,
 * and Line lays them out in fixed-width columns. Planned turns the defaults into a 'P' record, and
 * FlightText wraps record lines in a data-time header and a trailer. Tests change only the fields
 * they check.
 */
#pragma once
// Builds flight record lines column by column, so tests state the fields and not the padding.
#include <cstdio>
#include <string>
#include <vector>

namespace skyloom::test {

struct Record {
  // 'A' selects the long layout with position, altitude, speed, heading, vertical rate and source;
  // any other state gives the short layout.
  char state = 'A';
  std::string id = "BAW117", origin = "EGLL", destination = "KJFK";
  std::string schedDep = "202612130900", actualDep = "202612130912", schedArr = "202612131600",
              estArr = "202612131605";
  std::string lon = "-40.1234", lat = "51.5000";
  std::string type = "B744", altitude = "35000", speed = "480", heading = "270", vrate = "-300";
  std::string registration = "G-BNLA", source = "ZKNW", progress = "45", unread;
  std::string status = "ACruise", depValue = "20261213091200A", arrValue = "20261213160500E";

  std::string Line() const {
    // snprintf cuts the line at 511 characters.
    char buf[512];
    if (state == 'A') {
      // Text columns are left-justified and numeric ones right-justified; "-40.1234" fills %9s as
      // " -40.1234". A value wider than its column is not cut, so every later column shifts.
      std::snprintf(buf, sizeof buf, "%c%-10s%-4s%-4s%-12s%-12s%-12s%-12s%9s%8s%-4s%5s%4s%3s%5s%-10s%-4s%3s%-10s%-10s%-15s%-15s",
                    state, id.c_str(), origin.c_str(), destination.c_str(), schedDep.c_str(), actualDep.c_str(),
                    schedArr.c_str(), estArr.c_str(), lon.c_str(), lat.c_str(), type.c_str(), altitude.c_str(),
                    speed.c_str(), heading.c_str(), vrate.c_str(), registration.c_str(), source.c_str(),
                    progress.c_str(), unread.c_str(), status.c_str(), depValue.c_str(), arrValue.c_str());
    } else {
      // The short layout has no position, altitude, speed, heading or vertical rate; four blank
      // columns sit where the source would be.
      std::snprintf(buf, sizeof buf, "%c%-10s%-4s%-4s%-12s%-12s%-12s%-12s%-4s%-10s%-4s%3s%-10s%-10s%-15s%-15s", state,
                    id.c_str(), origin.c_str(), destination.c_str(), schedDep.c_str(), actualDep.c_str(),
                    schedArr.c_str(), estArr.c_str(), type.c_str(), registration.c_str(), "", progress.c_str(),
                    unread.c_str(), status.c_str(), depValue.c_str(), arrValue.c_str());
    }
    return buf;
  }
};

inline Record Planned(std::string id) {
  Record r;
  r.state = 'P';
  r.id = std::move(id);
  r.type = "A321";
  r.registration = "N100AA";
  r.progress = "0";
  r.status = "PPlanned";
  return r;
}

// A flight data text: header with the data time, the records, an optional "#" line, the trailer.
inline std::string FlightText(const std::string& dataTime14, const std::vector<std::string>& lines,
                              const std::string& hashLine = {}) {
  // The header is "0" followed by the 14-digit data time; every line ends in CRLF.
  std::string text = "0" + dataTime14 + " header\r\n";
  for (const auto& l : lines) text += l + "\r\n";
  if (!hashLine.empty()) text += hashLine + "\r\n";
  text += "TRAILER\r\n";
  return text;
}

}  // namespace skyloom::test
