/*
 * Names backup archives and writes, checks and restores the database archive. Each name is a
 * prefix, an optional reason and a timestamp; a number is added when the name is taken.
 * writeDatabaseArchive dumps the database to a temporary SQL file and zips it with the data
 * directory's settings file. checkDatabaseArchive accepts only those two entries, each once,
 * within size caps, with SQL that parses. restoreDatabaseArchive repeats that check, restores the
 * dump at the schema named by the archived settings file, then writes that file back.
 * writeAutomaticArchive joins backupFolder and freeArchivePath.
 */
#include "dbarchive.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "connection.h"
#include "dberror.h"
#include "dump.h"
#include "inifile.h"
#include "settings.h"

namespace vd::backup {

namespace {

// A copy of the database larger than this is not one of ours; nor a settings file.
constexpr qint64 MaxDumpBytes = qint64(2) << 30;
// 1 << 20 is 1 MiB and 2 << 30 above is 2 GiB; both are the caps handed to zip::readEntry.
constexpr qint64 MaxSettingsBytes = qint64(1) << 20;

// The same name serves as the entry inside the archive and as the file in the data directory, so a
// restore writes it back where the backup found it.
QString settingsEntry() { return QString(Settings::AppTitle) + ".ini"; }

// Whole or not at all: a kill leaves the former file.
bool writeFile(const QString& path, const QByteArray& data) {
  QSaveFile f(path);
  // A short write or a failed open stops before commit(), and QSaveFile then discards its
  // temporary file, leaving any earlier file untouched.
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit();
}

}  // namespace

// Fields are zero-padded, and hours and minutes are joined by an underscore, so the result holds
// no colon.
QString archiveTime(const QDateTime& t) { return t.toString("dd-MM-yyyy hh_mm"); }

QString databaseArchiveName(const QString& T, const QString& reason) {
  // An empty reason adds nothing, so no double space: reason "avant-restauration" with T "X" gives
  // "Verdisca-BD avant-restauration X.zip", no reason gives "Verdisca-BD X.zip".
  return QString(DatabasePrefix) + ' ' + (reason.isEmpty() ? QString() : reason + ' ') + T + ".zip";
}

QString pictureArchiveName(const QString& T) { return QString(PicturePrefix) + ' ' + T + ".zip"; }

bool hasPrefix(const QString& filePath, const QString& prefix) {
  const QString name = QFileInfo(filePath).fileName();
  // Case-insensitive, so the lower-case "verdisca-bd" used by the restore matches names built from
  // DatabasePrefix.
  return name.size() >= prefix.size() && name.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

QString numberedArchiveName(const QString& name, int n) {
  // chopped(4) removes ".zip", so name must end with it: n = 3 turns "Verdisca-BD X.zip" into
  // "Verdisca-BD X (3).zip"; n of 1 or less keeps the name.
  return n < 2 ? name : name.chopped(4) + QStringLiteral(" (%1).zip").arg(n);
}

QString freeArchivePath(const QString& folder, const QString& name) {
  // Starting at 1 tries the unnumbered name first; the loop has no upper bound and stops at the
  // first free name.
  int n = 1;
  while (QFileInfo::exists(QDir(folder).filePath(numberedArchiveName(name, n)))) ++n;
  return QDir(folder).filePath(numberedArchiveName(name, n));
}

zip::Outcome writeDatabaseArchive(Connection& c, const QString& dataDir, const QString& zipFile,
                                  const zip::Progress& progress) {
  // QTemporaryFile deletes its file when it goes out of scope, so the copy exists until
  // writeArchive below has returned.
  QTemporaryFile copy(QDir::tempPath() + "/verdisca-XXXXXX.sql");
  try {
    if (!copy.open()) return zip::Outcome::failure(QStringLiteral("Impossible d'écrire dans le dossier temporaire"));
    const QByteArray sql = dump::dumpDatabase(c, "plantes");
    // The zip writer opens the copy by file name, so everything must be flushed to disk first; a
    // short write counts as failure.
    if (copy.write(sql) != sql.size() || !copy.flush())
      return zip::Outcome::failure(QStringLiteral("Impossible d'écrire dans le dossier temporaire"));
  } catch (const DbError& e) {
    // dumpDatabase reports database errors by throwing DbError; its message becomes the outcome's
    // error.
    return zip::Outcome::failure(e.message());
  }
  QList<zip::Entry> entries{{DumpEntry, copy.fileName()}};
  const QString settings = QDir(dataDir).filePath(settingsEntry());
  // The settings file is optional: only a regular file is added.
  if (QFileInfo(settings).isFile()) entries << zip::Entry{settingsEntry(), settings};
  return zip::writeArchive(zipFile, entries, progress);
}

QString checkDatabaseArchive(const QString& zipFile, const QString& dataDir) {
  if (const QString refused = zip::checkArchive(zipFile, dataDir); !refused.isEmpty()) return refused;
  QString error;
  const QStringList names = zip::entryNames(zipFile, &error);
  if (!error.isEmpty()) return error;
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (names[i] != DumpEntry && names[i] != settingsEntry())
      return QStringLiteral("Fichier refusé dans l'archive : %1").arg(names[i]);
    // indexOf finds the first occurrence, so a repeat is caught at its second position: for
    // {plantes.sql, X.ini, plantes.sql}, i = 2 gives index 0.
    if (names.indexOf(names[i]) != i) return QStringLiteral("Fichier en double dans l'archive : %1").arg(names[i]);
  }
  QByteArray sql, ini;
  if (zip::Outcome read = zip::readEntry(zipFile, DumpEntry, MaxDumpBytes, &sql); !read.ok) return read.error;
  // The settings entry is read, against its own cap, only when present.
  if (names.contains(settingsEntry())) {
    if (zip::Outcome read = zip::readEntry(zipFile, settingsEntry(), MaxSettingsBytes, &ini); !read.ok)
      return read.error;
  }
  try {
    // The statements are only split to prove the copy parses; the result is discarded, and a
    // DbError becomes the refusal.
    dump::statementsOf(sql);
  } catch (const DbError& e) {
    return e.message();
  }
  return {};
}

zip::Outcome restoreDatabaseArchive(Connection& c, const QString& dataDir, const QString& zipFile,
                                    const zip::Progress& progress) {
  // The whole check runs again here, so this function stands alone even when the caller checked
  // first.
  if (const QString refused = checkDatabaseArchive(zipFile, dataDir); !refused.isEmpty())
    return zip::Outcome::failure(refused);
  QByteArray sql, ini;
  if (zip::Outcome read = zip::readEntry(zipFile, DumpEntry, MaxDumpBytes, &sql); !read.ok) return read;
  const bool hasSettings = zip::entryNames(zipFile).contains(settingsEntry());
  if (hasSettings) {
    if (zip::Outcome read = zip::readEntry(zipFile, settingsEntry(), MaxSettingsBytes, &ini); !read.ok) return read;
  }
  // The scratch folder and the settings copy in it are removed on return; the data directory
  // changes only through the final writeFile.
  QTemporaryDir scratch;
  const QString iniCopy = scratch.filePath(settingsEntry());
  if (hasSettings && !writeFile(iniCopy, ini))
    return zip::Outcome::failure(QStringLiteral("Impossible d'écrire dans le dossier temporaire"));
  // The copy is of the schema its settings file names; without one, of the current schema.
  const QString version = hasSettings ? IniFile(iniCopy).read("Param", "ver_bd", "1.0").replace(',', '.') : QString();
  bool cancelled = false;
  try {
    dump::restoreDatabase(c, "plantes", sql, [&](int percent) {
      // The restore's percent p goes to both gauges, the total scaled by nine tenths: p = 50 shows
      // (50, 45), leaving the last tenth for the settings step.
      if (!progress || progress(percent, percent * 9 / 10)) return true;
      cancelled = true;
      return false;
    }, version);
  } catch (const DbError& e) {
    // If a refused progress call makes restoreDatabase throw, the outcome is marked cancelled, and
    // TEZip then shows no error box.
    return {false, cancelled, e.message()};
  }
  // Without a settings file nothing else is written and no final 100 is reported.
  if (!hasSettings) return {};
  // The restored database is now of the current schema: its settings file says so, or the next
  // start would upgrade it a second time.
  IniFile(iniCopy).write("Param", "ver_bd", Settings::SchemaVersion);
  QFile f(iniCopy);
  // The patched copy is read back and written whole into the data directory through writeFile.
  if (!f.open(QIODevice::ReadOnly) || !writeFile(QDir(dataDir).filePath(settingsEntry()), f.readAll()))
    return zip::Outcome::failure(QStringLiteral("Impossible d'écrire %1").arg(QDir(dataDir).filePath(settingsEntry())));
  if (progress) progress(100, 100);
  return {};
}

QString backupFolder(const Settings& s) {
  const QString configured = QDir::fromNativeSeparators(s.DirSauve.trimmed());
  // Joined without a separator, so DirAppli is expected to end with one.
  if (configured.isEmpty()) return s.DirAppli + "Sauvegardes";
  // A relative setting is read from the program's folder, as the backup window reads it.
  return QDir::cleanPath(QDir(s.DirAppli).absoluteFilePath(configured));
}

zip::Outcome writeAutomaticArchive(Connection& c, const Settings& s, const QString& reason, const QDateTime& now,
                                   QString* written, const zip::Progress& progress) {
  const QString folder = backupFolder(s);
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(folder)) return zip::Outcome::failure(QStringLiteral("Impossible de créer le dossier %1").arg(folder));
  // Never over an earlier automatic archive: it may be the one the user is about to restore.
  const QString path = freeArchivePath(folder, databaseArchiveName(archiveTime(now), reason));
  // The path is given out before writing, so the caller has it even when the archive fails.
  if (written) *written = path;
  return writeDatabaseArchive(c, s.dataDirPath(), path, progress);
}

}  // namespace vd::backup
