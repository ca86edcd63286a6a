// Files named on the command line, read and opened the same way by every command.
#include <exception>

#include "ToolCommand.h"
#include "flightdata/FlightDataFile.h"
#include "platform/InputFile.h"

namespace skyloom::tool {

std::string ReadArgFile(const std::string& path, std::string& bytes, const std::string& what) {
  const std::string reason = ReadInputFile(path, bytes);
  if (reason.empty()) return {};
  return "cannot read " + (what.empty() ? std::string() : what + " ") + "'" + path + "': " + reason;
}

std::string OpenFlightDataArg(const std::string& path, std::unique_ptr<Stream>& stream) {
  std::string bytes;
  if (std::string error = ReadArgFile(path, bytes, "flight data file"); !error.empty()) return error;
  try {
    stream = OpenFlightDataFile(std::move(bytes));
  } catch (const std::exception& e) {
    return "flight data file '" + path + "' is damaged, nothing loaded: " + e.what();
  }
  return {};
}

}  // namespace skyloom::tool
