/*
 * Looks fault names up by their place in one table, and runs the switches: each probability is
 * clamped to [0,1], and a SplitMix64 state under one lock both decides random firings and makes
 * garbage bytes.
 */
#include "server/FaultSwitches.h"

#include <algorithm>
#include <cstdio>

#include "server/Rng.h"

namespace skyloom::server {
namespace {
// Indexed by the Fault value, so this order must follow the enum's order.
constexpr const char* kNames[kFaultCount] = {"unreachable", "refusal", "corrupt", "truncated", "garbage", "slow",
                                              "weather-noshx", "weather-badtitle", "weather-badmember",
                                              "weather-badname", "weather-noannouncement"};
}

const char* FaultName(Fault f) { return kNames[static_cast<int>(f)]; }

std::optional<Fault> FaultByName(const std::string& name) {
  // An exact, case-sensitive match; an unknown name gives nullopt.
  for (int i = 0; i < kFaultCount; ++i)
    if (name == kNames[i]) return static_cast<Fault>(i);
  return std::nullopt;
}

void FaultSwitches::Set(Fault f, double probability) {
  // So 1.7 becomes 1 (fires on every request) and -0.2 becomes 0 (never fires).
  probability_[static_cast<std::size_t>(f)] = std::clamp(probability, 0.0, 1.0);
}

double FaultSwitches::Probability(Fault f) const { return probability_[static_cast<std::size_t>(f)]; }

bool FaultSwitches::Fires(Fault f) {
  double p = Probability(f);
  // Probabilities 0 and 1 are decided without the lock and without taking a random step.
  if (p <= 0) return false;
  if (p >= 1) return true;
  std::lock_guard<std::mutex> lock(rngMutex_);
  rngState_ = SplitMix64(rngState_);
  // The top 53 bits, scaled by 2^-53, give a uniform value in [0,1); with p = 0.25 it fires about
  // once in four requests.
  return static_cast<double>(rngState_ >> 11) * (1.0 / 9007199254740992.0) < p;
}

std::string FaultSwitches::Garbage(std::size_t length) {
  std::lock_guard<std::mutex> lock(rngMutex_);
  std::string s(length, '\0');
  for (char& c : s) {
    rngState_ = SplitMix64(rngState_);
    // Each byte is the low 8 bits of a new step of the same state that Fires uses.
    c = static_cast<char>(rngState_ & 0xFF);
  }
  // Whatever the bytes decode to, the status line must not read as "data ready".
  if (!s.empty()) s[0] = static_cast<char>(static_cast<unsigned char>('X' - 23));
  return s;
}

std::string FaultSwitches::Describe() const {
  std::string s;
  for (int i = 0; i < kFaultCount; ++i) {
    char b[64];
    std::snprintf(b, sizeof b, "%s%s=%g", i ? " " : "", kNames[i], Probability(static_cast<Fault>(i)));
    s += b;
  }
  // to_string prints six decimals, so 5000 ms gives slow-seconds=5.000000.
  s += " slow-seconds=" + std::to_string(slowMs_ / 1000.0);
  return s;
}

}  // namespace skyloom::server
