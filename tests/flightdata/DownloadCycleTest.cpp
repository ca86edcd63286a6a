// The download cycle with a scripted server: addresses, status texts, the unreachable, refusal and invalid-data
// paths, the stop flag, and the hand-over to the main thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "flightdata/ContainerWriter.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/ServerInterface.h"
#include "platform/DebugLog.h"
#include "platform/HttpFetch.h"
#include "platform/AppPaths.h"
#include "platform/Stream.h"
#include "tests/flightdata/RecordBuilder.h"

namespace skyloom {
namespace {

using test::FlightText;
using test::Record;

constexpr const char* kScript = "http://server.test/cgi-bin/QVTR_SV/QVTR_SV_user.dll";
constexpr const char* kFile = "http://server.test/flightdata/20261213101500.txt.ant";

std::string Container(const std::string& text) {
  ContainerOptions o;
  o.password = FlightDataPassword();
  return WriteContainer(text, o);
}

std::string TwoFlights() {
  Record a, b;
  b.id = "DLH400";
  return FlightText("20261213101530", {a.Line(), b.Line()});
}

// Answers by address; every address asked is recorded. Thread-safe, as the worker may run on its own thread.
class ScriptedServer : public HttpFetcher {
 public:
  std::map<std::string, std::string> texts;  // by address prefix
  std::map<std::string, std::string> files;
  std::function<void(const std::string&)> onFetch;
  std::string refusal;  // what LastRefusal tells after a failed fetch

  std::string FetchText(const std::string& address) override {
    Note(address);
    std::lock_guard<std::mutex> l(m);
    for (const auto& [prefix, reply] : texts)
      if (address.rfind(prefix, 0) == 0) return reply;
    return {};
  }
  bool FetchStream(const std::string& address, Stream& out, std::string*) override {
    Note(address);
    std::lock_guard<std::mutex> l(m);
    auto it = files.find(address);
    if (it == files.end()) return false;
    out.Write(it->second.data(), it->second.size());
    return true;
  }
  std::string LastRefusal() const override { return refusal; }
  std::vector<std::string> Asked() {
    std::lock_guard<std::mutex> l(m);
    return asked;
  }

 private:
  void Note(const std::string& address) {
    {
      std::lock_guard<std::mutex> l(m);
      asked.push_back(address);
    }
    if (onFetch) onFetch(address);
  }
  std::mutex m;
  std::vector<std::string> asked;
};

class RecordingHost : public DownloadHost, public LoadHost, public StatusSink {
 public:
  std::vector<std::string> statuses;  // "type kind text"
  int checks = 0, weather = 0, rebuilt = 0;
  std::string panel0;
  Qt::HANDLE commandThread = nullptr;

  bool ShowStatus(StatusType type, const std::string& text, StatusKind kind) override {
    commandThread = QThread::currentThreadId();
    statuses.push_back(std::to_string(static_cast<int>(type)) + " " + std::to_string(static_cast<int>(kind)) + " " +
                       text);
    return type == StatusType::Error;
  }
  void SetBusyCursor(bool) override {}
  void EnableWeatherCommands() override { ++weather; }
  void CheckDownloadInternetData() override { ++checks; }
  LoadHost& FlightLoadHost() override { return *this; }
  void RebuildFlightLists() override { ++rebuilt; }
  void SetStatusPanel(StatusPanel panel, const std::string& text) override {
    if (panel == StatusPanel::Counts) panel0 = text;
  }
};

struct Cycle {
  Tfligmodu mod;
  ScriptedServer server;
  RecordingHost host;
  TDownloadWorker worker{mod, server, [this](TSync_params_mensagem& p) { ProcessCommand_sync(mod, host, p); }};

  Cycle() {
    mod.Server = ServerRequests(kScript, "pilot@example.com");
    mod.SetStatusSink(&host);
  }
  void Ready(const std::string& statusLine, const std::string& file) {
    server.texts[std::string(kScript) + "?usgetfile"] =
        EncodeReply(statusLine + "\r\nFlights 2\r\n0 NexRad - http://server.test/Images/n.zip\r\n"
                                 "0 Cloud - http://server.test/Images/c.zip\r\n");
    server.files[kFile] = file;
  }
};

const std::vector<std::string> kOpening = {
    "1 63 Adding new flight data to application", "1 63 Connecting to server..",
    "1 63 Checking server for new flight data", "1 63 Connected to server. Starting flight data update"};

std::vector<std::string> Opening(std::initializer_list<std::string> more) {
  std::vector<std::string> v = kOpening;
  v.insert(v.end(), more);
  return v;
}

TEST(DownloadCycle, ReadyDataIsDownloadedFromTheCutAddressAndLoaded) {
  Cycle c;
  c.Ready(std::string("0 Flight data ready - ") + kFile + "?session=42 trailing", Container(TwoFlights()));
  c.mod.Countdown.Set(5);
  c.worker.RunCycle();

  EXPECT_EQ(c.mod.Store.Count(), 2);
  EXPECT_EQ(c.host.panel0, "Total: 2    In-flight: 2    Landed: 0    Planned: 0");
  EXPECT_EQ(c.host.rebuilt, 1);
  EXPECT_EQ(c.host.weather, 1);
  EXPECT_EQ(c.host.checks, 0);
  EXPECT_EQ(c.mod.Countdown.Value(), 5);
  EXPECT_TRUE(c.mod.PostProcessingPending);
  const auto lines = c.mod.LastReplyLines();
  EXPECT_EQ(lines.nexrad, "0 NexRad - http://server.test/Images/n.zip");
  EXPECT_EQ(lines.cloud, "0 Cloud - http://server.test/Images/c.zip");
  ASSERT_GE(c.host.statuses.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(c.host.statuses.begin(), c.host.statuses.begin() + 5),
            Opening({"1 63 Downloading flight data from server. Process may take a few seconds"}));
  const auto asked = c.server.Asked();
  ASSERT_EQ(asked.size(), 3u);  // check, file, blocked list
  EXPECT_EQ(asked[1], kFile);
  EXPECT_EQ(asked[2].rfind(std::string(kScript) + "?UsGetBlockedList=0&USemail=pilot@example.com", 0), 0u);
}

// The blocked list is fetched by the worker before it hands the load over (the main thread never waits for
// it), and the load merges it as before: permitted identifiers, Fleet Watch and the extra records.
TEST(DownloadCycle, TheWorkerFetchesTheBlockedListAndTheLoadMergesIt) {
  Cycle c;
  c.Ready(std::string("0 ready - ") + kFile, Container(TwoFlights()));
  Record extra;
  extra.id = "N55";
  extra.registration = "N55";
  c.server.texts[std::string(kScript) + "?UsGetBlockedList"] = EncodeReply("N55,;" + extra.Line());
  std::thread::id fetchThread;
  c.server.onFetch = [&](const std::string& address) {
    if (address.find("UsGetBlockedList") != std::string::npos) fetchThread = std::this_thread::get_id();
  };
  std::thread worker([&] { c.worker.RunCycle(); });  // commands run on the worker thread here: no event loop
  worker.join();
  EXPECT_NE(fetchThread, std::this_thread::get_id());
  ASSERT_EQ(c.mod.Store.Count(), 3);
  EXPECT_EQ(c.mod.Store.FlightId(2), "N55");
  EXPECT_EQ(c.mod.Store.PermittedBlockedIds(), "N55,");
  EXPECT_EQ(c.mod.FleetEntries, (std::vector<std::string>{"N55"}));
  EXPECT_EQ(c.host.panel0, "Total: 3    In-flight: 3    Landed: 0    Planned: 0");
}

TEST(DownloadCycle, FirstCheckSendsType0LaterOnes1AndBlanksBecomePlus) {
  Cycle c;
  c.mod.Server.SetAccountEmail("first last@example.com");
  c.worker.RunCycle();
  c.worker.RunCycle();
  const auto asked = c.server.Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::string(kScript) +
                          "?usgetfile=0&USemail=first+last@example.com&Type=0&ProgVers=QVTR810&ReqNexrad=0&ReqCloud=0");
  EXPECT_NE(asked[1].find("&Type=1&"), std::string::npos);
}

TEST(DownloadCycle, UnreachableServerRetriesInTenSecondsWithKind61) {
  Cycle c;  // no reply at all
  c.mod.Countdown.Set(0);
  c.worker.RunCycle();
  EXPECT_EQ(c.host.statuses, Opening({"1 61 "}));
  EXPECT_EQ(c.mod.Countdown.Value(), kRetryCounter);
  EXPECT_EQ(c.host.checks, 1);
  EXPECT_EQ(c.server.Asked().size(), 1u);
  EXPECT_EQ(c.mod.RequestType, 1);
}

// A refusal waits for the next regular cycle and tells the user the server's reason (made printable and
// bounded: it comes from the network), or that the server is busy when it gives none.
TEST(DownloadCycle, RefusalWaitsForTheNextRegularCycleAndSaysWhy) {
  const struct {
    const char* statusLine;
    std::string shown;  // the text handed to the status function (kind 63 adds the final point)
  } cases[] = {
      {"1 Server busy. Please try again later", "Server busy. Please try again later"},
      {"2 - Account suspended: renew at the web site.", "Account suspended: renew at the web site"},
      {"1", kServerBusyMessage},
      {"9   ...", kServerBusyMessage},
      {"1 Quota\x01 exceeded\x7F today", "Quota exceeded today"},
      {"1 \xE9t\xE9 closed", "\xE9t\xE9 closed"},
      {"1 ", kServerBusyMessage},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.statusLine);
    Cycle c;
    c.server.texts[std::string(kScript) + "?usgetfile"] = EncodeReply(std::string(k.statusLine) + "\r\n");
    c.mod.Countdown.Set(0);
    c.worker.RunCycle();
    EXPECT_EQ(c.host.statuses, Opening({"2 63 " + k.shown}));
    EXPECT_EQ(c.mod.Countdown.Value(), 0);
    EXPECT_EQ(c.host.checks, 0);
    EXPECT_EQ(c.server.Asked().size(), 1u);
  }
  // A long reason is cut.
  const std::string longLine = "1 " + std::string(500, 'x');
  EXPECT_EQ(RefusalMessage(longLine), std::string(kMaxRefusalReason, 'x'));
}

// A check the server turned away for the length of its address is a refusal with that reason, not an
// unreachable server: no retry in ten seconds, no connection-problem check mark.
TEST(DownloadCycle, AddressRefusedForItsLengthSaysWhy) {
  Cycle c;
  c.server.refusal = "The server refused the request because its address is too long (9000 characters)";
  c.mod.Countdown.Set(0);
  c.worker.RunCycle();
  EXPECT_EQ(c.host.statuses, Opening({"2 63 " + c.server.refusal}));
  EXPECT_EQ(c.mod.Countdown.Value(), 0);
  EXPECT_EQ(c.host.checks, 0);
}

TEST(DownloadCycle, InvalidDataKeepsTheStoreAndRetriesInTenSeconds) {
  const std::string good = Container(TwoFlights());
  std::string corrupt = good;
  corrupt[40] = static_cast<char>(corrupt[40] ^ 0x5A);  // the password test pattern
  std::string wrongPassword;
  {
    ContainerOptions o;
    o.password = "another password";
    wrongPassword = WriteContainer(TwoFlights(), o);
  }
  std::string bigger;
  {
    Record r;
    std::vector<std::string> lines;
    for (int i = 0; i < 4000; ++i) {
      r.id = "X" + std::to_string(i);
      lines.push_back(r.Line());
    }
    ContainerOptions o;
    o.password = FlightDataPassword();
    o.blockSize = 4096;
    bigger = WriteContainer(FlightText("20261213101530", lines), o);
  }
  // The first block names no next block, so the list ends long before its announced count.
  std::string zeroNext = bigger;
  for (int i = 0; i < 4; ++i) zeroNext[128 + 12 + i] = 0;
  const struct {
    const char* name;
    std::string file;
    bool served;
  } cases[] = {
      {"corrupt", corrupt, true},
      {"wrong password", wrongPassword, true},
      {"truncated", bigger.substr(0, bigger.size() * 6 / 10), true},
      {"zero next-block offset", zeroNext, true},
      {"plain text", TwoFlights(), true},
      {"empty", "", true},
      {"missing", "", false},
  };
  const std::string logPath = ::testing::TempDir() + "download_cycle_log.txt";
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::remove(logPath.c_str());
    SetDebugLogFile(logPath);
    Cycle c;
    c.Ready(std::string("0 ready - ") + kFile, Container(TwoFlights()));
    c.worker.RunCycle();
    ASSERT_EQ(c.mod.Store.Count(), 2);
    const std::string before = c.mod.RawCopy;
    c.host.statuses.clear();
    if (k.served)
      c.server.files[kFile] = k.file;
    else
      c.server.files.erase(kFile);
    c.worker.RunCycle();
    EXPECT_EQ(c.mod.Store.Count(), 2);
    EXPECT_EQ(c.mod.RawCopy, before);
    EXPECT_EQ(c.mod.Countdown.Value(), kRetryCounter);
    EXPECT_EQ(c.host.checks, 1);
    EXPECT_EQ(c.host.statuses,
              Opening({"1 63 Downloading flight data from server. Process may take a few seconds",
                       "2 63 Invalid data received from the server. Will try to download again in 10 seconds"}));
    SetDebugLogFile("");
    std::string log;
    ASSERT_TRUE(ReadFileBytes(logPath, log));
    const auto at = log.find("Error processing flight data: ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string logged = log.substr(at, log.find('\n', at) - at);
    // A damaged header is told apart from a wrong password: the built-in password is always the right one.
    if (std::string(k.name) == "corrupt") {
      EXPECT_NE(logged.find("the header is damaged (its password test fails: "
                            "TECLStream.LoadHeaders - invalid password.)"),
                std::string::npos)
          << logged;
    }
    if (std::string(k.name) == "truncated") {
      EXPECT_EQ(logged.find("invalid password"), std::string::npos) << logged;
    }
  }
}

TEST(DownloadCycle, StopDuringTheCheckDiscardsTheReply) {
  Cycle c;
  c.Ready(std::string("0 ready - ") + kFile, Container(TwoFlights()));
  c.server.onFetch = [&](const std::string&) { c.mod.StopFlag = 1; };
  c.worker.RunCycle();
  EXPECT_EQ(c.host.statuses, std::vector<std::string>(kOpening.begin(), kOpening.begin() + 3));
  EXPECT_EQ(c.mod.Store.Count(), 0);
  EXPECT_EQ(c.mod.RequestType, 0);
  EXPECT_EQ(c.server.Asked().size(), 1u);
  // Every later cycle returns at once.
  c.worker.RunCycle();
  EXPECT_EQ(c.server.Asked().size(), 1u);
}

// The worker thread hands every command to the main thread's event loop and waits; a request made while a
// cycle runs causes no second cycle.
TEST(DownloadWorkerThread, CommandsRunOnTheMainThreadAndARequestDuringACycleIsLost) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  QObject context;

  Tfligmodu mod;
  mod.Server = ServerRequests(kScript, "");
  ScriptedServer server;
  RecordingHost host;
  mod.SetStatusSink(&host);
  std::atomic<int> checks{0};
  TDownloadWorker* workerPtr = nullptr;
  server.onFetch = [&](const std::string& address) {
    if (address.find("usgetfile") != std::string::npos && ++checks == 1) workerPtr->RequestDownload();
  };
  TDownloadWorker worker(mod, server, MainThreadHandOver(&context, [&](TSync_params_mensagem& p) {
                           ProcessCommand_sync(mod, host, p);
                         }));
  workerPtr = &worker;
  worker.RequestDownload();
  EXPECT_TRUE(worker.Running());
  // Serve the worker until its cycle has ended.
  while (host.statuses.size() < kOpening.size() + 1 || mod.DownloadRequest)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QThread::msleep(500);  // more than two polls: a second cycle would have begun
  QCoreApplication::processEvents();
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(host.commandThread, QThread::currentThreadId());
  EXPECT_EQ(host.statuses, Opening({"1 61 "}));
  worker.Terminate();
  EXPECT_TRUE(worker.WaitFinished(std::chrono::seconds(5)));
}

TEST(DownloadWorker, FileAddressIsCutAfterTheSuffix) {
  EXPECT_EQ(FlightDataFileAddress("0 Data ready - http://h/f/1.txt.ant?x=1 more"), "http://h/f/1.txt.ant");
  EXPECT_EQ(FlightDataFileAddress("0 Data ready - http://h/f/1.txt.ant  "), "http://h/f/1.txt.ant");
  EXPECT_EQ(FlightDataFileAddress("0 a - b - http://h/1.txt.ant - http://h/2.txt.ant"), "http://h/1.txt.ant");
  EXPECT_EQ(FlightDataFileAddress("0 no address"), "");
}

}  // namespace
}  // namespace skyloom
