#pragma once
// What loading the reference tables needs from the window above: the status message (kinds 79, 80 and 85)
// and the hourglass. Every method does nothing by default so that the tables load without a window.
#include <string>

namespace skyloom {

class ReferenceLoadHost {
 public:
  virtual ~ReferenceLoadHost() = default;
  virtual void ShowStatus(int type, const std::string& text, int kind) {}
  virtual void SetBusyCursor(bool busy) {}
};

}  // namespace skyloom
