/*
 * Chooses the program directory. When the executable's folder is writable and carries no package
 * marker, that folder is used as is. Otherwise the per-user application-data folder is used, after
 * the seed entries are copied into it from the executable's folder. Files already in that folder
 * are never overwritten, so the user's copies survive a reinstall.
 */
#include "programdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vd {

namespace {

// What a program directory holds besides the programs; the data directories get their database
// at the first start.
const QStringList seedEntries = {"vddb.ini", "data", "data_demo", "photos_demo"};

QString withSlash(QString dir) {
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

bool copyMissing(const QString& src, const QString& dst) {
  const QFileInfo info(src);
  if (info.isDir()) {
    if (!QDir().mkpath(dst)) return false;
    bool ok = true;
    for (const QFileInfo& child : QDir(src).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
      ok = copyMissing(child.filePath(), dst + '/' + child.fileName()) && ok;
    return ok;
  }
  // An existing file is left as it is and counts as a success.
  if (QFileInfo::exists(dst)) return true;
  if (!QFile::copy(src, dst)) return false;
  // Seed files come read-only from the system folder; the user's copies must be writable.
  return QFile::setPermissions(dst, QFile::permissions(dst) | QFile::WriteOwner | QFile::ReadOwner);
}

}  // namespace

bool installedByPackage(const QString& exeDir) {
  const QDir dir(exeDir);
  // Either a package marker or a folder that cannot be written sends the program to the per-user
  // directory.
  return dir.exists(PackageMarker) || !QFileInfo(dir.absolutePath()).isWritable();
}

QString userProgramDir() {
  return withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

bool seedProgramDir(const QString& from, const QString& to) {
  bool ok = QDir().mkpath(to) && QDir().mkpath(QDir(to).filePath("photos"));
  for (const QString& entry : seedEntries) {
    const QString src = QDir(from).filePath(entry);
    if (QFileInfo::exists(src)) ok = copyMissing(src, QDir(to).filePath(entry)) && ok;
  }
  return ok;
}

QString resolveProgramDir(const QString& exeDir) {
  if (!installedByPackage(exeDir)) return withSlash(exeDir);
  const QString dir = userProgramDir();
  // An empty standard location becomes "/" through withSlash; it is rejected, and a failed seed
  // also gives an empty result.
  if (dir == "/" || !seedProgramDir(exeDir, dir)) return QString();
  return dir;
}

}  // namespace vd
