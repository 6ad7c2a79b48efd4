#pragma once
// A GET into memory that blocks its caller while the windows keep painting and answering, and
// that a cancel button can abandon. The answer is read as it comes, up to a size; a server that
// stays silent too long is given up.
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;

namespace vd {

struct HttpAnswer {
  enum Outcome { Ok, HostNotFound, SocketError, HttpError, Abandoned, TooLarge, TimedOut };
  Outcome outcome = Ok;
  QByteArray body;
  QString errorText;  // what went wrong, for the message
  bool ok() const { return outcome == Ok; }
};

class HttpGet : public QObject {
  Q_OBJECT
 public:
  struct Limits {
    qint64 maxBytes = qint64(4) << 20;
    int silenceMs = 30000;  // without a byte from the server for this long, the download ends
  };

  explicit HttpGet(QObject* parent = nullptr);

  void setLimits(const Limits& limits) { limits_ = limits; }
  const Limits& limits() const { return limits_; }

  // Waits for the whole answer in a local event loop; cookies are kept between calls.
  HttpAnswer get(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers = {});
  // Ends the running download; get() then answers Abandoned.
  void abort();
  bool running() const { return !reply_.isNull(); }

 private:
  static HttpAnswer failure(QNetworkReply& reply);

  QNetworkAccessManager* manager_;
  QPointer<QNetworkReply> reply_;
  Limits limits_;
  bool abandoned_ = false;
};

}  // namespace vd
