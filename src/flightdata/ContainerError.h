#pragma once
// The error raised by the flight data container: its message is one of the fixed texts the download cycle
// logs ("TECLStream.LoadHeaders - invalid password." and the others).
#include <string>

#include "platform/Error.h"

namespace skyloom {

class EContainerError : public Error {
 public:
  explicit EContainerError(const std::string& message) : Error(message) {}
  const char* Subsystem() const noexcept override { return "container"; }
};

namespace container_msg {
inline constexpr const char* kNoStream = "TECLStream.Create - data stream = nil.";
inline constexpr const char* kInvalidPassword = "TECLStream.LoadHeaders - invalid password.";
inline constexpr const char* kNoPassword = "TECLStream.LoadHeaders - no password specified.";
inline constexpr const char* kInvalidSize = "TECLStream.LoadBlock - decompression error, invalid size.";
inline constexpr const char* kCrcError = "TECLStream.LoadBlock - decompression crc error.";
inline constexpr const char* kDecompression = "TECLStream.LoadBlock - decompression error.";
}  // namespace container_msg

}  // namespace skyloom
