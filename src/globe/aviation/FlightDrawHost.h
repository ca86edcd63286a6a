#pragma once
// What the aviation symbols read from the application at every drawing: selection, monitoring, filters, flight
// values, airport positions, colours and label measuring. The map window implements it; the defaults serve
// off-screen rendering and tests. Each globe has its own (AviationPainter.h sets it).
#include "globe/engine/GlobeTypes.h"

#include <string>

namespace skyloom {

class TDuded3;

class IFlightDrawHost {
 public:
  virtual ~IFlightDrawHost() = default;

  // Set while the label passes repaint only to measure label rectangles.
  virtual bool LayoutPass() const { return false; }
  // The labels-arranged flag of the map window that shows this globe.
  virtual bool LabelsArranged(const TDuded3& globe) const { return true; }
  // Set while the flight store is being reloaded.
  virtual bool FlightLoading() const { return false; }

  // Flight line indexes; -1 for none.
  virtual int SelectedFlight() const { return -1; }
  virtual int FollowedFlight() const { return -1; }
  // 0 ... 3; 1 colours arrivals and departures of the monitored airport.
  virtual int MonitorMode() const { return 0; }
  // The airport box: its text and its tag (non-zero while an airport is monitored).
  virtual std::string MonitoredAirportText() const { return {}; }
  virtual int MonitoredAirportTag() const { return 0; }
  virtual bool HideSmallAirports() const { return false; }
  virtual bool ShowAirlineFlights() const { return true; }
  virtual bool ShowGeneralAviationFlights() const { return true; }
  // May throw; an exception counts as "passes".
  virtual bool FlightPassesFilters(int lineIndex) { return true; }
  // Ground speed (knots) and heading (degrees) of a flight record; false when either is missing.
  virtual bool FlightSpeedHeading(int lineIndex, double& knots, double& heading) { return false; }
  // Airport position by code in decimal degrees; false when not found.
  virtual bool AirportPosition(const std::string& code, double& lon, double& lat) { return false; }

  virtual TColor NavaidLabelColor() const { return RGB(0, 0, 128); }
  virtual TColor AirportCircleColor() const { return RGB(128, 128, 128); }
  virtual TColor SelectedFlightColor() const { return RGB(255, 0, 255); }
  virtual TColor FollowedFlightColor() const { return RGB(0, 255, 255); }
  virtual TColor RouteLineColor() const { return RGB(255, 255, 255); }

  // Width of "X" in the label font (Terminal 8).
  virtual int LabelCharWidth() const;
  // Pixel width of a text in the measuring label's font.
  virtual int MeasureLabelText(const std::string& text) const;
};

}  // namespace skyloom
