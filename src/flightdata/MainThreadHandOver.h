#pragma once
// The synchronous hand-over from the download worker to the main thread: the command runs in the event loop
// of `context`'s thread while the worker waits (a blocking queued call). Called on that thread itself, the
// command runs at once.
#include <functional>

#include "flightdata/DownloadWorker.h"

class QObject;

namespace skyloom {

TDownloadWorker::HandOver MainThreadHandOver(QObject* context, std::function<void(TSync_params_mensagem&)> process);

// Ends the worker from the main thread: tells it to terminate and serves the event loop (a command the worker
// is waiting on still runs) until the thread has ended or `limit` has passed. True when it has ended.
bool FinishWorker(TDownloadWorker& worker, std::chrono::milliseconds limit);

// Runs `job` on `context`'s thread and waits for it; runs it directly when already there.
void RunOnThreadOf(QObject* context, const std::function<void()>& job);

}  // namespace skyloom
