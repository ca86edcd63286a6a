#pragma once
// The one way a network request other than the download cycle runs: off the GUI thread, on a small pool of
// this facility's own, with the result handed back to the thread that created the facility (the main thread)
// by a queued call, where it is applied. A result whose receiver has gone by then is dropped. Nothing here
// ever blocks the calling thread on the network.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QThreadPool;

namespace skyloom {

class HttpFetcher;

class AsyncFetch {
 public:
  explicit AsyncFetch(HttpFetcher& fetcher, int maxThreads = 4);
  // Drops every result not yet applied and waits for the requests still running (the fetcher's abort flag,
  // set when the main window closes, ends them at once). Call on the thread that created the facility.
  ~AsyncFetch();
  AsyncFetch(const AsyncFetch&) = delete;
  AsyncFetch& operator=(const AsyncFetch&) = delete;

  // Runs `work` on a pool thread, then `apply` with its result on the creating thread, unless `receiver` (when
  // given) has been destroyed meanwhile. An exception from either is logged and the result dropped.
  template <class T>
  void Run(QObject* receiver, std::function<T()> work, std::function<void(T)> apply) {
    auto result = std::make_shared<T>();
    Start(receiver, [result, work = std::move(work)] { *result = work(); },
          [result, apply = std::move(apply)] { apply(std::move(*result)); });
  }

  // Drops every result not yet applied and every request not yet started, and waits for those running (the
  // fetcher's abort flag ends them at once). Later requests are dropped. Call before the fetcher goes away
  // (the destructor does the same, but the fetcher may be destroyed first).
  void Shutdown();

  // GET of an absolute address as text (empty on failure, as the fetch itself gives).
  void FetchText(QObject* receiver, std::string address, std::function<void(std::string)> apply);

  HttpFetcher& Fetcher() const { return fetcher_; }

 private:
  struct Mailbox;
  void Start(QObject* receiver, std::function<void()> work, std::function<void()> apply);

  HttpFetcher& fetcher_;
  std::shared_ptr<Mailbox> mailbox_;
  std::unique_ptr<QThreadPool> pool_;
  bool shutDown_ = false;
};

}  // namespace skyloom
