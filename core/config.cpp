/*
 * Loads vd::Settings from two INI files: vddb.ini in the program directory (database server, web
 * addresses, update schedule, data directory) and the settings file in the data directory
 * (colours, folders, image size, database version). Each file is checked for existence and
 * readability before it is read; a failure shows an error box and returns false, with `s` left
 * partly filled. Dates are stored as whole seconds since 1970 and read as wall-clock time.
 * Integers outside their type's range fall back to the default through readRanged. The single-key
 * writers reopen the file for each key.
 */
#include "config.h"

#include <QCoreApplication>

#include "programdir.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>

#include "inifile.h"
#include "services.h"

namespace vd {

namespace {

const QDateTime& epoch() {
  // Built once, in UTC, so that adding seconds shifts no time zone.
  static const QDateTime e(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
  return e;
}

// Integers outside the target range fall back to the default, like any other unreadable value.
template <typename T>
T readRanged(const IniFile& ini, const char* section, const char* key, T def) {
  // readInt already gives `def` for a missing key or text that is not a whole number; the range
  // check below covers the rest. For example, a port of 70000 exceeds the quint16 maximum of 65535
  // and yields the default.
  const qint64 v = ini.readInt(section, key, def);
  return (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) ? def : T(v);
}

struct ColourKey {
  const char* key;
  // A pointer to member lets one table drive both the migration and the reading of every colour.
  qint32 Settings::*field;
};

const ColourKey kColours[] = {
    {"FormCoul", &Settings::FormCoul},
    {"LabelCoul", &Settings::LabelCoul},
    {"ChpFocusCoul", &Settings::ChpFocusCoul},
    {"ChpNonFocusCoul", &Settings::ChpNonFocusCoul},
    {"StatusBarCoul", &Settings::StatusBarCoul},
    {"GrilCoul", &Settings::GrilCoul},
    {"AlternateRowGril", &Settings::AlternateRowGril},
    {"TitreGrpBoxCoul", &Settings::TitreGrpBoxCoul},
    {"TreeViewCoul", &Settings::TreeViewCoul},
};

// A settings file of an older version: its bar colours go, the current ones start from defaults.
void migrateColours(const IniFile& ini) {
  // The old key marks an old file; it is deleted below, so the migration runs only once.
  if (!ini.hasKey("Couleurs", "BarTextCoul")) return;
  for (const char* old : {"BarTextCoul", "BarListCoul", "BarBtnCoul", "BarItemCoul", "TitreGrilCoul"})
    ini.deleteKey("Couleurs", old);
  // A default-constructed Settings supplies the colour values written back.
  const Settings defaults;
  for (const auto& c : kColours) ini.write("Couleurs", c.key, QString::number(defaults.*c.field));
}

void readServer(const IniFile& vddb, Settings& s) {
  // Host, user, password and socket get no default, so a missing key leaves them empty.
  s.dbHost = vddb.read("Serveur", "host");
  // The port falls back to the value already in `s`, not to zero.
  s.dbPort = readRanged<quint16>(vddb, "Serveur", "port", quint16(s.dbPort));
  s.dbUser = vddb.read("Serveur", "user");
  s.dbPassword = vddb.read("Serveur", "password");
  s.dbSocket = vddb.read("Serveur", "socket");
  s.siteHost = vddb.read("Web", "site", s.siteHost);
  s.ipniHost = vddb.read("Web", "ipni", s.ipniHost);
  s.ipniApi = vddb.read("Web", "ipniapi", s.ipniApi);
  s.searchHost = vddb.read("Web", "recherche", s.searchHost);
  s.updateUrl = vddb.read("Web", "maj", s.updateUrl);
  s.updateKey = vddb.read("Web", "majcle", s.updateKey);
}

}  // namespace

QDateTime dateFromIniValue(const QString& text) {
  bool ok = false;
  const qint64 secs = text.trimmed().toLongLong(&ok);
  // Empty text or text that is not a whole number gives the "never" value.
  if (!ok) return dateTimeZero();
  const QDateTime utc = epoch().addSecs(secs);
  // The UTC result is rebuilt as a local date and time without conversion. For example, 90061
  // seconds gives one day, one hour, one minute and one second after the epoch, whatever the local
  // zone.
  return QDateTime(utc.date(), utc.time());
}

QString iniValueFromDate(const QDateTime& dt) {
  // The wall-clock value is read as UTC so that no offset enters the count. Milliseconds are
  // rounded to the nearest second, so 1500 ms gives 2.
  const QDateTime wall(dt.date(), dt.time(), Qt::UTC);
  return QString::number(qint64(std::llround(epoch().msecsTo(wall) / 1000.0)));
}

QString folderFromIni(const QString& text) { return QString(text).replace('\\', '/').trimmed(); }

QString dataDirForIni(const QString& dirData) { return QString(dirData).replace('/', '\\'); }

bool LoadConfiguration(Settings& s, const QString& programDir, DialogService& dialogs) {
  s.DirAppli = folderFromIni(programDir);
  // Package detection uses the executable's own folder, not `programDir`.
  s.installedByPackage = vd::installedByPackage(QCoreApplication::applicationDirPath());
  // Every later path is built by appending to DirAppli, so it must end with "/".
  if (!s.DirAppli.endsWith('/')) s.DirAppli += '/';

  // Opened only after DirAppli is set, since the file is found in that directory.
  const IniFile vddb(s.vddbIniPath());
  if (!vddb.exists()) {
    errorBox(dialogs, "Fichier paramétrage base de données: " + vddb.path() + " non trouvé");
    return false;
  }
  if (!vddb.readable()) {
    errorBox(dialogs, "Fichier paramétrage base de données: " + vddb.path() + " illisible");
    return false;
  }
  const QString datadir = vddb.read("Database", "datadir");
  // A missing or empty MAJ section is seeded with a 7-day check interval and an empty date, which
  // reads as "never".
  if (vddb.keys("MAJ").isEmpty()) {
    vddb.write("MAJ", "jour", "7");
    vddb.write("MAJ", "date", "");
  }
  // A default of 0 turns the update check off (see updateCheckDue).
  s.MajJour = readRanged<quint16>(vddb, "MAJ", "jour", 0);
  s.MajDate = dateFromIniValue(vddb.read("MAJ", "date"));
  readServer(vddb, s);

  // DirData must be set before settingsFilePath() is used, since the settings file lies in the
  // data directory.
  s.DirData = folderFromIni(datadir);
  if (!s.DirData.endsWith('/')) s.DirData += '/';

  const IniFile ini(s.settingsFilePath());
  if (!ini.exists()) {
    errorBox(dialogs, "Fichier paramétrage : " + ini.path() + " non trouvé");
    return false;
  }
  // Read with defaults, it would look like an old database (ver_bd 1.0) and be upgraded again.
  if (!ini.readable()) {
    errorBox(dialogs, "Fichier paramétrage : " + ini.path() + " illisible");
    return false;
  }
  migrateColours(ini);
  // Each colour keeps its current value when its key is missing or out of the qint32 range.
  for (const auto& c : kColours) s.*c.field = readRanged<qint32>(ini, "Couleurs", c.key, s.*c.field);

  // Relative picture folders are taken from the program directory, wherever the program was
  // started from.
  const QString photo = folderFromIni(ini.read("Dossiers", "images"));
  // A relative folder is resolved against DirAppli, and an absolute one is kept; cleanPath removes
  // "." and ".." parts. An empty value stays empty.
  s.DirPhoto = photo.isEmpty() ? QString() : QDir::cleanPath(QDir(s.DirAppli).absoluteFilePath(photo));
  s.DirSauve = folderFromIni(ini.read("Dossiers", "sauvegardes"));

  s.fImagesX = ini.read("Images", "fImagesX", "800");
  s.fImagesY = ini.read("Images", "fImagesY", "600");
  // A decimal comma is normalised, so "1,5" reads as "1.5".
  s.ver_bd = ini.read("Param", "ver_bd", "1.0").replace(',', '.');
  s.date_maj_bd = dateFromIniValue(ini.read("Param", "date_maj_bd"));
  s.fenetre_x = readRanged<quint16>(ini, "Param", "fenetre_x", 0);
  s.fenetre_y = readRanged<quint16>(ini, "Param", "fenetre_y", 0);
  s.affbddemo = readRanged<qint16>(ini, "Param", "affbddemo", 1);
  // The currency key is written once so the file holds it from then on.
  if (!ini.hasKey("Param", "devise")) ini.write("Param", "devise", QStringLiteral("€"));
  // Only the first three characters are kept.
  s.devise = ini.read("Param", "devise", QStringLiteral("€")).left(3);
  return true;
}

bool updateCheckDue(quint16 majJour, const QDateTime& majDate, const QDate& today) {
  // An interval of 0 disables the check entirely.
  if (majJour == 0) return false;
  // A "never" date makes the check due at once. Otherwise, with majJour 7, the check is due from
  // the seventh day after the stored date onwards.
  return isNever(majDate) || today >= majDate.date().addDays(majJour);
}

bool writeMajDate(const Settings& s, const QDateTime& date) {
  return IniFile(s.vddbIniPath()).write("MAJ", "date", iniValueFromDate(date));
}

bool writeVerBd(const Settings& s, const QString& version) {
  return IniFile(s.settingsFilePath()).write("Param", "ver_bd", version);
}

bool writeAffBdDemo(const Settings& s, int value) {
  return IniFile(s.settingsFilePath()).write("Param", "affbddemo", QString::number(value));
}

}  // namespace vd
