#pragma once
// The server's connection workers: one thread per connection in progress, up to a bound, instead of a fixed
// pool. A reply held back by the slow fault then keeps only its own thread, and every other request (the admin
// query that switches the fault off among them) is still served at once.
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace skyloom::server {

class ConnectionTaskQueue : public httplib::TaskQueue {
 public:
  // Threads are started as connections need them and kept for later ones; beyond `maxThreads` connections wait
  // for a free thread.
  explicit ConnectionTaskQueue(std::size_t maxThreads) : maxThreads_(maxThreads) {}
  ~ConnectionTaskQueue() override;

  void enqueue(std::function<void()> fn) override;
  // Runs the connections already queued to their end and joins every thread.
  void shutdown() override;

 private:
  void Work();

  const std::size_t maxThreads_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool shutdown_ = false;
};

}  // namespace skyloom::server
