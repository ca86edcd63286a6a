#pragma once
// The client end of the decoder link: a local socket to the decoder program. Opening connects, checks that
// the decoder runs as this user, sends "ADVISE LiveData\n" and waits (without blocking) for the answer "OK\n";
// after that every frame the decoder pushes is handed on as one item. A decoder that closes, or that breaks the
// frame rules, drops the link. Main thread only.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <string>

#include "platform/DecoderFrameParser.h"
#include "platform/DecoderSocketPath.h"

class QLocalSocket;

namespace skyloom {

class DecoderLinkChannel : public QObject {
  Q_OBJECT
 public:
  enum class State { Closed, Opening, Open };

  static constexpr int kAnswerTimeoutMs = 2000;
  static constexpr const char* kAdviseRequest = "ADVISE LiveData\n";

  explicit DecoderLinkChannel(QObject* parent = nullptr, int answerTimeoutMs = kAnswerTimeoutMs);
  ~DecoderLinkChannel() override;

  // Starts opening the link at `place` (a private folder is checked first); Opened or OpenFailed follows,
  // possibly before this returns. Does nothing unless the link is closed.
  void Open(const DecoderSocketPlace& place);
  // Ends the link (or the attempt) at once; no signal follows.
  void Close();
  State CurrentState() const { return state_; }

 signals:
  void Opened();
  void OpenFailed(const QString& reason);
  // One pushed text, Latin-1 bytes as the decoder sent them.
  void ItemReceived(const QByteArray& text);
  // The decoder closed the link or broke its rules after the link was open.
  void Dropped(const QString& reason);

 private:
  void Connected();
  void ReadyRead();
  void Disconnected();
  void End(const QString& reason);

  QLocalSocket* socket_;
  QTimer answerTimer_;
  DecoderFrameParser parser_;
  State state_ = State::Closed;
};

}  // namespace skyloom
