// The main window's part of the loader's map steps: each goes to the map windows once they are attached.
#include "app/MapsWiring.h"
#include "app/Tmainform.h"

namespace skyloom {

void Tmainform::AttachMaps(MapsWiring& maps) { maps_ = &maps; }

FlightMapLink* Tmainform::ListsMapLink() { return maps_ ? static_cast<FlightMapLink*>(maps_) : &noMaps_; }

int Tmainform::MapWindowCount() { return maps_ ? maps_->WindowCount() : 0; }

int Tmainform::ActiveMapWindow() { return maps_ ? maps_->ActiveWindow() : 0; }

void Tmainform::RemoveAllFlightSymbols(int window) {
  if (maps_) maps_->RemoveAllFlightSymbols(window);
}

void Tmainform::CreateFlightSymbol(int window, int lineIndex) {
  if (maps_) maps_->CreateFlightSymbol(window, lineIndex);
}

void Tmainform::UpdateFlightSymbols(int window) {
  if (maps_) maps_->UpdateFlightSymbols(window);
}

void Tmainform::CenterOnFlightSymbol(int window, int mapIndex) {
  if (maps_) maps_->CenterOnFlightSymbol(window, mapIndex);
}

}  // namespace skyloom
