#include "platform/DecoderLinkChannel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>

namespace skyloom {

namespace {
// Enough for several frames of the largest size; the parser holds at most one.
constexpr qint64 kReadBufferSize = 256 * 1024;

// The user the peer of a connected local socket runs as; -1 when it cannot be told.
long long PeerUser(qintptr descriptor) {
  struct ucred cred {};
  socklen_t size = sizeof cred;
  if (descriptor < 0 || getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
    return -1;
  return cred.uid;
}
}  // namespace

DecoderLinkChannel::DecoderLinkChannel(QObject* parent, int answerTimeoutMs)
    : QObject(parent), socket_(new QLocalSocket(this)) {
  socket_->setReadBufferSize(kReadBufferSize);
  answerTimer_.setSingleShot(true);
  answerTimer_.setInterval(answerTimeoutMs);
  connect(&answerTimer_, &QTimer::timeout, this, [this] { End("the decoder did not answer OK in time"); });
  connect(socket_, &QLocalSocket::connected, this, [this] { Connected(); });
  connect(socket_, &QLocalSocket::readyRead, this, [this] { ReadyRead(); });
  connect(socket_, &QLocalSocket::disconnected, this, [this] { Disconnected(); });
  connect(socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
    // The peer closing is reported through disconnected() as well; every other error ends the link here.
    if (error != QLocalSocket::PeerClosedError) End(socket_->errorString());
  });
}

DecoderLinkChannel::~DecoderLinkChannel() {
  // No signal may reach a receiver that is being torn down with us.
  state_ = State::Closed;
  socket_->disconnect(this);
  socket_->abort();
}

void DecoderLinkChannel::Open(const DecoderSocketPlace& place) {
  if (state_ != State::Closed) return;
  parser_ = DecoderFrameParser();
  state_ = State::Opening;
  if (!place.privateFolder.empty()) {
    if (const std::string problem = CheckPrivateFolder(place.privateFolder, false); !problem.empty())
      return End(QString::fromStdString(problem));
  }
  answerTimer_.start();
  socket_->connectToServer(QString::fromStdString(place.path));
}

void DecoderLinkChannel::Close() {
  state_ = State::Closed;
  answerTimer_.stop();
  socket_->abort();
}

void DecoderLinkChannel::End(const QString& reason) {
  if (state_ == State::Closed) return;
  const bool wasOpen = state_ == State::Open;
  Close();
  if (wasOpen)
    emit Dropped(reason);
  else
    emit OpenFailed(reason);
}

void DecoderLinkChannel::Connected() {
  if (state_ != State::Opening) return;
  // Anyone may create a socket where a path points; only a decoder of our own user may feed the client.
  const long long peer = PeerUser(socket_->socketDescriptor());
  if (peer != static_cast<long long>(geteuid())) {
    return End(peer < 0 ? QString("the decoder's user cannot be told")
                        : QString("the decoder runs as another user (%1)").arg(peer));
  }
  socket_->write(kAdviseRequest);
}

void DecoderLinkChannel::ReadyRead() {
  while (state_ != State::Closed && socket_->bytesAvailable() > 0) {
    const QByteArray bytes = socket_->read(kReadBufferSize);
    std::vector<DecoderFrameParser::Event> events;
    parser_.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), events);
    for (const auto& event : events) {
      // A receiver may have closed the link meanwhile; what it sent after that is not wanted.
      if (state_ == State::Closed) return;
      switch (event.kind) {
        case DecoderFrameParser::Event::Kind::Ok:
          state_ = State::Open;
          answerTimer_.stop();
          emit Opened();
          break;
        case DecoderFrameParser::Event::Kind::Item:
          emit ItemReceived(QByteArray(event.text.data(), static_cast<qsizetype>(event.text.size())));
          break;
        case DecoderFrameParser::Event::Kind::Error:
          return End(QString::fromStdString(event.text));
      }
    }
  }
}

void DecoderLinkChannel::Disconnected() {
  // What arrived just before the close still counts.
  ReadyRead();
  End(state_ == State::Open ? QString("the decoder closed the link")
                            : QString("the decoder closed the link before answering"));
}

}  // namespace skyloom
