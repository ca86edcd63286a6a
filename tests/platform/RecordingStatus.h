#pragma once
// A status sink for tests: records every message, panel text and cursor change.
#include <array>
#include <string>
#include <vector>

#include "platform/StatusMessage.h"
#include "platform/StatusSink.h"

namespace skyloom::test {

class RecordingStatus : public StatusSink {
 public:
  struct Message {
    StatusType type;
    std::string text;
    StatusKind kind;
  };
  bool ShowStatus(StatusType type, const std::string& text, StatusKind kind) override {
    messages.push_back({type, text, kind});
    panels[1] = ComposeStatusText(panels[1], text, kind);
    return type == StatusType::Error;
  }
  void SetStatusPanel(StatusPanel panel, const std::string& text) override {
    panels[static_cast<int>(panel)] = text;
    panelWrites.push_back({panel, text});
  }
  void SetBusyCursor(bool busy) override {
    this->busy = busy;
    cursorChanges.push_back(busy);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& m : messages) t.push_back(m.text);
    return t;
  }
  const std::string& Panel(StatusPanel p) const { return panels[static_cast<int>(p)]; }

  std::vector<Message> messages;
  std::array<std::string, 5> panels{};
  std::vector<std::pair<StatusPanel, std::string>> panelWrites;
  bool busy = false;
  std::vector<bool> cursorChanges;
};

}  // namespace skyloom::test
