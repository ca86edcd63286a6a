/*
 * Runs work from the download worker on the thread of a `QObject` and ends the worker.
 * `MainThreadHandOver` wraps a command so the worker blocks until the command has run on that
 * thread. `FinishWorker` keeps the event loop turning while the worker stops.
 */
#include "flightdata/MainThreadHandOver.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QCoreApplication>
#include <thread>

namespace skyloom {

void RunOnThreadOf(QObject* context, const std::function<void()>& job) {
  if (!context || QThread::currentThread() == context->thread()) {
    job();
    return;
  }
  // Capturing `job` by reference holds because the blocking call does not return until the lambda
  // has run.
  QMetaObject::invokeMethod(context, [&job] { job(); }, Qt::BlockingQueuedConnection);
}

TDownloadWorker::HandOver MainThreadHandOver(QObject* context, std::function<void(TSync_params_mensagem&)> process) {
  QPointer<QObject> guard(context);
  return [guard, process = std::move(process)](TSync_params_mensagem& params) {
    QObject* target = guard.data();
    // Once `context` has been destroyed, the command is skipped and `params` is left as it was.
    if (!target) return;
    RunOnThreadOf(target, [&] { process(params); });
  };
}

bool FinishWorker(TDownloadWorker& worker, std::chrono::milliseconds limit) {
  worker.Terminate();
  const auto until = std::chrono::steady_clock::now() + limit;
  while (worker.Running() && std::chrono::steady_clock::now() < until) {
    // A worker blocked in a queued call can only end once this loop lets that call run.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !worker.Running();
}

}  // namespace skyloom
