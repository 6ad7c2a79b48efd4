#pragma once
// A GET into memory that blocks its caller while the windows keep painting and answering, and
// that a cancel button can abandon.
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
  enum Outcome { Ok, HostNotFound, SocketError, HttpError, Abandoned };
  Outcome outcome = Ok;
  QByteArray body;
  QString errorText;  // what went wrong, for the message
  bool ok() const { return outcome == Ok; }
};

class HttpGet : public QObject {
  Q_OBJECT
 public:
  explicit HttpGet(QObject* parent = nullptr);

  // Waits for the whole answer in a local event loop; cookies are kept between calls.
  HttpAnswer get(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers = {});
  // Ends the running download; get() then answers Abandoned.
  void abort();
  bool running() const { return !reply_.isNull(); }

 private:
  static HttpAnswer failure(QNetworkReply& reply);

  QNetworkAccessManager* manager_;
  QPointer<QNetworkReply> reply_;
  bool abandoned_ = false;
};

}  // namespace vd
