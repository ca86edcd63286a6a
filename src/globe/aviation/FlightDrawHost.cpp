#include "globe/aviation/FlightDrawHost.h"

#include "globe/engine/GlobeAttributes.h"

#include <QFontMetrics>

namespace skyloom {
namespace {

QFont MeasuringFont() {
  // The map window measures labels in "Terminal" 8 (8 pt at the fixed 96 pixels per inch).
  QFont f(MapFontFamily("Terminal"));
  f.setPixelSize(11);
  return f;
}

}  // namespace

int IFlightDrawHost::LabelCharWidth() const {
  return QFontMetrics(MeasuringFont()).horizontalAdvance(QLatin1Char('X'));
}

int IFlightDrawHost::MeasureLabelText(const std::string& text) const {
  return QFontMetrics(MeasuringFont()).horizontalAdvance(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

}  // namespace skyloom
