// The client end of the decoder link against a decoder played in-process on a temporary socket: the answer and
// its time-out, items, a decoder breaking the frame rules or closing, and places that must not be used.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DecoderLinkChannel.h"

namespace skyloom {
namespace {

// Creates a QCoreApplication only when none exists yet and returns whichever instance is current,
// so every test in the process shares one application object. argc and argv are static because Qt
// keeps referring to them for the application's whole lifetime.
QCoreApplication& CoreApp() {
  static int argc = 1;
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  return app ? *app : *QCoreApplication::instance();
}

// Client and fake decoder both live on this thread, so nothing moves unless events are processed
// here. This pumps them in slices of at most 10 ms until `done` holds or 10 seconds pass. It
// returns the final check, so a wait that ran out fails the ASSERT instead of hanging the test.
bool ServeUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Everything the channel announced, in order.
struct Recorder {
  // Each signal adds one line with its own prefix. Two successive lines can therefore be told
  // apart, and their order is the order of emission.
  explicit Recorder(DecoderLinkChannel& channel) {
    QObject::connect(&channel, &DecoderLinkChannel::Opened, [this] { log.push_back("opened"); });
    QObject::connect(&channel, &DecoderLinkChannel::OpenFailed,
                     [this](const QString& r) { log.push_back("failed: " + r.toStdString()); });
    QObject::connect(&channel, &DecoderLinkChannel::Dropped,
                     [this](const QString& r) { log.push_back("dropped: " + r.toStdString()); });
    QObject::connect(&channel, &DecoderLinkChannel::ItemReceived,
                     [this](const QByteArray& t) { log.push_back("item: " + t.toStdString()); });
  }
  std::vector<std::string> log;
};

// A decoder on a socket in a temporary folder: it records what the client asked and answers as told.
class FakeDecoder : public ::testing::Test {
 protected:
  // The socket is "<temporary folder>/acars". A new connection replaces `peer_`. Bytes accumulate
  // in `request_`, and the answer is written only when the whole buffer equals the advise request
  // exactly and `answer_` is not empty. An empty `answer_` therefore plays a decoder that never
  // answers. `request_` is not reset per connection, so tests that open again clear it first.
  void SetUp() override {
    CoreApp();
    path_ = dir_.path().toStdString() + "/acars";
    ASSERT_TRUE(server_.listen(QString::fromStdString(path_)));
    QObject::connect(&server_, &QLocalServer::newConnection, [this] {
      peer_ = server_.nextPendingConnection();
      QObject::connect(peer_, &QLocalSocket::readyRead, [this] {
        request_ += peer_->readAll().toStdString();
        if (request_ == DecoderLinkChannel::kAdviseRequest && !answer_.empty()) peer_->write(answer_.data(), answer_.size());
      });
    });
  }
  // Writes raw bytes to the most recent connection, so the client must already be connected.
  void Push(const std::string& bytes) {
    peer_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    peer_->flush();
  }
  // An empty private folder means the client makes no folder check for this place.
  DecoderSocketPlace Place() const { return {path_, {}}; }

  QTemporaryDir dir_;
  std::string path_;
  QLocalServer server_;
  // QPointer becomes null when Qt deletes the socket; the disconnect waits below accept that as
  // well as an unconnected state.
  QPointer<QLocalSocket> peer_;
  std::string request_;
  std::string answer_ = "OK\n";
};

TEST_F(FakeDecoder, AdviseAnsweredThenEveryFrameIsAnItem) {
  DecoderLinkChannel channel;
  Recorder r(channel);
  channel.Open(Place());
  ASSERT_TRUE(ServeUntil([&] { return !r.log.empty(); }));
  EXPECT_EQ(request_, "ADVISE LiveData\n");
  EXPECT_EQ(r.log, std::vector<std::string>{"opened"});
  EXPECT_EQ(channel.CurrentState(), DecoderLinkChannel::State::Open);

  // Two frames in one write, then one in two writes.
  Push("DATA 17\nFlight id: AA0012DATA 0\n");
  Push("DATA 6\nsec");
  // The first push holds a 17-byte item ("Flight id: AA0012") and an empty one. The second push
  // delivers only 3 of 6 announced bytes, so exactly two items may appear by now.
  ASSERT_TRUE(ServeUntil([&] { return r.log.size() == 3; }));
  Push("ond");
  // "ond" completes the 6 bytes, and only then is "second" announced.
  ASSERT_TRUE(ServeUntil([&] { return r.log.size() == 4; }));
  EXPECT_EQ(r.log, (std::vector<std::string>{"opened", "item: Flight id: AA0012", "item: ", "item: second"}));

  // The user closes: no signal, and the decoder sees the client go.
  channel.Close();
  // Close sets the state at once; the log staying at 4 shows it emits neither Dropped nor
  // OpenFailed.
  EXPECT_EQ(channel.CurrentState(), DecoderLinkChannel::State::Closed);
  ASSERT_TRUE(ServeUntil([&] { return !peer_ || peer_->state() == QLocalSocket::UnconnectedState; }));
  EXPECT_EQ(r.log.size(), 4u);
}

TEST_F(FakeDecoder, OversizeOrMalformedFrameDropsTheLink) {
  // An over-long length, a length that is no number, and a header that is no frame.
  for (const std::string& bad : {std::string("DATA 65537\n"), std::string("DATA twelve\n"), std::string("HELLO\n")}) {
    DecoderLinkChannel channel;
    Recorder r(channel);
    request_.clear();
    channel.Open(Place());
    ASSERT_TRUE(ServeUntil([&] { return !r.log.empty(); })) << bad;
    // Item A comes before the bad header and B after it. A must arrive; B must never arrive,
    // because the link ends at the bad header.
    Push("DATA 1\nA" + bad + "DATA 1\nB");
    ASSERT_TRUE(ServeUntil([&] { return r.log.size() >= 3; })) << bad;
    // Extra processing gives a late item or a second signal time to show, so the exact count of 3
    // catches either.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(r.log.size(), 3u) << bad;
    EXPECT_EQ(r.log[1], "item: A");
    EXPECT_EQ(r.log[2].rfind("dropped: ", 0), 0u) << r.log[2];
    EXPECT_EQ(channel.CurrentState(), DecoderLinkChannel::State::Closed);
    ASSERT_TRUE(ServeUntil([&] { return !peer_ || peer_->state() == QLocalSocket::UnconnectedState; })) << bad;
  }
}

TEST_F(FakeDecoder, DecoderClosingDropsTheLinkAfterItsLastItem) {
  DecoderLinkChannel channel;
  Recorder r(channel);
  channel.Open(Place());
  ASSERT_TRUE(ServeUntil([&] { return !r.log.empty(); }));
  Push("DATA 4\nlast");
  // The item is written before the decoder disconnects. The expected log shows it is still
  // delivered ahead of the drop.
  peer_->disconnectFromServer();
  ASSERT_TRUE(ServeUntil([&] { return r.log.size() == 3; }));
  EXPECT_EQ(r.log, (std::vector<std::string>{"opened", "item: last", "dropped: the decoder closed the link"}));
}

TEST_F(FakeDecoder, NoAnswerInTimeOrAWrongOneFailsTheOpening) {
  {
    request_.clear();
    answer_.clear();  // the decoder never answers
    // The 200 shortens the wait for an answer to well inside ServeUntil's 10 seconds.
    DecoderLinkChannel channel(nullptr, 200);
    Recorder r(channel);
    channel.Open(Place());
    ASSERT_TRUE(ServeUntil([&] { return !r.log.empty(); }));
    EXPECT_EQ(r.log, std::vector<std::string>{"failed: the decoder did not answer OK in time"});
    EXPECT_EQ(channel.CurrentState(), DecoderLinkChannel::State::Closed);
  }
  {
    request_.clear();
    answer_ = "NO\n";
    DecoderLinkChannel channel;
    Recorder r(channel);
    channel.Open(Place());
    ASSERT_TRUE(ServeUntil([&] { return !r.log.empty(); }));
    EXPECT_EQ(r.log, std::vector<std::string>{"failed: the decoder did not answer OK"});
  }
  {
    // Closing before the answer is a failed opening, not a dropped link.
    request_.clear();
    answer_.clear();
    DecoderLinkChannel channel;
    Recorder r(channel);
    channel.Open(Place());
    // Waits until the advise has arrived, so the disconnect falls between request and answer.
    ASSERT_TRUE(ServeUntil([&] { return !request_.empty() && peer_; }));
    peer_->disconnectFromServer();
    ASSERT_TRUE(ServeUntil([&] { return !r.log.empty(); }));
    EXPECT_EQ(r.log, std::vector<std::string>{"failed: the decoder closed the link before answering"});
  }
}

TEST(DecoderLinkChannel, NoSocketOrAnOpenFallbackFolderFailsTheOpening) {
  CoreApp();
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  {
    DecoderLinkChannel channel;
    Recorder r(channel);
    channel.Open({base + "/nothing-here", {}});
    ASSERT_TRUE(ServeUntil([&] { return !r.log.empty(); }));
    ASSERT_EQ(r.log.size(), 1u);
    // Only the prefix is checked: the reason for a missing socket is not fixed by this test.
    EXPECT_EQ(r.log[0].rfind("failed: ", 0), 0u) << r.log[0];
  }
  {
    // A decoder listens, but in a folder others may enter: the client does not even connect.
    const std::string folder = base + "/shared";
    // mkdir's mode is narrowed by the umask, so chmod afterwards makes the folder really open to
    // everyone.
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    chmod(folder.c_str(), 0777);
    QLocalServer server;
    ASSERT_TRUE(server.listen(QString::fromStdString(folder + "/acars")));
    DecoderLinkChannel channel;
    Recorder r(channel);
    channel.Open({folder + "/acars", folder});
    ASSERT_TRUE(ServeUntil([&] { return !r.log.empty(); }));
    EXPECT_EQ(r.log, std::vector<std::string>{"failed: '" + folder + "' may be entered by other users"});
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // No pending connection proves the refusal happened before any connect attempt.
    EXPECT_FALSE(server.hasPendingConnections());
  }
}

}  // namespace
}  // namespace skyloom
