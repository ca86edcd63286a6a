#include "mapwin/FlightSymbols.h"

#include <vector>

#include "flightdata/FlightStore.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/AviationSample.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobeUnits.h"
#include "globe/engine/PointPresenter.h"
#include "platform/Text.h"
#include "refdata/FlightIdRules.h"

namespace skyloom {
namespace {

std::string PadLeft(std::string s, std::size_t w, char c) {
  if (s.size() < w) s.insert(0, w - s.size(), c);
  return s;
}
std::string PadRight(std::string s, std::size_t w) {
  if (s.size() < w) s.append(w - s.size(), ' ');
  return s;
}

}  // namespace

std::string FlightLabelText(const FlightStore& s, int i) {
  std::string text = Trim(s.FlightId(i));
  const std::string alt = Trim(s.Altitude(i));
  const std::string type = Trim(s.AircraftType(i));
  std::string altText;
  if (!alt.empty()) altText = alt.size() > 4 ? "FL" + alt.substr(0, 3) : alt + "FT";
  if (!altText.empty() || !type.empty()) text += "\n" + Trim(altText + " " + type);
  const std::string o = Trim(s.Origin(i)), d = Trim(s.Destination(i));
  if (!o.empty() || !d.empty()) text += "\n" + (o.empty() ? "-" : o) + " " + (d.empty() ? "-" : d);
  return text;
}

std::string FlightSymbolTitle(const std::string& old, const FlightStore& s, int i) {
  const std::string text = FlightLabelText(s, i);
  int n = 0;
  std::size_t m = 0, start = 0;
  while (start <= text.size()) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string::npos) lf = text.size();
    const std::string piece = Trim(text.substr(start, lf - start));
    if (!piece.empty()) {
      ++n;
      m = std::max(m, piece.size());
    }
    start = lf + 1;
  }
  const std::string id = s.FlightId(i);
  return std::to_string(n) + ZeroPad(static_cast<long long>(m), 2) + (old.size() >= 7 ? old.substr(3, 4) : "0008") +
         "0" + PadLeft(Trim(s.Heading(i)), 3, '0') + (IsGeneralAviationId(Trim(id)) ? "1" : "0") +
         PadLeft(s.VerticalTrend(i).substr(0, 1), 1, '0') + PadRight(Trim(id), 10) + PadRight(Trim(s.Origin(i)), 4) +
         PadRight(Trim(s.Destination(i)), 4) + ZeroPad(i, 6) + text;
}

int BuildFlightSymbolLayer(TDuded3& globe, TGlobeLayer& layer, const FlightStore& store, std::mt19937& rng) {
  layer.SetName("LACF");
  const std::string name = "PACF";
  auto* pacf = dynamic_cast<TPointPresenter*>(layer.FindPresenter(&name, 0));
  if (!pacf || pacf->Layer() != &layer) {
    pacf = CreatePresenter<TPointPresenter>(&layer, 1, name);
    pacf->PointType = TPointPresenterType::ppacf;
    pacf->TitleFont().SetFontSize(11);
    pacf->SetTitleAlignment(TTitleAlignment::taCenter);
  }
  std::uniform_int_distribution<int> code(2, 9);
  int count = 0;
  for (int i = 0; i < store.Count(); ++i) {
    if (store.State(i) != "A") continue;
    const std::string creation = "000" + std::to_string(code(rng)) + "00809990" + ZeroPad(i, 6);
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(&layer, pacf, 0, creation);
    o->Add({0, 0, 0});
    o->Add({0, 0, 0});
    o->SetTitle(FlightSymbolTitle(creation, store, i));
    o->Put(0, {DegreesToGU(store.Longitude(i)), DegreesToGU(store.Latitude(i)), 0});
    LabelBook(globe).Aircraft.push_back({false, layer.Index(), false});
    ++count;
  }
  return count;
}

bool StoreDrawHost::FlightSpeedHeading(int lineIndex, double& knots, double& heading) {
  if (lineIndex < 0 || lineIndex >= store_.Count()) return false;
  const auto speed = ParseDecimal(Trim(store_.GroundSpeed(lineIndex)));
  const auto course = ParseDecimal(Trim(store_.Heading(lineIndex)));
  if (!speed || !course) return false;
  knots = *speed;
  heading = *course;
  return true;
}

bool StoreDrawHost::AirportPosition(const std::string& code, double& lon, double& lat) {
  for (const TSampleAirport& a : SampleAirports())
    if (code == a.Code) {
      lon = a.Lon;
      lat = a.Lat;
      return true;
    }
  return false;
}

}  // namespace skyloom
