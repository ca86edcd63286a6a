#pragma once
// A flight module loaded once with a realistic flight data text of n records, and the baseline the list and
// filter benchmarks share: reading every FlightId of that store.
#include <cstddef>
#include <string>

#include "BenchFlightText.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"
#include "platform/Stream.h"

namespace skyloom::bench {

// Loaded on first use and kept for the whole run; every call of one program asks for the same size.
template <int Records>
Tfligmodu& LoadedFlights() {
  static Tfligmodu* mod = [] {
    auto* m = new Tfligmodu;
    const std::string text = MakeFlightText(Records);
    ViewStream stream(text);
    LoadHost host;
    Loadfromfile(*m, host, &stream);
    return m;
  }();
  return *mod;
}

inline std::size_t ReadEveryFlightId(const FlightStore& store) {
  std::size_t sum = 0;
  for (int i = 0; i < store.Count(); ++i) sum += store.FlightId(i).size();
  return sum;
}

}  // namespace skyloom::bench
