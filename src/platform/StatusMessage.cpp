#include "platform/StatusMessage.h"

namespace skyloom {

bool StatusKindText(StatusKind kind, std::string& text) {
  using K = StatusKind;
  switch (kind) {
    case K::RightMouseHint: text = "Use the right mouse button for more options."; return true;
    case K::ServerUnreachable: text = "Unable to contact server. Trying again in 10 seconds. Click here for details.."; return true;
    case K::Plain: text.clear(); return true;
    case K::FlightPlanAvailable: text = "Flight Plan Available. Move mouse over the flight to see it"; return true;
    case K::LoadingAirlines: text = "Loading Airline database. Please wait"; return true;
    case K::LoadingWaypoints: text = "Loading Waypoint database. Please wait"; return true;
    case K::FlightPlanMissing: text = "Flight Plan not Available"; return true;
    case K::Welcome: text = "Welcome to Zeltar Skyloom 8"; return true;
    case K::FilterHint: text = "Click the respective filter button (left of each white box) to activate the typed filter"; return true;
    case K::DecoderLinkActive: text = "Link to Zeltar ACARS Decoder active"; return true;
    case K::DecoderLinkClosed: text = "Link to Zeltar ACARS Decoder closed"; return true;
    case K::NexradInvalid: text = "Nexrad data not valid"; return true;
    case K::CloudInvalid: text = "Satellite Cloud Coverage data not valid"; return true;
    case K::NexradReceived: text = "Nexrad Data Correctly Received"; return true;
    case K::CloudReceived: text = "Cloud Cover Data Correctly Received"; return true;
    default: return false;
  }
}

std::string ComposeStatusText(const std::string& currentPanelText, const std::string& message, StatusKind kind) {
  std::string panel = currentPanelText;
  std::string kindText;
  if (StatusKindText(kind, kindText)) panel = kindText;
  if (kind == StatusKind::Plain) {
    panel = message + panel;
  } else if (!message.empty()) {
    panel = message + ". " + panel;
  }
  if (kind != StatusKind::RightMouseHint && kind != StatusKind::Welcome && kind != StatusKind::KeepText) panel += ".";
  return panel;
}

}  // namespace skyloom
