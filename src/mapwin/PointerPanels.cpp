/*
 * Computes what the pointer over a map shows, as plain values that nothing here draws. The status
 * line is built from reference look-ups and the view's hit grids, and hit tests use the object
 * rectangles of the last paint. The navaid box and the flight bar are built as rows plus a size
 * and position. The navaid box is placed beside the pointer and moved by KeepPanelInside when it
 * nears an edge. The flight bar spans the canvas at its top or bottom edge, chosen by the row of
 * the flight's symbol.
 */
#include "mapwin/PointerPanels.h"

#include <cctype>
#include <cstdlib>

#include "flightdata/FlightStore.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeGeometry.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "mapwin/LabelOverlap.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapView.h"
#include "platform/GeoUnits.h"
#include "platform/Text.h"
#include "refdata/DerivedFlightValues.h"
#include "refdata/PositionLookup.h"
#include "refdata/ReferenceData.h"

namespace skyloom {

namespace {

// Pixel sizes used for panel placement; the margin and the jump feed KeepPanelInside.
constexpr int kEdgeMargin = 50;
constexpr int kEdgeJump = 60;
constexpr int kBoxOffset = 30;
constexpr int kAirportBoxWidth = 300;
constexpr int kNavaidBoxWidth = 200;
constexpr int kBoxHeightWithName = 60;
constexpr int kBoxHeightWithoutName = 46;
constexpr int kFlightBarRowHeight = 15;
// The flight bar goes to the top only when the symbol sits more than this many pixels below the
// bar's own height.
constexpr int kFlightBarTopClearance = 149;
// Assumed ground speed for the time to destination when the store has no time to arrival.
constexpr int kEstimateKnots = 250;

// "yyyymmddhhnn..." -> "hh:nn"; empty for a blank or malformed time.
std::string ClockOf(const std::string& time) {
  // The first twelve characters must all be digits; hours are at 8-9 and minutes at 10-11, so
  // "000000001435" gives "14:35".
  if (time.size() < 12) return {};
  for (std::size_t i = 0; i < 12; ++i)
    if (!std::isdigit(static_cast<unsigned char>(time[i]))) return {};
  return time.substr(8, 2) + ":" + time.substr(10, 2);
}

// The altitude up to its first letter, as an integer; nullopt when that is no number.
std::optional<long long> AltitudeFeet(const std::string& altitude) {
  // Scans up to the first letter, so "35000 FT" leaves "35000 ", which is trimmed before parsing;
  // a leading letter leaves nothing to parse.
  std::size_t end = 0;
  while (end < altitude.size() && !std::isalpha(static_cast<unsigned char>(altitude[end]))) ++end;
  return ParseInteger(Trim(altitude.substr(0, end)));
}

std::string AirportText(const std::string& code, const ReferenceData* ref) {
  const std::string place = ref ? ref->AirportPlaceText(code, true) : std::string{};
  // With no reference data or no known place, the code stands alone with a full stop.
  return place.empty() ? code + "." : code + " - " + place + ".";
}

std::string LocalPart(const std::function<std::string(int)>& hook, int line) {
  const std::string local = hook ? hook(line) : std::string{};
  // A missing hook or an empty local time adds nothing; otherwise the text reads " (14:35 Local)".
  return local.empty() ? std::string{} : " (" + local + " Local)";
}

// Maps each layer that gets a navaid box to the text of its Type row; nullptr tells NavaidBoxFor
// to build no box.
const char* NavaidKind(int layerIndex) {
  switch (layerIndex) {
    case LAYER_RUNWAYS: return "RUNWAY";
    case LAYER_FIXES: return "FIX";
    case LAYER_VORS: return "VOR";
    case LAYER_NDBS: return "NDB";
    case LAYER_AIRPORTS: return "AIRPORT";
    default: return nullptr;
  }
}

TColor NavaidCaptionColor(int layerIndex) {
  switch (layerIndex) {
    case LAYER_RUNWAYS: return 0x1E2B7A;
    case LAYER_FIXES: return 0x808080;   // gray
    case LAYER_VORS: return 0xFF0000;    // blue
    case LAYER_NDBS: return 0x008080;    // olive
    // Any layer without its own case falls to this colour, airports included.
    default: return 0x0000FF;            // red: airports
  }
}

}  // namespace

std::string ItemTitleAt(TDuded3& globe, int layerIndex, int x, int y, bool mouseDown) {
  // A pressed button or an out-of-range layer index returns empty before any layer is touched.
  if (mouseDown || layerIndex < 0 || layerIndex >= globe.LayerCount()) return {};
  TGlobeLayer& layer = *globe.GetLayer(layerIndex);
  if (!layer.Visible()) return {};
  // Objects are tested in layer order, so where rectangles overlap the earliest object wins.
  for (int i = 0; i < layer.ObjectCount(); ++i) {
    const TGlobeObject* o = layer.GetObject(i);
    // Rectangles of objects not drawn in the last paint are stale.
    if (!(o->State & osOnScreen) || o->Hidden()) continue;
    // The symbol rectangle is tried before the title rectangle; a hit on either returns the title.
    if (PixelInLabelRect(o->SymbolRect, x, y) || PixelInLabelRect(o->TitleRect, x, y)) return o->Title();
  }
  return {};
}

TGlobeObject* LabelledItemAt(TDuded3& globe, int x, int y, bool mouseDown, int* layerIndex) {
  if (mouseDown) return nullptr;
  // Walks the label book of the last paint in its own order. Items naming a layer the globe does
  // not have are skipped, not indexed.
  for (const TLabelBook::TItem& item : LabelBook(globe).Items) {
    if (item.LayerIndex < 0 || item.LayerIndex >= globe.LayerCount()) continue;
    TGlobeObject* o = globe.GetLayer(item.LayerIndex)->GetObject(item.ObjectIndex);
    // Only the symbol rectangle counts here, unlike ItemTitleAt; a null object is passed over.
    if (o && PixelInLabelRect(o->SymbolRect, x, y)) {
      // The out-parameter is optional and is written only on a hit.
      if (layerIndex) *layerIndex = item.LayerIndex;
      return o;
    }
  }
  return nullptr;
}

namespace {

// The status line with the window's own look-ups given.
template <typename ReferenceAt, typename TitleAtXY, typename CityAt>
PointerStatus ComposeStatus(TDuded3& globe, int x, int y, const PointerTextHooks& hooks, ReferenceAt referenceAt,
                            TitleAtXY titleAtXY, CityAt cityAt) {
  // The default status has empty text and no elevation class; an off-globe pointer gets exactly
  // that.
  PointerStatus status;
  TGlobePoint p;
  // Off the globe there is no place to tell.
  if (!globe.ScreenToLL(x, y, p)) return status;
  const std::string country = referenceAt(REF_LAYER_COUNTRIES, p);
  std::string state = referenceAt(REF_LAYER_STATES, p);
  // The state gets its separator only after a country; a state without a country stays bare.
  if (!country.empty() && !state.empty()) state = "  -  " + state;
  std::string town = titleAtXY(LAYER_URBAN);
  // The urban layer's title under the pointer comes first; the city look-up is asked only when
  // that is empty.
  if (town.empty()) town = cityAt();
  // City titles carry ";CC;population" after the name.
  if (const auto semi = town.find(';'); semi != std::string::npos) town.resize(semi);
  if (!town.empty()) town = "  -  " + town;
  std::string elevation = titleAtXY(LAYER_ELEVATION);
  // Keeps only the first word of the elevation title with its blank: "1000 xyz" becomes "1000 ",
  // which runs into "FT" below.
  if (const auto blank = elevation.find(' '); blank != std::string::npos) elevation.resize(blank + 1);
  // No elevation object counts as "0 ", so the class is 0 and the text reads "0 FT".
  if (elevation.empty()) elevation = "0 ";
  // A first word that is not a number also gives class 0, so on the globe the class is always set.
  status.elevationClass = ParseInteger(Trim(elevation)).value_or(0);
  std::string coordinates;
  if (hooks.LatitudeText) coordinates += hooks.LatitudeText(GUToDegrees(p.Lat));
  // The longitude is joined with a blank only after a non-empty latitude.
  if (hooks.LongitudeText) coordinates += (coordinates.empty() ? "" : " ") + hooks.LongitudeText(GUToDegrees(p.Long));
  // Empty fields keep their places, so the separators always appear in the same order.
  status.text = country + " " + state + " " + town + " - " + elevation + "FT " + coordinates + "     ";
  return status;
}

}  // namespace

PointerStatus PointerStatusAt(MapView& view, PositionLookup* reference, int x, int y, bool mouseDown,
                              const PointerTextHooks& hooks) {
  TDuded3& globe = view.Globe();
  // The paint counter is read once and handed to every grid look-up of this call, so all of them
  // see the same number.
  const std::uint64_t paint = view.paintCount;
  return ComposeStatus(
      globe, x, y, hooks,
      [&](int layer, const TGlobePoint& p) {
        // Without a reference look-up, country and state are empty, and so is the state's
        // separator.
        if (!reference) return std::string{};
        return layer == REF_LAYER_COUNTRIES ? reference->CountryTitle(p) : reference->StateTitle(p);
      },
      [&](int layer) {
        // Only the urban and elevation layers reach this lambda; each has its own hit grid in the
        // view.
        ScreenHitGrid& grid = layer == LAYER_URBAN ? view.urbanGrid : view.elevationGrid;
        TGlobeObject* o = grid.ObjectAtXY(globe, paint, layer, x, y);
        return o ? o->Title() : std::string{};
      },
      [&] {
        // A pressed button suppresses only the city fallback; urban and elevation titles still
        // show.
        if (mouseDown) return std::string{};
        TGlobeObject* o = view.cityGrid.ObjectWithRectAt(globe, paint, LAYER_CITIES, x, y);
        return o ? o->Title() : std::string{};
      });
}

PanelPlacement KeepPanelInside(int left, int top, int width, int height, int windowWidth, int windowHeight) {
  PanelPlacement placed{left, top, false};
  // Each axis moves at most once, with no second check. E.g. left 900, width 200, window 1000:
  // 1100 > 950, so left becomes 900 - 260 = 640.
  if (placed.left + width > windowWidth - kEdgeMargin) placed.left -= width + kEdgeJump;
  if (placed.top + height > windowHeight - kEdgeMargin) placed.top -= height + kEdgeJump;
  // A panel pushed to 0 or past either edge is hidden rather than clamped.
  placed.visible = placed.left > 0 && placed.top > 0;
  return placed;
}

InfoPanel NavaidBoxFor(const TGlobeObject& object, int layerIndex, int px, int py, int windowWidth,
                       int windowHeight, const PointerTextHooks& hooks) {
  InfoPanel box;
  const char* kind = NavaidKind(layerIndex);
  // Layers without a kind give a box of kind None that is not visible.
  if (!kind) return box;
  box.kind = InfoPanelKind::NavaidBox;
  // The position row comes from the object's first point.
  const TGlobePoint p = object.Get(0);
  std::string coordinates;
  if (hooks.LatitudeText) coordinates = hooks.LatitudeText(GUToDegrees(p.Lat));
  if (hooks.LongitudeText) coordinates += (coordinates.empty() ? "" : " ") + hooks.LongitudeText(GUToDegrees(p.Long));
  const std::string& title = object.Title();
  // The title splits at its first line break, and a CR LF pair counts as one break: "ABC\r\nAlpha"
  // gives ident "ABC" and name "Alpha".
  std::size_t cut = title.find_first_of("\r\n");
  std::string ident = title.substr(0, cut);
  std::string name;
  if (cut != std::string::npos) {
    if (title[cut] == '\r' && cut + 1 < title.size() && title[cut + 1] == '\n') ++cut;
    name = title.substr(cut + 1);
  }
  // All four rows are kept, even when their values are empty.
  box.rows = {{"Position", coordinates}, {"Type", kind}, {"Ident", ident}, {"Name", name}};
  box.width = layerIndex == LAYER_AIRPORTS ? kAirportBoxWidth : kNavaidBoxWidth;
  box.height = name.empty() ? kBoxHeightWithoutName : kBoxHeightWithName;
  box.captionColor = NavaidCaptionColor(layerIndex);
  // The box starts 30 pixels right of and below the pointer before the edge rules apply.
  const PanelPlacement placed =
      KeepPanelInside(px + kBoxOffset, py + kBoxOffset, box.width, box.height, windowWidth, windowHeight);
  box.left = placed.left;
  box.top = placed.top;
  box.visible = placed.visible;
  return box;
}

std::string TotalHoursMinutes(std::int64_t seconds) {
  // Negative seconds clamp to "00:00". E.g. 94000 s is 1566 minutes, so 26 hours and 6 minutes,
  // giving "26:06".
  if (seconds < 0) seconds = 0;
  const std::int64_t minutes = seconds / 60;
  return ZeroPad(minutes / 60, 2) + ":" + ZeroPad(minutes % 60, 2);
}

std::string TimeOfDayText(std::int64_t seconds) {
  constexpr std::int64_t kDay = 86400;
  // The double modulo folds negatives into one day: -60 becomes 86340, which gives "23:59".
  return TotalHoursMinutes(((seconds % kDay) + kDay) % kDay);
}

InfoPanel FlightBarFor(const FlightStore& store, const ReferenceData* ref, int line, int symbolY, int canvasWidth,
                       int canvasHeight, const PointerTextHooks& hooks) {
  InfoPanel bar;
  // An out-of-range line gives kind None, not visible.
  if (line < 0 || line >= store.Count()) return bar;
  bar.kind = InfoPanelKind::FlightBar;
  bar.line = line;
  // Rows flagged always are added even when empty, so Flight and Source are always present; the
  // other rows appear only with a value.
  auto add = [&](std::vector<PanelRow>& rows, const char* caption, const std::string& value, bool always) {
    if (always || !value.empty()) rows.push_back({caption, value});
  };
  const std::string id = store.FlightId(line);
  const std::string source = store.PositionSource(line);
  add(bar.rows, "Flight  ", id, true);
  // Without reference data the raw source code is shown.
  add(bar.rows, "Source  ", ref ? ref->SourceName(source) : source, true);
  add(bar.rows, "Company  ", ref ? ref->AirlineNameOfFlight(id) : std::string{}, false);
  const std::string origin = store.Origin(line);
  if (!origin.empty()) {
    std::string text = AirportText(origin, ref);
    // ClockOf is empty for a malformed time, so the whole phrase is dropped and the airport text
    // remains.
    if (const std::string at = ClockOf(store.ScheduledDeparture(line)); !at.empty())
      text += " Scheduled at " + at + " UTC.";
    if (const std::string at = ClockOf(store.ActualDeparture(line)); !at.empty())
      text += " Actual at " + at + " UTC" + LocalPart(hooks.LocalActualDeparture, line);
    add(bar.rows, "Origin  ", text, false);
  }
  const std::string destination = store.Destination(line);
  if (!destination.empty()) {
    std::string text = AirportText(destination, ref);
    if (const std::string at = ClockOf(store.EstimatedArrival(line)); !at.empty())
      text += " Estimated at " + at + " UTC" + LocalPart(hooks.LocalEstimatedArrival, line);
    add(bar.rows, "Destination  ", text, false);
  }
  const std::string type = store.AircraftType(line);
  const std::string aircraft = ref ? ref->AircraftName(type) : std::string{};
  add(bar.rows, "Aircraft  ", aircraft.empty() ? type : aircraft, false);
  if (bar.rows.size() == 1) bar.rows.push_back({});

  // An altitude whose leading part is not a number adds no row; heading works the same way below,
  // while speed text is shown as stored.
  if (const auto feet = AltitudeFeet(store.Altitude(line))) bar.rows2.push_back({"Altitude ", std::to_string(*feet) + " Ft"});
  if (const std::string heading = store.Heading(line); !heading.empty()) {
    if (const auto degrees = ParseInteger(heading)) bar.rows2.push_back({"Heading ", std::to_string(*degrees) + " Deg"});
  }
  if (const std::string speed = store.GroundSpeed(line); !speed.empty()) bar.rows2.push_back({"Speed ", speed + " Kt"});
  const double lon = store.Longitude(line), lat = store.Latitude(line);
  std::string fromOrigin;
  // A zero time since departure counts as unknown and is left out; the distance in brackets may
  // still follow.
  if (const std::int64_t since = store.TimeSinceDeparture(line); since != 0) fromOrigin = TimeOfDayText(since);
  // -1 means no distance, whether there is no reference data or a distance helper reports it.
  const int originNm = ref ? DistanceFromOrigin(lon, lat, origin, *ref) : -1;
  if (originNm != -1) fromOrigin += " (" + std::to_string(originNm) + " NM)";
  // From Origin and To Dest are always added, even when empty, so rows2 has two to five entries.
  bar.rows2.push_back({"From Origin ", fromOrigin});
  std::string toDest;
  const int destNm = ref ? DistanceToDestination(lon, lat, destination, *ref) : -1;
  // A stored time to arrival wins and is shown wrapped to a day. Otherwise the distance at 250 kt
  // gives an estimate whose hours keep counting: 500 NM * 3600 / 250 = 7200 s, which is "02:00".
  if (const std::int64_t left = store.TimeToArrival(line); left != 0)
    toDest = TimeOfDayText(left) + " ";
  else if (destNm != -1)
    toDest = TotalHoursMinutes(static_cast<std::int64_t>(destNm) * 3600 / kEstimateKnots) + " ";
  if (destNm != -1) toDest += "(" + std::to_string(destNm) + " NM)";
  bar.rows2.push_back({"To Dest ", toDest});

  // One row per rows2 entry plus one more: five entries give 15 * 5 + 15 = 90 pixels.
  bar.height = kFlightBarRowHeight * static_cast<int>(bar.rows2.size()) + kFlightBarRowHeight;
  bar.width = canvasWidth;
  bar.left = 0;
  // E.g. height 90: a symbol at row 300 leaves 210 > 149, so the bar goes to the top; at row 200
  // only 110 is left, so it sits on the bottom edge.
  bar.top = symbolY - bar.height > kFlightBarTopClearance ? 0 : canvasHeight - bar.height;
  bar.visible = true;
  return bar;
}

}  // namespace skyloom
