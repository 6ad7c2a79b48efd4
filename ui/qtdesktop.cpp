#include "qtdesktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace vd {

bool QtDesktopService::openUrl(const QString& address) {
  const QString a = address.contains("://") || address.startsWith("mailto:") ? address : "http://" + address;
  return QDesktopServices::openUrl(QUrl(a));
}

bool QtDesktopService::openFile(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktopService::startProgram(const QString& program, const QStringList& args) {
  return QProcess::startDetached(program, args);
}

QStringList mailArguments(const MailRequest& mail) {
  QStringList args{"--utf8"};
  if (!mail.subject.isEmpty()) args << "--subject" << mail.subject;
  if (!mail.body.isEmpty()) args << "--body" << mail.body;
  for (const QString& a : mail.attachments) args << "--attach" << a;
  // xdg-email always lets the user complete the message in the mail client.
  if (!mail.to.isEmpty()) args << mail.to;
  return args;
}

int QtDesktopService::sendMail(const MailRequest& mail) {
  auto* p = new QProcess(QCoreApplication::instance());
  p->start(mailProgram, mailArguments(mail));
  int code = 1;
  if (p->waitForStarted(5000)) {
    // Wait in a local loop so that the windows keep painting while the mail client starts.
    QEventLoop loop;
    QObject::connect(p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(mailTimeoutMs, &loop, &QEventLoop::quit);
    if (p->state() != QProcess::NotRunning) loop.exec();
    if (p->state() == QProcess::NotRunning) {
      code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : 1;
    } else {
      code = 0;  // still running: the mail client has the message
      QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
      p = nullptr;
    }
  }
  if (p) p->deleteLater();
  if (code != 0) errorBox(dialogs_, "Erreur lors de l'envoi du mail");
  return code;
}

}  // namespace vd
