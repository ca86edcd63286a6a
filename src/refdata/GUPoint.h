#pragma once
// A position in globe units (5,400,000 to the degree): longitude, latitude and height.
#include <cstdint>

namespace skyloom {

struct GUPoint {
  std::int32_t Long = 0;
  std::int32_t Lat = 0;
  std::int32_t Height = 0;
  bool operator==(const GUPoint&) const = default;
};

}  // namespace skyloom
