// The two update runs: the program refreshes the updater (Maj_Upd), the updater replaces the
// program (Maj_Appli). Nothing is installed that is not signed by the maker and newer than what
// is installed; an archive is unpacked aside first and installed through a journal, so a failure
// or a kill leaves the installed files whole.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QElapsedTimer>
#include <QThread>

#include "config.h"
#include "installjournal.h"
#include "settings.h"
#include "signature.h"
#include "singleinstance.h"
#include "tfupd.h"

namespace vd {

bool TfUpd::resetTempDir() {
  QDir(tempDir()).removeRecursively();
  if (QDir().mkpath(tempDir())) return true;
  message("Impossible de créer le dossier : " + tempDir(), MsgType::Error);
  return false;
}

void TfUpd::removeTempDir() { QDir(tempDir()).removeRecursively(); }

bool TfUpd::signatureOk(const QString& name, const QString& path) {
  QBuffer sig;
  sig.open(QIODevice::WriteOnly);
  if (!GetFichier(config_.folderUrl + name + ".sig", sig, config_.maxSmallFile)) return false;
  if (fileSignatureValid(path, sig.data(), config_.publicKey)) return true;
  message("Le fichier " + name + " ne provient pas du site de Verdisca ou a été altéré : il ne sera pas installé",
          MsgType::Error);
  return false;
}

QString TfUpd::fetchVerifiedArchive(const QString& name) {
  const QString path = tempDir() + "/" + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    message("Erreur : " + file.errorString(), MsgType::Information);
    return QString();
  }
  const bool fetched = GetFichier(config_.folderUrl + name, file, config_.maxDownload);
  file.close();
  if (!fetched || !signatureOk(name, path)) return QString();
  const QString staged = tempDir() + "/new/";
  if (const QString why = extractor_(path, staged); !why.isEmpty()) {
    message("Erreur lors de la décompression de " + name + " : " + why, MsgType::Error);
    return QString();
  }
  return staged;
}

bool TfUpd::stagedProgramNewer(const QString& staged, const QString& program) {
  const QString installed = NoVersion(config_.programDir + program);
  const QString offered = NoVersion(staged + program);
  if (CompareNoVersion(installed, offered)) return true;
  message(QString("La version téléchargée de %1 (%2) n'est pas plus récente que la version installée (%3) : "
                  "elle ne sera pas installée").arg(program, offered, installed), MsgType::Error);
  return false;
}

bool TfUpd::installStaged(const QString& staged) {
  const QString why = installJournaled(config_.programDir, staged, installStep_);
  if (why.isEmpty()) return true;
  message("Erreur lors de l'installation de la mise à jour dans " + config_.programDir + " : " + why, MsgType::Error);
  return false;
}

void TfUpd::Maj_Upd() {
  QCoreApplication::processEvents();
  if (!resetTempDir()) return;
  const QString updater = programFileName("vd_upd");
  const QString staged = fetchVerifiedArchive("vd_upd.zip");
  if (!staged.isEmpty() && stagedProgramNewer(staged, updater)) installStaged(staged);
  removeTempDir();
}

void TfUpd::closeRunningProgram() {
  const SingleInstance running(instanceServerName(config_.programDir));
  if (!running.sendToRunning(SingleInstance::Close)) return;
  // Files are replaced only once the program has let them go (or after a while, if it keeps
  // a record in editing open).
  QElapsedTimer waited;
  waited.start();
  while (running.sendToRunning("ping", 500) && waited.elapsed() < config_.closeWaitMs) {
    QCoreApplication::processEvents();
    QThread::msleep(100);
  }
}

void TfUpd::recordCheckDate() {
  Settings s;
  s.DirAppli = config_.programDir;
  if (QFile::exists(s.vddbIniPath())) writeMajDate(s, QDateTime(services_.clock->today(), QTime(0, 0)));
}

void TfUpd::Maj_Appli() {
  show();
  showStatus("Recherche de mise à jour...");
  const VersionFile versions = GetVd_upd();
  const QString program = programFileName("verdisca");
  const QString published = versions.read("Version", "ver", "1.0.0.0");
  const bool newer = CompareNoVersion(NoVersion(config_.programDir + program), published);
  // The zip facility is built in: no compression module to fetch.
  if (newer) {
    if (message("Une mise à jour est disponible, souhaitez-vous l'installer", MsgType::Confirmation) != mbYes) {
      requestEnd();
      return removeTempDir();
    }
    closeRunningProgram();
    showStatus("Téléchargement de la version " + published + " en cours...");
    QString staged;
    if (resetTempDir()) staged = fetchVerifiedArchive("verdisca.zip");
    if (staged.isEmpty() || !stagedProgramNewer(staged, program) || !installStaged(staged)) {
      requestEnd();
      return removeTempDir();
    }
    message("Verdisca a été correctement mis à jour", MsgType::Information);
  } else {
    message("Votre version de Verdisca est à jour", MsgType::Information);
  }
  recordCheckDate();
  removeTempDir();
  services_.desktop->startProgram(config_.programDir + program, {});
  requestEnd();
}

}  // namespace vd
