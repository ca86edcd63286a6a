/*
 * Every random choice comes from one Mersenne Twister seeded by the caller, so equal n and seed
 * repeat the same text. Each record draws a number from 0 to 99 and writes a long A line when it
 * is below 60, otherwise a shorter line with another state letter. Fields are padded to fixed
 * widths so the columns line up.
 */
#pragma once
// A realistic flight data text of n records for benchmarks: about 60 % in flight, the rest planned, landed and
// other states, full-width fixed-column lines, header and trailer.
#include <cstdio>
#include <random>
#include <string>

namespace skyloom::bench {

inline std::string MakeFlightText(int n, unsigned seed = 7) {
  std::mt19937 rng(seed);
  static const char* airports[] = {"EGLL", "KJFK", "EDDF", "LFPG", "KLAX", "KORD", "RJTT", "OMDB", "YSSY", "SBGR"};
  static const char* airlines[] = {"BAW", "DLH", "AFR", "UAL", "AAL", "DAL", "KLM", "UAE", "QFA", "JAL"};
  static const char* types[] = {"B744", "A320", "B738", "A359", "B77W", "E190", "CRJ9", "A321"};
  std::string text = "020261213101530 header\r\n";
  text.reserve(static_cast<std::size_t>(n) * 180 + 64);
  char line[256];
  for (int i = 0; i < n; ++i) {
    const int r = static_cast<int>(rng() % 100);
    const char* org = airports[rng() % 10];
    const char* dst = airports[rng() % 10];
    char id[16];
    std::snprintf(id, sizeof id, "%s%d", airlines[rng() % 10], static_cast<int>(rng() % 9000 + 100));
    char reg[16];
    std::snprintf(reg, sizeof reg, "N%dAB", static_cast<int>(rng() % 900 + 100));
    if (r < 60) {
      std::snprintf(line, sizeof line,
                    "A%-10s%-4s%-4s%-12s%-12s%-12s%-12s%9.4f%8.4f%-4s%05d%4d%03d%5d%-10s%-4s%3d%-10s%-10s%-15s%-15s",
                    id, org, dst, "202612130900", "202612130912", "202612131600", "202612131605",
                    (rng() % 36000) / 100.0 - 180, (rng() % 18000) / 100.0 - 90, types[rng() % 8],
                    static_cast<int>(rng() % 41000), static_cast<int>(rng() % 550), static_cast<int>(rng() % 360),
                    static_cast<int>(rng() % 5000) - 2500, reg, rng() % 2 ? "ZKNW" : "FPLA",
                    static_cast<int>(rng() % 101), "", "ACruise", "20261213091200A", "20261213160500E");
    } else {
      // Nine letters, with P three times and L twice, so about a third of the non-A records are P.
      const char state = "PPPLLKTCX"[rng() % 9];
      std::snprintf(line, sizeof line, "%c%-10s%-4s%-4s%-12s%-12s%-12s%-12s%-4s%-10s%-4s%3d%-10s%-10s%-15s%-15s",
                    state, id, org, dst, "202612131400", "", "202612131730", "", types[rng() % 8], reg, "",
                    static_cast<int>(rng() % 101), "", "PPlanned", "20261213140000S", "20261213173000S");
    }
    text += line;
    text += "\r\n";
  }
  text += "TRAILER\r\n";
  return text;
}

}  // namespace skyloom::bench
