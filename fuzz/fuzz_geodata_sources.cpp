// The generator's readers of downloaded source files: geobuf time-zone cells and the FlightGear and GeoNames
// text lists. The first byte chooses the reader; none may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "Geobuf.h"
#include "NavData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  using namespace skyloom::geodata;
  try {
    switch (data[0] % 6) {
      case 0: DecodeGeobufPolygons(text, "tzid"); break;
      case 1: ParseAirports(text); break;
      case 2: ParseNavaids(text, 3); break;
      case 3: ParseFixes(text); break;
      case 4: ParseAirways(text); break;
      default: ParseCities(text); break;
    }
  } catch (const std::exception&) {
    // Malformed geobuf is reported by an exception; that is the expected outcome.
  }
  return 0;
}
