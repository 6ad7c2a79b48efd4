/*
 * Locates, copies, scales and records plant pictures. A path is first reduced to its bare file
 * name. The file goes into the picture folder when it is not already there, then the name and
 * legend are stored. Scaling writes to a temporary file that replaces the target only after a
 * successful write.
 */
#include "pictures_ops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "services.h"
#include "settings.h"
#include "tdata.h"

namespace vd {

namespace {

QString slashes(QString p) { return p.replace('\\', '/'); }

// n * s / m to the nearest integer, a half going to the even neighbour.
int roundedRatio(qint64 n, qint64 s, qint64 m) {
  // Example n=3, s=2, m=4: num=6, q=1, r2=4 equals m and q is odd, so 1.5 gives 2. With n=5 the
  // result is 2.5, q=2 is even, and it stays 2.
  const qint64 num = n * s;
  qint64 q = num / m;
  const qint64 r2 = (num % m) * 2;
  if (r2 > m || (r2 == m && q % 2 != 0)) ++q;
  return int(q);
}

}  // namespace

QString pictureFolder(const Settings& s) {
  QString f = slashes(s.DirPhoto);
  while (f.size() > 1 && f.endsWith('/')) f.chop(1);
  return f;
}

QString bareFileName(const QString& path) {
  const QString p = slashes(path);
  const QString name = p.mid(p.lastIndexOf('/') + 1);
  // "." and ".." are refused so they cannot name the folder itself or its parent.
  if (name.isEmpty() || name == "." || name == "..") return {};
  return name;
}

QString picturePath(const QString& folder, const QString& lien) {
  // A stored name holding a separator is refused: "a/b.jpg" reduces to "b.jpg", which differs from
  // the name.
  if (lien.isEmpty() || bareFileName(lien) != lien) return {};
  return folder + '/' + lien;
}

bool inPictureFolder(const QString& file, const QString& folder) {
  const QString f = slashes(file);
  // The folder part keeps its trailing slash and one is added to the folder, so "C:\Photos\a.jpg"
  // and "c:/photos" both give "c:/photos/".
  const QString dir = f.left(f.lastIndexOf('/') + 1);
  return dir.toLower() == (slashes(folder) + '/').toLower();
}

QSize scaledSize(const QSize& size, int side) {
  const int m = std::max(size.width(), size.height());
  if (m <= 0 || side <= 0) return {};
  // Example 4000x3000 with side 800: m=4000, width 800, height 3000*800/4000=600.
  return {roundedRatio(size.width(), side, m), roundedRatio(size.height(), side, m)};
}

bool scalePicture(const QString& source, const QString& target, int side, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QImageReader reader(source);
  // Any orientation recorded in the file is not applied, so pixels are scaled as stored.
  reader.setAutoTransform(false);
  // The format is empty when the reader cannot identify the file.
  const QByteArray format = reader.format();
  if (format.isEmpty()) return fail(QStringLiteral("Format graphique non autorisé"));
  const QImage image = reader.read();
  if (image.isNull()) return fail("Lecture de l'image impossible : " + reader.errorString());
  const QSize size = scaledSize(image.size(), side);
  if (size.isEmpty()) return fail(QStringLiteral("Format de l'image incorrect : indiquez la taille voulue en pixels"));
  const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Written beside the target first, so a failed write leaves any older file whole.
  const QString temp = target + ".tmp";
  QFile::remove(temp);
  QImageWriter writer(temp, format == "jpeg" ? QByteArray("jpg") : format);
  if (format == "jpeg") writer.setQuality(90);
  if (!writer.write(scaled)) {
    QFile::remove(temp);
    return fail("Enregistrement de l'image impossible (" + target + ") : " + writer.errorString());
  }
  // QFile::rename does not overwrite an existing file, so the older target is removed first.
  QFile::remove(target);
  if (!QFile::rename(temp, target)) {
    QFile::remove(temp);
    return fail("Enregistrement de l'image impossible (" + target + ")");
  }
  return true;
}

bool copyPicture(const QString& source, const QString& target) {
  // The exists check stops two missing files, whose canonical paths are both empty, from counting
  // as the same file. Copying a file onto itself would remove the source first.
  if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath() && QFileInfo::exists(target))
    return true;
  // QFile::copy does not overwrite, so an existing target must be removed first.
  if (QFileInfo::exists(target) && !QFile::remove(target)) return false;
  return QFile::copy(source, target);
}

bool deletePictureFile(const QString& folder, const QString& lien) {
  const QString path = picturePath(folder, lien);
  return !path.isEmpty() && QFile::remove(path);
}

PictureOutcome recordPicture(TData& data, DialogService& dialogs, const Settings& settings,
                             const PictureRequest& r) {
  if (r.file.trimmed().isEmpty()) {
    errorBox(dialogs, QStringLiteral("Nom du fichier image manquant"));
    return PictureOutcome::StayOpen;
  }
  const QString folder = pictureFolder(settings);
  const QString name = bareFileName(r.file);
  if (name.isEmpty()) {
    errorBox(dialogs, QStringLiteral("Nom du fichier image manquant"));
    return PictureOutcome::StayOpen;
  }
  // A path typed by hand is taken as the chosen file, once it is found.
  if (!QFileInfo(r.file).isFile()) {
    errorBox(dialogs, "Fichier image (" + r.file + ") non trouvé");
    return PictureOutcome::StayOpen;
  }
  // A file already in the picture folder is recorded as it is, without a copy.
  if (!inPictureFolder(r.file, folder)) {
    // Without a photo folder the copy would land at the root of the disk.
    if (folder.isEmpty()) {
      errorBox(dialogs, QStringLiteral("Aucun dossier photos n'est défini : choisissez-le dans les options "
                                       "(\"Fichiers photos\"), puis ajoutez la photo."));
      return PictureOutcome::StayOpen;
    }
    if (!confirm(dialogs, QStringLiteral("Le fichier image doit être dans le dossier photos de l'application, "
                                         "souhaitez-vous le copier ?")))
      return PictureOutcome::StayOpen;
    // Creates the folder and any missing parents.
    QDir().mkpath(folder);
    const QString target = folder + '/' + name;
    if (r.scale) {
      // The longer typed size is used. Text that is not a number gives 0, which scaledSize turns
      // into an empty size, so scalePicture fails with a message.
      const int side = std::max(r.sizeX.toInt(), r.sizeY.toInt());
      QString error;
      if (!scalePicture(r.file, target, side, &error)) {
        errorBox(dialogs, error);
        return PictureOutcome::StayOpen;
      }
    } else if (!copyPicture(r.file, target)) {
      errorBox(dialogs, QStringLiteral("Erreur lors de la copie du fichier"));
      return PictureOutcome::StayOpen;
    }
  }
  // Only the bare name is stored; picturePath rebuilds the full path from the folder.
  if (r.modified) data.ModifImage(r.idimage, name, r.legende);
  else data.AjoutImage(r.idplante, name, r.legende);
  return PictureOutcome::Recorded;
}

}  // namespace vd
