// Files named on the command line, read and opened the same way by every command.
#include <exception>

#include "ToolCommand.h"
#include "flightdata/FlightDataFile.h"
#include "platform/AppPaths.h"

namespace skyloom::tool {

std::string OpenFlightDataArg(const std::string& path, std::unique_ptr<Stream>& stream) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return "cannot read flight data file '" + path + "'";
  try {
    stream = OpenFlightDataFile(std::move(bytes));
  } catch (const std::exception& e) {
    return "flight data file '" + path + "' is damaged, nothing loaded: " + e.what();
  }
  return {};
}

}  // namespace skyloom::tool
