#pragma once
// The two weather overlays (NexRad radar, satellite cloud cover): the table of what differs between them, the
// class of a polygon value, the server's announcement lines, and the conversion of a downloaded archive into
// the overlay's layer file. Nothing here touches a window or the network; the refresh that does is
// TWeatherOverlays (WeatherOverlays.h).
#include <array>
#include <optional>
#include <string>

#include "globe/engine/GlobeCanvas.h"
#include "globe/engine/GlobeTypes.h"
#include "platform/StatusSink.h"

namespace skyloom {

class TDuded3;
class TGlobeLayer;

enum class OverlayKind { NexRad = 0, Cloud = 1 };
inline constexpr int kOverlayClasses = 5;

struct TOverlaySpec {
  int layer;               // index of the map window's layer
  const char* layerFile;   // under the home folder
  std::array<TColor, kOverlayClasses> colours;
  const char* processing;  // "Processing Nexrad Data"
  const char* notValid;    // "Not valid NexRad data": the archive's shapefile could not be used
  const char* downloading;
  StatusKind received;     // "Nexrad Data Correctly Received"
  StatusKind invalid;      // "Nexrad data not valid": the download or the archive was refused
  const char* forPrefix;   // "Nexrad for "
  const char* notAvailable;
  const char* on;
  const char* off;
};

const TOverlaySpec& OverlaySpec(OverlayKind kind);

// The class (0 .. 4) of a polygon value: NexRad round((value - 25) / 10) halves to even, with the server's top
// values (71 and more) clamped into class 4; cloud value - 1. Nothing for a value below the first class (or a
// cloud value above 5): such a polygon is not drawn.
std::optional<int> OverlayClass(OverlayKind kind, int value);

// Brush style of the overlay's polygons for a window's altitude: hatched near the ground, solid from far away.
TBrushStyle OverlayBrushStyle(std::int32_t altitude);

// One announcement line of the status reply.
struct TOverlayAnnouncement {
  bool available = false;
  std::string address;   // the archive's address
  std::string timeText;  // the four characters before ".anz" (hour and minute)
};
// Available only when the line holds "- http" and, after it, ".anz" with at least four characters before it;
// the address is the text after "- ", trimmed, cut three characters after ".anz".
TOverlayAnnouncement ParseAnnouncement(const std::string& line);

// The archive's file name from the final address of its download: the last path segment without query or
// fragment, accepted only when it is a plain file name (IsPlainFileName); empty otherwise.
std::string ArchiveNameFromAddress(const std::string& finalAddress);

// Whether the archive's name (up to its first ".") begins with a valid time stamp "yyyymmddhhnn".
bool ArchiveNameHasTimeStamp(const std::string& archiveName);

enum class OverlayArchiveResult {
  Saved,     // the layer file was written
  Kept,      // the shapefile could not be used; the previous layer file stays
  Rejected,  // the archive itself was refused (name, members, not a zip)
};

struct TOverlayArchiveOutcome {
  OverlayArchiveResult result = OverlayArchiveResult::Rejected;
  int objects = 0;  // objects of the saved layer
  std::array<int, kOverlayClasses> classCounts{};
};

// Converts the archive saved as `home` + "Temp/" + its name into the overlay's layer file: unpacks it safely
// into Temp/, imports the shapefile into a temporary layer of `globe` (the hidden reference globe), gives each
// polygon the presenter of its class (five "PWEAT" polygon presenters), saves the layer file and frees the
// layer. Every status message goes to `status`. The archive and the members unpacked from it are removed
// afterwards, whatever the outcome (and nothing else of Temp/); nothing is written outside Temp/ and data/.
TOverlayArchiveOutcome ProcessOverlayArchive(OverlayKind kind, const std::string& archivePath, const std::string& home,
                                             TDuded3& globe, StatusSink& status);

// What follows a finished download: the archive name from the final address, the bytes saved into Temp/ and
// converted; "… Correctly Received" when the layer file was written, and for a refused archive "… data not
// valid" with the layer file deleted (the overlay disappears rather than showing stale data).
TOverlayArchiveOutcome ReceiveOverlayArchive(OverlayKind kind, const std::string& finalAddress,
                                             const std::string& bytes, const std::string& home, TDuded3& globe,
                                             StatusSink& status);

}  // namespace skyloom
