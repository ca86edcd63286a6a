/*
 * Builds a repeatable flight data text for tests, so the output depends only on the record count
 * and the seed. SampleRandom advances a 64-bit state, and FlightDataText takes every field from it
 * in a fixed order: airline, registration, airports, type and times. It then writes either an
 * in-flight record with position, altitude and speed, or a record of another state. The result is
 * a header line, one CRLF-ended line per record, and two closing lines.
 */
#pragma once
// A deterministic flight data text of the size and shape the server sends: a header line, fixed-column
// records of every state (in-flight ones with positions), a "#" line and a trailer.
#include <cstdint>
#include <cstdio>
#include <string>

namespace skyloom::testdata {

class SampleRandom {
 public:
  // The constructor applies one generator step to the seed, so a seed of 0 still starts from a
  // nonzero state.
  explicit SampleRandom(std::uint64_t seed) : s_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
  std::uint32_t Next() {
    s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // Only the upper 31 bits are returned, because the low bits of a power-of-two-modulus linear
    // congruential generator repeat with short periods.
    return static_cast<std::uint32_t>(s_ >> 33);
  }
  // Maps a draw to 0..n-1 by remainder; n must be positive, since an n of 0 divides by zero.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint64_t s_;
};

// Each record takes a fixed sequence of draws from the one generator, so adding or removing a draw
// shifts every later field of every later record.
inline std::string FlightDataText(int records, std::uint64_t seed = 1) {
  static const char* const kAirlines[] = {"BAW", "DLH", "AFR", "KLM", "UAL", "AAL", "DAL", "SWA", "JBU", "ACA",
                                          "EZY", "RYR", "IBE", "AZA", "SAS", "THY", "UAE", "QTR", "SIA", "ANA",
                                          "JAL", "CPA", "QFA", "ASA", "FFT", "NKS", "SKW", "ENY", "RPA", "WJA"};
  // Indexed by the same airline draw as kAirlines, so each record pairs an airline with its
  // registration prefix.
  static const char* const kRegPrefix[] = {"G-", "D-A", "F-G", "PH-", "N", "N", "N", "N", "N", "C-F",
                                           "G-", "EI-", "EC-", "I-", "SE-", "TC-", "A6-", "A7-", "9V-", "JA",
                                           "JA", "B-", "VH-", "N", "N", "N", "N", "N", "N", "C-G"};
  static const char* const kAirports[] = {"EGLL", "EDDF", "LFPG", "EHAM", "KJFK", "KLAX", "KATL", "KORD", "KDFW",
                                          "KDEN", "KSFO", "KSEA", "KMIA", "KBOS", "KLAS", "KPHX", "KIAH", "KMCO",
                                          "CYYZ", "CYVR", "LEMD", "LIRF", "ESSA", "LTFM", "OMDB", "OTHH", "WSSS",
                                          "RJTT", "VHHH", "YSSY", "KEWR", "KMSP", "KDTW", "KPHL", "KCLT", "KSLC"};
  static const char* const kTypes[] = {"A320", "A321", "A319", "B738", "B737", "B739", "B77W", "B772", "B789",
                                       "B788", "A333", "A359", "A388", "B744", "E175", "CRJ9", "E190", "DH8D"};
  static const char* const kAirStatus[] = {"Climb", "Cruise", "Leveled", "Descend", "Approach", "Departure"};
  static const char* const kSources[] = {"ZKNW", "ZKNW", "ZKNW", "FPLA", "FAAS", "XADS"};
  SampleRandom rnd(seed);
  std::string out = "020261213101500 Skyloom flight data\r\n";
  char line[256];
  for (int i = 0; i < records; ++i) {
    const int a = rnd.Below(30);
    char id[16], reg[16];
    // One draw in four gives a flight number up to 9999, the rest up to 999; the inner Below(4)
    // runs before the outer Below.
    std::snprintf(id, sizeof id, "%s%d", kAirlines[a], 1 + rnd.Below(rnd.Below(4) == 0 ? 9999 : 999));
    std::snprintf(reg, sizeof reg, "%s%c%c%c%c", kRegPrefix[a], 'A' + rnd.Below(26), 'A' + rnd.Below(26),
                  'A' + rnd.Below(26), 'A' + rnd.Below(26));
    const char* org = kAirports[rnd.Below(36)];
    const char* dst = kAirports[rnd.Below(36)];
    const char* type = kTypes[rnd.Below(18)];
    // Departures fall between 04:00 and 11:55 in five-minute steps, and flights last 60 to 659
    // minutes.
    const int depH = 4 + rnd.Below(8), depM = rnd.Below(12) * 5, dur = 60 + rnd.Below(600);
    const int delay = rnd.Below(25);
    // Times are minutes since midnight, with the hour wrapped at 24 while the date text stays
    // fixed; for example, departure 11:55 and duration 659 give 715 + 659 = 1374 minutes, an
    // arrival of 22:54.
    const int arrMin = depH * 60 + depM + dur, arrH = (arrMin / 60) % 24, arrM = arrMin % 60;
    // The estimate is the scheduled arrival plus the delay minus ten minutes, so it can be up to
    // ten minutes early.
    const int est = arrMin + delay - 10, estH = (est / 60) % 24, estM = est % 60;
    // Actual departure is departure plus delay; with at most 24 minutes of delay the hour reaches
    // at most 12, so it needs no wrap.
    const int actH = depH + (depM + delay) / 60, actM = (depM + delay) % 60;
    // Six picks in ten give an in-flight record; the rest give one of the other states.
    const int pick = rnd.Below(10);
    if (pick < 6) {
      // One flight in three is below 30000, in steps of 100; the others are from 30000 to 39900.
      const int alt = 100 * (rnd.Below(3) == 0 ? rnd.Below(300) : 300 + rnd.Below(100));
      // The vertical rate is zero two times in three, otherwise -2000 to 1900 in steps of 100.
      const int vr = rnd.Below(3) == 0 ? (rnd.Below(40) - 20) * 100 : 0;
      const int progress = rnd.Below(101);
      std::snprintf(line, sizeof line,
                    "A%-10s%s%s20261213%02d%02d20261213%02d%02d20261213%02d%02d20261213%02d%02d%9.4f%8.4f%-4s%5d%4d%3d"
                    "%5d%-10s%-4s%3d          %c%-9s20261213%02d%02d00A20261213%02d%02d00E\r\n",
                    id, org, dst, depH, depM, actH, actM, arrH, arrM, estH, estM,
                    (rnd.Next() % 3600000) / 10000.0 - 180.0, (rnd.Next() % 1400000) / 10000.0 - 70.0, type, alt,
                    250 + rnd.Below(300), rnd.Below(360), vr, reg, kSources[rnd.Below(6)], progress, 'A',
                    kAirStatus[rnd.Below(6)], actH, actM, estH, estM);
    } else {
      // Planned and Landed each appear twice, so they come up twice as often as the other states;
      // kWords is indexed in step with kStates.
      static const char kStates[] = {'P', 'P', 'L', 'L', 'T', 'C', 'K'};
      static const char* const kWords[] = {"Planned", "Planned", "Landed", "Landed", "Timeout", "Cancelled", "Parked"};
      const int k = rnd.Below(7);
      // Only Landed and Parked records carry actual and estimated times, a progress of 100 and the
      // 'A' flags; the others get blanks, 0 and 'S'.
      const bool departed = kStates[k] == 'L' || kStates[k] == 'K';
      // Twelve blanks fill the width of a date-time field when a record has no actual or estimated
      // time.
      char act[16] = "            ", estt[16] = "            ";
      if (departed) {
        std::snprintf(act, sizeof act, "20261213%02d%02d", actH, actM);
        std::snprintf(estt, sizeof estt, "20261213%02d%02d", estH, estM);
      }
      std::snprintf(line, sizeof line,
                    "%c%-10s%s%s20261213%02d%02d%s20261213%02d%02d%s%-4s%-10s    %3d          %c%-9s20261213%02d%02d00%c"
                    "20261213%02d%02d00%c\r\n",
                    kStates[k], id, org, dst, depH, depM, act, arrH, arrM, estt, type, reg, departed ? 100 : 0,
                    kStates[k], kWords[k], actH, actM, departed ? 'A' : 'S', estH, estM, departed ? 'A' : 'S');
    }
    out += line;
  }
  // The "#" line ends the records, and a trailer line follows it.
  out += "#END\r\n";
  out += "9 end of data\r\n";
  return out;
}

}  // namespace skyloom::testdata
