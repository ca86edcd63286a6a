#pragma once
// Globe units: 5,400,000 to the degree (90,000 to the arc-minute, 1,500 to the arc-second).
#include <cstdint>

namespace skyloom {

constexpr std::int32_t kGUPerDegree = 5400000;
constexpr std::int32_t kGUPerMinute = 90000;
constexpr std::int32_t kGUPerSecond = 1500;

// Decimal degrees to globe units: whole degrees, whole minutes and whole seconds (truncated toward zero),
// plus the rest of the second rounded half to even.
std::int32_t DecimalDegreesToGU(double degrees);

// Round half to even, the rounding used throughout the system.
double RoundHalfEven(double x);

}  // namespace skyloom
