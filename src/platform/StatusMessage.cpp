#include "platform/StatusMessage.h"

namespace skyloom {

bool StatusKindText(int kind, std::string& text) {
  switch (kind) {
    case 40: text = "Use the right mouse button for more options."; return true;
    case 61: text = "Unable to contact server. Trying again in 10 seconds. Click here for details.."; return true;
    case 63: text.clear(); return true;
    case 67: text = "Flight Plan Available. Move mouse over the flight to see it"; return true;
    case 79: text = "Loading Airline database. Please wait"; return true;
    case 80: text = "Loading Waypoint database. Please wait"; return true;
    case 81: text = "Flight Plan not Available"; return true;
    case 85: text = "Welcome to Zeltar Skyloom 8"; return true;
    case 90: text = "Click the respective filter button (left of each white box) to activate the typed filter"; return true;
    case 91: text = "Link to Zeltar ACARS Decoder active"; return true;
    case 92: text = "Link to Zeltar ACARS Decoder closed"; return true;
    case 96: text = "Nexrad data not valid"; return true;
    case 97: text = "Satellite Cloud Coverage data not valid"; return true;
    case 98: text = "Nexrad Data Correctly Received"; return true;
    case 99: text = "Cloud Cover Data Correctly Received"; return true;
    default: return false;
  }
}

std::string ComposeStatusText(const std::string& currentPanelText, const std::string& message, int kind) {
  std::string panel = currentPanelText;
  std::string kindText;
  if (StatusKindText(kind, kindText)) panel = kindText;
  if (kind == 63) {
    panel = message + panel;
  } else if (!message.empty()) {
    panel = message + ". " + panel;
  }
  if (kind != 40 && kind != 85 && kind != 69) panel += ".";
  return panel;
}

}  // namespace skyloom
