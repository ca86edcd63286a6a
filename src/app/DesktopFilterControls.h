#pragma once
// The filter controls that a desktop record carries, read from and set on the widgets where they live: the
// "Advanced Filters" window, the lists panel's "FleetWatch" box and the main window's "Center Map with Followed
// Flight" box (left as it is while the window has none).
#include <functional>

#include "mapwin/MapFiles.h"

class QMainWindow;

namespace skyloom {

class FlightListsPanel;
class TAdvaForm;

class DesktopFilterControls : public DesktopFilterSide {
 public:
  DesktopFilterControls(QMainWindow& main, std::function<FlightListsPanel*()> lists);
  DesktopFilters ReadDesktopFilters() const override;
  void ApplyDesktopFilters(const DesktopFilters& filters) override;

 private:
  TAdvaForm* Adva() const;
  QMainWindow& main_;
  std::function<FlightListsPanel*()> lists_;
  // "Center Map with Followed Flight" as last read, written back while the main window has no such box.
  bool centerOnFollowed_ = false;
};

}  // namespace skyloom
