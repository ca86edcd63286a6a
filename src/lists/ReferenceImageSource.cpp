/*
 * Supplies the flight grids' pictures. Logo and silhouette indexes are looked up from a record's
 * flight id or aircraft type through the reference data, and the images come by row from the
 * reference data's image lists. Three source icons are painted once at construction and returned
 * by index. Out-of-range records, rows and indexes give -1, an empty string or a null image
 * instead of failing.
 */
#include "lists/ReferenceImageSource.h"

#include <QPainter>

#include "flightdata/FlightStore.h"
#include "refdata/DerivedFlightValues.h"
#include "refdata/ReferenceData.h"

namespace skyloom {

namespace {

// A row outside the list gives a null image, which WithTransparentColor passes through as null.
QImage ImageAt(const ImageList& list, int row) {
  if (row < 0 || row >= list.Count()) return {};
  return list.Image(row);
}

// Blue diamond: the aviation authority's feed; green disc: the receiver network; orange square: flight plans.
QImage DrawnIcon(int kind) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setPen(QColor(0, 0, 0));
  if (kind == 0) {
    p.setBrush(QColor(0, 64, 255));
    const QPoint diamond[] = {{7, 1}, {14, 7}, {7, 14}, {1, 7}};
    p.drawPolygon(diamond, 4);
  } else if (kind == 1) {
    p.setBrush(QColor(0, 176, 0));
    p.drawEllipse(QRect(2, 2, 11, 11));
  } else {
    p.setBrush(QColor(255, 160, 0));
    p.drawRect(QRect(2, 2, 11, 11));
  }
  return icon;
}

}  // namespace

QImage WithTransparentColor(const QImage& image, std::uint32_t tcolor) {
  if (image.isNull()) return {};
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // The low byte of tcolor is red, the next green, the next blue, so 0x00FF0000 becomes qRgb(0, 0,
  // 255). Pixels are matched on colour alone, ignoring alpha, and set to 0, fully transparent.
  const QRgb key = qRgb(static_cast<int>(tcolor & 0xFF), static_cast<int>((tcolor >> 8) & 0xFF),
                        static_cast<int>((tcolor >> 16) & 0xFF));
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) line[x] = 0;
  }
  return out;
}

ReferenceImageSource::ReferenceImageSource(const FlightStore& store, const ReferenceData& ref)
    : store_(store), ref_(ref), icons_{DrawnIcon(0), DrawnIcon(1), DrawnIcon(2)} {}

int ReferenceImageSource::AirlineLogoIndex(int record) const {
  if (record < 0 || record >= store_.Count()) return -1;
  return skyloom::AirlineLogoIndex(store_.FlightId(record), ref_);
}

QImage ReferenceImageSource::AirlineLogo(int row) const { return ImageAt(ref_.ImageListAirlineLogos(), row); }

std::string ReferenceImageSource::SilhouetteIndex(int record) const {
  if (record < 0 || record >= store_.Count()) return {};
  return skyloom::SilhouetteIndex(store_.AircraftType(record), ref_);
}

QImage ReferenceImageSource::Silhouette(int row) const {
  const ImageList& list = ref_.ImageListSilhouettes();
  // Silhouettes lose their list's background colour; logos are returned as stored.
  return WithTransparentColor(ImageAt(list, row), list.BackgroundColor());
}

QImage ReferenceImageSource::Icon(int index) const {
  switch (index) {
    case kIconFaaAsdi: return icons_[0];
    case kIconReceiverNetwork: return icons_[1];
    case kIconFlightPlan: return icons_[2];
    // Indexes other than the three icon constants give a null image.
    default: return {};
  }
}

}  // namespace skyloom
