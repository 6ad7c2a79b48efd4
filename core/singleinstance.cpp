/*
 * Builds a socket name per user and program directory, and runs both sides of a one-line exchange
 * over a local socket. A second start calls sendToRunning, which connects, writes one request line
 * and waits for an "ok" line. The running instance calls listen and answers "ok" to every line it
 * reads, then emits the signal that matches the request. A request it does not know is still
 * acknowledged but emits nothing.
 */
#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace vd {

QString instanceServerName(const QString& programDir) {
  // A directory that does not exist has no canonical path, so the cleaned path stands in for it.
  const QString dir = QDir(programDir).canonicalPath().isEmpty() ? QDir::cleanPath(programDir)
                                                                 : QDir(programDir).canonicalPath();
  // The first 16 hex digits of the SHA-1 keep the name short; without USER the name uses "u".
  const QByteArray hash = QCryptographicHash::hash(dir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return "verdisca-" + qEnvironmentVariable("USER", "u") + "-" + QString::fromLatin1(hash);
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), name_(std::move(serverName)) {}

bool SingleInstance::sendToRunning(const QByteArray& request, int timeoutMs, bool* answered) const {
  if (answered) *answered = false;
  QLocalSocket socket;
  socket.connectToServer(name_);
  // Returns false only when nothing accepted the connection; a server that never answers still
  // gives true, with answered left false.
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(request + "\n");
  socket.waitForBytesWritten(timeoutMs);
  // The running instance answers once it has taken the request.
  const bool ok = socket.waitForReadyRead(timeoutMs) && socket.readLine().trimmed() == "ok";
  if (answered) *answered = ok;
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // A socket file left by a program that crashed: nobody answered on it, so take it over.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      // Each accepted socket deletes itself once the peer disconnects.
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        while (s->canReadLine()) {
          const QByteArray request = s->readLine().trimmed();
          // The acknowledgement goes out before the signal is emitted, so the sender is not kept
          // waiting on the handler.
          s->write("ok\n");
          if (request == ComeForward) emit comeForwardRequested();
          else if (request == Close) emit closeRequested();
        }
      });
    }
  });
  return true;
}

}  // namespace vd
