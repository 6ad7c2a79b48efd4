// Shared helpers without windows: names, dates, text, printers, mail, the built-in version.
#include <QtTest>

#include "fctdiv.h"
#include "qtdesktop.h"
#include "testservices.h"
#include "version.h"

using namespace vd;

// Each private slot runs as one test case, and a slot ending in _data supplies the rows that
// QFETCH reads in the slot of the same name. QTEST_GUILESS_MAIN runs them all with no window
// system.
class TestHelpers : public QObject {
  Q_OBJECT
 private slots:
  void names();
  void dateBounds_data();
  void dateBounds();
  void sqlDates();
  void majuscule();
  void decoupe_data();
  void decoupe();
  void folders();
  void indexImprimante();
  void envoiMailValues();
  void mailThroughXdgEmail();
  void mailWithoutMailClientShowsError();
  void versionReadBackFromTheExecutable();
};

// Month and day numbers start at 1, with Monday as day 1. The two-argument forms write to out only
// for a valid number, so 13 and 0 leave "inchangé", and 3 then gives "Mercredi".
void TestHelpers::names() {
  QCOMPARE(NomMois(1), QString("Janvier"));
  QCOMPARE(NomMois(8), QString("Août"));
  QCOMPARE(NomMois(12), QString("Décembre"));
  QCOMPARE(NomJour(1), QString("Lundi"));
  QCOMPARE(NomJour(7), QString("Dimanche"));
  QString out = "inchangé";
  NomMois(13, out);
  NomJour(0, out);
  QCOMPARE(out, QString("inchangé"));
  NomJour(3, out);
  QCOMPARE(out, QString("Mercredi"));
}

// The rows sit on edge cases. 2024 is a leap year, so February ends on the 29th. 1900 is divisible
// by 100 and is not leap, while 2000 is divisible by 400 and is. finAnneeSuivante is always 31
// December of the following year.
void TestHelpers::dateBounds_data() {
  QTest::addColumn<QDate>("day");
  QTest::addColumn<QDate>("debutMois");
  QTest::addColumn<QDate>("finMois");
  QTest::addColumn<QDate>("finAnneeSuivante");
  QTest::newRow("leap February") << QDate(2024, 2, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29)
                                 << QDate(2025, 12, 31);
  QTest::newRow("February") << QDate(2023, 2, 28) << QDate(2023, 2, 1) << QDate(2023, 2, 28) << QDate(2024, 12, 31);
  QTest::newRow("1900 not leap") << QDate(1900, 2, 3) << QDate(1900, 2, 1) << QDate(1900, 2, 28)
                                 << QDate(1901, 12, 31);
  QTest::newRow("2000 leap") << QDate(2000, 2, 3) << QDate(2000, 2, 1) << QDate(2000, 2, 29) << QDate(2001, 12, 31);
  QTest::newRow("April") << QDate(2026, 4, 30) << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QDate(2027, 12, 31);
  QTest::newRow("December") << QDate(2026, 12, 31) << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                            << QDate(2027, 12, 31);
}

void TestHelpers::dateBounds() {
  QFETCH(QDate, day);
  QFETCH(QDate, debutMois);
  QFETCH(QDate, finMois);
  QFETCH(QDate, finAnneeSuivante);
  QCOMPARE(DebutMois(day), debutMois);
  QCOMPARE(FinMois(day), finMois);
  // The year bounds are worked out from day.year() here rather than taken from the rows, because
  // they never depend on the month.
  QCOMPARE(DebutAnnee(day), QDate(day.year(), 1, 1));
  QCOMPARE(FinAnnee(day), QDate(day.year(), 12, 31));
  QCOMPARE(DebutAnneeSuivante(day), QDate(day.year() + 1, 1, 1));
  QCOMPARE(FinAnneeSuivante(day), finAnneeSuivante);
  // The time of day goes along.
  const QDateTime withTime(day, QTime(14, 35, 10));
  QCOMPARE(DebutMois(withTime), QDateTime(debutMois, QTime(14, 35, 10)));
  QCOMPARE(FinMois(withTime), QDateTime(finMois, QTime(14, 35, 10)));
}

// DateSQL gives yyyy-MM-dd and drops the time of a QDateTime. SQLDate reads that form back, so 29
// February survives the round trip.
void TestHelpers::sqlDates() {
  QCOMPARE(DateSQL(QDate(2026, 3, 7)), QString("2026-03-07"));
  QCOMPARE(DateSQL(QDateTime(QDate(1999, 12, 31), QTime(23, 59))), QString("1999-12-31"));
  QCOMPARE(SQLDate("2026-03-07"), QDate(2026, 3, 7));
  QCOMPARE(SQLDate(DateSQL(QDate(2024, 2, 29))), QDate(2024, 2, 29));
}

// Only the first character is upper-cased and the rest is kept as it is, accented letters
// included, so "éPI" becomes "ÉPI". An empty string stays empty.
void TestHelpers::majuscule() {
  QCOMPARE(Majuscule("orchidée rare"), QString("Orchidée rare"));
  QCOMPARE(Majuscule("éPI"), QString("ÉPI"));
  QCOMPARE(Majuscule(""), QString(""));
}

void TestHelpers::decoupe_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("pieces");
  // Every separator ends a piece, and empty pieces are kept: "a%b%%c" gives four pieces with an
  // empty third one. A final separator adds an empty last piece, and empty text gives one empty
  // piece, not an empty list.
  QTest::newRow("pieces") << "a%b%%c" << QStringList{"a", "b", "", "c"};
  QTest::newRow("no separator") << "abc" << QStringList{"abc"};
  QTest::newRow("final separator") << "a%b%" << QStringList{"a", "b", ""};
  QTest::newRow("empty") << "" << QStringList{""};
}

void TestHelpers::decoupe() {
  QFETCH(QString, text);
  QFETCH(QStringList, pieces);
  // The list starts non-empty so that the test proves Decoupe replaces its contents instead of
  // appending to them.
  QStringList list{"left over"};
  Decoupe(text, list, '%');
  QCOMPARE(list, pieces);
}

void TestHelpers::folders() {
  QVERIFY(RepTemp().endsWith('/'));
  QVERIFY(QDir(RepTemp()).exists());
  QVERIFY(!RepSpecial().isEmpty());
}

// A printer is matched by the name in front of its parenthesised port, ignoring the spaces around
// it. A full name that includes the port does not match, and neither does an unknown name; both
// give 255.
void TestHelpers::indexImprimante() {
  const QStringList printers{"PDF", "Laser (USB001)", "  Jet  (LPT1:)"};
  QCOMPARE(IndexImprimante(printers, "PDF"), 0);
  QCOMPARE(IndexImprimante(printers, "Laser"), 1);
  QCOMPARE(IndexImprimante(printers, "Jet"), 2);
  QCOMPARE(IndexImprimante(printers, "Laser (USB001)"), 255);
  QCOMPARE(IndexImprimante(printers, "Autre"), 255);
}

void TestHelpers::envoiMailValues() {
  test::RecordingDesktop desktop;
  desktop.mailResult = 0;
  // Attachments are read from attachment0 upward and stop at the first missing index, so
  // attachment3 is dropped because attachment2 is absent. "dialog" "1" sets the flag, and with no
  // "to" key the recipient is empty.
  QCOMPARE(EnvoiMail(desktop, {{"subject", "Fiche"}, {"body", "Texte"}, {"attachment0", "/tmp/a.xml"},
                               {"attachment1", "/tmp/b.jpg"}, {"attachment3", "/tmp/gap"}, {"dialog", "1"}}),
           0);
  QCOMPARE(desktop.mails.size(), 1);
  const MailRequest& m = desktop.mails.first();
  QCOMPARE(m.to, QString());
  QCOMPARE(m.attachments, (QStringList{"/tmp/a.xml", "/tmp/b.jpg"}));  // the first gap ends the list
  QVERIFY(m.dialog);
  desktop.mailResult = 2;
  // The return value is whatever the desktop service reports (mailResult), passed through
  // unchanged.
  QCOMPARE(EnvoiMail(desktop, {{"to", "a@b.fr"}, {"dialog", "0"}}), 2);
  QVERIFY(!desktop.mails.last().dialog);
}

// A stand-in for xdg-email that records its arguments, one per line.
void TestHelpers::mailThroughXdgEmail() {
  QTemporaryDir dir;
  const QString script = dir.filePath("xdg-email"), log = dir.filePath("args");
  QFile f(script);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // %1 is replaced by the log path. Each argument the script receives is appended on its own line,
  // so the two-line body shows up as two lines in the log.
  f.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\nexit 0\n").arg(log).toUtf8());
  f.close();
  f.setPermissions(f.permissions() | QFile::ExeOwner);
  test::ScriptedDialogs dialogs;
  QtDesktopService desktop(dialogs);
  desktop.mailProgram = script;
  MailRequest m{"", "Ma fiche", "Bonjour,\nvoici", {"/tmp/x y.xml"}, true};
  QCOMPARE(desktop.sendMail(m), 0);
  QCOMPARE(dialogs.calls.size(), 0);
  QFile l(log);
  QVERIFY(l.open(QIODevice::ReadOnly));
  // The arguments come in this order: --utf8, --subject, --body, then --attach once per file. With
  // an empty recipient nothing is added.
  QCOMPARE(QString::fromUtf8(l.readAll()),
           QString("--utf8\n--subject\nMa fiche\n--body\nBonjour,\nvoici\n--attach\n/tmp/x y.xml\n"));
  m.to = "ami@exemple.fr";
  // A recipient, once set, is the last argument.
  QCOMPARE(mailArguments(m).last(), QString("ami@exemple.fr"));
}

void TestHelpers::mailWithoutMailClientShowsError() {
  test::ScriptedDialogs dialogs;
  QtDesktopService desktop(dialogs);
  desktop.mailProgram = "/nonexistent/xdg-email";
  // When the program cannot be started, sendMail returns non-zero and shows exactly one error box.
  QVERIFY(desktop.sendMail({"a@b.fr", "s", "b", {}, true}) != 0);
  QCOMPARE(dialogs.calls.size(), 1);
  QCOMPARE(dialogs.calls[0].text, QString("Erreur lors de l'envoi du mail"));
  QCOMPARE(dialogs.calls[0].type, MsgType::Error);  // titled "Erreur"
}

void TestHelpers::versionReadBackFromTheExecutable() {
  QCOMPARE(appVersion(), QString(VD_EXPECTED_VERSION));
  QCOMPARE(readFileVersion(VERDISCA_BIN), QString(VD_EXPECTED_VERSION));
  // The version is read from VERDISCA_BIN and also from the running test binary itself, and both
  // must match appVersion().
  QCOMPARE(readFileVersion(QCoreApplication::applicationFilePath()), QString(VD_EXPECTED_VERSION));
  QTemporaryFile none;
  QVERIFY(none.open());
  // The byte count is given explicitly so that the NUL right after the marker is written too. A
  // marker followed by no version must give an empty string.
  none.write("VERDISCA_VERSION=\0 nothing here", 30);
  none.close();
  QCOMPARE(readFileVersion(none.fileName()), QString());
  QCOMPARE(compareVersions("1.6.0.0", "1.10.0.0"), -1);
  QCOMPARE(compareVersions("1.6", "1.6.0.0"), 0);
  QCOMPARE(compareVersions("2.0.0.0", "1.9.9.9"), 1);
}

QTEST_GUILESS_MAIN(TestHelpers)
#include "test_helpers.moc"
