#pragma once
// The single-instance guard: the first process of a name holds an exclusive lock for its whole life and
// listens for the others; a later process tells the first to come to the front and then exits with code 2.
// The lock and the channel live in $XDG_RUNTIME_DIR (else a private folder under /tmp), so each user's
// session has its own instance.
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace skyloom {

class TdhsOneInstanceApp : public QObject {
  Q_OBJECT
 public:
  // `name`: the executable's name without extension.
  explicit TdhsOneInstanceApp(QString name, QObject* parent = nullptr);
  ~TdhsOneInstanceApp() override;

  // True for the first instance. For a later one it asks the first to come to the front and returns false.
  bool Acquire();
  // Called in the first instance whenever a later one starts.
  void OnActivate(std::function<void()> activate) { activate_ = std::move(activate); }

  static constexpr int kSecondInstanceExitCode = 2;

 private:
  QString name_;
  QString folder_;
  int lockFd_ = -1;
  QLocalServer* server_ = nullptr;
  std::function<void()> activate_;
};

}  // namespace skyloom
