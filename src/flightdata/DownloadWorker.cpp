/*
 * Runs the flight data download on a worker thread. Loop waits for the request flag, and RunCycle
 * wraps one Download in logging and timing. Download fetches the server's check reply and stores
 * its status, NexRad and cloud lines. It then either reports a no-data result or goes on to
 * LoadFlightData. Every action on the interface or the store goes through Command. Command calls
 * the hand-over and blocks until the main thread has run it, so objects on the worker's stack can
 * be passed by pointer. A stop flag of 1 ends a cycle at each checkpoint and suppresses further
 * commands.
 */
#include "flightdata/DownloadWorker.h"

#include <exception>
#include <string_view>
#include <vector>

#include "flightdata/FlightDataError.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/ServerInterface.h"
#include "platform/DebugLog.h"
#include "platform/HttpFetch.h"
#include "platform/Stream.h"
#include "platform/Text.h"

namespace skyloom {

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(200);
constexpr const char* kFileSuffix = ".txt.ant";
}  // namespace

// For a line "0 - http<path>.txt.ant tail", skipping the "- " gives "http<path>.txt.ant tail",
// which is trimmed and then cut after the suffix to "http<path>.txt.ant".
std::string FlightDataFileAddress(const std::string& statusLine) {
  const auto at = statusLine.find("- http");
  if (at == std::string::npos) return {};
  std::string address = Trim(std::string_view(statusLine).substr(at + 2));
  const auto end = address.find(kFileSuffix);
  if (end != std::string::npos) address.resize(end + std::char_traits<char>::length(kFileSuffix));
  return address;
}

TDownloadWorker::TDownloadWorker(Tfligmodu& mod, HttpFetcher& fetcher, HandOver handOver)
    : mod_(mod), fetcher_(fetcher), handOver_(std::move(handOver)) {}

TDownloadWorker::~TDownloadWorker() {
  Terminate();
  if (thread_.joinable()) thread_.join();
}

void TDownloadWorker::RequestDownload() {
  mod_.DownloadRequest = true;
  if (!running_) Start();
}

// A finished earlier thread is joined first so that thread_ can be reassigned. running_ is set
// before the new thread starts, so a RequestDownload made in the meantime does not start a second
// one.
void TDownloadWorker::Start() {
  if (running_ || terminated_) return;
  if (thread_.joinable()) thread_.join();
  running_ = true;
  thread_ = std::thread([this] { Loop(); });
}

void TDownloadWorker::Terminate() {
  {
    // Set under the mutex that the loop's wait holds while it checks terminated_, so the wake-up
    // cannot slip in between that check and the wait.
    std::lock_guard<std::mutex> lock(mutex_);
    terminated_ = true;
  }
  wake_.notify_all();
}

bool TDownloadWorker::WaitFinished(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (running_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !running_;
}

void TDownloadWorker::Loop() {
  while (!terminated_) {
    if (mod_.DownloadRequest) {
      RunCycle();
      mod_.DownloadRequest = false;
    } else {
      std::unique_lock<std::mutex> lock(mutex_);
      // Returns at once when terminated; otherwise it wakes after kPollInterval so the request
      // flag is checked again.
      wake_.wait_for(lock, kPollInterval, [&] { return terminated_.load(); });
    }
  }
  running_ = false;
}

void TDownloadWorker::RunCycle() {
  Log("+ download_flightdata");
  const long long start = TickCountMs();
  try {
    Download();
    // Also reached when Download returns early, for example on the stop flag. Only a thrown error
    // skips it.
    mod_.PostProcessingPending = true;
  } catch (...) {
    Log("Error download_flightdata: " + CurrentErrorText());
  }
  Log("+ download_flightdata total: " + std::to_string(TickCountMs() - start));
}

void TDownloadWorker::Command(TSync_params_mensagem& p) {
  // After the main window has closed nothing more is shown or loaded.
  if (mod_.StopFlag == 1) return;
  handOver_(p);
}

void TDownloadWorker::Status(const std::string& text, StatusType type, StatusKind kind) {
  TSync_params_mensagem p;
  p.CtrlID = SyncCommand::ShowStatus;
  p.Parameter = static_cast<std::int32_t>(type);
  p.Text = text;
  p.Kind = kind;
  Command(p);
}

void TDownloadWorker::Download() {
  // 1
  if (mod_.StopFlag == 1) return;
  mod_.StopFlag = 0;
  int resultCode = 0;
  // Only the status line is cleared. The NexRad and cloud lines keep their earlier values until a
  // reply with enough lines replaces them.
  Tfligmodu::ReplyLines lines = mod_.LastReplyLines();
  lines.status.clear();
  mod_.SetReplyLines(lines);

  // 2-4
  Status("Adding new flight data to application");
  Status("Connecting to server..");
  const std::string checkAddress = mod_.Server.FlightDataCheck(mod_.RequestType);
  Status("Checking server for new flight data");
  std::string reply = fetcher_.FetchText(checkAddress);
  // The fetcher is asked for a refusal reason only when the fetch returned nothing.
  const std::string refusal = reply.empty() ? fetcher_.LastRefusal() : std::string();
  for (char& c : reply) c = static_cast<char>(static_cast<unsigned char>(c) + kReplyOffset);
  Status("Connected to server. Starting flight data update");
  RemoveReplyMarkers(reply);

  // 5
  if (mod_.StopFlag == 1) return;
  // 6
  mod_.RequestType = 1;

  // 7
  std::vector<std::string> pieces;
  SplitLines(reply, pieces);
  std::vector<std::string> kept;
  for (auto& piece : pieces) {
    std::string t = Trim(piece);
    if (!t.empty()) kept.push_back(std::move(t));
  }
  // Blank lines were dropped, so these indices count non-blank lines only; the second kept line is
  // not used.
  if (kept.size() > 0) lines.status = kept[0];
  if (kept.size() > 2) lines.nexrad = kept[2];
  if (kept.size() > 3) lines.cloud = kept[3];
  mod_.SetReplyLines(lines);

  // 8
  TSync_params_mensagem weather;
  weather.CtrlID = SyncCommand::EnableWeather;
  Command(weather);

  // 9
  resultCode = !lines.status.empty() && lines.status[0] == '0' ? kResultDataReady : kResultNoData;

  // 10
  if (resultCode == kResultNoData) {
    // Any status not beginning with '0', including an empty one, counts as no data.
    // HandleResultCode on the main thread then tells a refusal apart from an unreachable server.
    TSync_params_mensagem result;
    result.CtrlID = SyncCommand::ResultCode;
    result.Parameter = kResultNoData;
    result.Text = refusal;
    Command(result);
    return;
  }

  // 11
  LoadFlightData(FlightDataFileAddress(lines.status));
}

void TDownloadWorker::LoadFlightData(const std::string& fileAddress) {
  Status("Downloading flight data from server. Process may take a few seconds");
  MemoryStream downloaded;
  fetcher_.FetchStream(fileAddress, downloaded);
  if (mod_.StopFlag == 1) return;
  try {
    // The whole file is decoded here, before the load, so a damaged file leaves the store as it was.
    MemoryStream text(DecodeFlightDataContainer(std::move(downloaded.Data())));
    // The loader merges the blocked list; it is fetched here, where waiting is allowed, so that the main
    // thread never waits on the network. The merged result is the same as fetching it inside the load.
    const std::string blocked = FetchBlockedList(mod_.Server, fetcher_);
    // A stop that arrives while the blocked list is being fetched skips the load.
    if (mod_.StopFlag == 1) return;
    TSync_params_mensagem load;
    load.CtrlID = SyncCommand::LoadFlightData;
    // Both point into this frame. That holds because Command returns only after the main thread
    // has finished the load.
    load.DataStream = &text;
    load.BlockedList = &blocked;
    Command(load);
    // Raising the recorded error sends a failed load down the same path as a decoding failure.
    if (!load.Error.empty()) throw EFlightDataError(load.Error);
  } catch (const std::exception& e) {
    TSync_params_mensagem check;
    check.CtrlID = SyncCommand::CheckDownloadInternetData;
    Command(check);
    // Sets the counter to 20 of 30, so the next attempt comes 10 seconds later.
    mod_.Countdown.ScheduleRetry();
    Log(std::string("Error processing flight data: ") + e.what());
    Status("Invalid data received from the server. Will try to download again in 10 seconds", StatusType::Error,
           StatusKind::Plain);
  }
}

}  // namespace skyloom
