#pragma once
// The archives of a backup: their names, and the database archive, which holds a logical copy
// of the database (the server's own files cannot be copied while it runs) and the settings file
// of the data directory, and nothing else.
#include <QDateTime>
#include <QString>

#include "ziparchive.h"

namespace vd {
class Connection;
struct Settings;
}  // namespace vd

namespace vd::backup {

inline constexpr const char* DatabasePrefix = "Verdisca-BD";
inline constexpr const char* PicturePrefix = "Verdisca-Photos";
// Name of the copy of the database inside a database archive.
inline constexpr const char* DumpEntry = "plantes.sql";

// "dd-mm-yyyy hh_mm" of the local time t.
QString archiveTime(const QDateTime& t);
// "Verdisca-BD " + T + ".zip"; an automatic archive puts its reason after the prefix:
// "Verdisca-BD avant-restauration " + T + ".zip".
QString databaseArchiveName(const QString& T, const QString& reason = QString());
QString pictureArchiveName(const QString& T);
// True when the file's name (without folder) begins with the prefix, whatever the case.
bool hasPrefix(const QString& filePath, const QString& prefix);

// The n-th archive of the same name: "Verdisca-BD T.zip" for n = 1, then "Verdisca-BD T (2).zip"...
QString numberedArchiveName(const QString& name, int n);
// The first numbered name not yet in `folder`, so that an earlier archive is never replaced.
QString freeArchivePath(const QString& folder, const QString& name);

// The database `plantes` (one snapshot) and the data directory's settings file, into zipFile.
zip::Outcome writeDatabaseArchive(Connection& c, const QString& dataDir, const QString& zipFile,
                                  const zip::Progress& progress = {});

// Everything that can be judged without writing: safe entries, only what a backup writes (the
// copy and the settings file, each once), a copy written in the language of copies. Empty text
// when the archive may be restored, otherwise the reason in French.
QString checkDatabaseArchive(const QString& zipFile, const QString& dataDir);

// Checks the archive whole, loads and upgrades its copy aside and checks that it is a whole
// collection, then replaces the database in one step and writes the settings file into dataDir.
// When anything fails before the replacement, the database and the data directory are as they
// were.
zip::Outcome restoreDatabaseArchive(Connection& c, const QString& dataDir, const QString& zipFile,
                                    const zip::Progress& progress = {});

// The folder automatic archives go to: the backup folder of the settings, or "Sauvegardes"
// in the program directory when none is set.
QString backupFolder(const Settings& s);
// Writes "Verdisca-BD <reason> T.zip" of the current database into backupFolder(s); its path
// in *written.
zip::Outcome writeAutomaticArchive(Connection& c, const Settings& s, const QString& reason, const QDateTime& now,
                                   QString* written = nullptr, const zip::Progress& progress = {});

}  // namespace vd::backup
