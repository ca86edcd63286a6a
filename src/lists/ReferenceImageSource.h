#pragma once
// The pictures of the flight grids taken from the reference data: airline logos and silhouettes from the base
// data module's image lists, and three drawn position source icons for the main window's image list.
#include <cstdint>

#include "lists/FlightImageSource.h"

namespace skyloom {

class FlightStore;
class ReferenceData;

class ReferenceImageSource : public FlightImageSource {
 public:
  // Both must outlive this source; the store is read for the record look-ups.
  ReferenceImageSource(const FlightStore& store, const ReferenceData& ref);

  int AirlineLogoIndex(int record) const override;
  QImage AirlineLogo(int row) const override;
  std::string SilhouetteIndex(int record) const override;
  QImage Silhouette(int row) const override;
  QImage Icon(int index) const override;

 private:
  const FlightStore& store_;
  const ReferenceData& ref_;
  QImage icons_[3];
};

// The image with every pixel of the given 0x00BBGGRR colour made see-through, as an unmasked image list's
// background colour is when its pictures are drawn transparently.
QImage WithTransparentColor(const QImage& image, std::uint32_t tcolor);

}  // namespace skyloom
