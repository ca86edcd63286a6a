#pragma once
// Errors of the download cycle and the loader that are not the container's own (EContainerError).
#include <string>

#include "platform/Error.h"

namespace skyloom {

class EFlightDataError : public Error {
 public:
  using Error::Error;
  const char* Subsystem() const noexcept override { return "flight data"; }
};

}  // namespace skyloom
