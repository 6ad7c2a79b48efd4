// The backup and restore steps of TfSauve.
#include <QDir>
#include <QFileInfo>

#include "dbarchive.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "tezip.h"
#include "tfsauve.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Checked only when the pictures step is reached, so a ticked database step has already run by
// then.
bool pictureFolderSet(vd::AppContext& ctx) {
  if (!ctx.settings->DirPhoto.isEmpty()) return true;
  vd::errorBox(*ctx.services->dialogs, "Aucun dossier de photos n'est défini dans les options.");
  return false;
}

}  // namespace

bool TfSauve::backup(TEZip& ezip) {
  status("Préparation de la sauvegarde en cours...");
  const QString T = vd::backup::archiveTime(ctx_.services->clock->now());
  const QString folder = QDir::fromNativeSeparators(cDirSauve->text().trimmed());
  // The result is ignored; a folder that cannot be made surfaces as a failure when the archive is
  // written.
  QDir().mkpath(folder);
  const QString dbName = vd::backup::databaseArchiveName(T), photoName = vd::backup::pictureArchiveName(T);
  // A second backup within the same minute gets " (2)" and so on, the same number for both
  // archives, so that no earlier archive is ever replaced.
  int n = 1;
  // Both names are tested with the same n: if only the database archive of this minute exists,
  // both new archives get " (2)".
  while (QFileInfo::exists(QDir(folder).filePath(vd::backup::numberedArchiveName(dbName, n))) ||
         QFileInfo::exists(QDir(folder).filePath(vd::backup::numberedArchiveName(photoName, n))))
    ++n;
  status("Sauvegarde en cours...");
  if (cBD->isChecked()) {
    const QString zipFile = QDir(folder).filePath(vd::backup::numberedArchiveName(dbName, n));
    const bool ok = ezip.run(true, [&](const vd::zip::Progress& progress) {
      return vd::backup::writeDatabaseArchive(ctx_.data->connection(), ctx_.settings->dataDirPath(), zipFile, progress);
    });
    // A failed or cancelled database archive stops the backup before the pictures.
    if (!ok) return false;
  }
  if (cPhoto->isChecked()) {
    if (!pictureFolderSet(ctx_)) return false;
    const QString zipFile = QDir(folder).filePath(vd::backup::numberedArchiveName(photoName, n));
    // The temporary folder argument is ignored by Zipper; "*.*" takes every file under DirPhoto.
    if (!ezip.Zipper(zipFile, ctx_.settings->DirPhoto, QDir::tempPath(), "*.*")) return false;
  }
  return true;
}

QString TfSauve::chooseArchive(const QString& title, const QString& prefix, const QString& wrongName) {
  // Where the backup window writes them, so that the archive just made is there to pick.
  const QString file = ctx_.services->dialogs->openFileName(title, proposedFolder(), "zip (*.zip)");
  if (file.isEmpty()) return {};
  // Only the file name's start is compared, case-insensitively; the contents are checked later.
  if (!vd::backup::hasPrefix(file, prefix)) {
    vd::infoBox(*ctx_.services->dialogs, wrongName);
    return {};
  }
  return file;
}

bool TfSauve::restoreDatabase(TEZip& ezip, const QString& archive) {
  // The archive is checked whole before the current database is written aside: a foreign or
  // broken archive is refused before anything is done.
  if (const QString refused = vd::backup::checkDatabaseArchive(archive, ctx_.settings->dataDirPath());
      !refused.isEmpty()) {
    // Uses the same wording TEZip shows for a failed decompression, with the refusal's reason
    // underneath.
    vd::errorBox(*ctx_.services->dialogs, "Erreur lors de la décompression; Fatal DLL erreur\n" + refused);
    return false;
  }
  status("Sauvegarde automatique de la base de données actuelle en cours...");
  QString automatic;
  const bool saved = ezip.run(true, [&](const vd::zip::Progress& progress) {
    return vd::backup::writeAutomaticArchive(ctx_.data->connection(), *ctx_.settings, "avant-restauration",
                                             ctx_.services->clock->now(), &automatic, progress);
  });
  // If the automatic archive fails or is cancelled, the current database is left untouched.
  if (!saved) return false;
  status("Restauration de la base de données en cours...");
  return ezip.run(false, [&](const vd::zip::Progress& progress) {
    return vd::backup::restoreDatabaseArchive(ctx_.data->connection(), ctx_.settings->dataDirPath(), archive,
                                              progress);
  });
}

bool TfSauve::restore(TEZip& ezip, bool* databaseReplaced) {
  status("Préparation de la restauration en cours...");
  if (cBD->isChecked()) {
    const QString archive = chooseArchive("Choisir le fichier correspondant à la base de données à restaurer",
                                          "verdisca-bd",
                                          "Le fichier sélectionné ne correspond pas à une sauvegarde de la base de données");
    // databaseReplaced is set only once the restore reports success; Button1Click then ends the
    // program even if the pictures step fails.
    if (archive.isEmpty() || !restoreDatabase(ezip, archive)) return false;
    *databaseReplaced = true;
  }
  if (cPhoto->isChecked()) {
    const QString archive = chooseArchive("Choisir le fichier correspondant aux photos à restaurer", "verdisca-photos",
                                          "Le fichier sélectionné ne correspond pas à une sauvegarde des photos");
    // Dismissing the picture file dialog counts as failure, and no success message is shown.
    if (archive.isEmpty()) return false;
    if (!pictureFolderSet(ctx_)) return false;
    status("Restauration des photos en cours...");
    // A trailing "/" is added to DirPhoto as the destination folder; existing files of the same
    // name are overwritten.
    if (!ezip.UnZipper(archive, ctx_.settings->DirPhoto + "/", "*.*", QDir::tempPath())) return false;
  }
  return true;
}
