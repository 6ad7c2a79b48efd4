#pragma once
// Reading vddb.ini and the settings file of the data directory into vd::Settings, and the
// writers of single keys that other parts of the program call.
#include <QDateTime>
#include <QString>

#include "settings.h"

namespace vd {

class DialogService;

// Date values: whole seconds since 1970-01-01 00:00 of the local clock, read and written as a
// wall-clock value (no time-zone conversion). Empty or not a whole number reads as "never".
QDateTime dateFromIniValue(const QString& text);
QString iniValueFromDate(const QDateTime& dt);

// A stored folder value with either separator, trimmed, in the program's "/" form.
QString folderFromIni(const QString& text);
// "data\" form of a data directory, as the files keep it.
QString dataDirForIni(const QString& dirData);

// Fills `s` from DirAppli/vddb.ini and the data directory's settings file. False (after the
// error box) when one of them is missing; the start-up then ends.
bool LoadConfiguration(Settings& s, const QString& programDir, DialogService& dialogs);

// True when the automatic update check is due on `today`.
bool updateCheckDue(quint16 majJour, const QDateTime& majDate, const QDate& today);

// Single-key writers: each opens the file, writes and closes it, so the change is on disk at once.
bool writeMajDate(const Settings& s, const QDateTime& date);  // MAJ/date of vddb.ini
bool writeVerBd(const Settings& s, const QString& version);   // Param/ver_bd of the settings file
bool writeAffBdDemo(const Settings& s, int value);            // Param/affbddemo of the settings file

}  // namespace vd
