#pragma once
// The aviation kinds' painter of one globe: it draws navaids, airports, runways, cities and aircraft for the
// engine's point presenter, asks that globe's flight draw host, and keeps that globe's label book.
#include "globe/aviation/FlightDrawHost.h"
#include "globe/aviation/LabelBook.h"
#include "globe/engine/PointSymbolPainter.h"

namespace skyloom {

class TAviationPainter : public IPointSymbolPainter {
 public:
  void BeginStaticRender(TDuded3& globe) override { Labels.Reset(); }
  bool SelectsOwnPens(TPointPresenterType type) const override { return type == TPointPresenterType::ppacf; }
  void DrawPoint(TPointPresenter& presenter, TGlobeObject& object, int x, int y) override;

  // Never null: a default host until one is set. The caller keeps ownership of a host it sets.
  IFlightDrawHost& Host() const;
  void SetHost(IFlightDrawHost* host) { host_ = host; }

  TLabelBook Labels;

 private:
  IFlightDrawHost* host_ = nullptr;
};

// The globe's aviation painter, installed on first use in place of any other painter (the globe owns it).
TAviationPainter& AviationPainter(TDuded3& globe);
// The globe's flight draw host (the default one while none is set).
IFlightDrawHost& FlightDrawHost(TDuded3& globe);
// Sets the globe's flight draw host (nullptr returns to the default); the caller keeps ownership.
void SetFlightDrawHost(TDuded3& globe, IFlightDrawHost* host);
// The globe's label book.
TLabelBook& LabelBook(TDuded3& globe);

}  // namespace skyloom
