#pragma once
// Errors of the reference data: a missing or unreadable reference file, a table file whose first line lacks a
// field the tables need. Start-up shows the message and stops.
#include <stdexcept>
#include <string>

namespace skyloom {

class RefDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace skyloom
