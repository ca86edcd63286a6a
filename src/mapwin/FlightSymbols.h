#pragma once
// The flight layer of one globe: per in-flight record a two-point symbol whose title is the flight label record
// (the only thing the aircraft presenter reads), a track object at the same index, and the globe's label book
// kept one aircraft entry per symbol. Object k of both layers and entry k of the book belong to map index k.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "flightdata/MapLink.h"
#include "globe/aviation/FlightDrawHost.h"

namespace skyloom {

class FlightStore;
class TDuded3;
class TGlobeLayer;
class TGlobeObject;

// Object flag of a flight track.
constexpr std::uint16_t FLIGHT_TRACK_FLAG = 0x0800;
// Widths of the record's fields that the presenter reads at fixed positions.
constexpr int LABEL_DISTANCE_MAX = 999;
constexpr int LINE_INDEX_MAX = 999999;
constexpr std::size_t LABEL_TEXT_MAX = 100;
// Position (0-based) of the label position code and of the line index in the title.
constexpr std::size_t TITLE_CODE_POS = 3;
constexpr std::size_t TITLE_LINE_POS = 31;

// The layers a globe keeps its flights on; tracks may be absent (a picture without routes).
struct FlightLayers {
  TDuded3& globe;
  TGlobeLayer& symbols;
  TGlobeLayer* tracks = nullptr;
};

// The initial label position code of a new symbol, 2 ... 9; seeded so pictures and tests repeat.
class LabelCodeSource {
 public:
  explicit LabelCodeSource(std::uint32_t seed = 1) : rng_(seed) {}
  void Seed(std::uint32_t seed) { rng_.seed(seed); }
  int Next() { return std::uniform_int_distribution<int>(2, 9)(rng_); }

 private:
  std::mt19937 rng_;
};

std::string FlightLabelText(const FlightStore& store, int line);
// "000" + code + "00809990" + the line index in six digits (blank past 999,999).
std::string CreationTitle(int code, int line);
// The title written when a flight is placed; positions 4-7 (label position and distance) carry over from old.
// Every field is cut to its width.
std::string FlightSymbolTitle(const std::string& old, const FlightStore& store, int line);

// Symbol and track at the end of their layers and an undrawn aircraft entry of the symbols' layer in the book.
TGlobeObject* AddFlightSymbol(const FlightLayers& layers, int line, int initialCode);
// AddFlightSymbol for each line in order, each with the next code of `codes`.
void AddFlightSymbols(const FlightLayers& layers, const std::vector<int>& lines, LabelCodeSource& codes);
// Deletes symbol, track and book entry at `index`; errors are swallowed.
void RemoveFlightSymbol(const FlightLayers& layers, int index) noexcept;
// From the highest index down to 0. The layers keep the objects, and the next AddFlightSymbol calls reuse
// them as new ones; FreeSpareFlightSymbols frees those that no AddFlightSymbol took.
void RemoveAllFlightSymbols(const FlightLayers& layers) noexcept;
void FreeSpareFlightSymbols(const FlightLayers& layers) noexcept;
// Title rebuilt, point 0 moved to the flight's position and shown. A record without a position (both
// coordinates 0) or with a line index too wide for its field keeps its symbol hidden.
void PlaceFlightSymbol(const FlightLayers& layers, const FlightStore& store, int line, int symbolIndex);

// PlaceFlightSymbol in two halves, so that placing one flight in several windows reads its record once: what
// every window's symbol gets (the title, except positions 4-7 which each symbol carries over from its own
// old title, and the position), then writing that into one symbol.
struct FlightPlacement {
  std::string title;
  int lon = 0, lat = 0;
  bool hidden = false;
};
void PrepareFlightPlacement(FlightPlacement& placement, const FlightStore& store, int line);
void ApplyFlightPlacement(const FlightLayers& layers, const FlightPlacement& placement, int symbolIndex);
// Marks every symbol Changed; errors are swallowed.
void RefreshFlightSymbols(TGlobeLayer& symbols) noexcept;
// The line index kept in symbol k's title; -1 when there is none.
int LineIndexOfSymbol(const TGlobeLayer& symbols, int symbolIndex);

// Empties the track, adds the points and shows it.
void SetFlightTrack(const FlightLayers& layers, int mapIndex, const std::vector<TrackPoint>& points);
std::vector<TrackPoint> FlightTrackPoints(const FlightLayers& layers, int mapIndex);

// A picture's flight layer in one go: the layer becomes "LACF" with its presenter "PACF" (made here when the
// layer has none), a placed symbol per record of state "A" in store order. Returns the number of symbols.
int BuildFlightSymbolLayer(TDuded3& globe, TGlobeLayer& layer, const FlightStore& store, LabelCodeSource& codes);

// Speed, heading and airport positions from the loaded store, for pictures and tests.
class StoreDrawHost : public IFlightDrawHost {
 public:
  explicit StoreDrawHost(const FlightStore& store) : store_(store) {}
  bool LayoutPass() const override;
  bool FlightSpeedHeading(int lineIndex, double& knots, double& heading) override;
  bool AirportPosition(const std::string& code, double& lon, double& lat) override;
  int SelectedFlight() const override { return selected; }
  int FollowedFlight() const override { return followed; }
  // "Terminal" 8 for flight labels, "Arial" 11 for item labels.
  int LabelCharWidth() const override;
  int MeasureLabelText(const std::string& text) const override;
  int selected = -1;
  int followed = -1;

 private:
  const FlightStore& store_;
};

}  // namespace skyloom
