#include "dbarchive.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "connection.h"
#include "dberror.h"
#include "dump.h"
#include "settings.h"

namespace vd::backup {

namespace {

// A copy of the database larger than this is not one of ours.
constexpr qint64 MaxDumpBytes = qint64(2) << 30;

bool isDumpEntry(const QString& name) { return name == DumpEntry; }

}  // namespace

QString archiveTime(const QDateTime& t) { return t.toString("dd-MM-yyyy hh_mm"); }

QString databaseArchiveName(const QString& T, const QString& reason) {
  return QString(DatabasePrefix) + ' ' + (reason.isEmpty() ? QString() : reason + ' ') + T + ".zip";
}

QString pictureArchiveName(const QString& T) { return QString(PicturePrefix) + ' ' + T + ".zip"; }

bool hasPrefix(const QString& filePath, const QString& prefix) {
  const QString name = QFileInfo(filePath).fileName();
  return name.size() >= prefix.size() && name.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

bool isServerFile(const QString& relativeName, bool isDir) {
  QString name = relativeName;
  if (name.endsWith('/')) name.chop(1);
  if (name.contains('/')) return false;  // inside a folder kept or left out as a whole
  // Every top folder of a data directory is a database of the server (or its scratch space).
  if (isDir) return true;
  static const QRegularExpression server(
      QStringLiteral("^(ibdata\\d*|ib_logfile\\d*|ibtmp\\d*|ib_buffer_pool|undo\\d+|aria_log.*|ddl_recovery.*\\.log|"
                     "multi-master\\.info|tc\\.log|.*\\.pid|.*\\.err|.*-bin\\..*|#.*)$"),
      QRegularExpression::CaseInsensitiveOption);
  return server.match(name).hasMatch();
}

zip::Outcome writeDatabaseArchive(Connection& c, const QString& dataDir, const QString& zipFile,
                                  const zip::Progress& progress) {
  QTemporaryFile copy(QDir::tempPath() + "/verdisca-XXXXXX.sql");
  try {
    if (!copy.open()) return zip::Outcome::failure(QStringLiteral("Impossible d'écrire dans le dossier temporaire"));
    const QByteArray sql = dump::dumpDatabase(c, "plantes");
    if (copy.write(sql) != sql.size() || !copy.flush())
      return zip::Outcome::failure(QStringLiteral("Impossible d'écrire dans le dossier temporaire"));
  } catch (const DbError& e) {
    return zip::Outcome::failure(e.message());
  }
  QList<zip::Entry> entries{{DumpEntry, copy.fileName()}};
  entries += zip::folderEntries(dataDir, "*.*", [](const QString& name, bool isDir) {
    return isServerFile(name, isDir) || isDumpEntry(name);
  });
  return zip::writeArchive(zipFile, entries, progress);
}

zip::Outcome restoreDatabaseArchive(Connection& c, const QString& dataDir, const QString& zipFile,
                                    const zip::Progress& progress) {
  if (const QString refused = zip::checkArchive(zipFile, dataDir); !refused.isEmpty())
    return zip::Outcome::failure(refused);
  QString error;
  for (const QString& name : zip::entryNames(zipFile, &error))
    if (!isDumpEntry(name) && isServerFile(name, name.endsWith('/')))
      return zip::Outcome::failure(QStringLiteral("Fichier refusé dans l'archive : %1").arg(name));
  QByteArray sql;
  if (zip::Outcome read = zip::readEntry(zipFile, DumpEntry, MaxDumpBytes, &sql); !read.ok) return read;
  bool cancelled = false;
  try {
    dump::restoreDatabase(c, "plantes", sql, [&](int percent) {
      if (!progress || progress(percent, percent * 9 / 10)) return true;
      cancelled = true;
      return false;
    });
  } catch (const DbError& e) {
    return {false, cancelled, e.message()};
  }
  return zip::extractArchive(zipFile, dataDir, "*.*", progress, {}, isDumpEntry);
}

QString backupFolder(const Settings& s) {
  return s.DirSauve.isEmpty() ? s.DirAppli + "Sauvegardes" : QDir::fromNativeSeparators(s.DirSauve);
}

zip::Outcome writeAutomaticArchive(Connection& c, const Settings& s, const QString& reason, const QDateTime& now,
                                   QString* written, const zip::Progress& progress) {
  const QString folder = backupFolder(s);
  if (!QDir().mkpath(folder)) return zip::Outcome::failure(QStringLiteral("Impossible de créer le dossier %1").arg(folder));
  // Never over an earlier automatic archive: it may be the one the user is about to restore.
  const QString name = databaseArchiveName(archiveTime(now), reason);
  QString path = QDir(folder).filePath(name);
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = QDir(folder).filePath(name.chopped(4) + QStringLiteral(" (%1).zip").arg(n));
  if (written) *written = path;
  return writeDatabaseArchive(c, s.dataDirPath(), path, progress);
}

}  // namespace vd::backup
