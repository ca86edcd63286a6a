#include "flightdata/DownloadCommand.h"

#include <cctype>
#include <exception>

#include "flightdata/FlightLoader.h"
#include "platform/DebugLog.h"

namespace skyloom {
namespace {

void HandleResultCode(Tfligmodu& mod, DownloadHost& host, int code) {
  if (code != kResultNoData) return;
  const std::string status = mod.LastReplyLines().status;
  // An empty status line means the server could not be reached; a line that begins with another digit is a
  // refusal, after which the regular countdown applies.
  if (!status.empty() && std::isdigit(static_cast<unsigned char>(status[0]))) return;
  host.CheckDownloadInternetData();
  mod.CountdownCounter = kRetryCounter;
  host.ShowStatusMessage(1, "", 61);
}

}  // namespace

void ProcessCommand_sync(Tfligmodu& mod, DownloadHost& host, TSync_params_mensagem& params) {
  try {
    switch (params.CtrlID) {
      case 1: params.Result = host.ShowStatusMessage(params.Parameter, params.Text, params.Kind); break;
      case 2: host.EnableWeatherCommands(); break;
      case 3: HandleResultCode(mod, host, params.Parameter); break;
      case 6: host.CheckDownloadInternetData(); break;
      case 7:
        Loadfromfile(mod, host.FlightLoadHost(), params.DataStream);
        host.RebuildFlightLists();
        host.RepaintMapWindows();
        break;
      default: break;
    }
  } catch (const std::exception& e) {
    params.Error = e.what();
    Log("ProcessCommand_sync error. CtrlID: " + std::to_string(params.CtrlID) + " " + e.what());
  } catch (...) {
    params.Error = "unknown error";
    Log("ProcessCommand_sync error. CtrlID: " + std::to_string(params.CtrlID) + " unknown error");
  }
}

}  // namespace skyloom
