/*
 * Turns a failed write into a French reason that names the folder. It checks what can be seen on
 * disk first and only then the errno passed in. The export code also calls ouvertAilleurs on its
 * own, to refuse a write before it starts.
 */
#include "ecriture.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

namespace vd {

// For /d/liste.xlsx, it looks for /d/.~lock.liste.xlsx# and for /d/~$liste.xlsx.
bool ouvertAilleurs(const QString& path) {
  const QFileInfo f(path);
  const QDir dir = f.absoluteDir();
  return QFileInfo::exists(dir.filePath(".~lock." + f.fileName() + "#")) ||
         QFileInfo::exists(dir.filePath("~$" + f.fileName()));
}

namespace {

bool diskFull(const QString& folder, int systemError) {
  if (systemError == ENOSPC || systemError == EDQUOT) return true;
  const QStorageInfo storage(folder);
  // A storage that cannot be read is not counted as full.
  return storage.isValid() && storage.bytesAvailable() == 0;
}

}  // namespace

QString raisonEcriture(const QString& path, int systemError) {
  const QFileInfo file(path);
  const QString folder = QDir::toNativeSeparators(file.absolutePath());
  const QFileInfo dir(file.absolutePath());
  // What the folder shows first: the system's number can be left over from another call.
  if (ouvertAilleurs(path) || systemError == EBUSY || systemError == ETXTBSY)
    return QStringLiteral("le fichier est ouvert dans un autre programme ; fermez-le puis recommencez");
  // The folder, permission and disk checks run in this order, so a missing folder is reported as
  // such rather than as a permission error.
  if (!dir.exists()) return "le dossier " + folder + " n'existe pas";
  if (!dir.isDir()) return folder + " n'est pas un dossier";
  if (file.isDir()) return QStringLiteral("un dossier porte déjà ce nom");
  if (systemError == EROFS) return "le dossier " + folder + " est en lecture seule";
  if (systemError == EACCES || systemError == EPERM || !dir.isWritable() || (file.exists() && !file.isWritable()))
    return "vous n'avez pas le droit d'écrire dans le dossier " + folder;
  if (diskFull(file.absolutePath(), systemError)) return QStringLiteral("le disque est plein");
  if (systemError == EFBIG) return QStringLiteral("le fichier dépasse la taille permise");
  // When nothing is found and errno is 0, the reason is unknown; otherwise the raw number is
  // given.
  return systemError ? QStringLiteral("erreur du système n° %1").arg(systemError)
                     : QStringLiteral("erreur d'écriture inconnue");
}

QString erreurEcriture(const QString& path, int systemError) {
  return "Impossible d'écrire le fichier " + QDir::toNativeSeparators(path) + " : " + raisonEcriture(path, systemError);
}

}  // namespace vd
