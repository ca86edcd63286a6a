// The one-second countdown: panel texts, when a download is requested, the METAR refresh, the post-processing
// hook and the clock.
#include <gtest/gtest.h>

#include <stdexcept>

#include "flightdata/UpdateCountdown.h"
#include "platform/HttpFetch.h"
#include "platform/Stream.h"

namespace skyloom {
namespace {

class FakeHost : public CountdownHost {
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
  void SetStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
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
    asked.push_back(address);
    return reply;
  }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
};

struct Countdown {
  Tfligmodu mod;
  FakeHost host;
  MetarServer server;
  TUpdateCountdown countdown{mod, host, &server};
  Countdown() {
    host.mod = &mod;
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
  EXPECT_EQ(c.mod.CountdownCounter, 0);
  // The airport box is empty: no METAR request.
  EXPECT_TRUE(c.server.asked.empty());
  EXPECT_EQ(c.host.metar, "<untouched>");
}

TEST(Countdown, ASlowDownloadHoldsTheDisplayAtZeroUntilTheWorkerIsDone) {
  Countdown c;
  c.mod.CountdownCounter = 29;
  c.countdown.Timer_seg();
  ASSERT_EQ(c.host.requests, 1);
  // Right after the request the next tick shows 00:29.
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "00:29 to Next Update ");
  c.mod.CountdownCounter = 29;
  for (int i = 0; i < 5; ++i) c.countdown.Timer_seg();  // still pending
  EXPECT_EQ(c.host.panels[3], "00:00 to Next Update ");
  EXPECT_EQ(c.mod.CountdownCounter, 30);
  EXPECT_EQ(c.host.requests, 1);
  c.WorkerDone();
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.requests, 2);
  EXPECT_EQ(c.host.postProcessing, 1);
}

TEST(Countdown, AfterAFailureTheNextAttemptComesTenTicksLater) {
  Countdown c;
  c.mod.CountdownCounter = 20;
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
  c.mod.CountdownCounter = 12;
  c.host.download = false;
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "Internet Updates Off");
  EXPECT_EQ(c.mod.CountdownCounter, 12);
  EXPECT_EQ(c.host.panels[4], "10:15:07 2026/12/13 UTC    ");

  // "Do Updates" unchecked: nothing at all, not even the clock.
  c.host.download = true;
  c.host.doUpdates = false;
  c.host.now += 1;
  c.host.panels[3] = "before";
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "before");
  EXPECT_EQ(c.host.panels[4], "10:15:07 2026/12/13 UTC    ");
  EXPECT_EQ(c.mod.CountdownCounter, 12);

  // The connection-problem dialog resets the counter and clears the panel; no post-processing either.
  c.host.doUpdates = true;
  c.host.dialog = true;
  c.mod.PostProcessingPending = true;
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.panels[3], "");
  EXPECT_EQ(c.mod.CountdownCounter, 0);
  EXPECT_EQ(c.host.panels[4], "10:15:08 2026/12/13 UTC    ");
  EXPECT_EQ(c.host.postProcessing, 0);
}

TEST(Countdown, MetarOfTheMonitoredAirportWithLineFeedsAsBlanks) {
  Countdown c;
  c.host.airport = "  KJFK ";
  c.mod.CountdownCounter = 29;
  c.countdown.Timer_seg();
  ASSERT_EQ(c.server.asked.size(), 1u);
  EXPECT_EQ(c.server.asked[0], "http://s/x.dll?usweather=metar&value=KJFK");
  EXPECT_EQ(c.host.metar, "KJFK 131051Z 31012KT 10SM FEW250 ");

  c.WorkerDone();
  c.server.reply.clear();  // a failed fetch
  c.mod.CountdownCounter = 29;
  c.countdown.Timer_seg();
  EXPECT_EQ(c.host.metar, "");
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

}  // namespace
}  // namespace skyloom
