#include "flightdata/FlightDataFile.h"

namespace skyloom {

std::unique_ptr<Stream> OpenFlightDataFile(std::string bytes) {
  return std::make_unique<MemoryStream>(std::move(bytes));
}

}  // namespace skyloom
