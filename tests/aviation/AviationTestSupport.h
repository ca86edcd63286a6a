#pragma once
// Off-screen drawing checks of the point presenter and the aviation kinds: a globe on a black canvas, a host
// whose answers the test sets, and pixel look-ups.
#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/AviationSymbols.h"
#include "tests/engine/DrawTestSupport.h"
#include "globe/aviation/FlightDrawHost.h"

#include <QRect>

#include <stdexcept>

namespace skyloom::objtest {

class TestDrawHost : public IFlightDrawHost {
 public:
  bool LayoutPass() const override { return layout; }
  bool LabelsArranged(const TDuded3&) const override { return arranged; }
  int SelectedFlight() const override { return selected; }
  int FollowedFlight() const override { return followed; }
  bool ShowAirlineFlights() const override { return airline; }
  bool ShowGeneralAviationFlights() const override { return ga; }
  bool FlightPassesFilters(int lineIndex) override {
    ++filterCalls;
    if (filterThrows) throw std::runtime_error("filter");
    return lineIndex != rejected;
  }
  // A speed vector for every flight when knots > 0, its heading turning with the line index.
  bool FlightSpeedHeading(int lineIndex, double& k, double& heading) override {
    k = knots;
    heading = (lineIndex * 47) % 360;
    return knots > 0;
  }
  int LabelCharWidth() const override { return charWidth; }
  int MeasureLabelText(const std::string& text) const override { return static_cast<int>(text.size()) * charWidth; }
  bool layout = false, arranged = true, airline = true, ga = true, filterThrows = false;
  int selected = -1, followed = -1, rejected = -1, charWidth = 7;
  double knots = 0;
  int filterCalls = 0;  // symbols of flights drawn (the followed one asks no filter)
};

// The drawing fixture with the globe's aviation painter and a host the test steers.
class AviationDrawFixture : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    SetFlightDrawHost(*globe, &host);
  }
  TLabelBook& Labels() { return LabelBook(*globe); }

  TestDrawHost host;
};

}  // namespace skyloom::objtest
