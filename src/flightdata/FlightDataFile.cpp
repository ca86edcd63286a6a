#include "flightdata/FlightDataFile.h"

#include "flightdata/ContainerFormat.h"
#include "flightdata/ContainerWriter.h"
#include "flightdata/ECLStream.h"

namespace skyloom {

std::unique_ptr<Stream> OpenFlightDataFile(std::string bytes) {
  if (HasContainerSignature(bytes))
    return std::make_unique<TECLStream>(std::make_unique<MemoryStream>(std::move(bytes)), FlightDataPassword());
  return std::make_unique<MemoryStream>(std::move(bytes));
}

}  // namespace skyloom
