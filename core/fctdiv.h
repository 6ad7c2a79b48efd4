#pragma once
// Small shared functions without windows: French names, date arithmetic, text and folder helpers.
#include <QDateTime>
#include <QHash>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace vd {

class DesktopService;

// 1..12 and 1..7 (Monday first) give the French name; any other number leaves `out` unchanged.
void NomMois(int n, QString& out);
void NomJour(int n, QString& out);
QString NomMois(int n);  // empty for any other number
QString NomJour(int n);

// Dates as SQL statements take them: "yyyy-mm-dd".
QString DateSQL(const QDate& d);
QString DateSQL(const QDateTime& d);
QDate SQLDate(const QString& t);

// Month and year bounds; the QDateTime forms keep the time of day.
QDate DebutMois(const QDate& d);
QDate FinMois(const QDate& d);
QDate DebutAnnee(const QDate& d);
QDate FinAnnee(const QDate& d);
QDate DebutAnneeSuivante(const QDate& d);
QDate FinAnneeSuivante(const QDate& d);
QDateTime DebutMois(const QDateTime& d);
QDateTime FinMois(const QDateTime& d);
QDateTime DebutAnnee(const QDateTime& d);
QDateTime FinAnnee(const QDateTime& d);
QDateTime DebutAnneeSuivante(const QDateTime& d);
QDateTime FinAnneeSuivante(const QDateTime& d);

// First character in upper case, the rest unchanged.
QString Majuscule(const QString& t);

// Cuts `t` at every `separator` into `list` (cleared first); services pending events between
// pieces so that a window stays responsive while a long answer is cut.
void Decoupe(const QString& t, QStringList& list, QChar separator);

// A standard folder of the user (the documents folder unless told otherwise), without final "/".
QString RepSpecial(QStandardPaths::StandardLocation folder = QStandardPaths::DocumentsLocation);
// The temporary folder, ending with "/".
QString RepTemp();

// Position of printer `name` in `printers`; an entry holding " (" (name and port) is compared by
// its trimmed part before " (". 255 when none matches.
int IndexImprimante(const QStringList& printers, const QString& name);

// Sends mail from named values: to, subject, body, attachment0, attachment1, ... (the first
// missing number ends the list), dialog ("1" = let the user complete it). 0 on success.
int EnvoiMail(DesktopService& desktop, const QHash<QString, QString>& values);

}  // namespace vd
