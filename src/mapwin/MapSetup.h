#pragma once
// The map set-up text: a short text of numbered lines (graticule, projection, view, night shade, auto rotate,
// the geographic layers that are on) that map files (".ml3", older ".mlv") and the view history share.
// Reals are written as the shortest decimal that reads back to the same double, with "?" as the decimal mark,
// and are read in the C locale whatever the user's locale.
#include <optional>
#include <string>
#include <string_view>

namespace skyloom {

class MapColors;
class TDuded3;

// What a set-up carries besides the engine's own view.
struct MapSetupFlags {
  bool nightShade = false;
  bool autoRotate = false;
};

// Which layer numbering the layer lines use: map-window indexes (".ml3") or the old codes (".mlv").
enum class LayerNumbering { Ml3, Mlv };
// ".ml3" compared without regard to case gives Ml3; any other name the old numbering.
LayerNumbering LayerNumberingOf(const std::string& mapFileName);
// The layer index of an old layer code, -1 for a code without one.
int MlvLayerIndex(int oldCode);

std::string FormatSetupReal(double value);                   // 0.000123 -> "0?000123"
std::optional<double> ParseSetupReal(std::string_view text);  // "0?000123" -> 0.000123; finite values only

// The set-up text of a globe (lines CR LF separated, no line end after the last).
std::string BuildMapSetup(TDuded3& globe, const MapSetupFlags& flags);

// What applying needs from outside the globe.
struct MapSetupContext {
  std::string home;                  // program folder ("/.../"), for the layer files
  const MapColors* colors = nullptr; // colours of layers loaded on the way (required)
  bool nexradShown = false;          // the main window's NexRad button is down: layer 7 visible
  bool cloudShown = false;           // the cloud button is down: layer 6 visible
};

struct MapSetupResult {
  enum class Status {
    Applied,      // every line applied
    BadLine,      // stopped at `line` (0-based), a text that is no valid number there; what came before stays
    NotSized,     // the globe or its window has no size yet: nothing applied (size the window first)
    Unreadable,   // the file could not be read: nothing applied
  };
  Status status = Status::Applied;
  int line = -1;
  bool ok() const { return status == Status::Applied; }
};

// Applies the lines in order: graticule, projection, the view record (lines 2-7), the rescale of line 8 to this
// canvas, the centre (lines 9-10), night shade and auto rotate into `flags`, then the layers by `numbering`,
// then the overlay layers 6 and 7 from the context. A bad number (including a scale <= 0 and a diagonal that
// is 0, negative or not finite) stops there. Maximising, captions and the selected flight are the window's.
MapSetupResult ApplyMapSetup(TDuded3& globe, std::string_view text, LayerNumbering numbering,
                             const MapSetupContext& context, MapSetupFlags& flags);
// The same from a file; the numbering comes from the file's extension.
MapSetupResult ApplyMapSetupFile(TDuded3& globe, const std::string& path, const MapSetupContext& context,
                                 MapSetupFlags& flags);

}  // namespace skyloom
