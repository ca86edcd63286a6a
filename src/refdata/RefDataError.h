#pragma once
// Errors of the reference data: a missing or unreadable reference file, a table file whose first line lacks a
// field the tables need. Start-up shows the message and stops.
#include <string>

#include "platform/Error.h"

namespace skyloom {

class RefDataError : public Error {
 public:
  using Error::Error;
  const char* Subsystem() const noexcept override { return "reference data"; }
};

}  // namespace skyloom
