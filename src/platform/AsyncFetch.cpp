#include "platform/AsyncFetch.h"

#include <QObject>
#include <QThreadPool>
#include <mutex>

#include "platform/DebugLog.h"
#include "platform/HttpFetch.h"

namespace skyloom {

// Where finished work posts its result. The pool threads reach the post office only under the lock, and the
// facility clears it under the same lock before destroying it, so no thread posts to a deleted object; events
// already posted to it die with it.
struct AsyncFetch::Mailbox {
  std::mutex mutex;
  QObject* postOffice = nullptr;
};

AsyncFetch::AsyncFetch(HttpFetcher& fetcher, int maxThreads)
    : fetcher_(fetcher), mailbox_(std::make_shared<Mailbox>()), pool_(std::make_unique<QThreadPool>()) {
  pool_->setMaxThreadCount(maxThreads);
  mailbox_->postOffice = new QObject;
}

AsyncFetch::~AsyncFetch() { Shutdown(); }

void AsyncFetch::Shutdown() {
  shutDown_ = true;
  QObject* postOffice = nullptr;
  {
    std::lock_guard<std::mutex> lock(mailbox_->mutex);
    postOffice = mailbox_->postOffice;
    mailbox_->postOffice = nullptr;
  }
  delete postOffice;
  pool_->clear();  // requests not started yet never reach the fetcher
  pool_->waitForDone();
}

void AsyncFetch::FetchText(QObject* receiver, std::string address, std::function<void(std::string)> apply) {
  HttpFetcher* fetcher = &fetcher_;
  Run<std::string>(
      receiver, [fetcher, address = std::move(address)] { return fetcher->FetchText(address); }, std::move(apply));
}

void AsyncFetch::Start(QObject* receiver, std::function<void()> work, std::function<void()> apply) {
  if (shutDown_) return;
  const bool hasReceiver = receiver != nullptr;
  QPointer<QObject> guard(receiver);
  pool_->start([mailbox = mailbox_, hasReceiver, guard = std::move(guard), work = std::move(work),
                apply = std::move(apply)]() mutable {
    try {
      work();
    } catch (...) {
      LogCaught("Background request failed");
      return;
    }
    std::lock_guard<std::mutex> lock(mailbox->mutex);
    if (!mailbox->postOffice) return;
    QMetaObject::invokeMethod(
        mailbox->postOffice,
        [hasReceiver, guard = std::move(guard), apply = std::move(apply)] {
          if (hasReceiver && !guard) return;  // the receiver has gone: nobody wants the result
          try {
            apply();
          } catch (...) {
            LogCaught("Applying a background request's result failed");
          }
        },
        Qt::QueuedConnection);
  });
}

}  // namespace skyloom
