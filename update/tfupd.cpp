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
#include <QUrl>
#include <QVBoxLayout>

#include "handlers.h"
#include "inifile.h"
#include "settings.h"

namespace vd {

namespace {

QString withSlash(QString s) { return s.endsWith('/') ? s : s + '/'; }

}  // namespace

UpdateConfig updateConfig(const Settings& s) {
  UpdateConfig c;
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
  bAnnul->setEnabled(false);
  bAnnul->setAutoDefault(false);
  layout->addWidget(bAnnul, 0, Qt::AlignCenter);
  connectHandler(bAnnul, &QPushButton::clicked, this, &TfUpd::bAnnulClick);
}

void TfUpd::FormCreate(const QStringList& args) {
  if (args.value(0) == "UPG") return Maj_Appli();
  if (role_ == Role::Updater) requestEnd();
}

void TfUpd::requestEnd() {
  endRequested_ = true;
  if (onEnd_) onEnd_();
}

int TfUpd::message(const QString& text, MsgType type) {
  const bool question = type == MsgType::Confirmation;
  if (endRequested_) return question ? mbNo : mbOK;
  return question ? services_.dialogs->messageDlg(text, type, {mbYes, mbNo}, mbYes)
                  : services_.dialogs->messageDlg(text, type, {mbOK}, mbOK);
}

void TfUpd::showStatus(const QString& text) {
  Label1->setText(text);
  QCoreApplication::processEvents();
}

void TfUpd::bAnnulClick() {
  if (message("Souhaitez-vous réellement abandonner la mise à jour", MsgType::Confirmation) != mbYes) return;
  downloading_ = false;
  // A server that stopped sending gives no further progress report: stop the transfer now.
  if (reply_) reply_->abort();
  requestEnd();
}

void TfUpd::IdHTTP1WorkBegin(qint64 expected) {
  ProgressBar1->setMaximum(int(std::clamp<qint64>(expected, 0, INT_MAX)));
  ProgressBar1->setValue(0);
  downloading_ = true;
  bAnnul->setEnabled(true);
}

void TfUpd::IdHTTP1Work(qint64 received) {
  if (received <= ProgressBar1->maximum()) ProgressBar1->setValue(int(received));
  QCoreApplication::processEvents();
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
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = IdHTTP1->get(request);
  reply_ = reply;
  downloading_ = true;
  bool tooLarge = false, writeFailed = false, begun = false;
  qint64 written = 0;
  auto refuse = [&] { tooLarge = true; reply->abort(); };
  connectHandler(reply, &QNetworkReply::metaDataChanged, this, [&] {
    const qint64 expected = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (!begun) {
      begun = true;
      IdHTTP1WorkBegin(expected);
    }
    if (expected > maxBytes) refuse();
  });
  auto take = [&] {
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty() || tooLarge || writeFailed) return;
    if (written + chunk.size() > maxBytes) return refuse();
    written += chunk.size();
    if (stream.write(chunk) != chunk.size()) {
      writeFailed = true;
      reply->abort();
    }
  };
  connectHandler(reply, &QNetworkReply::readyRead, this, take);
  connectHandler(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) { IdHTTP1Work(received); });
  QEventLoop loop;
  connectHandler(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  reply->disconnect(this);
  if (reply->error() == QNetworkReply::NoError) take();
  IdHTTP1WorkEnd();
  downloading_ = false;
  reply->deleteLater();
  const bool ok = reply->error() == QNetworkReply::NoError && !tooLarge && !writeFailed;
  if (writeFailed) message("Erreur : " + stream.errorString(), MsgType::Information);
  else if (!ok) reportDownloadError(reply, tooLarge, maxBytes);
  return ok;
}

void TfUpd::reportDownloadError(QNetworkReply* reply, bool tooLarge, qint64 maxBytes) {
  if (tooLarge) {
    message(QString("Erreur durant le téléchargement : le fichier dépasse la taille autorisée (%1 octets)")
                .arg(maxBytes), MsgType::Error);
  } else if (reply->error() == QNetworkReply::HostNotFoundError) {
    message("Erreur de connexion au site " + QUrl(config_.folderUrl).host(), MsgType::Error);
  } else if (reply->error() == QNetworkReply::OperationCanceledError) {
    message("Erreur durant le téléchargement : téléchargement abandonné", MsgType::Error);
  } else {
    message("Erreur durant le téléchargement : " + reply->errorString(), MsgType::Error);
  }
}

VersionFile TfUpd::GetVd_upd() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (GetFichier(config_.folderUrl + "vd_upd", buffer, config_.maxSmallFile)) return VersionFile(buffer.data());
  if (role_ == Role::Updater) requestEnd();
  return VersionFile();
}

}  // namespace vd
