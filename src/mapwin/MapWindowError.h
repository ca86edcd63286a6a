#pragma once
// Errors of the map windows.
#include "platform/Error.h"

namespace skyloom {

class MapWindowError : public Error {
 public:
  using Error::Error;
  const char* Subsystem() const noexcept override { return "mapwin"; }
};

}  // namespace skyloom
