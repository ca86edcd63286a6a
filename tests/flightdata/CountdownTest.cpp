// The one-second countdown: panel texts, when a download is requested, the METAR refresh, the post-processing
// hook and the clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "flightdata/UpdateCountdown.h"
#include "platform/AsyncFetch.h"
#include "platform/HttpFetch.h"
#include "platform/Stream.h"

namespace skyloom {
namespace {

QCoreApplication& CoreApp() {
  static int argc = 1;
  static char name[] = "test_flightdata";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  return app ? *app : *QCoreApplication::instance();
}

// Serves the main thread's event loop until `done` holds or five seconds have passed.
template <class Pred>
bool ServeUntil(Pred done) {
  CoreApp();
  for (int i = 0; i < 500 && !done(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class FakeHost : public CountdownHost, public NullStatusSink {
 public:
  bool dialog = false, download = true, doUpdates = true;
  std::string airport, metar = "<untouched>";
  std::string panels[5];
  int requests = 0, postProcessing = 0;
  bool postProcessingThrows = false;
  UtcSeconds now = ToUtcSeconds(CivilTime{2026, 12, 13, 10, 15, 7});
  Tfligmodu* mod = nullptr;

  bool ConnectionDialogVisible() override { return dialog; }
  bool DownloadInternetDataChecked() override { return download; }
  bool DoUpdatesChecked() override { return doUpdates; }
  void SetStatusPanel(StatusPanel panel, const std::string& text) override { panels[static_cast<int>(panel)] = text; }
  void RequestDownload() override {
    ++requests;
    mod->DownloadRequest = true;
  }
  std::string MonitoredAirport() override { return airport; }
  void SetMetarText(const std::string& text) override { metar = text; }
  void RunWeatherPostProcessing() override {
    ++postProcessing;
    if (postProcessingThrows) throw std::runtime_error("archive broken");
  }
  UtcSeconds CurrentUtc() override { return now; }
};

class MetarServer : public HttpFetcher {
 public:
  std::vector<std::string> asked;
  std::string reply = "KJFK 131051Z 31012KT\n10SM FEW250\n";
  std::string FetchText(const std::string& address) override {
    std::lock_guard<std::mutex> lock(mutex);
    asked.push_back(address);
    return reply;
  }
  std::size_t Asked() {
    std::lock_guard<std::mutex> lock(mutex);
    return asked.size();
  }
  std::mutex mutex;
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
};

struct Countdown {
  Tfligmodu mod;
  FakeHost host;
  MetarServer server;
  AsyncFetch async{server};
  TUpdateCountdown countdown{mod, host, &async};
  Countdown() {
    CoreApp();
    host.mod = &mod;
    mod.SetStatusSink(&host);
    mod.Server = ServerRequests("http://s/x.dll", "");
  }
  // The worker finishing its cycle.
  void WorkerDone() {
    mod.DownloadRequest = false;
    mod.PostProcessingPending = true;
  }
};

TEST(Countdown, CountsDownAndRequestsAtThirty) {
  Countdown c;
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "00:29 to Next Update ");
  EXPECT_EQ(c.host.panels[4], "10:15:07 2026/12/13 UTC    ");
  for (int i = 0; i < 28; ++i) c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "00:01 to Next Update ");
  EXPECT_EQ(c.host.requests, 0);
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "00:00 to Next Update ");
  EXPECT_EQ(c.host.requests, 1);
  EXPECT_EQ(c.mod.Countdown.Value(), 0);
  // The airport box is empty: no METAR request.
  EXPECT_TRUE(c.server.asked.empty());
  EXPECT_EQ(c.host.metar, "<untouched>");
}

TEST(Countdown, ASlowDownloadHoldsTheDisplayAtZeroUntilTheWorkerIsDone) {
  Countdown c;
  c.mod.Countdown.Set(29);
  c.countdown.Timer_seg();
  ASSERT_EQ(c.host.requests, 1);
  // Right after the request the next tick shows 00:29.
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "00:29 to Next Update ");
  c.mod.Countdown.Set(29);
  for (int i = 0; i < 5; ++i) c.countdown.Timer_seg();  // still pending
  EXPECT_EQ(c.host.panels[3], "00:00 to Next Update ");
  EXPECT_EQ(c.mod.Countdown.Value(), 30);
  EXPECT_EQ(c.host.requests, 1);
  c.WorkerDone();
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.requests, 2);
  EXPECT_EQ(c.host.postProcessing, 1);
}

TEST(Countdown, AfterAFailureTheNextAttemptComesTenTicksLater) {
  Countdown c;
  c.mod.Countdown.Set(20);
  int ticks = 0;
  while (c.host.requests == 0 && ticks < 40) {
    c.countdown.Timer_seg();
    ++ticks;
    if (ticks == 1) {
      EXPECT_EQ(c.host.panels[3], "00:09 to Next Update ");
    }
  }
  EXPECT_EQ(ticks, 10);
}

TEST(Countdown, SwitchesAndTheConnectionDialog) {
  Countdown c;
  c.mod.Countdown.Set(12);
  c.host.download = false;
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "Internet Updates Off");
  EXPECT_EQ(c.mod.Countdown.Value(), 12);
  EXPECT_EQ(c.host.panels[4], "10:15:07 2026/12/13 UTC    ");

  // "Do Updates" unchecked: nothing at all, not even the clock.
  c.host.download = true;
  c.host.doUpdates = false;
  c.host.now += 1;
  c.host.panels[3] = "before";
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "before");
  EXPECT_EQ(c.host.panels[4], "10:15:07 2026/12/13 UTC    ");
  EXPECT_EQ(c.mod.Countdown.Value(), 12);

  // The connection-problem dialog resets the counter and clears the panel; no post-processing either.
  c.host.doUpdates = true;
  c.host.dialog = true;
  c.mod.PostProcessingPending = true;
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "");
  EXPECT_EQ(c.mod.Countdown.Value(), 0);
  EXPECT_EQ(c.host.panels[4], "10:15:08 2026/12/13 UTC    ");
  EXPECT_EQ(c.host.postProcessing, 0);
}

TEST(Countdown, MetarOfTheMonitoredAirportWithLineFeedsAsBlanks) {
  Countdown c;
  c.host.airport = "  KJFK ";
  c.mod.Countdown.Set(29);
  c.countdown.Timer_seg();
  ASSERT_TRUE(ServeUntil([&] { return c.host.metar != "<untouched>"; }));
  ASSERT_EQ(c.server.asked.size(), 1u);
  EXPECT_EQ(c.server.asked[0], "http://s/x.dll?usweather=metar&value=KJFK");
  EXPECT_EQ(c.host.metar, "KJFK 131051Z 31012KT 10SM FEW250 ");

  c.WorkerDone();
  {
    std::lock_guard<std::mutex> lock(c.server.mutex);
    c.server.reply.clear();  // a failed fetch
  }
  c.mod.Countdown.Set(29);
  c.countdown.Timer_seg();
  ASSERT_TRUE(ServeUntil([&] { return c.host.metar.empty(); }));
}

TEST(Countdown, PostProcessingRunsOnceAndSurvivesItsErrors) {
  Countdown c;
  c.mod.PostProcessingPending = true;
  c.host.postProcessingThrows = true;
  c.countdown.Timer_seg();
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.postProcessing, 1);
  EXPECT_FALSE(c.mod.PostProcessingPending);
  EXPECT_EQ(c.host.panels[3], "00:28 to Next Update ");
}

// A METAR server that answers only when the test lets it (or after five seconds, so that a fetch made on the
// main thread shows up as a failure rather than a hang).
class GatedMetarServer : public HttpFetcher {
 public:
  std::string FetchText(const std::string& address) override {
    std::unique_lock<std::mutex> lock(mutex);
    started = true;
    onMainThread = std::this_thread::get_id() == mainThread;
    woke.notify_all();
    open.wait_for(lock, std::chrono::seconds(5), [&] { return released; });
    return "EGLL 131050Z " + address.substr(address.size() - 4);
  }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    open.notify_all();
  }
  bool WaitStarted() {
    std::unique_lock<std::mutex> lock(mutex);
    return woke.wait_for(lock, std::chrono::seconds(5), [&] { return started; });
  }

  std::mutex mutex;
  std::condition_variable open, woke;
  bool released = false, started = false, onMainThread = false;
  std::thread::id mainThread = std::this_thread::get_id();
};

TEST(Countdown, ASlowMetarFetchLeavesTheMainThreadServingEvents) {
  CoreApp();
  Tfligmodu mod;
  FakeHost host;
  host.mod = &mod;
  host.airport = "EGLL";
  mod.SetStatusSink(&host);
  GatedMetarServer server;
  AsyncFetch async(server);
  TUpdateCountdown countdown(mod, host, &async);
  mod.Countdown.Set(29);

  countdown.Timer_seg();  // the request and the METAR fetch
  ASSERT_TRUE(server.WaitStarted());
  EXPECT_FALSE(server.onMainThread);
  EXPECT_EQ(host.metar, "<untouched>") << "the tick returned before the reply existed";
  EXPECT_EQ(host.requests, 1);

  // While the server keeps the reply, the event loop runs timers and the countdown keeps ticking.
  int timerTicks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++timerTicks;
    countdown.Timer_seg();
  });
  timer.start(10);
  ASSERT_TRUE(ServeUntil([&] { return timerTicks >= 5; }));
  EXPECT_EQ(host.panels[3], "00:" + std::to_string(30 - timerTicks) + " to Next Update ");
  EXPECT_EQ(host.metar, "<untouched>");
  timer.stop();

  server.Release();
  ASSERT_TRUE(ServeUntil([&] { return host.metar != "<untouched>"; }));
  EXPECT_EQ(host.metar, "EGLL 131050Z EGLL");
}

TEST(Countdown, AMetarReplyIsDroppedWhenItsAirportOrItsCountdownIsGone) {
  CoreApp();
  Tfligmodu mod;
  FakeHost host;
  host.mod = &mod;
  mod.SetStatusSink(&host);
  GatedMetarServer server;
  server.Release();
  AsyncFetch async(server);
  {
    // The user picked another airport before the reply came: the old airport's METAR is not shown for it.
    TUpdateCountdown countdown(mod, host, &async);
    host.airport = "EGLL";
    mod.Countdown.Set(29);
    countdown.Timer_seg();
    host.airport = "LFPG";
    QCoreApplication::processEvents();
    ASSERT_TRUE(server.WaitStarted());
  }
  // The countdown above has gone; whatever it asked for must not reach the host.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(host.metar, "<untouched>");

  TUpdateCountdown countdown(mod, host, &async);
  mod.DownloadRequest = false;
  mod.Countdown.Set(29);
  countdown.Timer_seg();
  ASSERT_TRUE(ServeUntil([&] { return host.metar != "<untouched>"; }));
  EXPECT_EQ(host.metar, "EGLL 131050Z LFPG");
}

// The retry value set by the worker while the main thread ticks. Each round starts from 0; the main thread
// ticks ten times while the worker sets the retry once, somewhere among the ticks. Whatever the interleaving,
// the count ends at least at 20 (the retry plus the ticks after it, capped at 30). A tick that read the count
// before the retry and wrote its increment after it would leave at most 10: the lost update.
// Busy-waits, so that both threads run at the same moment; gives the core away when the wait drags on (a busy
// machine may have put the other thread to sleep).
template <class Pred>
void SpinUntil(Pred done) {
  for (int i = 0; !done(); ++i)
    if (i > 100000) std::this_thread::yield();
}

TEST(CountdownCounter, ARetryIsNeverLostToAConcurrentTick) {
  CountdownCounter counter;
  std::atomic<int> round{-1}, armed{-1}, retried{-1};
  constexpr int kRounds = 20000;
  std::thread worker([&] {
    for (int r = 0; r < kRounds; ++r) {
      SpinUntil([&] { return round.load() >= r; });
      armed.store(r);  // the main thread starts ticking now
      // Land the retry at a different point among the ten ticks in each round.
      for (int spin = 0; spin < (r * 7) % 96; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
      counter.ScheduleRetry();
      retried.store(r);
    }
  });
  int lost = 0;
  for (int r = 0; r < kRounds; ++r) {
    counter.Set(0);
    round.store(r);
    SpinUntil([&] { return armed.load() >= r; });
    for (int t = 0; t < 10; ++t) counter.Tick();
    SpinUntil([&] { return retried.load() >= r; });
    if (counter.Value() < CountdownCounter::kRetry) ++lost;
  }
  worker.join();
  EXPECT_EQ(lost, 0) << "retries overwritten by a tick";
}

TEST(CountdownCounter, TicksStopAtTheFullCountAndOnlyAFullCountRestarts) {
  CountdownCounter counter;
  counter.Set(28);
  EXPECT_FALSE(counter.RestartIfDue());
  EXPECT_EQ(counter.Tick(), 29);
  EXPECT_EQ(counter.Tick(), 30);
  EXPECT_EQ(counter.Tick(), 30);
  EXPECT_TRUE(counter.RestartIfDue());
  EXPECT_EQ(counter.Value(), 0);
}

}  // namespace
}  // namespace skyloom
