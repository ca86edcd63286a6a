// skyloom-tool decoder-id [--data DIR] TEXT FILE
//   Loads a flight data file and hands TEXT to the decoder link as if the decoder had pushed it. Prints the
//   status text (the message as passed to the status function), then "selected<TAB>LINE" with the selected
//   record's line index when the text named a flight of the store; nothing when the text is ignored. With
//   --data the airline table of that data folder widens two-letter airline codes.
#include <QAction>
#include <cstdio>
#include <memory>

#include "ToolCommand.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "lists/DecoderLink.h"
#include "lists/FlightListsPanel.h"
#include "platform/StatusSink.h"
#include "refdata/ReferenceData.h"

namespace skyloom::tool {
namespace {

const char* const kUsage = "decoder-id [--data DIR] TEXT FILE";

class StatusLines : public NullStatusSink {
 public:
  bool ShowStatus(StatusType type, const std::string& message, StatusKind kind) override {
    if (kind == StatusKind::Plain) out += message + "\n";
    return type == StatusType::Error;
  }
  std::string out;
};

int RunDecoderId(const Args& args) {
  std::string dataDir;
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else if (args[i].size() > 1 && args[i][0] == '-' && args[i][1] == '-' && operands.empty()) {
      return Fail("decoder-id: unknown option '" + args[i] + "'");
    } else {
      operands.push_back(args[i]);
    }
  }
  if (operands.size() != 2) return Fail(std::string("usage: ") + kUsage);
  const std::string& text = operands[0];

  std::unique_ptr<Stream> stream;
  if (std::string error = OpenFlightDataArg(operands[1], stream); !error.empty()) return Fail(error);
  std::unique_ptr<ReferenceData> reference;
  if (!dataDir.empty()) {
    reference = std::make_unique<ReferenceData>(dataDir);
    try {
      reference->DataModuleCreate();
    } catch (const std::exception& e) {
      return Fail(std::string("decoder-id: ") + e.what());
    }
  }

  Tfligmodu mod;
  LoadHost loadHost;
  Loadfromfile(mod, loadHost, stream.get());
  StatusLines status;
  mod.SetStatusSink(&status);
  FlightListsPanel panel(mod, nullptr, nullptr);
  panel.SetAllFlightsRowCount(mod.Store.Count() + 1);
  QAction entry(nullptr);
  DecoderLink link(mod, panel, reference.get(), &entry);
  const DecoderItemOutcome outcome = link.ItemChanged(text);
  std::string out = status.out;
  if (outcome.record != -1) out += "selected\t" + std::to_string(mod.Selection.Selected()) + "\n";
  mod.SetStatusSink(nullptr);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

Registrar reg({"decoder-id", kUsage, RunDecoderId});

}  // namespace
}  // namespace skyloom::tool
