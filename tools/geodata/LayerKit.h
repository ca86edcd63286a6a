#pragma once
// Building blocks shared by every layer the generator writes: presenters in the forms the map window expects,
// rings and lines turned into map objects, and the coordinate rounding that keeps the files small.
#include <cstdint>
#include <string>
#include <vector>

#include "globe/engine/GlobeTypes.h"

namespace skyloom {
class TDuded3;
class TGlobeLayer;
class TGlobePresenter;
class TPointPresenter;
enum class TPointPresenterType : std::uint8_t;
}  // namespace skyloom

namespace skyloom::geodata {

struct LonLat {
  double lon = 0;
  double lat = 0;
  bool operator==(const LonLat&) const = default;
};
using Ring = std::vector<LonLat>;

// Altitudes (GU) at which the map switches level of detail; they follow the engine's own thresholds.
constexpr std::int32_t ALT_WORLD = 70000000;
constexpr std::int32_t ALT_CONTINENT = 30000000;
constexpr std::int32_t ALT_REGION = 15000000;

std::int32_t DegreesToGU(double degrees);
// Geometry whose detail is coarser than an arc-minute is stored in whole minutes, which the object stream
// packs into two bytes per point.
TGlobePoint ToMinutes(const LonLat& p);
TGlobePoint ToExact(const LonLat& p);

TGlobePresenter* AddPolygonPresenter(TGlobeLayer& layer, const std::string& name, TColor pen, TColor brush,
                                     bool filled);
TGlobePresenter* AddPolylinePresenter(TGlobeLayer& layer, const std::string& name, TColor pen);
TPointPresenter* AddPointPresenter(TGlobeLayer& layer, const std::string& name, TPointPresenterType type, TColor pen);

// The eight presenters 0-7 of a labelled layer. The item title pass moves a title from presenter to presenter
// by the alignment of the current one, so their alignments are chosen to walk right, left, top, bottom left,
// top left, bottom right, top right and finally no title (presenter 0), visiting every presenter once.
void AddLabelPresenters(TGlobeLayer& layer, const std::string& prefix, TPointPresenterType type, TColor pen);
constexpr int FIRST_LABEL_PRESENTER = 1;

// One polygon or polyline object; points that fall together after rounding are dropped. Returns false (and
// adds nothing) when fewer than minPoints distinct points remain.
bool AddShape(TGlobeLayer& layer, TGlobePresenter* presenter, const Ring& ring, const std::string& title,
              std::int32_t id, bool minutes, std::size_t minPoints, std::int32_t zoomMin = 0,
              std::int32_t zoomMax = 0);
void AddPoint(TGlobeLayer& layer, TGlobePresenter* presenter, const LonLat& p, const std::string& title,
              std::int32_t id, std::int32_t zoomMin = 0, std::int32_t zoomMax = 0);

// A ring that crosses the 180th meridian and comes back is cut there into rings that stay on one side, as
// Natural Earth's own files are, so flat projections need no wrap-around. A ring that runs once round a pole
// (an odd number of jumps; the engine closes it across the pole) and all others are returned as they are.
std::vector<Ring> SplitAtDateLine(const Ring& ring);
bool RunsRoundAPole(const Ring& ring);

// Douglas-Peucker in degrees; the first and last points always stay.
Ring Simplify(const Ring& ring, double tolerance);

// UTF-8 to the 8-bit Latin-1 text of layer titles; characters outside Latin-1 become '?'.
std::string Latin1(const std::string& utf8);

// Writes the layer with the engine's own writer and returns the byte size of the file.
std::size_t SaveLayer(TGlobeLayer& layer, const std::string& path);

}  // namespace skyloom::geodata
