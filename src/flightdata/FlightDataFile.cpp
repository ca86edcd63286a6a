/*
 * Turns the bytes of a flight data file into a readable stream. Container bytes are decoded whole
 * by TECLStream into text held in a memory stream, and any other bytes are wrapped as they are.
 * Decoding is strict: every damage the stream reports becomes an EContainerError before any text
 * is returned.
 */
#include "flightdata/FlightDataFile.h"

#include <optional>
#include <string_view>
#include <vector>

#include "flightdata/ContainerFormat.h"
#include "flightdata/ContainerWriter.h"
#include "flightdata/ECLStream.h"

namespace skyloom {

std::unique_ptr<Stream> OpenFlightDataFile(std::string bytes) {
  if (HasContainerSignature(bytes)) return std::make_unique<MemoryStream>(DecodeFlightDataContainer(std::move(bytes)));
  return std::make_unique<MemoryStream>(std::move(bytes));
}

std::string DecodeFlightDataContainer(std::string bytes) {
  if (!HasContainerSignature(bytes)) throw EContainerError("Invalid flight data file: no container.");
  auto data = std::make_unique<MemoryStream>(std::move(bytes));
  std::optional<TECLStream> opened;
  try {
    // The stream only borrows data, so data has to outlive opened; both live until the function
    // returns.
    opened.emplace(data.get(), FlightDataPassword());
  } catch (const EContainerError& e) {
    // Only the password-test failure is reworded, because the password is built in; every other
    // opening error passes on unchanged.
    if (std::string_view(e.what()) != container_msg::kInvalidPassword) throw;
    throw EContainerError(std::string("Invalid flight data file: the header is damaged (its password test fails: ") +
                          e.what() + ")");
  }
  TECLStream& stream = *opened;
  if (stream.WasTruncated()) throw EContainerError("Invalid flight data file: the block list is cut short.");
  if (stream.BlockListBroken())
    throw EContainerError("Invalid flight data file: the block list is not what the header announces.");
  std::string text;
  const auto size = stream.Size();
  // Sizes of 2^31 or more, and a zero size, are read without reserving.
  if (size > 0 && size < (std::int64_t{1} << 31)) text.reserve(static_cast<std::size_t>(size));
  std::vector<char> buffer(1 << 16);
  while (true) {
    const std::size_t n = stream.Read(buffer.data(), buffer.size());
    if (n == 0) break;
    text.append(buffer.data(), n);
  }
  // Catches a stream that stops returning bytes before its announced Size without raising; a
  // damaged block raises from Read itself and leaves this function.
  if (static_cast<std::int64_t>(text.size()) != size)
    throw EContainerError("Invalid flight data file: the data ends early.");
  return text;
}

}  // namespace skyloom
