// skyloom-tool weather process ARCHIVE.zip --kind nexrad|cloud --home DIR
//   converts a downloaded overlay archive as the client does after its download: the status messages in order,
//   then "result saved|kept|rejected", "objects N" and "class J N" for J = 0 to 4.
#include <cstdio>
#include <string>

#include "ToolCommand.h"
#include "globe/engine/Duded3.h"
#include "mapwin/WeatherOverlay.h"
#include "platform/StatusMessage.h"

namespace skyloom::tool {
namespace {

// Prints each message as the status function receives it: its text, or the kind's own text.
class PrintingStatus : public StatusSink {
 public:
  bool ShowStatus(StatusType type, const std::string& message, StatusKind kind) override {
    std::string text;
    if (kind == StatusKind::Plain || !StatusKindText(kind, text) || !message.empty()) text = message;
    std::printf("%s\n", text.c_str());
    return type == StatusType::Error;
  }
  void SetStatusPanel(StatusPanel, const std::string&) override {}
  void SetBusyCursor(bool) override {}
};

int RunWeather(const Args& args) {
  const char* usage = "usage: weather process ARCHIVE.zip --kind nexrad|cloud --home DIR";
  if (args.size() < 2 || args[0] != "process") return Fail(usage);
  std::string kindText, home;
  for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
    if (args[i] == "--kind") kindText = args[i + 1];
    else if (args[i] == "--home") home = args[i + 1];
    else return Fail(usage);
  }
  if ((args.size() - 2) % 2 != 0 || home.empty() || (kindText != "nexrad" && kindText != "cloud")) return Fail(usage);
  if (home.back() != '/') home += '/';
  std::string bytes;
  if (std::string why = ReadArgFile(args[1], bytes, "archive"); !why.empty()) return Fail(why);
  const OverlayKind kind = kindText == "nexrad" ? OverlayKind::NexRad : OverlayKind::Cloud;
  TDuded3 globe;
  PrintingStatus status;
  const TOverlayArchiveOutcome outcome = ReceiveOverlayArchive(kind, args[1], bytes, home, globe, status);
  const char* result = outcome.result == OverlayArchiveResult::Saved  ? "saved"
                       : outcome.result == OverlayArchiveResult::Kept ? "kept"
                                                                      : "rejected";
  std::printf("result %s\nobjects %d\n", result, outcome.objects);
  for (int j = 0; j < kOverlayClasses; ++j) std::printf("class %d %d\n", j, outcome.classCounts[static_cast<std::size_t>(j)]);
  return 0;
}

Registrar reg({"weather", "weather process ARCHIVE.zip --kind nexrad|cloud --home DIR", RunWeather});

}  // namespace
}  // namespace skyloom::tool
