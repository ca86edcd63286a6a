// The same seed and clock give the same files; every fault switch produces its fault, whether set at start,
// through the server object or through the loopback admin query.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "flightdata/ContainerWriter.h"
#include "flightdata/ECLStream.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/ServerInterface.h"
#include "platform/Text.h"
#include "ServerTestSupport.h"

namespace skyloom::server::testing {
namespace {

std::string StatusLine(const ServerRequests& r, std::optional<std::string>* raw = nullptr) {
  auto body = Get(r.FlightDataCheck(1));
  if (raw) *raw = body;
  if (!body) return {};
  std::string d = DecodeReply(*body);
  return d.substr(0, d.find('\r'));
}

std::string FileAddressOf(const std::string& line) {
  std::string a = line.substr(line.find("- http") + 2);
  return a.substr(0, a.find(".txt.ant") + 8);
}

// Reads the whole container as the loader would; throws what the decoding stream throws.
std::string ReadContainer(const std::string& bytes) {
  auto stream = OpenFlightDataFile(bytes);
  std::string text(static_cast<std::size_t>(stream->Size()), '\0');
  text.resize(stream->Read(text.data(), text.size()));
  return text;
}

TEST(DeterminismTest, SameSeedAndClockGiveTheSameFiles) {
  FlightDataServer a(TestOptions(800, 11)), b(TestOptions(800, 11)), c(TestOptions(800, 12));
  for (auto* s : {&a, &b, &c}) s->Advance();
  EXPECT_EQ(a.Current()->container, b.Current()->container);
  EXPECT_EQ(a.BlockedListText(), b.BlockedListText());
  EXPECT_NE(a.Current()->text, c.Current()->text);
  a.Advance();
  b.Advance();
  EXPECT_EQ(a.Current()->container, b.Current()->container);
  EXPECT_EQ(a.WeatherArchive(WeatherKind::NexRad, a.Current()->dataTime),
            b.WeatherArchive(WeatherKind::NexRad, b.Current()->dataTime));
  // The text unpacks to what was written.
  EXPECT_EQ(ReadContainer(a.Current()->container), a.Current()->text);
}

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<FlightDataServer>(TestOptions(300));
    ASSERT_GT(server_->Start(), 0);
    requests_ = ServerRequests(ScriptAddress(server_->Port()), "");
    fileAddress_ = FileAddressOf(StatusLine(requests_));
  }
  std::unique_ptr<FlightDataServer> server_;
  ServerRequests requests_;
  std::string fileAddress_;
};

TEST_F(FaultTest, UnreachableDropsTheConnection) {
  server_->Faults().Set(Fault::Unreachable, 1);
  std::optional<std::string> raw;
  StatusLine(requests_, &raw);
  EXPECT_FALSE(raw.has_value());
  EXPECT_FALSE(Get(fileAddress_).has_value());
  server_->Faults().Set(Fault::Unreachable, 0);
  EXPECT_EQ(StatusLine(requests_)[0], '0');
}

TEST_F(FaultTest, RefusalAndGarbageSpoilTheStatusLine) {
  server_->Faults().Set(Fault::Refusal, 1);
  std::string line = StatusLine(requests_);
  ASSERT_FALSE(line.empty());
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[0])) && line[0] != '0') << line;
  server_->Faults().Set(Fault::Refusal, 0);

  server_->Faults().Set(Fault::Garbage, 1);
  line = StatusLine(requests_);
  ASSERT_FALSE(line.empty());
  EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(line[0])));
  EXPECT_EQ(line.find("- http"), std::string::npos);
}

TEST_F(FaultTest, CorruptContainerFailsToOpenAndTruncatedOneLosesItsTail) {
  const std::string good = Get(fileAddress_).value_or("");
  ASSERT_EQ(ReadContainer(good), server_->Current()->text);

  server_->Faults().Set(Fault::Corrupt, 1);
  std::string corrupt = Get(fileAddress_).value_or("");
  EXPECT_EQ(corrupt.size(), good.size());
  EXPECT_THROW(OpenFlightDataFile(corrupt), std::exception);
  server_->Faults().Set(Fault::Corrupt, 0);

  server_->Faults().Set(Fault::Truncated, 1);
  std::string cut = Get(fileAddress_).value_or("");
  EXPECT_LT(cut.size(), good.size());
  EXPECT_GE(cut.size(), 128u);
  // The file opener refuses it whole; the decoding stream keeps only the complete blocks before the cut: a
  // strict prefix of the text, never all of it.
  EXPECT_THROW(OpenFlightDataFile(cut), std::exception);
  MemoryStream cutStream(cut);
  TECLStream stream(&cutStream, FlightDataPassword());
  std::string partial(static_cast<std::size_t>(stream.Size()), '\0');
  partial.resize(stream.Read(partial.data(), partial.size()));
  const std::string& text = server_->Current()->text;
  EXPECT_LT(partial.size(), text.size());
  EXPECT_EQ(text.compare(0, partial.size(), partial), 0);
}

TEST_F(FaultTest, SlowReplyOutlastsAShortReadTimeout) {
  server_->Faults().SetSlowSeconds(3);
  server_->Faults().Set(Fault::Slow, 1);
  EXPECT_FALSE(Get(requests_.FlightDataCheck(1), nullptr, 0.5).has_value());
  server_->Faults().Set(Fault::Slow, 0);
  EXPECT_TRUE(Get(requests_.FlightDataCheck(1), nullptr, 0.5).has_value());
}

// Slow replies hold back only their own connections: with more of them in flight than the server has cores,
// the admin query that switches the fault off is answered while every slow reply is still waiting.
TEST_F(FaultTest, SlowRepliesLeaveTheAdminAddressAnswering) {
  server_->Faults().SetSlowSeconds(120);
  server_->Faults().Set(Fault::Slow, 1);
  constexpr int kSlow = 12;
  std::atomic<int> finished{0};
  std::vector<std::thread> slow;
  // However the test ends, stopping the server ends the slow replies and their threads can be joined.
  struct JoinAtEnd {
    FlightDataServer& server;
    std::vector<std::thread>& threads;
    ~JoinAtEnd() {
      server.Stop();
      for (auto& t : threads)
        if (t.joinable()) t.join();
    }
  } joinAtEnd{*server_, slow};
  for (int i = 0; i < kSlow; ++i)
    slow.emplace_back([&] {
      Get(requests_.FlightDataCheck(1), nullptr, 180);
      ++finished;
    });
  // Give the slow requests time to reach the server first (it only makes the old starvation certain).
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int status = 0;
  const auto reply =
      Get("http://127.0.0.1:" + std::to_string(server_->Port()) + "/skyloom-admin/fault?name=slow&p=0", &status, 60);
  const int finishedWhenAnswered = finished;
  ASSERT_TRUE(reply.has_value()) << "the admin address did not answer";
  EXPECT_EQ(status, 200);
  EXPECT_EQ(finishedWhenAnswered, 0) << "the admin reply waited for slow replies";
  EXPECT_EQ(server_->Faults().Probability(Fault::Slow), 0.0);
  // A new request is answered at once again; stopping the server ends the slow ones.
  EXPECT_TRUE(Get(requests_.FlightDataCheck(1), nullptr, 60).has_value());
  EXPECT_EQ(finished, 0);
}

TEST_F(FaultTest, ProbabilityFiresSometimesAndAdminQueryFlipsSwitches) {
  server_->Faults().Set(Fault::Refusal, 0.5);
  int refused = 0;
  for (int i = 0; i < 40; ++i) refused += StatusLine(requests_)[0] == '1';
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, 40);

  const std::string admin = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/skyloom-admin/";
  int status = 0;
  ASSERT_TRUE(Get(admin + "fault?name=refusal&p=1", &status));
  EXPECT_EQ(status, 200);
  EXPECT_EQ(server_->Faults().Probability(Fault::Refusal), 1.0);
  EXPECT_EQ(StatusLine(requests_)[0], '1');
  ASSERT_TRUE(Get(admin + "fault?name=refusal&p=0", &status));
  EXPECT_EQ(StatusLine(requests_)[0], '0');
  ASSERT_TRUE(Get(admin + "fault?name=nosuch&p=1", &status));
  EXPECT_EQ(status, 400);

  // Admin queries bypass the faults, so a test can always switch them off again.
  server_->Faults().Set(Fault::Unreachable, 1);
  ASSERT_TRUE(Get(admin + "fault?name=unreachable&p=0", &status));
  EXPECT_EQ(status, 200);
  std::string before = server_->Current()->name;
  ASSERT_TRUE(Get(admin + "advance", &status));
  EXPECT_NE(server_->Current()->name, before);
}

}  // namespace
}  // namespace skyloom::server::testing
