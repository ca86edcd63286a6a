// The client against the real server on loopback: first download, unreachable server and recovery, refusal,
// corrupt container, closing during a slow reply, and the single instance.
#include "tests/e2e/E2eSupport.h"

#include "flightdata/DownloadWorker.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/ServerInterface.h"

namespace skyloom::e2e {
namespace {

// Panel 0 as the client must show it: the server's current flight data and blocked list, loaded here.
std::string ExpectedCounts(const std::string& base) {
  struct Panel0 : NullStatusSink {
    std::string text;
    void SetStatusPanel(StatusPanel panel, const std::string& t) override {
      if (panel == StatusPanel::Counts) text = t;
    }
  } status;
  LoadHost host;
  Tfligmodu mod;
  mod.SetStatusSink(&status);
  mod.Server = ServerRequests(base + kScriptPath, "");
  HttpFetcher& fetcher = LiveTraffic::Fetcher();
  const std::string reply = DecodeReply(fetcher.FetchText(mod.Server.FlightDataCheck(1)));
  const std::string address = FlightDataFileAddress(reply.substr(0, reply.find('\r')));
  MemoryStream file;
  if (!fetcher.FetchStream(address, file)) return "<no flight data file at '" + address + "'>";
  MemoryStream text(DecodeFlightDataContainer(file.Data()));
  Loadfromfile(mod, host, &text, FetchBlockedList(mod.Server, fetcher));
  return status.text;
}

// The countdown after trace line `from`: the panel 3 texts up to and including the tick that requested the
// next download (the first "00:00"), and the trace index of that tick. The request must come at that tick: the
// texts count down one second per tick, and the tick after it starts the next cycle at 00:29.
struct CountdownRun {
  std::vector<std::string> texts;
  int requestLine = -1;
  bool complete = false;  // the tick after the request has been seen
  bool restarted = false;
};

CountdownRun CountdownAfter(const std::vector<std::string>& lines, int from) {
  CountdownRun run;
  for (int i = from + 1; i < static_cast<int>(lines.size()); ++i) {
    const auto& l = lines[static_cast<std::size_t>(i)];
    if (l.rfind("3\t", 0) != 0) continue;
    const std::string text = l.substr(2, 5);
    if (run.requestLine >= 0) {
      run.complete = true;
      run.restarted = text == "00:29";
      break;
    }
    run.texts.push_back(text);
    if (text == "00:00") run.requestLine = i;
  }
  return run;
}

// The same once the tick after the request has been written (or after a minute).
CountdownRun WaitForCountdown(const LiveTraffic& t, int from) {
  CountdownRun run;
  LiveTraffic::WaitUntil([&] { return (run = CountdownAfter(t.TraceLines(), from)).complete; }, 60s);
  return run;
}

std::vector<std::string> Countdown(int from) {
  std::vector<std::string> out;
  for (int s = from; s >= 0; --s) out.push_back("00:" + std::string(s < 10 ? "0" : "") + std::to_string(s));
  return out;
}

TEST_F(LiveTraffic, FirstDownloadShowsTheServersCounts) {
  StartServer();
  StartClient();
  const int at = WaitForPrefix("0\tTotal: ");
  ASSERT_GE(at, 0) << ReadFile(Log());
  EXPECT_EQ(TraceLines()[static_cast<std::size_t>(at)], Panel(0, ExpectedCounts(Base())));
  EXPECT_GE(WaitForPrefix("2\tFlight Data for: "), 0);
  EXPECT_GE(WaitForPrefix("4\t"), 0);  // the clock runs
}

TEST_F(LiveTraffic, UnreachableServerIsRetriedEveryTenSecondsUntilItIsBack) {
  StartServer({"--fault", "unreachable"});
  StartClient();
  const int first = WaitForLine(kUnreachable);
  ASSERT_GE(first, 0) << ReadFile(Log());
  const int next = WaitForLine(kAdding, first);
  ASSERT_GE(next, 0);
  ASSERT_GE(WaitForLine(kUnreachable, next), 0);
  // The next attempt comes 10 ticks later: the countdown runs from 00:09 to 00:00, and only then.
  const CountdownRun run = WaitForCountdown(*this, first);
  EXPECT_EQ(run.texts, Countdown(9));
  EXPECT_TRUE(run.restarted);
  EXPECT_LT(run.requestLine, next);

  // Plug back in: the client recovers on its own.
  SetFault("unreachable", 0);
  const int loaded = WaitForPrefix("0\tTotal: ", next);
  ASSERT_GE(loaded, 0) << ReadFile(Log());
  EXPECT_EQ(TraceLines()[static_cast<std::size_t>(loaded)], Panel(0, ExpectedCounts(Base())));
}

TEST_F(LiveTraffic, ServerStoppedAndStartedAgainIsFoundAgain) {
  StartServer();
  StartClient();
  ASSERT_GE(WaitForPrefix("0\tTotal: "), 0) << ReadFile(Log());
  const std::string port = Base().substr(Base().rfind(':') + 1);
  server_->Signal(SIGTERM);
  ASSERT_TRUE(server_->Wait(30s).has_value());
  const int down = WaitForLine(kUnreachable);
  ASSERT_GE(down, 0) << ReadFile(Log());
  ASSERT_GE(WaitForLine(kUnreachable, down + 1), 0);  // and again 10 seconds later
  StartServer({"--port", port});
  ASSERT_EQ(Base().substr(Base().rfind(':') + 1), port);
  EXPECT_GE(WaitForPrefix("0\tTotal: ", down), 0) << ReadFile(Log());
}

TEST_F(LiveTraffic, RefusalWaitsForTheNextRegularCycle) {
  StartServer({"--fault", "refusal"});
  StartClient();
  const int first = WaitForLine(kAdding);
  ASSERT_GE(first, 0) << ReadFile(Log());
  const int second = WaitForLine(kAdding, first + 1);
  ASSERT_GE(second, 0);
  // A whole cycle of 30 ticks from the first request, and nothing loaded or reported as unreachable.
  const CountdownRun run = WaitForCountdown(*this, FindPrefix("3\t") - 1);
  EXPECT_EQ(run.texts, Countdown(29));
  EXPECT_TRUE(run.restarted);
  EXPECT_LT(first, run.requestLine);
  EXPECT_LT(run.requestLine, second);
  EXPECT_EQ(Find(kUnreachable), -1);
  EXPECT_EQ(FindPrefix("0\t"), -1);
  // The server's reason is shown.
  EXPECT_GE(Find(Panel(1, "Server busy. Please try again later."), first), 0);
}

TEST_F(LiveTraffic, CorruptContainerKeepsThePreviousStore) {
  StartServer();
  StartClient();
  const int loaded = WaitForPrefix("0\tTotal: ");
  ASSERT_GE(loaded, 0) << ReadFile(Log());
  SetFault("corrupt", 1);
  const int invalid = WaitForLine(kInvalid, loaded);
  ASSERT_GE(invalid, 0) << ReadFile(Log());
  // The retry 10 ticks later fails the same way; the store was never touched.
  const int retry = WaitForLine(kAdding, invalid);
  ASSERT_GE(retry, 0);
  ASSERT_GE(WaitForLine(kInvalid, retry), 0);
  // The worker sets the counter just before it reports, so a tick may show 00:09 before the message does: the
  // run is taken from the first 00:09 after the download began.
  const auto lines = TraceLines();
  int downloading = invalid;
  while (downloading > 0 &&
         lines[static_cast<std::size_t>(downloading)] !=
             Panel(1, "Downloading flight data from server. Process may take a few seconds."))
    --downloading;
  ASSERT_GT(downloading, loaded);
  const int nine = Find(Panel(3, "00:09 to Next Update "), downloading);
  ASSERT_GE(nine, 0);
  const CountdownRun run = WaitForCountdown(*this, nine - 1);
  EXPECT_EQ(run.texts, Countdown(9));
  EXPECT_LT(run.requestLine, retry);
  EXPECT_EQ(FindPrefix("0\t", invalid), -1);
  EXPECT_EQ(Find(Panel(1, "Processing flight data. Please wait."), invalid), -1);
  EXPECT_NE(ReadFile(Log()).find("Error processing flight data: "), std::string::npos);
}

TEST_F(LiveTraffic, ClosingDuringASlowReplyEndsWithoutWaitingForIt) {
  StartServer({"--fault", "slow", "--slow-seconds", "120"});
  Child& client = StartClient();
  ASSERT_GE(WaitForLine(Panel(1, "Checking server for new flight data.")), 0) << ReadFile(Log());
  std::this_thread::sleep_for(300ms);  // the request is on its way
  client.Signal(SIGTERM);  // closes the main window as the user would
  // The reply would take two minutes; the process ends long before.
  const auto code = client.Wait(30s);
  ASSERT_TRUE(code.has_value()) << "the client still waits for the reply";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(Find(Panel(1, "Connected to server. Starting flight data update.")), -1);
}

TEST_F(LiveTraffic, SecondInstanceBringsTheFirstToTheFrontAndExitsWithCode2) {
  StartServer();
  Child& first = StartClient();
  ASSERT_GE(WaitForPrefix("4\t"), 0) << ReadFile(Log());
  Child& second = StartClient();
  const auto code = second.Wait(60s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 2);
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Log()).find("Brought to the front by a second instance") != std::string::npos; },
                        30s));
  EXPECT_TRUE(first.Running());
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(30s), std::optional<int>(0));
}

}  // namespace
}  // namespace skyloom::e2e
