#pragma once
// A stand-in for the plant-name index on loopback: answers recorded texts by path and output
// format, keeps every request it saw, and can hold an answer back (a slow index).
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace vd::test {

class IpniServer : public QObject {
  Q_OBJECT
 public:
  struct Answer {
    int status = 200;
    QByteArray body;
    bool hold = false;     // never answer
    bool endless = false;  // the body repeated without end, no length announced
  };
  QStringList requestLines;
  QList<QHash<QByteArray, QByteArray>> requestHeaders;  // names in lower case
  // Answers by the request's "output_format" (or "json" for the search API).
  QHash<QString, Answer> answers;

  IpniServer() {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  // A port nothing listens on.
  static QString closedHost() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
  }

 private:
  void read(QTcpSocket* s) {
    QByteArray& buffer = buffers_[s];
    buffer += s->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffers_.remove(s);
    const QString requestLine = QString::fromLatin1(lines.first().trimmed());
    requestLines << requestLine;
    QHash<QByteArray, QByteArray> headers;
    for (int i = 1; i < lines.size(); ++i) {
      const int colon = lines[i].indexOf(':');
      headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    requestHeaders << headers;
    const QUrl url(requestLine.section(' ', 1, 1));
    const QString format =
        url.path() == "/api/1/search" ? QStringLiteral("json") : QUrlQuery(url).queryItemValue("output_format");
    const Answer a = answers.value(format, Answer{404, "not found"});
    if (a.hold) return;
    if (a.endless) return stream(s, a.body);
    s->write("HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Internal Server Error") +
             "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Length: " + QByteArray::number(a.body.size()) +
             "\r\nConnection: close\r\n\r\n" + a.body);
    s->disconnectFromHost();
  }

  // Keeps the socket's buffer filled with the body until the client goes away.
  void stream(QTcpSocket* s, const QByteArray& body) {
    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=UTF-8\r\nConnection: close\r\n\r\n");
    const auto fill = [s, body] {
      while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < (1 << 20)) s->write(body);
    };
    connect(s, &QTcpSocket::bytesWritten, s, fill);
    fill();
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
};

// A delimited answer: the header line, then one line per record, fields at their positions.
struct IpniRecord {
  QString famille, genre, hybride, espece, infra, rang, nom, parents;
  QString line() const {
    QStringList f(27);
    f[0] = "1-" + nom.left(3);
    f[2] = famille;
    f[5] = genre;
    f[7] = hybride;
    f[8] = espece;
    f[10] = infra;
    f[11] = rang;
    f[12] = "Lindl.";
    f[18] = nom;
    f[23] = parents;
    f[26] = "Brésil";
    return f.join('%');
  }
};
inline QByteArray delimitedAnswer(const QList<IpniRecord>& records, const QByteArray& tail = {}) {
  QStringList header;
  for (int i = 0; i < 27; ++i) header << QStringLiteral("Col %1").arg(i);
  QByteArray out = header.join('%').toUtf8() + "\r\n";
  for (const IpniRecord& r : records) out += r.line().toUtf8() + "\r\n";
  return out + tail;
}

}  // namespace vd::test
