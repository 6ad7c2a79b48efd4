/*
 * Shared helpers that need no window. They give French month and day names by number, dates in the
 * "yyyy-MM-dd" text SQL uses, and month and year boundaries, where the QDateTime overloads reuse
 * the QDate ones and keep the time through withTime. The rest split text while keeping the event
 * loop running, give standard folders, look up a printer by name and build a mail request from
 * named values for DesktopService. The string-returning name functions go through the
 * out-parameter forms, so a number out of range gives an empty string.
 */
#include "fctdiv.h"

#include <QCoreApplication>
#include <QDir>

#include "services.h"

namespace vd {

namespace {
const char* const kMois[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                             "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
const char* const kJours[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};

QDateTime withTime(const QDate& d, const QDateTime& from) {
  // Copying `from` keeps its time of day and time spec; only the date is replaced.
  QDateTime r = from;
  r.setDate(d);
  return r;
}
}  // namespace

void NomMois(int n, QString& out) {
  // A number out of range leaves `out` as it was.
  if (n >= 1 && n <= 12) out = QString::fromUtf8(kMois[n - 1]);
}
void NomJour(int n, QString& out) {
  if (n >= 1 && n <= 7) out = QString::fromUtf8(kJours[n - 1]);
}
QString NomMois(int n) {
  QString s;
  NomMois(n, s);
  return s;
}
QString NomJour(int n) {
  QString s;
  NomJour(n, s);
  return s;
}

QString DateSQL(const QDate& d) { return d.toString("yyyy-MM-dd"); }
QString DateSQL(const QDateTime& d) { return DateSQL(d.date()); }
// Fields are read at fixed positions 0-3, 5-6 and 8-9. A part that is not a number becomes 0,
// which gives an invalid QDate.
QDate SQLDate(const QString& t) { return QDate(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt()); }

QDate DebutMois(const QDate& d) { return QDate(d.year(), d.month(), 1); }
// daysInMonth gives 28 or 29 for February according to the year.
QDate FinMois(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }
QDate DebutAnnee(const QDate& d) { return QDate(d.year(), 1, 1); }
QDate FinAnnee(const QDate& d) { return QDate(d.year(), 12, 31); }
QDate DebutAnneeSuivante(const QDate& d) { return QDate(d.year() + 1, 1, 1); }
QDate FinAnneeSuivante(const QDate& d) { return QDate(d.year() + 1, 12, 31); }
QDateTime DebutMois(const QDateTime& d) { return withTime(DebutMois(d.date()), d); }
QDateTime FinMois(const QDateTime& d) { return withTime(FinMois(d.date()), d); }
QDateTime DebutAnnee(const QDateTime& d) { return withTime(DebutAnnee(d.date()), d); }
QDateTime FinAnnee(const QDateTime& d) { return withTime(FinAnnee(d.date()), d); }
QDateTime DebutAnneeSuivante(const QDateTime& d) { return withTime(DebutAnneeSuivante(d.date()), d); }
QDateTime FinAnneeSuivante(const QDateTime& d) { return withTime(FinAnneeSuivante(d.date()), d); }

QString Majuscule(const QString& t) {
  if (t.isEmpty()) return t;
  // The empty case returns early above.
  return t.left(1).toUpper() + t.mid(1);
}

void Decoupe(const QString& t, QStringList& list, QChar separator) {
  list.clear();
  qsizetype from = 0;
  for (;;) {
    // Each separator closes one piece: "a,,b" gives "a", "" and "b". Text with no separator gives
    // one piece, and empty text gives one empty piece.
    const qsizetype at = t.indexOf(separator, from);
    if (at < 0) break;
    list << t.mid(from, at - from);
    from = at + 1;
    // Events are processed once for each separator found, so a long text does not freeze the
    // window.
    QCoreApplication::processEvents();
  }
  // The text after the last separator is always appended, even when it is empty.
  list << t.mid(from);
}

QString RepSpecial(QStandardPaths::StandardLocation folder) {
  return QStandardPaths::writableLocation(folder);
}

QString RepTemp() {
  QString t = QDir::tempPath();
  // A "/" is added only when tempPath does not already end with one.
  return t.endsWith('/') ? t : t + '/';
}

int IndexImprimante(const QStringList& printers, const QString& name) {
  for (int i = 0; i < printers.size(); ++i) {
    QString entry = printers[i];
    // "Name (port)" is compared as "Name"; an entry without " (" is compared whole.
    if (const qsizetype at = entry.indexOf(" ("); at >= 0) entry = entry.left(at).trimmed();
    if (entry == name) return i;
  }
  // 255 is the value for "not found".
  return 255;
}

int EnvoiMail(DesktopService& desktop, const QHash<QString, QString>& values) {
  MailRequest m;
  m.to = values.value("to");
  m.subject = values.value("subject");
  m.body = values.value("body");
  // Numbering stops at the first gap, so attachment0 and attachment2 without attachment1 give one
  // attachment.
  for (int i = 0; values.contains("attachment" + QString::number(i)); ++i)
    m.attachments << values.value("attachment" + QString::number(i));
  // Only the exact text "1" asks for the dialog.
  m.dialog = values.value("dialog") == "1";
  return desktop.sendMail(m);
}

}  // namespace vd
