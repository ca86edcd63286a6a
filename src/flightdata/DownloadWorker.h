#pragma once
// The download worker of the flight data module (BMD_DownloadData): a thread that polls the download-request
// flag every 200 ms and runs one download cycle when it is set. It never touches a window or the store: every
// such action is a command handed to the main thread, and the worker waits until it has run.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "flightdata/DownloadCommand.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/Tfligmodu.h"

namespace skyloom {

class HttpFetcher;

class TDownloadWorker {
 public:
  // Runs the command on the main thread and returns when it has finished.
  using HandOver = std::function<void(TSync_params_mensagem&)>;

  TDownloadWorker(Tfligmodu& mod, HttpFetcher& fetcher, HandOver handOver);
  // Tells the thread to end and waits for it (a running request is aborted through the fetch's abort flag).
  ~TDownloadWorker();
  TDownloadWorker(const TDownloadWorker&) = delete;
  TDownloadWorker& operator=(const TDownloadWorker&) = delete;

  // Main thread: set the request flag and start the thread when it does not run. A request made while a cycle
  // runs is lost (the flag is cleared when that cycle ends).
  void RequestDownload();
  void Start();
  bool Running() const { return running_; }
  // Asks the loop to end after the current step; WaitFinished then waits up to `limit` for the thread.
  void Terminate();
  bool WaitFinished(std::chrono::milliseconds limit);

  // One cycle on the calling thread (the loop's body; tests call it directly).
  void RunCycle();

 private:
  void Loop();
  void Download();
  void LoadFlightData(const std::string& fileAddress);
  void Command(TSync_params_mensagem& p);
  void Status(const std::string& text, StatusType type = StatusType::Progress, StatusKind kind = StatusKind::Plain);

  Tfligmodu& mod_;
  HttpFetcher& fetcher_;
  HandOver handOver_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> terminated_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
};

// The address of the flight data file in a status line: from the letters "http" after the first "- http" to
// the end, trimmed and cut after the first ".txt.ant". Empty when the line names no address.
std::string FlightDataFileAddress(const std::string& statusLine);

}  // namespace skyloom
