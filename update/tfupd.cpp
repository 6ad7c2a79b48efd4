/*
 * Builds the update dialog that fetches files from the update folder and reports every failure in
 * French. GetFichier runs one HTTP GET inside a local event loop, streams chunks into the caller's
 * device under a byte limit, and a single-shot timer aborts a transfer that stays silent; progress
 * reaches the bar through the IdHTTP1Work methods, and Annuler aborts the reply.
 * reportDownloadError sorts failures into connection and transfer errors. Once an end is
 * requested, message answers by itself without showing a dialog. In the Updater role, starting
 * without "UPG" or failing to fetch vd_upd requests the end.
 */
#include "tfupd.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "handlers.h"
#include "inifile.h"
#include "settings.h"

namespace vd {

namespace {

QString withSlash(QString s) { return s.endsWith('/') ? s : s + '/'; }

// Why the site could not be reached; empty when it was.
QString connectionFailure(QNetworkReply::NetworkError error) {
  // Errors not listed give empty text, which reportDownloadError treats as a transfer failure.
  switch (error) {
    case QNetworkReply::HostNotFoundError: return "site introuvable";
    case QNetworkReply::ConnectionRefusedError: return "connexion refusée";
    case QNetworkReply::RemoteHostClosedError: return "connexion fermée par le site";
    case QNetworkReply::TimeoutError: return "le site ne répond pas (délai dépassé)";
    case QNetworkReply::SslHandshakeFailedError: return "connexion sécurisée impossible";
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError: return "réseau indisponible";
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError: return "serveur mandataire injoignable";
    case QNetworkReply::ProxyAuthenticationRequiredError: return "le serveur mandataire demande une authentification";
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError: return "adresse du dossier de mise à jour invalide";
    default: return QString();
  }
}

// Why the site, once reached, did not give the file. Qt's own texts are English.
QString transferFailure(const QNetworkReply& reply) {
  const QString file = reply.url().fileName();
  // The status is 0 when no HTTP answer came. Example: a missing file gives ContentNotFoundError
  // and "(erreur 404)".
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  switch (reply.error()) {
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
      return QString("le fichier %1 est introuvable sur le site (erreur %2)").arg(file).arg(status);
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::AuthenticationRequiredError:
      return QString("le site refuse l'accès au fichier %1 (erreur %2)").arg(file).arg(status);
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return QString("redirection refusée pour le fichier %1").arg(file);
    case QNetworkReply::OperationCanceledError: return "téléchargement abandonné";
    default: break;
  }
  // Other HTTP errors fall here; for example 500 gives "l'erreur 500".
  if (status >= 400) return QString("le site a répondu par l'erreur %1 pour le fichier %2").arg(status).arg(file);
  return QString("transfert du fichier %1 interrompu (erreur réseau %2)").arg(file).arg(int(reply.error()));
}

}  // namespace

UpdateConfig updateConfig(const Settings& s) {
  UpdateConfig c;
  // Both values end with "/", so file names are appended directly, as in folderUrl + "vd_upd".
  c.programDir = withSlash(s.DirAppli);
  c.folderUrl = withSlash(s.updateUrl);
  c.publicKey = s.updateKey;
  return c;
}

UpdateConfig updateConfigFromIni(const QString& programDir) {
  // The same keys and defaults as the program's own configuration.
  Settings s;
  s.DirAppli = withSlash(programDir);
  const IniFile vddb(s.vddbIniPath());
  // A missing key keeps the default held by Settings.
  s.updateUrl = vddb.read("Web", "maj", s.updateUrl);
  s.updateKey = vddb.read("Web", "majcle", s.updateKey);
  return updateConfig(s);
}

TfUpd::TfUpd(UpdateConfig config, Services& services, Role role, QWidget* parent)
    : QDialog(parent), config_(std::move(config)), services_(services), role_(role),
      extractor_([](const QString& a, const QString& d) { return extractArchiveSafely(a, d); }) {
  setObjectName("fUpd");
  IdHTTP1 = new QNetworkAccessManager(this);
  buildWindow();
}

TfUpd::~TfUpd() = default;

void TfUpd::buildWindow() {
  setWindowTitle("Mise à jour Verdisca");
  // Nothing else may start while a download waits in its local event loop.
  setWindowModality(Qt::ApplicationModal);
  resize(420, 150);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFrame(this);
  top->setFrameShape(QFrame::HLine);
  layout->addWidget(top);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  QFont f("Arial", 10);
  f.setBold(true);
  Label1->setFont(f);
  Label1->setStyleSheet("color: blue");
  layout->addWidget(Label1, 1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setValue(0);
  layout->addWidget(ProgressBar1);
  bAnnul = new QPushButton("Annuler", this);
  bAnnul->setObjectName("bAnnul");
  // Annuler is enabled only between IdHTTP1WorkBegin and IdHTTP1WorkEnd, that is, while a transfer
  // runs.
  bAnnul->setEnabled(false);
  bAnnul->setAutoDefault(false);
  layout->addWidget(bAnnul, 0, Qt::AlignCenter);
  connectHandler(bAnnul, &QPushButton::clicked, this, &TfUpd::bAnnulClick);
}

void TfUpd::FormCreate(const QStringList& args) {
  // "UPG" as the first argument starts the application update; without it an updater has nothing
  // to do and ends.
  if (args.value(0) == "UPG") return Maj_Appli();
  if (role_ == Role::Updater) requestEnd();
}

void TfUpd::requestEnd() {
  endRequested_ = true;
  // onEnd_ is optional; the flag alone already silences message.
  if (onEnd_) onEnd_();
}

int TfUpd::message(const QString& text, MsgType type) {
  const bool question = type == MsgType::Confirmation;
  // After an end request no dialog is shown: questions answer Non and notices answer OK, so an
  // error that follows a cancelled download stays silent.
  if (endRequested_) return question ? mbNo : mbOK;
  return question ? services_.dialogs->messageDlg(text, type, {mbYes, mbNo}, mbYes)
                  : services_.dialogs->messageDlg(text, type, {mbOK}, mbOK);
}

void TfUpd::showStatus(const QString& text) {
  Label1->setText(text);
  // Repaints the label while the caller goes on working synchronously.
  QCoreApplication::processEvents();
}

void TfUpd::bAnnulClick() {
  if (message("Souhaitez-vous réellement abandonner la mise à jour", MsgType::Confirmation) != mbYes) return;
  // Cleared so that IdHTTP1Work also aborts if a late progress report arrives.
  downloading_ = false;
  // A server that stopped sending gives no further progress report: stop the transfer now.
  if (reply_) reply_->abort();
  requestEnd();
}

void TfUpd::IdHTTP1WorkBegin(qint64 expected) {
  // Without a Content-Length the expected size is 0, and a bar whose maximum is 0 shows a busy
  // indicator; sizes above INT_MAX are capped.
  ProgressBar1->setMaximum(int(std::clamp<qint64>(expected, 0, INT_MAX)));
  ProgressBar1->setValue(0);
  downloading_ = true;
  bAnnul->setEnabled(true);
}

void TfUpd::IdHTTP1Work(qint64 received) {
  // Counts beyond the maximum are ignored, for example every count when the length was unknown.
  if (received <= ProgressBar1->maximum()) ProgressBar1->setValue(int(received));
  QCoreApplication::processEvents();
  // A click on Annuler handled during processEvents clears downloading_, and the transfer stops
  // here.
  if (!downloading_ && reply_) reply_->abort();
}

void TfUpd::IdHTTP1WorkEnd() {
  ProgressBar1->setValue(0);
  bAnnul->setEnabled(false);
}

bool TfUpd::GetFichier(const QString& url, QIODevice& stream, qint64 maxBytes) {
  QNetworkRequest request{QUrl(url)};
  request.setHeader(QNetworkRequest::UserAgentHeader, "Mozilla/3.0 (compatible; Indy Library)");
  request.setRawHeader("Accept", "text/html, */*");
  // Redirects are followed only when they do not go from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = IdHTTP1->get(request);
  reply_ = reply;
  downloading_ = true;
  bool tooLarge = false, writeFailed = false, silent = false, begun = false;
  qint64 written = 0;
  // Abort makes the reply finish, which ends the local loop.
  auto refuse = [&] { tooLarge = true; reply->abort(); };
  // Without network a connection can hang for minutes: a site that says nothing is given up.
  QTimer silence;
  silence.setSingleShot(true);
  silence.setInterval(config_.silenceMs);
  // Restarted on every header and progress report, the timer measures silence rather than total
  // time.
  connectHandler(&silence, &QTimer::timeout, this, [&] { silent = true; reply->abort(); });
  connectHandler(reply, &QNetworkReply::metaDataChanged, this, [&] {
    silence.start();
    const qint64 expected = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (!begun) {
      begun = true;
      IdHTTP1WorkBegin(expected);
    }
    // A declared length above the limit is refused before any body arrives; take also counts bytes
    // for servers that declare none.
    if (expected > maxBytes) refuse();
  });
  auto take = [&] {
    const QByteArray chunk = reply->readAll();
    // After a refusal or a failed write, later chunks are dropped.
    if (chunk.isEmpty() || tooLarge || writeFailed) return;
    // Example: limit 1000, 900 written, a chunk of 200 is refused and none of it is written.
    if (written + chunk.size() > maxBytes) return refuse();
    written += chunk.size();
    if (stream.write(chunk) != chunk.size()) {
      writeFailed = true;
      reply->abort();
    }
  };
  connectHandler(reply, &QNetworkReply::readyRead, this, take);
  connectHandler(reply, &QNetworkReply::downloadProgress, this, [&](qint64 received, qint64) {
    silence.start();
    IdHTTP1Work(received);
  });
  QEventLoop loop;
  connectHandler(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  silence.start();
  // A reply that has already finished emits no further finished signal, so waiting on it would
  // never end.
  if (!reply->isFinished()) loop.exec();
  silence.stop();
  // The handlers capture local variables by reference while the reply lives on until deleteLater,
  // so they are disconnected before the function returns.
  reply->disconnect(this);
  // Reads data still buffered after the last readyRead.
  if (reply->error() == QNetworkReply::NoError) take();
  IdHTTP1WorkEnd();
  downloading_ = false;
  reply->deleteLater();
  const bool ok = reply->error() == QNetworkReply::NoError && !tooLarge && !writeFailed;
  if (writeFailed) {
    message("Erreur : impossible d'enregistrer le fichier " + reply->url().fileName() + " sur le disque",
            MsgType::Information);
  } else if (!ok) {
    // A silence or size abort also reports OperationCanceledError, so the flags decide which
    // message is shown; size wins over silence.
    reportDownloadError(reply, tooLarge ? Failure::TooLarge : silent ? Failure::Silent : Failure::Transfer, maxBytes);
  }
  return ok;
}

QString TfUpd::siteName() const {
  // An address too malformed to have a host is shown whole.
  const QString host = QUrl(config_.folderUrl).host();
  return host.isEmpty() ? config_.folderUrl : host;
}

void TfUpd::reportDownloadError(QNetworkReply* reply, Failure failure, qint64 maxBytes) {
  const QString connection = "Erreur de connexion au site " + siteName() + " : ";
  const QString transfer = "Erreur durant le téléchargement : ";
  // A status code means the site had answered, so silence then counts as a transfer failure rather
  // than a connection failure.
  const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  QString text;
  if (failure == Failure::TooLarge) {
    text = transfer + QString("le fichier %1 dépasse la taille autorisée (%2 octets)")
                          .arg(reply->url().fileName()).arg(maxBytes);
  } else if (failure == Failure::Silent) {
    text = answered ? transfer + "le site ne répond plus (délai dépassé)"
                    : connection + "le site ne répond pas (délai dépassé)";
  } else if (const QString why = connectionFailure(reply->error()); !why.isEmpty()) {
    text = connection + why;
  } else {
    text = transfer + transferFailure(*reply);
  }
  message(text, MsgType::Error);
}

VersionFile TfUpd::GetVd_upd() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // versionFileFetched_ records whether the download worked; on failure an empty VersionFile is
  // returned.
  versionFileFetched_ = GetFichier(config_.folderUrl + "vd_upd", buffer, config_.maxSmallFile);
  if (versionFileFetched_) return VersionFile(buffer.data());
  if (role_ == Role::Updater) requestEnd();
  return VersionFile();
}

}  // namespace vd
