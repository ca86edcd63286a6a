#include "flightdata/MainThreadHandOver.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace skyloom {

void RunOnThreadOf(QObject* context, const std::function<void()>& job) {
  if (!context || QThread::currentThread() == context->thread()) {
    job();
    return;
  }
  QMetaObject::invokeMethod(context, [&job] { job(); }, Qt::BlockingQueuedConnection);
}

TDownloadWorker::HandOver MainThreadHandOver(QObject* context, std::function<void(TSync_params_mensagem&)> process) {
  QPointer<QObject> guard(context);
  return [guard, process = std::move(process)](TSync_params_mensagem& params) {
    QObject* target = guard.data();
    if (!target) return;
    RunOnThreadOf(target, [&] { process(params); });
  };
}

}  // namespace skyloom
