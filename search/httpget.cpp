#include "httpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include "handlers.h"

namespace vd {

HttpGet::HttpGet(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

HttpAnswer HttpGet::get(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers) {
  QNetworkRequest request(url);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  abandoned_ = false;
  QNetworkReply* reply = manager_->get(request);
  reply_ = reply;
  QEventLoop loop;
  connectHandler(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  reply_ = nullptr;
  reply->deleteLater();
  if (abandoned_) return {HttpAnswer::Abandoned, {}, {}};
  if (reply->error() != QNetworkReply::NoError) return failure(*reply);
  return {HttpAnswer::Ok, reply->readAll(), {}};
}

void HttpGet::abort() {
  abandoned_ = true;
  if (reply_) reply_->abort();
}

HttpAnswer HttpGet::failure(QNetworkReply& reply) {
  const QNetworkReply::NetworkError e = reply.error();
  if (e == QNetworkReply::HostNotFoundError) return {HttpAnswer::HostNotFound, {}, reply.errorString()};
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid()) {
    const QString phrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return {HttpAnswer::HttpError, {}, QStringLiteral("HTTP %1 %2").arg(status.toInt()).arg(phrase).trimmed()};
  }
  // Codes below 100 are those of the connection itself.
  return {e < 100 ? HttpAnswer::SocketError : HttpAnswer::HttpError, {}, reply.errorString()};
}

}  // namespace vd
