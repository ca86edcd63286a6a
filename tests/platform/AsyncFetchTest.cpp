// The background request facility: work runs off the calling thread, results are applied on it, results for a
// receiver that has gone are dropped, and failures are logged rather than thrown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/AppPaths.h"
#include "platform/AsyncFetch.h"
#include "platform/DebugLog.h"
#include "platform/HttpFetch.h"

namespace skyloom {
namespace {

QCoreApplication& CoreApp() {
  static int argc = 1;
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  return app ? *app : *QCoreApplication::instance();
}

template <class Pred>
bool ServeUntil(Pred done) {
  for (int i = 0; i < 500 && !done(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// Serves the event loop for a while, so that anything still queued arrives.
void Drain() {
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class EchoFetcher : public HttpFetcher {
 public:
  std::atomic<bool> onCallerThread{false};
  std::thread::id caller = std::this_thread::get_id();
  std::string FetchText(const std::string& address) override {
    if (std::this_thread::get_id() == caller) onCallerThread = true;
    return "reply to " + address;
  }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
};

TEST(AsyncFetch, FetchesOffTheCallerAndAppliesOnIt) {
  CoreApp();
  EchoFetcher fetcher;
  AsyncFetch async(fetcher);
  std::string got;
  std::thread::id appliedOn;
  async.FetchText(nullptr, "http://x/a", [&](std::string reply) {
    got = std::move(reply);
    appliedOn = std::this_thread::get_id();
  });
  EXPECT_TRUE(got.empty()) << "nothing is applied before the event loop runs";
  ASSERT_TRUE(ServeUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, "reply to http://x/a");
  EXPECT_EQ(appliedOn, std::this_thread::get_id());
  EXPECT_FALSE(fetcher.onCallerThread);
}

TEST(AsyncFetch, AResultForAReceiverThatHasGoneIsDropped) {
  CoreApp();
  EchoFetcher fetcher;
  AsyncFetch async(fetcher);
  int applied = 0;
  auto gone = std::make_unique<QObject>();
  QObject stays;
  std::atomic<bool> workDone{false};
  async.Run<int>(gone.get(), [&] { workDone = true; return 1; }, [&](int) { ++applied; });
  async.Run<int>(&stays, [] { return 2; }, [&](int v) { applied += 10 * v; });
  while (!workDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  gone.reset();
  ASSERT_TRUE(ServeUntil([&] { return applied >= 20; }));
  Drain();
  EXPECT_EQ(applied, 20);
}

TEST(AsyncFetch, FailuresAreLoggedAndDropped) {
  CoreApp();
  const std::string path = ::testing::TempDir() + "async_fetch_log.txt";
  std::remove(path.c_str());
  SetDebugLogFile(path);
  EchoFetcher fetcher;
  bool applied = false, laterApplied = false;
  {
    AsyncFetch async(fetcher, 1);  // one thread: the three run, and are applied, in order
    async.Run<int>(nullptr, []() -> int { throw std::runtime_error("no route"); }, [&](int) { applied = true; });
    async.Run<int>(nullptr, [] { return 1; }, [](int) { throw std::runtime_error("box gone"); });
    async.Run<int>(nullptr, [] { return 1; }, [&](int) { laterApplied = true; });
    ASSERT_TRUE(ServeUntil([&] { return laterApplied; }));
  }
  SetDebugLogFile("");
  EXPECT_FALSE(applied);
  std::string log;
  ASSERT_TRUE(ReadFileBytes(path, log));
  EXPECT_NE(log.find("Background request failed: no route"), std::string::npos) << log;
  EXPECT_NE(log.find("Applying a background request's result failed: box gone"), std::string::npos) << log;
}

// The facility's end drops what has not been applied yet and waits for the running work.
TEST(AsyncFetch, EndingTheFacilityDropsUnappliedResults) {
  CoreApp();
  EchoFetcher fetcher;
  bool applied = false;
  std::atomic<bool> ran{false};
  {
    AsyncFetch async(fetcher);
    async.Run<int>(nullptr, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ran = true;
      return 1;
    }, [&](int) { applied = true; });
  }
  EXPECT_TRUE(ran) << "the work was waited for";
  Drain();
  EXPECT_FALSE(applied);
}

}  // namespace
}  // namespace skyloom

namespace skyloom {
namespace {

// Blocks its first request until released; counts every request that reaches it.
class GateFetcher : public HttpFetcher {
 public:
  std::string FetchText(const std::string&) override {
    if (calls_++ == 0) {
      started_ = true;
      while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "x";
  }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
  std::atomic<int> calls_{0};
  std::atomic<bool> started_{false}, released_{false};
};

// At close the requests end while the fetcher still exists: those queued behind a running one never reach it,
// the running one is waited for, and a request made afterwards is dropped.
TEST(AsyncFetch, ShutdownDropsQueuedRequestsAndWaitsForTheRunningOne) {
  CoreApp();
  GateFetcher fetcher;
  AsyncFetch fetch(fetcher, 1);
  int applied = 0;
  for (int i = 0; i < 3; ++i) fetch.FetchText(nullptr, "http://127.0.0.1/", [&](std::string) { ++applied; });
  while (!fetcher.started_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fetcher.released_ = true;
  });
  fetch.Shutdown();
  release.join();
  EXPECT_EQ(fetcher.calls_, 1);
  fetch.FetchText(nullptr, "http://127.0.0.1/", [&](std::string) { ++applied; });
  QCoreApplication::processEvents();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  QCoreApplication::processEvents();
  EXPECT_EQ(fetcher.calls_, 1);
  EXPECT_EQ(applied, 0);
}

}  // namespace
}  // namespace skyloom
