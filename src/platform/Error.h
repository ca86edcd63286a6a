#pragma once
// The one error model: every error the libraries raise is a skyloom::Error, with one subclass per subsystem
// (EContainerError, EGlobeException, ...) that keeps the message texts users and logs rely on.
#include <stdexcept>
#include <string>

namespace skyloom {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  // The subsystem that raised it, for the debug log ("container", "globe", ...).
  virtual const char* Subsystem() const noexcept { return "skyloom"; }
};

}  // namespace skyloom
