/*
 * Generates repeatable simulated air traffic. Build runs once and uses the seed and the reference
 * data to lay out flight slots, each with an aircraft, a route, identifiers and a timing cycle
 * whose legs alternate outbound and return; slots after the first flights_ are extras for the
 * blocked list. StateAt derives any slot's state at any moment from a generator keyed by seed,
 * slot and leg. Snapshot, Extras and FindFlight therefore keep no running state and can be called
 * for any time in any order.
 */
#include "server/TrafficModel.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "server/Rng.h"

namespace skyloom::server {
namespace {

// Schedules are laid out from a fixed moment so that the traffic at a given time does not depend on when the
// server started.
const UtcSeconds kScheduleEpoch = ToUtcSeconds(CivilTime{2026, 1, 1, 0, 0, 0});

constexpr const char* kExtraCallsigns[] = {"RCH", "CNV", "GAF", "RRR", "CFC", "ASY", "IAM", "FAF"};
constexpr const char* kGaPrefixes[] = {"N", "N", "N", "N", "C-G", "D-E", "G-", "F-", "HB-", "VH-"};

// Rounds toward negative infinity: FloorDiv(-1, 300) is -1 where plain division gives 0, so times
// before a slot's first listing fall in negative legs.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Gives the nearest multiple of step: RoundTo(3725, 60) is lround(62.08) * 60 = 3720.
int RoundTo(double v, int step) { return static_cast<int>(std::lround(v / step)) * step; }

}  // namespace

TrafficModel::TrafficModel(ReferenceData ref, std::uint64_t seed, int flights)
    : ref_(std::move(ref)), seed_(seed), flights_(std::max(0, flights)) {
  Build();
}

int TrafficModel::PickAirport(Rng& r) const {
  // Makes a weighted draw: upper_bound finds the first cumulative weight above x, so each
  // airport's chance matches its share. The min keeps a draw equal to the total inside the table.
  // Build only calls this after checking that there are at least two airports.
  double x = r.Unit() * airportCumWeight_.back();
  auto it = std::upper_bound(airportCumWeight_.begin(), airportCumWeight_.end(), x);
  return static_cast<int>(std::min<std::ptrdiff_t>(it - airportCumWeight_.begin(),
                                                   static_cast<std::ptrdiff_t>(ref_.airports.size()) - 1));
}

int TrafficModel::PickType(Rng& r, double distanceNm, bool generalAviation, bool longHaul) const {
  std::vector<int> fits;
  for (std::size_t i = 0; i < ref_.types.size(); ++i) {
    const AircraftType& t = ref_.types[i];
    if (t.generalAviation != generalAviation || t.rangeNm < distanceNm * 1.1) continue;
    if (!generalAviation) {
      // For airliners, a type must reach 110% of the leg, so a 2000 NM leg needs 2200 NM of range.
      // Wide bodies (5000 NM of range or more) fly only long-haul legs of 1500 NM and up, narrow
      // bodies fly to 3000 NM, and types slower than 400 kt fly only to 600 NM.
      bool wide = t.rangeNm >= 5000;
      if (wide && (!longHaul || distanceNm < 1500)) continue;
      if (!wide && distanceNm > 3000) continue;
      if (t.cruiseKt < 400 && distanceNm > 600) continue;
    }
    fits.push_back(static_cast<int>(i));
  }
  // When no type fits, the longest-range type is used, whatever its general-aviation flag.
  if (fits.empty()) {
    int best = 0;
    for (std::size_t i = 0; i < ref_.types.size(); ++i)
      if (ref_.types[i].rangeNm > ref_.types[best].rangeNm) best = static_cast<int>(i);
    return best;
  }
  return fits[static_cast<std::size_t>(r.Below(static_cast<int>(fits.size())))];
}

std::string TrafficModel::MakeRegistration(Rng& r, const std::string& prefix) const {
  auto letter = [&] { return static_cast<char>('A' + r.Below(26)); };
  auto digit = [&] { return static_cast<char>('0' + r.Below(10)); };
  std::string s = prefix;
  // An "N" mark takes a non-zero digit, two digits and two letters, such as "N123AB". Prefixes of
  // three or more characters that do not end in '-' take three letters. "HB-", "VH-" and other
  // unmatched prefixes fall to the last branch.
  if (prefix == "N") {
    s += static_cast<char>('1' + r.Below(9));
    s += digit();
    s += digit();
    s += letter();
    s += letter();
  } else if (prefix == "B-" || prefix == "HL") {
    for (int i = 0; i < 4; ++i) s += digit();
  } else if (prefix == "JA") {
    for (int i = 0; i < 3; ++i) s += digit();
    s += letter();
  } else if (prefix == "G-") {
    for (int i = 0; i < 4; ++i) s += letter();
  } else if (prefix.size() >= 3 && prefix[prefix.size() - 1] != '-') {
    // Prefixes such as "D-A", "C-G", "F-G" carry the first letter of the mark.
    for (int i = 0; i < 3; ++i) s += letter();
  } else if (prefix == "F-") {
    s += 'H';
    for (int i = 0; i < 3; ++i) s += letter();
  } else {
    for (int i = 0; i < 3; ++i) s += letter();
  }
  return s;
}

void TrafficModel::Build() {
  airportCumWeight_.clear();
  double sum = 0;
  // Builds cumulative airport weights, counting negatives as zero. Weights 5, 0, 3 give 5, 5, 8,
  // so a zero-weight airport is never drawn by weight.
  for (const Airport& a : ref_.airports) airportCumWeight_.push_back(sum += std::max(0, a.weight));
  if (sum <= 0) {
    // Only general-aviation fields: every airport counts the same.
    sum = 0;
    for (double& w : airportCumWeight_) w = ++sum;
  }
  // With fewer than two airports or no types, no slots are made, and every snapshot is empty.
  if (ref_.airports.size() < 2 || ref_.types.empty()) return;

  // The carriers with hubs fly the network; the table's further main airlines (no hubs, no home country)
  // share a tenth of it between them, so that a big airport is served by the big carriers of its region and
  // not by hundreds of names drawn at random.
  double hubWeight = 0, extraWeight = 0;
  for (const Airline& a : ref_.airlines) (a.hubs.empty() ? extraWeight : hubWeight) += std::max(1, a.weight);
  // Scales the hubless airlines to a tenth of the total. With hub weight 900 and hubless weight
  // 50, the scale is 0.1 * 900 / 0.9 / 50 = 2, which gives them 100 of 1000.
  const double extraScale = hubWeight > 0 && extraWeight > 0 ? 0.1 * hubWeight / 0.9 / extraWeight : 1.0;
  double airlineTotal = 0;
  std::vector<double> airlineCum;
  for (const Airline& a : ref_.airlines)
    airlineCum.push_back(airlineTotal += std::max(1, a.weight) * (a.hubs.empty() ? extraScale : 1.0));
  BuildFieldGrid();
  std::vector<int> nextNumber(ref_.airlines.size(), 0);
  std::set<std::string> usedRegs;
  // Registrations are unique where the mark's style leaves room; a crowded style repeats a mark rather than
  // searching for ever.
  auto UniqueRegistration = [this](Rng& r, const std::string& prefix, std::set<std::string>& used) {
    std::string reg;
    for (int attempt = 0; attempt < 20; ++attempt) {
      reg = MakeRegistration(r, prefix);
      if (used.insert(reg).second) break;
    }
    return reg;
  };

  // Adds one extra per 500 flights, with at least two: 3000 flights give 6 and 100 give 2.
  const int extras = flights_ > 0 ? std::max(2, flights_ / 500) : 0;
  slots_.reserve(static_cast<std::size_t>(flights_ + extras));
  for (int i = 0; i < flights_ + extras; ++i) {
    // Each slot has its own generator keyed by seed and slot number. Only the registration set
    // ties a slot to earlier ones, through its retry count. Adding or reordering a draw changes
    // every later value of the slot.
    Rng r(HashOf(seed_, static_cast<std::uint64_t>(i), 0x51075));
    FlightSlot s;
    s.extra = i >= flights_;
    // General aviation takes 8% of the data-file slots, or all of them when there are no airlines;
    // extras are never general aviation and have no airline.
    const bool ga = !s.extra && (airlineCum.empty() || r.Chance(0.08));
    if (!ga && !s.extra) {
      double x = r.Unit() * airlineTotal;
      s.airline = static_cast<int>(std::upper_bound(airlineCum.begin(), airlineCum.end(), x) - airlineCum.begin());
      s.airline = std::min(s.airline, static_cast<int>(ref_.airlines.size()) - 1);
    }
    const Airline* al = s.airline >= 0 ? &ref_.airlines[static_cast<std::size_t>(s.airline)] : nullptr;

    // Route: an airline flies from one of its hubs; general aviation hops between nearby fields, mostly small
    // ones.
    double dist = 0;
    // The hop is tried first. When it fails, or for other slots, up to 60 pairs are drawn, with an
    // airline's origin replaced by one of its hubs if that hub is in the table. The loop stops at
    // a leg of 120 NM to maxDist; after 60 failures the last pair stands, even if it is out of
    // range.
    if (ga && PickGeneralAviationHop(r, s.from, s.to)) {
      dist = DistanceNm(ref_.airports[s.from].pos, ref_.airports[s.to].pos);
    } else for (int attempt = 0; attempt < 60; ++attempt) {
      s.from = ga && r.Chance(0.5) ? r.Below(static_cast<int>(ref_.airports.size())) : PickAirport(r);
      if (al && !al->hubs.empty()) {
        int hub = ref_.AirportIndex(al->hubs[static_cast<std::size_t>(r.Below(static_cast<int>(al->hubs.size())))]);
        if (hub >= 0) s.from = hub;
      }
      s.to = ga && r.Chance(0.5) ? r.Below(static_cast<int>(ref_.airports.size())) : PickAirport(r);
      if (s.to == s.from) continue;
      dist = DistanceNm(ref_.airports[s.from].pos, ref_.airports[s.to].pos);
      double maxDist = ga ? 1200 : (al && !al->longHaul ? 2800 : 7800);
      if (dist >= 120 && dist <= maxDist) break;
    }
    // When the last attempt drew the same airport twice, the next airport in table order becomes
    // the destination.
    if (s.to == s.from) s.to = (s.from + 1) % static_cast<int>(ref_.airports.size());
    dist = DistanceNm(ref_.airports[s.from].pos, ref_.airports[s.to].pos);
    s.type = PickType(r, dist, ga, s.extra || (al && al->longHaul));

    if (ga) {
      s.registration = UniqueRegistration(r, kGaPrefixes[r.Below(std::size(kGaPrefixes))], usedRegs);
      s.idOut = s.idBack = s.registration;
      // 12% of general-aviation slots fly blocked under "#" plus their registration, and half of
      // those are permitted.
      s.blocked = r.Chance(0.12);
      s.permitted = s.blocked && r.Chance(0.5);
      if (s.blocked) s.idOut = s.idBack = "#" + s.registration;
    } else if (s.extra) {
      std::string cs = kExtraCallsigns[r.Below(std::size(kExtraCallsigns))];
      // The k-th extra flies callsign plus 100 + 2k outbound and 101 + 2k on the return, so k = 2
      // gives 104 and 105.
      s.idOut = cs + std::to_string(100 + 2 * (i - flights_));
      s.idBack = cs + std::to_string(101 + 2 * (i - flights_));
      s.registration = UniqueRegistration(r, "N", usedRegs);
    } else {
      int k = nextNumber[static_cast<std::size_t>(s.airline)]++;
      // An airline's k-th slot flies number 10 + 2k outbound and the next odd number back: 10/11
      // for the first slot, then 12/13.
      int number = 10 + 2 * k;
      s.idOut = al->icao + std::to_string(number);
      s.idBack = al->icao + std::to_string(number + 1);
      s.registration = UniqueRegistration(r, al->regPrefix, usedRegs);
    }

    const AircraftType& t = ref_.types[static_cast<std::size_t>(s.type)];
    // A 500 NM leg at 450 kt gives 500 / 414 + 0.25 = 1.458 h, or 5248 s, which rounds to 5220 s
    // in the air; adding 1200 s gives 6420, which rounds to a 6300 s block.
    double hours = dist / (t.cruiseKt * 0.92) + 0.25;
    s.airSeconds = RoundTo(hours * 3600, 60);
    s.blockSeconds = RoundTo(s.airSeconds + 20 * 60, 300);
    // Whole five minutes keep every leg's schedule on the five-minute grid that timetables use.
    s.preSeconds = r.Between(9, 30) * 300;
    s.postSeconds = r.Between(22, 34) * 300;
    // The first departure falls at a random point within one period after the epoch, on the
    // five-minute grid, so slots do not all start together.
    s.firstDeparture = kScheduleEpoch + RoundTo(r.Range(0, s.Period()), 300);
    slots_.push_back(std::move(s));
  }
}

namespace {
constexpr double kCellDegrees = 4.0;
int CellOf(double degrees, int cells) {
  // Clamping to ±23 rows and ±46 columns of 4° covers every latitude and longitude; latitude 45.5
  // gives row 11.
  return std::clamp(static_cast<int>(std::floor(degrees / kCellDegrees)), -cells, cells);
}
std::int64_t CellKey(int row, int col) { return static_cast<std::int64_t>(row) * 1000 + col; }
}  // namespace

void TrafficModel::BuildFieldGrid() {
  smallFields_.clear();
  fieldGrid_.clear();
  for (std::size_t i = 0; i < ref_.airports.size(); ++i) {
    const Airport& a = ref_.airports[i];
    if (a.weight == 0) smallFields_.push_back(static_cast<int>(i));
    fieldGrid_[CellKey(CellOf(a.pos.lat, 23), CellOf(a.pos.lon, 46))].push_back(static_cast<int>(i));
  }
}

bool TrafficModel::PickGeneralAviationHop(Rng& r, int& from, int& to) const {
  if (smallFields_.empty()) return false;
  for (int attempt = 0; attempt < 20; ++attempt) {
    // The origin is a small field 85% of the time and otherwise a weighted pick. Destinations come
    // from the origin's cell and its eight neighbours, a 12° block that also holds the origin,
    // hence the to != from test.
    from = r.Chance(0.85) ? smallFields_[static_cast<std::size_t>(r.Below(static_cast<int>(smallFields_.size())))]
                          : PickAirport(r);
    const LatLon& p = ref_.airports[static_cast<std::size_t>(from)].pos;
    const int row = CellOf(p.lat, 23), col = CellOf(p.lon, 46);
    std::vector<int> near;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (auto it = fieldGrid_.find(CellKey(row + dr, col + dc)); it != fieldGrid_.end())
          near.insert(near.end(), it->second.begin(), it->second.end());
    for (int pick = 0; pick < 12 && !near.empty(); ++pick) {
      to = near[static_cast<std::size_t>(r.Below(static_cast<int>(near.size())))];
      const double d = DistanceNm(p, ref_.airports[static_cast<std::size_t>(to)].pos);
      if (to != from && d >= 40 && d <= 600) return true;
    }
  }
  return false;
}

FlightState TrafficModel::StateAt(int slotIndex, UtcSeconds t) const {
  const FlightSlot& s = slots_[static_cast<std::size_t>(slotIndex)];
  FlightState f;
  f.slot = slotIndex;
  const std::int64_t period = s.Period();
  // A leg's period starts preSeconds before its scheduled departure. With a 3 h period, a 1 h lead
  // and a first departure at 10:00, 09:00 starts leg 0 and 08:59 is leg -1. Odd legs fly the
  // return, negative ones included, since -1 % 2 is -1.
  f.leg = FloorDiv(t - (s.firstDeparture - s.preSeconds), period);
  const bool back = (f.leg % 2) != 0;
  const Airport& from = ref_.airports[static_cast<std::size_t>(back ? s.to : s.from)];
  const Airport& to = ref_.airports[static_cast<std::size_t>(back ? s.from : s.to)];
  const AircraftType& type = ref_.types[static_cast<std::size_t>(s.type)];
  f.id = back ? s.idBack : s.idOut;
  f.origin = from.icao;
  f.destination = to.icao;
  f.type = type.icao;
  f.registration = s.registration;

  // All of a leg's draws come from this generator, so repeated calls for the same leg agree; the
  // order of the draws below fixes each outcome.
  Rng r(HashOf(seed_, static_cast<std::uint64_t>(slotIndex), static_cast<std::uint64_t>(f.leg), 0x1e6));
  const UtcSeconds S = s.firstDeparture + f.leg * period;
  f.scheduledDeparture = S;
  f.scheduledArrival = S + s.blockSeconds;
  double u = r.Unit();
  // 75% of delays are up to 12 min, 20% are 12 to 45 min and 5% are 45 to 90 min.
  int delay = u < 0.75 ? r.Between(0, 12) * 60 : (u < 0.95 ? r.Between(12, 45) * 60 : r.Between(45, 90) * 60);
  int taxi = r.Between(8, 20) * 60;
  const bool cancelled = r.Chance(0.015);
  const bool timedOut = r.Chance(0.01);
  const bool diverted = r.Chance(0.004);
  const bool lost = r.Chance(0.003);
  const bool noPosition = r.Chance(0.01);
  const double windKt = r.Range(-45, 45);
  const double timeoutAt = r.Range(0.3, 0.7);
  const int landedFor = r.Between(15, 25) * 60;
  const UtcSeconds AD = S + delay + taxi;
  // A positive windKt shortens the flight: 45 kt at a 450 kt cruise scales the air time by 1 -
  // 45/1125 = 0.96.
  const int air = static_cast<int>(s.airSeconds * (1.0 - windKt / (type.cruiseKt * 2.5)));
  const UtcSeconds EA = AD + air;

  if (cancelled) {
    f.state = 'C';
    f.status = "Cancelled";
    f.departureValue = S;
    f.arrivalValue = f.scheduledArrival;
    f.departureMark = f.arrivalMark = 'C';
    return f;
  }
  if (t < AD) {
    f.state = 'P';
    f.status = t < S ? "Planned" : "Departure";
    f.departureValue = delay >= 15 * 60 ? S + delay : S;
    f.departureMark = delay >= 15 * 60 ? 'E' : 'S';
    f.arrivalValue = delay >= 15 * 60 ? f.scheduledArrival + delay : f.scheduledArrival;
    f.arrivalMark = f.departureMark;
    return f;
  }
  f.actualDeparture = AD;
  f.estimatedArrival = EA;
  f.departureValue = AD;
  f.departureMark = 'A';
  f.arrivalValue = EA;
  f.arrivalMark = 'E';
  const double frac = std::clamp(static_cast<double>(t - AD) / std::max(1, air), 0.0, 1.0);
  f.progress = static_cast<int>(std::lround(frac * 100));
  // frac stays at 1 after the estimated arrival, so a timed-out or lost leg keeps that state until
  // its period ends and never lands.
  if (timedOut && frac >= timeoutAt) {
    f.state = 'T';
    f.status = "Timeout";
    return f;
  }
  if (lost && frac >= 0.5) {
    f.state = 'U';
    f.status = "Unknown";
    return f;
  }
  if (t >= EA) {
    f.progress = 100;
    f.arrivalMark = 'A';
    // A diverted leg keeps an estimated arrival mark. Other legs show Landed for 15 to 25 minutes,
    // then Parked until the next period.
    if (diverted) {
      f.state = 'D';
      f.status = "Diverted";
      f.arrivalMark = 'E';
    } else if (t < EA + landedFor) {
      f.state = 'L';
      f.status = "Landed";
    } else {
      f.state = 'K';
      f.status = "Parked";
    }
    return f;
  }

  // In flight: climb, cruise and descent on the great circle.
  f.state = 'A';
  const double tau = static_cast<double>(t - AD) / 60.0;   // minutes since take-off
  const double rho = static_cast<double>(EA - t) / 60.0;   // minutes to landing
  const double descentFpm = 1800;
  double level = type.cruiseFt;
  // Short legs level off where climb and descent meet.
  const double meet = (air / 60.0) * type.climbFpm * descentFpm / (type.climbFpm + descentFpm);
  bool stepped = false;
  if (meet * 0.8 < level) {
    level = std::max(3000.0, std::floor(meet * 0.8 / 1000) * 1000);
    stepped = true;
  }
  const double climbAlt = type.climbFpm * tau, descAlt = descentFpm * rho;
  // Altitude is the lowest of the climb line, the descent line and the level. The vertical rate is
  // set only while a sloped line is strictly below the level, and it gets a ±150 fpm jitter in 10
  // fpm steps.
  double alt = std::min({climbAlt, descAlt, level});
  int vrate = 0;
  if (alt == climbAlt && climbAlt < level) vrate = type.climbFpm;
  else if (alt == descAlt && descAlt < level) vrate = -static_cast<int>(descentFpm);
  if (vrate != 0) vrate += RoundTo(r.Range(-150, 150), 10);

  LatLon pos = Intermediate(from.pos, to.pos, frac);
  f.lat = pos.lat;
  f.lon = pos.lon;
  f.hasPosition = !noPosition;
  f.heading = static_cast<int>(std::lround(CourseDeg(pos, to.pos))) % 360;
  if (frac >= 1.0 - 1e-9) f.heading = static_cast<int>(std::lround(CourseDeg(from.pos, to.pos))) % 360;
  // Speed grows with the share of the level reached, from 55% of cruise (70% for general aviation)
  // to 100% plus wind, with a 120 kt floor. A 450 kt airliner at half its level with no wind flies
  // 247.5 + 101.25 ≈ 349 kt.
  const double share = level > 0 ? alt / level : 1;
  f.speedKt = static_cast<int>(std::lround(std::max(120.0, (type.generalAviation ? 0.7 : 0.55) * type.cruiseKt +
                                                               (0.45 * type.cruiseKt) * share + windKt * share)));

  // Where the position comes from: the receiver network over land near airports, flight plan estimates
  // far from both ends of a long leg, other feeds now and then. The choice holds for ten minutes.
  Rng src(HashOf(seed_, static_cast<std::uint64_t>(slotIndex), static_cast<std::uint64_t>(f.leg),
                 static_cast<std::uint64_t>(t - AD) / 600));
  // Beyond 450 NM from both ends, draws below 0.7 give FPLA. Otherwise draws below 0.8 give ZKNW,
  // below 0.9 ASDI for US origins or FPLA elsewhere, below 0.95 XADS, and the rest MLAT.
  const double fromEnds = std::min(DistanceNm(from.pos, pos), DistanceNm(pos, to.pos));
  double v = src.Unit();
  if (fromEnds > 450 && v < 0.7) f.source = "FPLA";
  else if (v < 0.8) f.source = "ZKNW";
  else if (v < 0.9) f.source = from.country == "United States" ? "ASDI" : "FPLA";
  else f.source = v < 0.95 ? "XADS" : "MLAT";
  if (!f.hasPosition) f.source = "FPLA";

  // Reported altitude: the network gives 25-ft steps, flight plan estimates whole hundreds.
  f.altitudeFt = f.source == "FPLA" ? RoundTo(alt, 100) : RoundTo(alt, 25);
  f.verticalRate = vrate;
  if (f.source == "FPLA") f.arrivalMark = 'C';

  // The first match wins: a minute after take-off shows Take-Off even while climbing, and within
  // 15 minutes of landing shows Approach or Landing whatever the vertical rate.
  if (tau < 2) f.status = "Take-Off";
  else if (rho < 3) f.status = "Landing";
  else if (rho < 15) f.status = "Approach";
  else if (vrate > 0) f.status = "Climb";
  else if (vrate < 0) f.status = "Descend";
  else if (stepped) f.status = "Leveled";
  else if (f.source == "FPLA") f.status = "Active";
  else if (f.source == "ZKNW") f.status = "Cruise";
  else f.status = "In-Flight";
  return f;
}

std::vector<FlightState> TrafficModel::Snapshot(UtcSeconds t) const {
  std::vector<FlightState> out;
  out.reserve(static_cast<std::size_t>(flights_));
  // Takes only the first flights_ slots; when Build made no slots, the size check gives an empty
  // list.
  for (int i = 0; i < flights_ && i < static_cast<int>(slots_.size()); ++i) out.push_back(StateAt(i, t));
  return out;
}

std::vector<FlightState> TrafficModel::Extras(UtcSeconds t) const {
  std::vector<FlightState> out;
  for (int i = flights_; i < static_cast<int>(slots_.size()); ++i) out.push_back(StateAt(i, t));
  return out;
}

std::vector<std::string> TrafficModel::PermittedIds() const {
  std::vector<std::string> out;
  for (const FlightSlot& s : slots_)
    if (s.blocked && s.permitted) out.push_back(s.registration);
  return out;
}

int TrafficModel::FindFlight(const std::string& id, const std::string& origin, UtcSeconds t) const {
  if (id.empty()) return -1;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    const FlightSlot& s = slots_[static_cast<std::size_t>(i)];
    // Identifiers are compared first, then StateAt decides which leg is current. A slot that
    // matches only by its return identifier is skipped while it flies outbound, and the first
    // matching slot wins.
    if (s.idOut != id && s.idBack != id) continue;
    FlightState f = StateAt(i, t);
    if (f.id == id && (origin.empty() || f.origin == origin)) return i;
  }
  return -1;
}

}  // namespace skyloom::server
