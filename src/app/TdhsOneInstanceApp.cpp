/*
 * Keeps one running instance per name by taking a non-blocking exclusive flock on a lock file, and
 * uses a local socket beside it as the channel through which later instances wake the first. The
 * lock descriptor stays open for the object's whole life, and the destructor closes it together
 * with the server.
 */
#include "app/TdhsOneInstanceApp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace skyloom {
namespace {

// $XDG_RUNTIME_DIR is used only when it is set and the folder exists; the result of mkdir is
// ignored, so an existing folder is reused as it is.
QString RuntimeFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists()) return QString::fromLocal8Bit(runtime);
  // A folder of this user only, so nobody else can take the lock or the channel.
  const QString folder = QDir::tempPath() + QStringLiteral("/skyloom-%1").arg(getuid());
  ::mkdir(folder.toLocal8Bit().constData(), 0700);
  return folder;
}

}  // namespace

TdhsOneInstanceApp::TdhsOneInstanceApp(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), folder_(RuntimeFolder()) {}

TdhsOneInstanceApp::~TdhsOneInstanceApp() {
  if (server_) server_->close();
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool TdhsOneInstanceApp::Acquire() {
  const QString lockPath = folder_ + "/" + name_ + ".lock";
  const QString socketPath = folder_ + "/" + name_ + ".sock";
  lockFd_ = ::open(lockPath.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
    // First instance: the lock is released by the kernel when the process ends, however it ends.
    QLocalServer::removeServer(socketPath);
    // Holding the lock means no live first instance owns the socket path, so a file left behind by
    // a dead one has already been removed before listening.
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
      // Each connection is only a signal: its bytes are never read, and every pending connection
      // calls the callback once.
      while (QLocalSocket* s = server_->nextPendingConnection()) {
        s->deleteLater();
        if (activate_) activate_();
      }
    });
    server_->listen(socketPath);
    return true;
  }
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  // When no first instance answers within two seconds, nothing is sent and the result is still
  // false.
  if (socket.waitForConnected(2000)) {
    socket.write("activate\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
  }
  return false;
}

}  // namespace skyloom
