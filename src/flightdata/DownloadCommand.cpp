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
  mod.Countdown.ScheduleRetry();
  mod.Status().ShowStatus(StatusType::Progress, "", StatusKind::ServerUnreachable);
}

}  // namespace

void ProcessCommand_sync(Tfligmodu& mod, DownloadHost& host, TSync_params_mensagem& params) {
  try {
    switch (params.CtrlID) {
      case SyncCommand::ShowStatus:
        params.Result = mod.Status().ShowStatus(static_cast<StatusType>(params.Parameter), params.Text, params.Kind);
        break;
      case SyncCommand::EnableWeather: host.EnableWeatherCommands(); break;
      case SyncCommand::ResultCode: HandleResultCode(mod, host, params.Parameter); break;
      case SyncCommand::CheckDownloadInternetData: host.CheckDownloadInternetData(); break;
      case SyncCommand::LoadFlightData:
        Loadfromfile(mod, host.FlightLoadHost(), params.DataStream,
                     params.BlockedList ? *params.BlockedList : std::string());
        host.RebuildFlightLists();
        mod.Maps().RepaintMapWindows();
        break;
      case SyncCommand::Reserved4:
      case SyncCommand::Reserved5: break;
    }
  } catch (...) {
    params.Error = CurrentErrorText();
    Log("ProcessCommand_sync error. CtrlID: " + std::to_string(static_cast<int>(params.CtrlID)) + " " + params.Error);
  }
}

}  // namespace skyloom
