#pragma once
// The rule that turns a status message and its kind into the text of the status bar's message panel.
#include <string>

#include "platform/StatusSink.h"

namespace skyloom {

// Text a kind puts into the panel before the message is applied; false for kinds that keep the panel's text
// (KeepText and every unknown kind). Plain gives the empty text.
bool StatusKindText(StatusKind kind, std::string& text);

// The new text of the message panel, given its current text.
std::string ComposeStatusText(const std::string& currentPanelText, const std::string& message, StatusKind kind);

}  // namespace skyloom
