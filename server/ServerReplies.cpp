/*
 * Builds the text replies to weather, flight plan and location requests. Weather is never stored:
 * Observe derives one airport's report for one hour from the seed through a hashed Rng, so
 * repeated requests for the same hour get the same values. Raw renders that Weather as a coded
 * line, and MetarDecodedReply as plain text. Flight plans are recomputed from the traffic model's
 * slot and state, and location replies take names from the nearest airport.
 */
#include "server/ServerReplies.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/Text.h"
#include "server/Rng.h"

namespace skyloom::server {
namespace {

std::string Fixed(double v, int decimals) {
  // Formats with "." whatever the locale.
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // Rounds once to an integer scaled by 10^decimals, then splits it into whole and fractional
  // parts. For example, 1013 * 0.02953 = 29.91389 gives 2991 and prints "29.91". The fraction is
  // zero-filled, so 0.05 with 2 decimals prints "0.05".
  long long x = std::llround(v * static_cast<double>(scale));
  std::string s = x < 0 ? "-" : "";
  x = x < 0 ? -x : x;
  s += std::to_string(x / scale);
  if (decimals > 0) {
    std::string frac = std::to_string(x % scale);
    s += '.';
    s.append(static_cast<std::size_t>(decimals) - frac.size(), '0');
    s += frac;
  }
  return s;
}

std::string Two(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

struct Weather {
  std::string station;
  UtcSeconds observed = 0;
  int windDir = 0, windKt = 0, gustKt = 0;
  int visibilityM = 9999;
  std::string cloudCode;
  int cloudFt = 0;
  int tempC = 0, dewC = 0;
  int qnh = 1013;
  std::string precipitation;  // "", "-RA", "RA", "+TSRA", "-SN"
  bool imperial = false;
};

Weather Observe(const Airport& a, std::uint64_t seed, UtcSeconds t) {
  Weather w;
  w.station = a.icao;
  w.imperial = a.country == "United States" || a.country == "Canada";
  // Reports are issued at 50 minutes past each hour.
  w.observed = ((t - 50 * 60) / 3600) * 3600 + 50 * 60;
  std::uint64_t key = 0;
  // A base-131 hash of the code's characters gives each airport its own key.
  for (unsigned char c : a.icao) key = key * 131 + c;
  // The stream is keyed by seed, airport and observation hour, so every request within one report
  // period draws the same sequence. The draws below must keep their order, because reordering
  // changes every later value.
  Rng r(HashOf(seed, key, static_cast<std::uint64_t>(w.observed / 3600)));
  CivilTime c = ToCivil(w.observed);
  // January gives cos(-pi/12), about 0.97; July gives about -0.97.
  double season = std::cos(2 * kPi * (c.month - 1.5) / 12.0);  // +1 in January
  // Seasons matter away from the tropics only.
  double seasonWeight = std::min(1.0, std::fabs(a.pos.lat) / 45.0);
  // At 50 degrees north in January: 32 - 20 - 7 * 0.97, about 5 C before the daily swing. The sign
  // flip makes January the warm month in the south.
  double base = 32 - 0.4 * std::fabs(a.pos.lat) - (a.pos.lat >= 0 ? 7 : -7) * season * seasonWeight;
  // The local hour is estimated from longitude; the swing peaks at +5 at local 15:00 and bottoms
  // at -5 at 03:00.
  double daily = 5 * std::sin(2 * kPi * ((c.hour + a.pos.lon / 15.0) - 9) / 24.0);
  w.tempC = static_cast<int>(std::lround(base + daily + r.Range(-3, 3)));
  w.dewC = w.tempC - r.Between(1, 12);
  w.windDir = r.Between(1, 36) * 10;
  w.windKt = r.Between(2, 24);
  if (w.windKt > 16 && r.Chance(0.4)) w.gustKt = w.windKt + r.Between(8, 15);
  w.qnh = r.Between(996, 1032);
  double wet = r.Unit();
  if (wet < 0.12) {
    // About 12 % of reports are wet. At 1 C or below they are always light snow; otherwise draws
    // under 0.03 give thunderstorms, under 0.07 rain, and the rest light rain.
    w.precipitation = w.tempC <= 1 ? "-SN" : (wet < 0.03 ? "+TSRA" : (wet < 0.07 ? "RA" : "-RA"));
    w.visibilityM = r.Between(15, 60) * 100;
    w.cloudCode = wet < 0.03 ? "BKN" : "OVC";
    w.cloudFt = r.Between(6, 25) * 100;
  } else {
    const char* codes[] = {"FEW", "SCT", "BKN", "OVC", ""};
    // Dry reports keep 9999 m visibility; the empty code means no clouds.
    w.cloudCode = codes[r.Below(5)];
    w.cloudFt = r.Between(10, 60) * 100;
  }
  return w;
}

std::string TempCode(int c) {
  // Temperatures below zero take the prefix "M", so -5 gives "M05".
  std::string s = c < 0 ? "M" : "";
  s += Two(std::abs(c));
  return s;
}

std::string Raw(const Weather& w) {
  CivilTime c = ToCivil(w.observed);
  std::string s = w.station + " " + Two(c.day) + Two(c.hour) + Two(c.minute) + "Z ";
  char wind[32];
  if (w.gustKt > 0) std::snprintf(wind, sizeof wind, "%03d%02dG%02dKT", w.windDir, w.windKt, w.gustKt);
  else std::snprintf(wind, sizeof wind, "%03d%02dKT", w.windDir, w.windKt);
  s += wind;
  if (w.imperial) {
    // Metres become statute miles kept within 1..10: 9999 m gives 6SM and 1500 m gives 1SM.
    int sm = std::max(1, static_cast<int>(std::lround(w.visibilityM / 1609.0)));
    s += ' ';
    s += std::to_string(std::min(10, sm));
    s += "SM";
  } else {
    s += ' ';
    s += w.visibilityM >= 9999 ? std::string("9999") : std::to_string(w.visibilityM);
  }
  if (!w.precipitation.empty()) {
    s += ' ';
    s += w.precipitation;
  }
  if (w.cloudCode.empty()) {
    s += w.imperial ? " CLR" : " NSC";
  } else {
    char cl[32];
    std::snprintf(cl, sizeof cl, " %s%03d", w.cloudCode.c_str(), w.cloudFt / 100);
    s += cl;
    // Thunderstorm reports mark their cloud layer as cumulonimbus.
    if (w.precipitation == "+TSRA") s += "CB";
  }
  s += ' ';
  s += TempCode(w.tempC);
  s += '/';
  s += TempCode(w.dewC);
  if (w.imperial) {
    char a[16];
    // Altimeter setting in hundredths of inHg: 1013 hPa gives A2991.
    std::snprintf(a, sizeof a, " A%04d", static_cast<int>(std::lround(w.qnh * 2.953)));
    s += a;
  } else {
    s += " Q" + std::to_string(w.qnh);
  }
  return s;
}

std::string CloudWords(const std::string& code) {
  if (code == "FEW") return "few clouds";
  if (code == "SCT") return "scattered clouds";
  if (code == "BKN") return "broken clouds";
  if (code == "OVC") return "overcast";
  // Any other code, including the empty one, reads as clear.
  return "clear";
}

std::string PrecipitationWords(const std::string& p) {
  if (p == "-RA") return "light rain";
  if (p == "RA") return "rain";
  if (p == "+TSRA") return "thunderstorm with heavy rain";
  if (p == "-SN") return "light snow";
  return "none";
}

}  // namespace

std::string MetarReply(const ReferenceData& ref, std::uint64_t seed, const std::string& code, UtcSeconds t) {
  int i = ref.AirportIndex(code);
  // Unknown codes get "Not Found" instead of a report.
  if (i < 0) return "Not Found";
  return Raw(Observe(ref.airports[static_cast<std::size_t>(i)], seed, t));
}

std::string MetarDecodedReply(const ReferenceData& ref, std::uint64_t seed, const std::string& code, UtcSeconds t) {
  int i = ref.AirportIndex(code);
  if (i < 0) return "Not Found";
  const Airport& a = ref.airports[static_cast<std::size_t>(i)];
  Weather w = Observe(a, seed, t);
  std::string s;
  s += a.name + ", " + a.city + ", " + a.country + " (" + a.icao + ")\n";
  s += "Observed: " + FormatUtc(w.observed, "yyyy.mm.dd hhnn") + " UTC\n";
  s += "Wind: from " + std::to_string(w.windDir) + " degrees at " + std::to_string(w.windKt) + " knots";
  if (w.gustKt > 0) s += ", gusting to " + std::to_string(w.gustKt) + " knots";
  s += "\n";
  if (w.visibilityM >= 9999) s += "Visibility: 10 km or more\n";
  else s += "Visibility: " + std::to_string(w.visibilityM) + " m\n";
  s += "Sky conditions: " + CloudWords(w.cloudCode);
  if (!w.cloudCode.empty()) s += " at " + std::to_string(w.cloudFt) + " ft";
  s += "\n";
  s += "Weather: " + PrecipitationWords(w.precipitation) + "\n";
  // For example, -5 C prints "(23 F)".
  s += "Temperature: " + std::to_string(w.tempC) + " C (" + std::to_string(static_cast<int>(std::lround(w.tempC * 1.8 + 32))) + " F)\n";
  s += "Dew point: " + std::to_string(w.dewC) + " C (" + std::to_string(static_cast<int>(std::lround(w.dewC * 1.8 + 32))) + " F)\n";
  s += "Pressure (altimeter): " + std::to_string(w.qnh) + " hPa (" + Fixed(w.qnh * 0.02953, 2) + " in. Hg)\n";
  s += "ob: " + Raw(w) + "\n";
  return s;
}

std::string RouteCoordinate(LatLon p) {
  // Rounded to whole minutes, then held below 90 and 180 degrees, so 89.9999 N prints 8959N rather
  // than 9000N. For example, 51.4775, -0.4614 gives 5129N00028W.
  int latMin = static_cast<int>(std::lround(std::fabs(p.lat) * 60));
  int lonMin = static_cast<int>(std::lround(std::fabs(p.lon) * 60));
  latMin = std::min(latMin, 90 * 60 - 1);
  lonMin = std::min(lonMin, 180 * 60 - 1);
  char b[48];
  std::snprintf(b, sizeof b, "%02d%02d%c%03d%02d%c", latMin / 60, latMin % 60, p.lat < 0 ? 'S' : 'N', lonMin / 60,
                lonMin % 60, p.lon < 0 ? 'W' : 'E');
  return b;
}

std::string FlightPlanReply(const TrafficModel& model, const std::string& flightId, const std::string& origin,
                            UtcSeconds t) {
  const std::string notAvailable = "Flight plan not available";
  std::string id = ToUpper(Trim(flightId)), org = ToUpper(Trim(origin));
  // Identifiers starting with '#' and blocked flights get the same refusal as unknown ones.
  if (id.empty() || id[0] == '#') return notAvailable;
  int slot = model.FindFlight(id, org, t);
  if (slot < 0) return notAvailable;
  const FlightSlot& s = model.Slots()[static_cast<std::size_t>(slot)];
  if (s.blocked) return notAvailable;
  FlightState f = model.StateAt(slot, t);
  const ReferenceData& ref = model.Reference();
  const Airport& from = ref.airports[static_cast<std::size_t>(ref.AirportIndex(f.origin))];
  const Airport& to = ref.airports[static_cast<std::size_t>(ref.AirportIndex(f.destination))];
  const AircraftType& type = ref.types[static_cast<std::size_t>(s.type)];

  // Waypoints every 250 nm or so along the great circle.
  double dist = DistanceNm(from.pos, to.pos);
  // One waypoint roughly every 250 nm. A 1000 nm route gives 4 legs with waypoints at 1/4, 1/2 and
  // 3/4; under 500 nm there are none.
  int legs = std::max(1, static_cast<int>(dist / 250));
  std::string route = from.icao, filedRoute = "DCT";
  for (int k = 1; k < legs; ++k) {
    std::string wp = RouteCoordinate(Intermediate(from.pos, to.pos, static_cast<double>(k) / legs));
    route += " " + wp;
    filedRoute += " " + wp + " DCT";
  }
  route += " " + to.icao;

  char level[16], speed[16];
  // cruiseFt 35000 and cruiseKt 450 give "F350" and "N0450".
  std::snprintf(level, sizeof level, "F%03d", type.cruiseFt / 100);
  std::snprintf(speed, sizeof speed, "N%04d", type.cruiseKt);
  // Flights without an airline are filed as general aviation 'G', all others as 'S'. Types with a
  // range of 5000 nm or more get wake category H.
  const std::string ga = s.airline < 0 ? "G" : "S";
  std::string filed = "(FPL-" + f.id + "-I" + ga + "\r\n-" + type.icao + "/" + (type.rangeNm >= 5000 ? "H" : "M") +
                      "-SDE2E3FGHIJ1RWY/LB1\r\n-" + from.icao + FormatUtc(f.scheduledDeparture, "hhnn") + "\r\n-" +
                      speed + level + " " + filedRoute + "\r\n-" + to.icao +
                      FormatUtc(f.scheduledArrival - f.scheduledDeparture, "hhnn") + "\r\n-REG/" +
                      f.registration + " DOF/" + FormatUtc(f.scheduledDeparture, "yyyymmdd").substr(2) + ")";
  // The reply has eight comma-separated fields: id, city pair, route, type, level, speed, summary
  // and the filed plan, which has CR LF inside.
  std::string summary = f.id + " " + from.icao + "-" + to.icao + " " + type.icao + " " + level;
  return f.id + "," + from.icao + "-" + to.icao + "," + route + "," + type.icao + "," + level + "," + speed + "," +
         summary + "," + filed;
}

std::string LocationReply(const ReferenceData& ref, LatLon where, const std::string& address) {
  // Names come from the nearest airport's city.
  const Airport* near = nullptr;
  double best = 1e18;
  for (const Airport& a : ref.airports) {
    double d = DistanceNm(a.pos, where);
    if (d < best) {
      best = d;
      near = &a;
    }
  }
  // The city is given only for an airport within 100 nm and the country within 300 nm; with no
  // airports both stay empty.
  std::string city = near && best < 100 ? near->city : "";
  std::string country = near && best < 300 ? near->country : "";
  std::string ip;
  for (char c : address)
    if (std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':') ip += c;
  // The empty fields between semicolons stay in place; coordinates have four decimals.
  return "OK;" + ip + ";" + country + ";;" + city + ";;" + Fixed(where.lat, 4) + ";" + Fixed(where.lon, 4) + ";UTC";
}

}  // namespace skyloom::server
