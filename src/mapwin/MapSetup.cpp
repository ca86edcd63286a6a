/*
 * Reads and writes the map set-up text: one value per line, joined with CRLF — grid, projection,
 * scale, five view fields, diagonal, centre, six zero lines, night shade, auto-rotate, then layer
 * numbers. ApplyMapSetup checks and applies line by line, so a bad line returns its index after
 * the earlier lines have taken effect; only the layer lines are all checked before any layer
 * switches. Layer numbers are the window's own indexes for ".ml3" names and codes mapped by
 * MlvLayerIndex otherwise; switching loads or clears layer files.
 */
#include "mapwin/MapSetup.h"

#include <QWidget>

#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "mapwin/MapColors.h"
#include "mapwin/MapLayers.h"
#include "platform/AppPaths.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

// Line positions shared by BuildMapSetup and ApplyMapSetup.
constexpr int LINE_GRID = 0;
constexpr int LINE_PROJECTION = 1;
constexpr int LINE_SCALE = 2;
constexpr int LINE_DIAGONAL = 8;
constexpr int LINE_CENTRE_LON = 9;
constexpr int LINE_CENTRE_LAT = 10;
constexpr int LINE_NIGHT_SHADE = 17;
constexpr int LINE_AUTO_ROTATE = 18;
constexpr int FIRST_LAYER_LINE = 19;

// Reads the lines in order; the first line that is missing or no valid number ends the reading.
class LineReader {
 public:
  // Holds views into `text`, which must outlive the reader.
  explicit LineReader(std::string_view text) : lines_(SplitLines(text)) {}
  int Count() const { return static_cast<int>(lines_.size()); }
  std::optional<std::int32_t> Int(int line) const {
    if (line >= Count()) return std::nullopt;
    const auto v = ParseInteger(Trim(lines_[static_cast<std::size_t>(line)]));
    // Values outside int32 count as invalid, so that line is reported as bad.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(*v);
  }
  std::optional<double> Real(int line) const {
    if (line >= Count()) return std::nullopt;
    return ParseSetupReal(Trim(lines_[static_cast<std::size_t>(line)]));
  }
  // A missing line reads as empty text.
  std::string_view Text(int line) const { return line < Count() ? Trim(lines_[static_cast<std::size_t>(line)]) : ""; }

 private:
  std::vector<std::string_view> lines_;
  static std::string_view Trim(std::string_view s) { return TrimView(s); }
};

// Loads only an empty layer but reapplies the colours each time; time zones get loaded yet stay
// invisible.
void ShowLayer(TDuded3& globe, int index, const MapSetupContext& context) {
  TGlobeLayer& layer = *globe.GetLayer(index);
  if (layer.ObjectCount() == 0) LoadMapLayer(globe, context.home, index);
  ApplyLayerColors(globe, index, *context.colors);
  layer.SetVisible(index != LAYER_TIME_ZONES);
}

// Clearing frees the layer's objects; the next ShowLayer reloads the file.
void HideLayer(TDuded3& globe, int index) {
  TGlobeLayer& layer = *globe.GetLayer(index);
  layer.ClearObjects();
  // An emptied layer is also hidden, so listing it again later loads it instead of finding it "already shown".
  layer.SetVisible(false);
}

void ShowAirports(TDuded3& globe, const MapSetupContext& context) {
  ShowLayer(globe, LAYER_AIRPORTS, context);
  ShowLayer(globe, LAYER_RUNWAYS, context);
}

void ApplyMl3Layers(TDuded3& globe, const std::set<int>& listed, const MapSetupContext& context) {
  for (int i = 0; i < GEO_LAYER_COUNT; ++i) {
    // Clouds and NexRad are set from the context at the end of ApplyMapSetup; runways follow the
    // airports.
    if (i == LAYER_CLOUDS || i == LAYER_NEXRAD || i == LAYER_RUNWAYS) continue;
    TGlobeLayer& layer = *globe.GetLayer(i);
    if (!listed.count(i)) {
      HideLayer(globe, i);
      // Runways belong to the airports: without airports they go too.
      if (i == LAYER_AIRPORTS) HideLayer(globe, LAYER_RUNWAYS);
      continue;
    }
    // Time zones are never visible, so for them only the object count decides. Example: listed
    // airports that are loaded but hidden are not "shown", so ShowAirports reloads the colours and
    // shows airports and runways.
    const bool shown = i == LAYER_TIME_ZONES ? layer.ObjectCount() > 0 : layer.Visible() && layer.ObjectCount() > 0;
    if (shown) continue;
    if (i == LAYER_AIRPORTS) ShowAirports(globe, context);
    else ShowLayer(globe, i, context);
  }
}

void ApplyMlvLayers(TDuded3& globe, const std::vector<int>& codes, const MapSetupContext& context) {
  // Layers 8 to 23 are cleared first; layers 0 to 7 keep their state unless a code lists them.
  for (int i = LAYER_STATES; i <= LAYER_TIME_ZONES; ++i) HideLayer(globe, i);
  for (int code : codes) {
    const int index = MlvLayerIndex(code);
    // Codes without a layer, such as 4, 11 or negatives, are ignored.
    if (index < 0) continue;
    if (index == LAYER_AIRPORTS) ShowAirports(globe, context);
    else ShowLayer(globe, index, context);
  }
}

}  // namespace

// Case-insensitive suffix test: "Europe.ML3" gives Ml3, while "x.mlv" and a bare "ml3", which is
// shorter than four characters, give Mlv.
LayerNumbering LayerNumberingOf(const std::string& mapFileName) {
  const std::string lower = ToLower(mapFileName);
  return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".ml3") == 0 ? LayerNumbering::Ml3
                                                                               : LayerNumbering::Mlv;
}

int MlvLayerIndex(int oldCode) {
  switch (oldCode) {
    case 0: return LAYER_WORLD;
    case 1: return LAYER_LAKES;
    case 2: return LAYER_STATES;
    case 3: return LAYER_RIVERS;
    case 5: return LAYER_ATC_BOUNDARIES;
    case 6: return LAYER_AIRWAYS;
    case 7: return LAYER_FIXES;
    case 8: return LAYER_VORS;
    case 9: return LAYER_NDBS;
    case 10: return LAYER_AIRPORTS;
    default: return -1;
  }
}

// Shortest round-trip text from to_chars with the point written as '?': 2.5 becomes "2?5".
// ParseSetupReal reverses this.
std::string FormatSetupReal(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == '.') c = '?';
  return s;
}

// Trace: "+3?5" becomes "+3.5", the plus is skipped and the result is 3.5. "+-1" keeps its plus
// and fails. Trailing text, out-of-range values and infinities or NaN give nullopt.
std::optional<double> ParseSetupReal(std::string_view text) {
  std::string s(TrimView(text));
  for (char& c : s)
    if (c == '?') c = '.';
  if (s.empty()) return std::nullopt;
  const char* first = s.data();
  if (*first == '+' && s.size() > 1 && s[1] != '-') ++first;  // from_chars takes no plus sign
  double v = 0;
  const auto r = std::from_chars(first, s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string BuildMapSetup(TDuded3& globe, const MapSetupFlags& flags) {
  const TGlobeView view = globe.SaveView();
  const int w = globe.ClientWidth(), h = globe.ClientHeight();
  TGlobePoint centre;
  globe.ScreenToLL(w / 2, h / 2, centre);
  // Any projection other than Cartesian or Mercator is written as 0, spherical.
  int projection = 0;
  if (globe.Projection() == TGlobeProjection::gpCartesian) projection = 1;
  else if (globe.Projection() == TGlobeProjection::gpMercator) projection = 2;
  const double scale = static_cast<double>(view.ScaleFactor);
  std::vector<std::string> lines = {
      globe.DrawGrid() == TDrawGrid::dgInFront ? "1" : "0",
      std::to_string(projection),
      FormatSetupReal(scale * 1e9),
      std::to_string(view.XOrigin),
      std::to_string(view.YOrigin),
      std::to_string(view.XRotation),
      std::to_string(view.YRotation),
      std::to_string(view.ZRotation),
      FormatSetupReal(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h) / scale),
      std::to_string(centre.Long),
      std::to_string(centre.Lat)};
  for (int i = 11; i <= 16; ++i) lines.push_back("0");
  lines.push_back(flags.nightShade ? "1" : "0");
  lines.push_back(flags.autoRotate ? "1" : "0");
  // Lists every geographic layer holding objects, visible or not, so loaded time zones are
  // included; the numbers are the window's own indexes.
  for (int i = 0; i < GEO_LAYER_COUNT && i < globe.LayerCount(); ++i)
    if (globe.GetLayer(i)->ObjectCount() > 0) lines.push_back(std::to_string(i));
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

MapSetupResult ApplyMapSetup(TDuded3& globe, std::string_view text, LayerNumbering numbering,
                             const MapSetupContext& context, MapSetupFlags& flags) {
  using Status = MapSetupResult::Status;
  const int w = globe.ClientWidth(), h = globe.ClientHeight();
  // The canvas keeps its last size while the window has none yet; the view must fit the window.
  const QWidget* window = globe.Window();
  // Fails before any change when the canvas or its window has no size yet.
  if (w <= 0 || h <= 0 || (window && (window->width() <= 0 || window->height() <= 0))) return {Status::NotSized, -1};
  const LineReader in(text);
  const auto bad = [](int line) { return MapSetupResult{Status::BadLine, line}; };

  const auto grid = in.Int(LINE_GRID);
  if (!grid) return bad(LINE_GRID);
  // Grid values other than 0 and 1 leave the grid as it is but still count as valid; projection
  // values above 2 behave the same.
  if (*grid == 0) globe.SetDrawGrid(TDrawGrid::dgNone);
  else if (*grid == 1) globe.SetDrawGrid(TDrawGrid::dgInFront);

  const auto projection = in.Int(LINE_PROJECTION);
  if (!projection) return bad(LINE_PROJECTION);
  if (*projection == 0) globe.SetProjection(TGlobeProjection::gpSpherical);
  else if (*projection == 1) globe.SetProjection(TGlobeProjection::gpCartesian);
  else if (*projection == 2) globe.SetProjection(TGlobeProjection::gpMercator);

  const auto scale = in.Real(LINE_SCALE);
  if (!scale || *scale <= 0) return bad(LINE_SCALE);
  TGlobeView view;
  view.ScaleFactor = static_cast<long double>(*scale) / 1e9L;
  std::int32_t* fields[] = {&view.XOrigin, &view.YOrigin, &view.XRotation, &view.YRotation, &view.ZRotation};
  for (int i = 0; i < 5; ++i) {
    const auto v = in.Int(LINE_SCALE + 1 + i);
    if (!v) return bad(LINE_SCALE + 1 + i);
    *fields[i] = *v;
  }
  // The view is restored before the zoom and centre, which then adjust it.
  globe.RestoreView(view);

  const auto diagonal = in.Real(LINE_DIAGONAL);
  if (!diagonal || *diagonal <= 0) return bad(LINE_DIAGONAL);
  globe.SetZoom(std::sqrt(static_cast<long double>(w) * w + static_cast<long double>(h) * h) / *diagonal);

  const auto lon = in.Int(LINE_CENTRE_LON);
  if (!lon) return bad(LINE_CENTRE_LON);
  const auto lat = in.Int(LINE_CENTRE_LAT);
  if (!lat) return bad(LINE_CENTRE_LAT);
  // A view whose centre was off the globe saved the engine's "nowhere" point; the restored view stands then.
  if (*lat >= -GU_90 && *lat <= GU_90 && *lon >= -GU_180 && *lon < GU_180) globe.CenterOnLL(*lon, *lat);

  if (in.Count() <= LINE_NIGHT_SHADE) return bad(LINE_NIGHT_SHADE);
  flags.nightShade = in.Text(LINE_NIGHT_SHADE) == "1";
  if (in.Count() <= LINE_AUTO_ROTATE) return bad(LINE_AUTO_ROTATE);
  flags.autoRotate = in.Text(LINE_AUTO_ROTATE) == "1";

  // Every layer line is read before any layer switches, so a bad one leaves the layers as they were.
  std::vector<int> listed;
  // No layer lines give an empty list, which hides every switchable layer under Ml3 numbering.
  for (int line = FIRST_LAYER_LINE; line < in.Count(); ++line) {
    const auto v = in.Int(line);
    if (!v) return bad(line);
    listed.push_back(*v);
  }
  // On a globe without the full layer set, the view is applied but no layer is switched.
  if (globe.LayerCount() >= MAP_LAYER_COUNT) {
    if (numbering == LayerNumbering::Ml3) ApplyMl3Layers(globe, std::set<int>(listed.begin(), listed.end()), context);
    else ApplyMlvLayers(globe, listed, context);
    // The weather overlays follow the context, whatever the layer lines list.
    globe.GetLayer(LAYER_NEXRAD)->SetVisible(context.nexradShown);
    globe.GetLayer(LAYER_CLOUDS)->SetVisible(context.cloudShown);
  }
  return {};
}

// The numbering is chosen from the path's extension; an unreadable file changes nothing.
MapSetupResult ApplyMapSetupFile(TDuded3& globe, const std::string& path, const MapSetupContext& context,
                                 MapSetupFlags& flags) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return {MapSetupResult::Status::Unreadable, -1};
  return ApplyMapSetup(globe, bytes, LayerNumberingOf(path), context, flags);
}

}  // namespace skyloom
