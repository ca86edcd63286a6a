/*
 * Builds and keeps up the flight symbols of a globe, whose titles are fixed-width records. The
 * record holds a line count digit and a two-digit width (0-2), the label code and distance (3-6),
 * heading, flags, flight id, origin and destination, and the six-digit line index at 31. The label
 * text follows from 37. A new symbol is hidden at the origin with a short creation title.
 * PlaceFlightSymbol (Prepare then Apply) later writes the full record and the position, carrying
 * each symbol's code and distance over from its current title. Every symbol added or removed also
 * pushes or erases its label book entry. RemoveAllFlightSymbols keeps the objects for reuse, and
 * FreeSpareFlightSymbols frees the ones left over.
 */
#include "mapwin/FlightSymbols.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <string>
#include <string_view>

#include "flightdata/FlightStore.h"
#include "flightdata/MapLink.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/AviationSample.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeAttributes.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobeUnits.h"
#include "globe/engine/PointPresenter.h"
#include "mapwin/LabelPasses.h"
#include "platform/DebugLog.h"
#include "platform/Text.h"
#include "refdata/FlightIdRules.h"

namespace skyloom {
namespace {

// Padding adds characters up to the width; cutting keeps the field inside it, so later positions never shift.
void AppendFitLeft(std::string& out, std::string_view s, std::size_t w, char c) {
  // Cut to the width, then filled on the left: heading "45" becomes "045", and "1234" becomes
  // "123".
  if (s.size() > w) s = s.substr(0, w);
  out.append(w - s.size(), c);
  out.append(s);
}
// As AppendFitLeft but padded with blanks on the right, so "KLAX" in 10 becomes "KLAX      ".
void AppendFitRight(std::string& out, std::string_view s, std::size_t w) {
  if (s.size() > w) s = s.substr(0, w);
  out.append(s);
  out.append(w - s.size(), ' ');
}

void AppendLineField(std::string& out, int line) {
  // Out of range gives six blanks, so the field keeps its width and LineIndexOfSymbol reads -1 for
  // it.
  if (line < 0 || line > LINE_INDEX_MAX) {
    out.append(6, ' ');
    return;
  }
  char digits[6];
  // Digits are filled from the right with leading zeros: 42 becomes "000042".
  for (int k = 5; k >= 0; --k, line /= 10) digits[k] = static_cast<char>('0' + line % 10);
  out.append(digits, 6);
}

// Positions 4-7 of an old title when they are a code and three digits; the creation default otherwise.
std::string_view CodeAndDistance(std::string_view old) {
  // A title shorter than 7 characters has no field at positions 3-6.
  if (old.size() < 7) return "0008";
  const std::string_view field = old.substr(3, 4);
  for (char c : field)
    if (c < '0' || c > '9') return "0008";
  return field;
}

// The label text without the exception guard: appended to `out`, each line trimmed as it is joined.
void AppendFlightLabelText(std::string& out, const FlightStore& s, int i) {
  out += TrimView(s.FlightIdView(i));
  const std::string_view altView = TrimView(s.AltitudeView(i));
  const std::string_view typeView = TrimView(s.AircraftTypeView(i));
  if (!altView.empty() || !typeView.empty()) {
    out += '\n';
    // "FL350 B738", "9500FT", "B738": the altitude and the type with one blank between them when both stand.
    if (!altView.empty()) {
      // Altitudes over four characters show their first three after "FL" ("35000" gives FL350);
      // shorter ones get "FT".
      if (altView.size() > 4) {
        out += "FL";
        out += altView.substr(0, 3);
      } else {
        out += altView;
        out += "FT";
      }
      if (!typeView.empty()) out += ' ';
    }
    out += typeView;
  }
  const std::string_view o = TrimView(s.OriginView(i)), d = TrimView(s.DestinationView(i));
  if (!o.empty() || !d.empty()) {
    out += '\n';
    // A missing end shows as "-", so a flight without origin reads "- EGLL".
    out += o.empty() ? std::string_view("-") : o;
    out += ' ';
    out += d.empty() ? std::string_view("-") : d;
  }
}

QFont PixelFont(const char* windowsName, int points) {
  QFont f(MapFontFamily(windowsName));
  // Points at the fixed 96 pixels per inch.
  f.setPixelSize((points * 96 + 36) / 72);
  return f;
}

}  // namespace

std::string FlightLabelText(const FlightStore& s, int i) {
  std::string text;
  try {
    AppendFlightLabelText(text, s, i);
  } catch (const std::exception& e) {
    // The text ends where it stands.
    Log(std::string("FlightLabelText: ") + e.what());
  }
  return text;
}

namespace {

// Creation title: "000", the one-digit code at 3, then "008" as the distance CodeAndDistance will
// carry over, and the line index at 12; 18 characters in all.
void AppendCreationTitle(std::string& title, int code, int line) {
  title += "000";
  title += std::to_string(code);
  title += "00809990";
  AppendLineField(title, line);
}

void AppendFlightSymbolTitle(std::string& title, std::string_view old, const FlightStore& s, int i) {
  // Placing runs for every flight on every window after each load: one text buffer per thread.
  thread_local std::string text;
  text.clear();
  try {
    AppendFlightLabelText(text, s, i);
  } catch (const std::exception& e) {
    Log(std::string("FlightLabelText: ") + e.what());
  }
  // Capped at LABEL_TEXT_MAX (100) before counting, so the counts match the stored text.
  if (text.size() > LABEL_TEXT_MAX) text.resize(LABEL_TEXT_MAX);
  int n = 0;
  std::size_t m = 0, start = 0;
  const std::string_view all = text;
  // Counts the non-blank trimmed lines and the longest one. The `<=` visits the piece after the
  // last newline, and an empty text yields one empty piece and n = 0.
  while (start <= all.size()) {
    std::size_t lf = all.find('\n', start);
    if (lf == std::string_view::npos) lf = all.size();
    const std::string_view piece = TrimView(all.substr(start, lf - start));
    if (!piece.empty()) {
      ++n;
      m = std::max(m, piece.size());
    }
    start = lf + 1;
  }
  const std::string_view id = TrimView(s.FlightIdView(i));
  const std::string_view trend = s.VerticalTrendView(i);
  const std::string_view heading = s.HeadingView(i), origin = s.OriginView(i), destination = s.DestinationView(i);
  // Capped to fit two digits, as n is capped to one digit below.
  const std::size_t width = std::min<std::size_t>(m, 99);

  title.reserve(title.size() + TITLE_LINE_POS + 6 + text.size());
  title += static_cast<char>('0' + std::min(n, 9));
  title += static_cast<char>('0' + width / 10);
  title += static_cast<char>('0' + width % 10);
  // An empty old title gives the placeholder "0008", which ApplyFlightPlacement replaces.
  title += CodeAndDistance(old);
  title += '0';
  AppendFitLeft(title, TrimView(heading), 3, '0');
  title += IsGeneralAviationId(id) ? '1' : '0';
  // The trend flag is '+' or '-' only when the store holds exactly that; anything else writes '0'.
  title += trend == "+" || trend == "-" ? trend[0] : '0';
  AppendFitRight(title, id, 10);
  AppendFitRight(title, TrimView(origin), 4);
  AppendFitRight(title, TrimView(destination), 4);
  // The line index lands at TITLE_LINE_POS (31), since the fields before it add up to 31
  // characters.
  AppendLineField(title, i);
  // The label text starts at 37, after the six-digit line field.
  title += text;
}

}  // namespace

std::string CreationTitle(int code, int line) {
  std::string title;
  title.reserve(32);
  AppendCreationTitle(title, code, line);
  return title;
}

std::string FlightSymbolTitle(const std::string& old, const FlightStore& s, int i) {
  std::string title;
  AppendFlightSymbolTitle(title, old, s, i);
  return title;
}

namespace {

TGlobeObject* MakeFlightSymbol(const FlightLayers& l, int line, int initialCode) {
  TGlobePresenter* pacf = l.symbols.GetPresenter(0);
  // Made for every flight in every window at each load: the title is built in one buffer per thread and
  // copied into the symbol, which reuses the text buffer of a kept symbol.
  thread_local std::string title;
  title.clear();
  AppendCreationTitle(title, initialCode, line);
  auto* symbol = TGlobeObject::ReuseOrCreateObject<TGeoDataObject>(&l.symbols, pacf, 0, title);
  // Both points at (0, 0, 0), in one change.
  static constexpr TGlobePoint origin[2] = {};
  symbol->SetPoints(origin);
  // Hidden until PlaceFlightSymbol gives it a position.
  symbol->SetHidden(true);
  // A track is made at the same index only when the globe has a track layer.
  if (l.tracks) {
    static const std::string noTitle;
    auto* track = TGlobeObject::ReuseOrCreateObject<TGeoDataObject>(l.tracks, l.tracks->GetPresenter(0), 0, noTitle);
    track->State |= FLIGHT_TRACK_FLAG;
    track->SetHidden(true);
  }
  return symbol;
}

}  // namespace

TGlobeObject* AddFlightSymbol(const FlightLayers& l, int line, int initialCode) {
  TGlobeObject* symbol = MakeFlightSymbol(l, line, initialCode);
  // The entry is appended beside the new symbol, keeping book entry k with object k.
  LabelBook(l.globe).Aircraft.push_back({false, l.symbols.Index(), false});
  return symbol;
}

void AddFlightSymbols(const FlightLayers& l, const std::vector<int>& lines, LabelCodeSource& codes) {
  // All symbols of the list are made inside one update batch of the globe.
  TGlobeUpdateBatch batch(&l.globe);
  std::vector<TLabelBook::TAircraft>& book = LabelBook(l.globe).Aircraft;
  const int layerIndex = l.symbols.Index();
  book.reserve(book.size() + lines.size());
  for (int line : lines) {
    // Codes are drawn in list order, so the same seed gives the same codes.
    MakeFlightSymbol(l, line, codes.Next());
    book.push_back({false, layerIndex, false});
  }
}


void RemoveFlightSymbol(const FlightLayers& l, int index) noexcept {
  try {
    // A missing object at either layer is skipped, not treated as an error.
    if (TGlobeObject* o = l.symbols.GetObject(index)) o->DeleteObject();
    if (l.tracks)
      if (TGlobeObject* o = l.tracks->GetObject(index)) o->DeleteObject();
    std::vector<TLabelBook::TAircraft>& book = LabelBook(l.globe).Aircraft;
    // The book entry is erased only when the index exists in the book.
    if (index >= 0 && static_cast<std::size_t>(index) < book.size()) book.erase(book.begin() + index);
  } catch (const std::exception& e) {
    Log(std::string("RemoveFlightSymbol: ") + e.what());
  } catch (...) {
  }
}

void RemoveAllFlightSymbols(const FlightLayers& l) noexcept {
  std::vector<TLabelBook::TAircraft>& book = LabelBook(l.globe).Aircraft;
  // The larger of the two counts, so every book entry is popped even when the book outnumbers the
  // symbols.
  const int count = std::max(l.symbols.ObjectCount(), static_cast<int>(book.size()));
  // As RemoveFlightSymbol from the highest index down, except that the layers keep the objects for the
  // symbols of the next fill (FreeSpareFlightSymbols lets go of the ones it leaves).
  if (!l.tracks || l.tracks->ObjectCount() <= count) {
    try {
      l.symbols.KeepAllObjects();
      if (l.tracks) l.tracks->KeepAllObjects();
      book.clear();
      return;
    } catch (const std::exception& e) {
      Log(std::string("RemoveFlightSymbol: ") + e.what());
    } catch (...) {
    }
  }
  // More tracks than symbols: only those at the symbols' indexes go.
  for (int k = count - 1; k >= 0; --k) {
    try {
      if (TGlobeObject* o = l.symbols.GetObject(k)) l.symbols.KeepObject(o);
      if (l.tracks)
        if (TGlobeObject* o = l.tracks->GetObject(k)) l.tracks->KeepObject(o);
      if (static_cast<std::size_t>(k) < book.size()) book.pop_back();
    } catch (const std::exception& e) {
      Log(std::string("RemoveFlightSymbol: ") + e.what());
    } catch (...) {
    }
  }
}

void FreeSpareFlightSymbols(const FlightLayers& l) noexcept {
  try {
    l.symbols.FreeKeptObjects();
    if (l.tracks) l.tracks->FreeKeptObjects();
  } catch (...) {
  }
}

void PlaceFlightSymbol(const FlightLayers& l, const FlightStore& s, int line, int k) {
  // No symbol at k: the store record is not read.
  if (!l.symbols.GetObject(k)) return;
  // One placement buffer per thread, reused across calls.
  thread_local FlightPlacement placement;
  PrepareFlightPlacement(placement, s, line);
  ApplyFlightPlacement(l, placement, k);
}

void PrepareFlightPlacement(FlightPlacement& p, const FlightStore& s, int line) {
  p.title.clear();
  // Positions 4-7 are written per symbol.
  AppendFlightSymbolTitle(p.title, std::string_view(), s, line);
  const double lon = s.Longitude(line), lat = s.Latitude(line);
  p.lon = DegreesToGU(lon);
  p.lat = DegreesToGU(lat);
  // Without a position (or an index the presenter could read back) there is nothing true to show.
  p.hidden = (lon == 0 && lat == 0) || line > LINE_INDEX_MAX;
}

void ApplyFlightPlacement(const FlightLayers& l, const FlightPlacement& p, int k) {
  TGlobeObject* symbol = l.symbols.GetObject(k);
  if (!symbol) return;
  // The shared title with this symbol's own code and distance, built beside the old title it reads and then
  // copied into the symbol's text buffer.
  thread_local std::string title;
  // Copied so the shared placement stays unchanged for the next window's symbol.
  title = p.title;
  // A current title that is short or not digits at 3-6 gives "0008".
  const std::string_view carried = CodeAndDistance(symbol->Title());
  title.replace(TITLE_CODE_POS, carried.size(), carried);
  symbol->SetTitle(title);
  // Put marks the symbol changed.
  symbol->Put(0, {p.lon, p.lat, 0});
  symbol->SetHidden(p.hidden);
}

void RefreshFlightSymbols(TGlobeLayer& symbols) noexcept {
  try {
    TGlobeUpdateBatch batch(symbols.Globe());
    // Every object is marked inside one update batch.
    for (TGlobeObject* o : symbols.Objects()) o->Changed();
  } catch (...) {
  }
}

int LineIndexOfSymbol(const TGlobeLayer& symbols, int k) {
  const TGlobeObject* o = symbols.GetObject(k);
  // Needs the 37 characters through the line field; an 18-character creation title gives -1.
  if (!o || o->Title().size() < TITLE_LINE_POS + 6) return -1;
  int v = 0;
  for (char c : o->Title().substr(TITLE_LINE_POS, 6)) {
    if (c < '0' || c > '9') return -1;
    // "000042" reads as 42.
    v = v * 10 + (c - '0');
  }
  return v;
}

void SetFlightTrack(const FlightLayers& l, int mapIndex, const std::vector<TrackPoint>& points) {
  if (!l.tracks) return;
  // An object that is not a TGeoDataObject is left as it is.
  auto* track = dynamic_cast<TGeoDataObject*>(l.tracks->GetObject(mapIndex));
  if (!track) return;
  track->ClearPoints();
  // TrackPoint x, y, z become Long, Lat and Height, the same mapping FlightTrackPoints reads back.
  for (const TrackPoint& p : points) track->Add({p.x, p.y, p.z});
  track->SetHidden(false);
  track->Changed();
}

std::vector<TrackPoint> FlightTrackPoints(const FlightLayers& l, int mapIndex) {
  std::vector<TrackPoint> points;
  if (!l.tracks) return points;
  const TGlobeObject* track = l.tracks->GetObject(mapIndex);
  if (!track) return points;
  for (int i = 0; i < track->Count(); ++i) {
    const TGlobePoint p = track->Get(i);
    points.push_back({p.Long, p.Lat, p.Height});
  }
  return points;
}

int BuildFlightSymbolLayer(TDuded3& globe, TGlobeLayer& layer, const FlightStore& store, LabelCodeSource& codes) {
  layer.SetName("LACF");
  const std::string name = "PACF";
  auto* pacf = dynamic_cast<TPointPresenter*>(layer.FindPresenter(&name, 0));
  // A presenter of that name belonging to another layer does not count; a new one is made here.
  if (!pacf || pacf->Layer() != &layer) {
    pacf = CreatePresenter<TPointPresenter>(&layer, 1, name);
    pacf->PointType = TPointPresenterType::ppacf;
    pacf->TitleFont().SetFontSize(11);
    pacf->SetTitleAlignment(TTitleAlignment::taRight);
  }
  // No track layer: symbols only.
  const FlightLayers layers{globe, layer, nullptr};
  int count = 0;
  for (int i = 0; i < store.Count(); ++i) {
    if (store.State(i) != "A") continue;
    AddFlightSymbol(layers, i, codes.Next());
    // count is the layer index of the symbol just appended only when the layer started empty. The
    // title still carries store index i.
    PlaceFlightSymbol(layers, store, i, count);
    ++count;
  }
  return count;
}

bool StoreDrawHost::LayoutPass() const { return LayoutPassRunning(); }

bool StoreDrawHost::FlightSpeedHeading(int lineIndex, double& knots, double& heading) {
  if (lineIndex < 0 || lineIndex >= store_.Count()) return false;
  // Both values are parsed after trimming; if either fails, false is returned and knots and
  // heading are not touched.
  const auto speed = ParseDecimal(Trim(store_.GroundSpeed(lineIndex)));
  const auto course = ParseDecimal(Trim(store_.Heading(lineIndex)));
  if (!speed || !course) return false;
  knots = *speed;
  heading = *course;
  return true;
}

bool StoreDrawHost::AirportPosition(const std::string& code, double& lon, double& lat) {
  // First airport whose code matches; on no match lon and lat keep their values.
  for (const TSampleAirport& a : SampleAirports())
    if (code == a.Code) {
      lon = a.Lon;
      lat = a.Lat;
      return true;
    }
  return false;
}

int StoreDrawHost::LabelCharWidth() const {
  // Measured once on the first call and kept.
  static const int width = QFontMetrics(PixelFont("Terminal", 8)).horizontalAdvance(QLatin1Char('X'));
  return width;
}

int StoreDrawHost::MeasureLabelText(const std::string& text) const {
  static const QFontMetrics metrics(PixelFont("Arial", 11));
  // The bytes are read as Latin-1, one character per byte.
  return metrics.horizontalAdvance(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

}  // namespace skyloom
