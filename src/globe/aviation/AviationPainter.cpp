/*
 * Sends each aviation point kind to its draw function and gives every globe one painter, installed
 * on first use, through which that globe's flight draw host and label book are reached.
 * AviationPainter reuses the globe's point-symbol painter when it is already a TAviationPainter
 * and otherwise replaces it. FlightDrawHost, SetFlightDrawHost and LabelBook all go through
 * AviationPainter, so whichever is called first on a globe installs the painter.
 */
#include "globe/aviation/AviationPainter.h"

#include "globe/aviation/AviationSymbols.h"
#include "globe/engine/Duded3.h"

#include <memory>

namespace skyloom {

void TAviationPainter::DrawPoint(TPointPresenter& presenter, TGlobeObject& object, int x, int y) {
  switch (presenter.PointType) {
    case TPointPresenterType::ppndb:
    case TPointPresenterType::ppvor:
    case TPointPresenterType::ppfix: DrawNavaid(presenter, object, x, y); break;
    case TPointPresenterType::ppapt: DrawAirport(presenter, object, x, y); break;
    // Runways take no pixel position: DrawRunway projects both end points of the object itself.
    case TPointPresenterType::pprwy: DrawRunway(presenter, object); break;
    case TPointPresenterType::ppcit: DrawCity(presenter, object, x, y); break;
    case TPointPresenterType::ppacf: DrawAircraft(presenter, object, x, y); break;
    default: break;  // the kinds that have no symbol
  }
}

IFlightDrawHost& TAviationPainter::Host() const {
  // One static shared by every painter that has no host set; its virtual defaults supply the
  // answers.
  static IFlightDrawHost defaultHost;
  return host_ ? *host_ : defaultHost;
}

TAviationPainter& AviationPainter(TDuded3& globe) {
  if (auto* painter = dynamic_cast<TAviationPainter*>(globe.PointSymbols())) return *painter;
  auto painter = std::make_shared<TAviationPainter>();
  // The reference is taken before the move because the shared pointer is empty afterwards; the
  // globe's copy keeps the painter alive.
  TAviationPainter& result = *painter;
  globe.SetPointSymbols(std::move(painter));
  return result;
}

IFlightDrawHost& FlightDrawHost(TDuded3& globe) { return AviationPainter(globe).Host(); }

void SetFlightDrawHost(TDuded3& globe, IFlightDrawHost* host) { AviationPainter(globe).SetHost(host); }

TLabelBook& LabelBook(TDuded3& globe) { return AviationPainter(globe).Labels; }

}  // namespace skyloom
