#include "flightdata/DownloadCommand.h"

#include <cctype>
#include <exception>

#include "flightdata/FlightLoader.h"
#include "platform/DebugLog.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

void HandleResultCode(Tfligmodu& mod, DownloadHost& host, int code, const std::string& refusal) {
  if (code != kResultNoData) return;
  const std::string status = mod.LastReplyLines().status;
  // A request the server turned away before answering (an address too long for it) is a refusal as well.
  if (!refusal.empty()) {
    mod.Status().ShowStatus(StatusType::Error, refusal, StatusKind::Plain);
    return;
  }
  // An empty status line means the server could not be reached; a line that begins with another digit is a
  // refusal, after which the regular countdown applies. The user is told the server's reason.
  if (!status.empty() && std::isdigit(static_cast<unsigned char>(status[0]))) {
    mod.Status().ShowStatus(StatusType::Error, RefusalMessage(status), StatusKind::Plain);
    return;
  }
  host.CheckDownloadInternetData();
  mod.Countdown.ScheduleRetry();
  mod.Status().ShowStatus(StatusType::Progress, "", StatusKind::ServerUnreachable);
  host.ServerUnreachable();
}

}  // namespace

std::string RefusalMessage(const std::string& statusLine) {
  // The reason follows the result digit, after blanks and separators; it comes from the network, so only
  // printable characters pass and its length is bounded.
  std::size_t at = 1;
  while (at < statusLine.size() && (statusLine[at] == ' ' || statusLine[at] == '-' || statusLine[at] == ':' ||
                                    statusLine[at] == '\t'))
    ++at;
  std::string reason;
  for (std::size_t i = at; i < statusLine.size() && reason.size() < kMaxRefusalReason; ++i) {
    const auto c = static_cast<unsigned char>(statusLine[i]);
    if (c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0)) reason += static_cast<char>(c);
  }
  reason = Trim(reason);
  // The status message adds its own final point.
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason.empty() ? kServerBusyMessage : reason;
}

void ProcessCommand_sync(Tfligmodu& mod, DownloadHost& host, TSync_params_mensagem& params) {
  try {
    switch (params.CtrlID) {
      case SyncCommand::ShowStatus:
        params.Result = mod.Status().ShowStatus(static_cast<StatusType>(params.Parameter), params.Text, params.Kind);
        break;
      case SyncCommand::EnableWeather: host.EnableWeatherCommands(); break;
      case SyncCommand::ResultCode: HandleResultCode(mod, host, params.Parameter, params.Text); break;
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
