#include "app/MapsWiring.h"

#include <QComboBox>
#include <QMainWindow>
#include <QTimer>

#include "flightdata/Tfligmodu.h"
#include "lists/FlightListsPanel.h"
#include "mapwin/MapCommands.h"
#include "mapwin/MapWindowSet.h"

namespace skyloom {

MapsWiring::MapsWiring(QMainWindow& main, QMdiArea* mdi, Tfligmodu& fligmodu, const std::string& home,
                       std::function<FlightListsPanel*()> lists)
    : fligmodu_(fligmodu), lists_(std::move(lists)) {
  maps_ = std::make_unique<MapWindowSet>(fligmodu, selection_, home, mdi);
  maps_->SetListsSide(this);
  commands_ = std::make_unique<MapCommands>(*maps_, main);
}

MapsWiring::~MapsWiring() {
  commands_.reset();
  maps_.reset();
}

void MapsWiring::Connect(QTimer& autoRotate, HttpFetcher* fetcher, const std::string& locationAddress,
                         std::function<void(const std::string&)> status) {
  commands_->ConnectAutoRotateTimer(autoRotate);
  commands_->SetLocationSource(fetcher, locationAddress);
  commands_->ShowStatus = std::move(status);
}

void MapsWiring::OpenStartMap() { maps_->OpenStartMap(); }

int MapsWiring::WindowCount() const { return maps_->MapWindowCount(); }
int MapsWiring::ActiveWindow() const { return maps_->ActiveMapWindow(); }
void MapsWiring::RemoveAllFlightSymbols(int window) { maps_->RemoveAllFlightSymbols(window); }
void MapsWiring::CreateFlightSymbol(int window, int lineIndex) { maps_->CreateFlightSymbol(window, lineIndex); }
void MapsWiring::UpdateFlightSymbols(int window) {
  // The loader has just re-applied the selection; the symbols draw from it.
  selection_.Follow(fligmodu_.FollowedFlight);
  selection_.Select(fligmodu_.SelectedFlight);
  maps_->UpdateFlightSymbols(window);
}
void MapsWiring::CenterOnFlightSymbol(int window, int mapIndex) { maps_->CenterOnFlightSymbol(window, mapIndex); }
void MapsWiring::RepaintMapWindows() { maps_->RepaintMapWindows(); }

bool MapsWiring::AnyMapWindowOpen() const { return maps_->AnyMapWindowOpen(); }
void MapsWiring::ArrangeFlightLabels() { maps_->ArrangeFlightLabels(); }
void MapsWiring::SetFlightLegend(const std::string& first, const std::string& second, const std::string& third,
                                 bool showThird) {
  maps_->SetFlightLegend(first, second, third, showThird);
}
void MapsWiring::MarkSelectedSymbol(int mapIndex) {
  selection_.Follow(fligmodu_.FollowedFlight);
  selection_.Select(fligmodu_.SelectedFlight, true);
  maps_->MarkSelectedSymbol(mapIndex);
}
void MapsWiring::CenterOnSymbol(int mapIndex) { maps_->CenterOnSymbol(mapIndex); }
void MapsWiring::ShowSymbolInfo(int mapIndex) { maps_->ShowSymbolInfo(mapIndex); }

int MapsWiring::MonitorMode() const {
  FlightListsPanel* panel = lists_ ? lists_() : nullptr;
  return panel ? panel->MonitorMode() : 0;
}

std::string MapsWiring::MonitoredAirportText() const {
  FlightListsPanel* panel = lists_ ? lists_() : nullptr;
  return panel ? panel->ComboBox11()->currentText().trimmed().toLatin1().toStdString() : std::string();
}

int MapsWiring::MonitoredAirportTag() const { return MonitoredAirportText().empty() ? 0 : 1; }

}  // namespace skyloom
