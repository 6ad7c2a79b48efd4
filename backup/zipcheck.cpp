/*
 * Checks an archive's central directory before anything is extracted. checkArchive opens it with
 * consistency checks and caps the entry count. For each entry it then requires a name that
 * destinationPath accepts, refuses Unix symbolic links and extreme compression ratios, and keeps a
 * running total against a limit or the destination's free space. destinationPath relies on
 * safeEntryName, then walks every path component looking for links already on disk.
 */
#include "zipcheck.h"

#include <zip.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "ziphandle.h"

namespace vd::zip {

bool safeEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith('/') || name.contains('\\')) return false;
  // Refuses drive-style names such as "C:x", where the second character is a colon.
  if (name.size() >= 2 && name[1] == ':') return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  QString path = name;
  if (path.endsWith('/')) path.chop(1);  // a folder entry
  // "a/../b" and "a//b" fail here, while "dir/" passes because its trailing slash was removed
  // first.
  for (const QString& part : path.split('/'))
    if (part.isEmpty() || part == "." || part == "..") return false;
  return true;
}

QString destinationPath(const QString& destDir, const QString& entryName) {
  if (!safeEntryName(entryName)) return {};
  const QString root = QDir::cleanPath(QFileInfo(destDir).absoluteFilePath());
  const QString target = QDir::cleanPath(root + '/' + entryName);
  // Comparing against root plus "/" keeps a sibling folder such as "/d-other" from passing for
  // "/d".
  if (!target.startsWith(root + '/')) return {};
  // A link already in the destination would carry the write elsewhere.
  QString walk = root;
  // Each prefix is tested, down to the final entry: for "/d" and "a/b.txt", "/d/a" is checked,
  // then "/d/a/b.txt".
  for (const QString& part : QStringView(target).mid(root.size() + 1).toString().split('/')) {
    walk += '/' + part;
    if (QFileInfo(walk).isSymLink()) return {};
  }
  return target;
}

namespace {

bool isSymLink(zip_t* z, zip_uint64_t i) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(z, i, 0, &opsys, &attributes) != 0) return false;
  // S_IFMT isolates the file type bits of the Unix mode stored in the upper 16 bits.
  return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

qint64 freeSpace(const QString& destDir) {
  QString dir = QFileInfo(destDir).absoluteFilePath();
  while (!QFileInfo::exists(dir) && dir != QFileInfo(dir).path()) dir = QFileInfo(dir).path();
  const QStorageInfo disk(dir);
  return disk.isValid() ? disk.bytesAvailable() : -1;
}

}  // namespace

QString checkArchive(const QString& zipFile, const QString& destDir, const Limits& limits) {
  QString error;
  Archive z = Archive::open(zipFile, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!z) return error;
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  if (n < 0 || n > limits.maxEntries) return QStringLiteral("L'archive contient trop de fichiers");
  // When free space is unknown, the value is -1, and the total size is then not limited.
  const qint64 maxTotal = limits.maxTotalBytes >= 0 ? limits.maxTotalBytes : freeSpace(destDir);
  qint64 total = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0)
      return QStringLiteral("Archive illisible : %1").arg(QString::fromUtf8(zip_strerror(z.get())));
    const QString name = QString::fromUtf8(st.name);
    if (destinationPath(destDir, name).isEmpty())
      return QStringLiteral("Nom de fichier refusé dans l'archive : %1").arg(name);
    if (isSymLink(z.get(), zip_uint64_t(i)))
      return QStringLiteral("Lien symbolique refusé dans l'archive : %1").arg(name);
    const qint64 size = qint64(st.size), packed = qint64(st.comp_size);
    // Example: with the defaults, 300 MiB unpacked from 1 MiB gives a ratio of 300 and is refused;
    // entries up to 1 MiB are never ratio-checked.
    if (size > limits.ratioFloor && (packed <= 0 || double(size) / double(packed) > limits.maxRatio))
      return QStringLiteral("Taux de compression anormal dans l'archive : %1").arg(name);
    total += size;
    // A negative total means the sum overflowed.
    if (total < 0 || (maxTotal >= 0 && total > maxTotal))
      return QStringLiteral("L'archive est trop volumineuse pour l'emplacement de destination");
  }
  return {};
}

}  // namespace vd::zip
