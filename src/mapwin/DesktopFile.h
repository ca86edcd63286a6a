#pragma once
// The desktop file "data/V005.dat": one 19-line record per open map window (map file, window state, left,
// top, width, height, then the filter texts and switches, which are global and repeated in every record).
// Lines end with CR LF; switches are "-1" for on and "0" for off. The reader takes outside input: it keeps
// only complete records, reads every field on its own (a field that is no valid value is left out, the rest
// of the record stands) and says whether anything was wrong, so the caller can keep the file aside.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skyloom {

inline constexpr int kDesktopRecordLines = 19;
// More windows than this in one file are not reopened (a damaged file must not open thousands).
inline constexpr int kDesktopMaxRecords = 32;
// A desktop file larger than this is not read at all.
inline constexpr std::size_t kDesktopMaxBytes = 1 << 20;

// Lines 6 to 18: the advanced filter's aircraft box, latitude and longitude texts, its three buttons, "Center
// Map with Followed Flight", "FleetWatch", the two flight-class boxes and the three spin values.
struct DesktopFilters {
  std::optional<std::string> aircraftText;  // ComboBox53
  std::optional<std::string> latitudeText;  // Edit5
  std::optional<std::string> longitudeText; // Edit4
  std::optional<bool> altitudeDown;         // SpeedButton1
  std::optional<bool> rangeDown;            // SpeedButton2
  std::optional<bool> aircraftDown;         // toolbutton53
  std::optional<bool> centerOnFollowed;     // CheckBox7
  std::optional<bool> fleetWatch;           // CheckBox9
  std::optional<bool> showAirline;          // CheckBox1
  std::optional<bool> showGeneralAviation;  // CheckBox2
  std::optional<int> baseFeet;              // SpinEdit4
  std::optional<int> topFeet;               // SpinEdit5
  std::optional<int> radiusNm;              // SpinEdit6
  bool operator==(const DesktopFilters&) const = default;
};

enum class DesktopWindowState { Normal = 0, Minimised = 1, Maximised = 2 };

struct DesktopGeometry {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const DesktopGeometry&) const = default;
};

struct DesktopRecord {
  std::string mapFile;
  std::optional<DesktopWindowState> state;
  std::optional<DesktopGeometry> geometry;  // all four numbers valid, width and height above 0
  DesktopFilters filters;
  bool operator==(const DesktopRecord&) const = default;
};

struct DesktopContents {
  std::vector<DesktopRecord> records;
  // Something in the file was not a valid record or field (short record, bad number, too many records,
  // control characters, too large): the caller keeps the file aside before it is written again.
  bool damaged = false;
};

// The file text of the records (fields missing in a record are written as their neutral values: "0",
// empty texts, a geometry of four zeros, which reads back as none). Line breaks inside texts are replaced by
// blanks.
std::string FormatDesktop(const std::vector<DesktopRecord>& records);
DesktopContents ParseDesktop(std::string_view text);

}  // namespace skyloom
