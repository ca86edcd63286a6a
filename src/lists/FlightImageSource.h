#pragma once
// The pictures the flight grids and legends show, supplied by the application from the base data module's
// image lists. Every method answers a null image when the picture does not exist; the painter then leaves the
// cell with its background.
#include <QImage>
#include <string>

namespace skyloom {

class FlightImageSource {
 public:
  virtual ~FlightImageSource() = default;

  // Row of the airline logo list for a record (-1 when none), and the logo itself (85 x 20, opaque).
  virtual int AirlineLogoIndex(int record) const = 0;
  virtual QImage AirlineLogo(int row) const = 0;
  // Row of the silhouette list for a record as text (empty when none), and the silhouette (76 pixels wide),
  // whose transparent colour is already alpha 0.
  virtual std::string SilhouetteIndex(int record) const = 0;
  virtual QImage Silhouette(int row) const = 0;
  // Icons of the main window's image list; 13, 105 and 106 are the position source icons.
  virtual QImage Icon(int index) const = 0;
};

// Icon numbers of the position sources.
constexpr int kIconFaaAsdi = 13;
constexpr int kIconReceiverNetwork = 105;
constexpr int kIconFlightPlan = 106;

}  // namespace skyloom
