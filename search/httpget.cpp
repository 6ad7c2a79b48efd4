/*
 * Performs one blocking HTTP GET by running a local event loop until the reply finishes. Two
 * limits apply: a silence timer restarted whenever headers or data arrive, and a cap on the body
 * size. The result is an HttpAnswer that tells apart an abandoned, oversized, timed-out, failed or
 * successful request. abort() works while get() waits, when called from code that runs inside that
 * event loop.
 */
#include "httpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include "handlers.h"

namespace vd {

HttpGet::HttpGet(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

HttpAnswer HttpGet::get(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers) {
  QNetworkRequest request(url);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  // Reset for each request so that an earlier abort does not end this one.
  abandoned_ = false;
  QNetworkReply* reply = manager_->get(request);
  reply_ = reply;
  QByteArray body;
  bool tooLarge = false, timedOut = false;
  QTimer silence;
  silence.setSingleShot(true);
  silence.setInterval(limits_.silenceMs);
  // The timeout aborts the reply, which then finishes and ends the loop; timedOut tells this apart
  // from other aborts.
  connectHandler(&silence, &QTimer::timeout, reply, [&] {
    timedOut = true;
    reply->abort();
  });
  // Read as it arrives, so that an endless answer is stopped at the limit rather than held whole.
  const auto take = [&] {
    silence.start();
    if (tooLarge) return;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // Reads at most one byte past the limit, enough to see that it was exceeded. For example, with
    // a limit of 1000 and 600 bytes held, at most 401 are read.
    body += reply->read(limits_.maxBytes + 1 - body.size());
    // An announced Content-Length over the limit stops the request before the body arrives.
    if (body.size() > limits_.maxBytes || announced > limits_.maxBytes) {
      tooLarge = true;
      body.clear();
      reply->abort();
    }
  };
  connectHandler(reply, &QNetworkReply::metaDataChanged, reply, take);
  connectHandler(reply, &QNetworkReply::readyRead, reply, take);
  QEventLoop loop;
  connectHandler(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  silence.start();
  loop.exec();
  reply_ = nullptr;
  reply->deleteLater();
  // Checked first, since an abandoned reply also ends with an error.
  if (abandoned_) return {HttpAnswer::Abandoned, {}, {}};
  if (tooLarge)
    return {HttpAnswer::TooLarge, {},
            QStringLiteral("la réponse dépasse %1 Mo").arg(double(limits_.maxBytes) / (1 << 20), 0, 'g', 3)};
  if (timedOut)
    return {HttpAnswer::TimedOut, {},
            QStringLiteral("le site n'a pas répondu depuis %1 secondes").arg(double(limits_.silenceMs) / 1000, 0, 'g', 3)};
  if (reply->error() != QNetworkReply::NoError) return failure(*reply);
  // One last read picks up bytes that came after the last readyRead.
  take();
  if (tooLarge) return {HttpAnswer::TooLarge, {}, QStringLiteral("la réponse dépasse la taille admise")};
  return {HttpAnswer::Ok, body, {}};
}

void HttpGet::abort() {
  abandoned_ = true;
  if (reply_) reply_->abort();
}

HttpAnswer HttpGet::failure(QNetworkReply& reply) {
  const QNetworkReply::NetworkError e = reply.error();
  if (e == QNetworkReply::HostNotFoundError) return {HttpAnswer::HostNotFound, {}, reply.errorString()};
  // A status means the server answered: its code and reason phrase become the message, such as
  // "HTTP 404 Not Found".
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid()) {
    const QString phrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return {HttpAnswer::HttpError, {}, QStringLiteral("HTTP %1 %2").arg(status.toInt()).arg(phrase).trimmed()};
  }
  // Codes below 100 are those of the connection itself.
  return {e < 100 ? HttpAnswer::SocketError : HttpAnswer::HttpError, {}, reply.errorString()};
}

}  // namespace vd
