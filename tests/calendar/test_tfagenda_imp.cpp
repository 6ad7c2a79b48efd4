// The agenda of a week, opened from the calendar's print button: the proposed ISO week, the
// span label and its refusals, then the printed agenda read back from its PDF.
#include <QtTest>
#include <QtWidgets>

#include "agendaweek.h"
#include "calendardb.h"
#include "previewrun.h"
#include "tfagenda_imp.h"
#include "tfcalendar.h"

using namespace vd;
using namespace vd::report;
using namespace vd::test;

class TestTfAgendaImp : public QObject {
  Q_OBJECT
 private slots:
  // Opens the database once for the whole run; each test then starts from the reset in init().
  void initTestCase() { db_.open(); }
  // Resetting before every test keeps events inserted by one test or data row out of the next
  // one's agenda.
  void init() { db_.reset(); }

  void proposedWeek_data();
  void proposedWeek();
  void spanFollowsTheWeek();
  void missingWeek53Refused();
  void oneHeadingPerDay();
  void monthEvent_data();
  void monthEvent();
  void plantsThatLeftAreNotPrinted();
  void sameWeekTwiceKeepsItsHeading();

 private:
  // Opens the calendar on `day`, presses its print button and lets `user` act in the dialog.
  void fromCalendar(const QDate& day, const std::function<void(Tfagenda_imp&)>& user) {
    // The proposedWeek rows expect the dialog's week to follow `day`, so the test clock is set to
    // 9:00 on that day before the calendar is built.
    db_.ts.clock.value = QDateTime(day, QTime(9, 0));
    TfCalendar calendar(db_.ctx);
    calendar.show();
    bool shown = false;
    // Any dialog other than the agenda returns 0 at once and is never shown. The agenda dialog is
    // shown so that clicks reach its widgets, and its own result is returned as the exec result.
    db_.ts.dialogs.onExec = [&](QWidget* w) {
      auto* d = qobject_cast<Tfagenda_imp*>(w);
      if (!d) return 0;
      shown = true;
      d->show();
      user(*d);
      return int(d->result());
    };
    // `shown` stays false unless the print button led to an agenda dialog. A QVERIFY failure here
    // only returns from the helper, but the test is still marked failed.
    QTest::mouseClick(calendar.bImp, Qt::LeftButton);
    QVERIFY(shown);
  }
  // Ctrl+A selects the whole spin box text, so the typed text replaces the old value instead of
  // being added to it.
  static void type(QSpinBox* s, const QString& text) {
    s->setFocus();
    QTest::keyClick(s, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(s, text);
  }
  // The agenda of the week of `day`, printed to PDF and read back; empty when nothing printed.
  QString agenda(const QDate& day) {
    // The counter gives each print its own file, for example agenda1.pdf and then agenda2.pdf. A
    // later read therefore never finds an earlier print.
    const QString path = QStringLiteral("%1/agenda%2.pdf").arg(out_.path()).arg(++printed_);
    bool previewed = false;
    fromCalendar(day, [&](Tfagenda_imp& d) {
      // OK is pressed while savePreviewAsPdf watches for the preview. Its result tells whether a
      // preview appeared and was saved to `path`.
      previewed = savePreviewAsPdf(db_.ts.dialogs, path, [&] { QTest::mouseClick(d.bOk, Qt::LeftButton); });
    });
    return previewed ? pdfText(path) : QString();
  }
  // Adds a type-3 day event, then sets its time and observations. An empty `obs` is stored as NULL
  // rather than as an empty string.
  int event(const QDate& day, const QString& heure, const QString& titre, const QString& obs = QString(), int plant = 0) {
    const int id = db_.dayEvent(day, 3, titre, plant);
    db_.db().exec("update calendrier set heure = :h, obs = :o where idcalendrier = :id",
                  {{"h", heure}, {"o", obs.isEmpty() ? QVariant() : QVariant(obs)}, {"id", id}});
    return id;
  }

  CalendarDb db_;
  QTemporaryDir out_;
  // init() does not reset this counter, so file names stay unique across every test in the run.
  int printed_ = 0;
};

void TestTfAgendaImp::proposedWeek_data() {
  QTest::addColumn<QDate>("day");
  QTest::addColumn<int>("week");
  QTest::addColumn<int>("year");
  QTest::addColumn<QString>("span");
  // 31 Dec 2024 is a Tuesday in ISO week 1 of 2025, which runs from Monday 30/12/2024 to Sunday
  // 05/01/2025. The label puts two spaces around each date.
  QTest::newRow("31 Dec 2024, week 1 of 2025") << QDate(2024, 12, 31) << 1 << 2025 << " du  30/12/2024  au  05/01/2025";
  // 1 Jan 2021 is a Friday and still belongs to week 53 of 2020.
  QTest::newRow("1 Jan 2021, week 53 of 2020") << QDate(2021, 1, 1) << 53 << 2020 << " du  28/12/2020  au  03/01/2021";
  QTest::newRow("a June Wednesday") << QDate(2026, 6, 3) << 23 << 2026 << " du  01/06/2026  au  07/06/2026";
  // 1 Jan 2023 is a Sunday, the last day of week 52 of 2022, because weeks run from Monday to
  // Sunday.
  QTest::newRow("Sunday closes its week") << QDate(2023, 1, 1) << 52 << 2022 << " du  26/12/2022  au  01/01/2023";
}

void TestTfAgendaImp::proposedWeek() {
  QFETCH(QDate, day);
  QFETCH(int, week);
  QFETCH(int, year);
  QFETCH(QString, span);
  fromCalendar(day, [&](Tfagenda_imp& d) {
    QCOMPARE(d.windowTitle(), QString("Impression du calendrier"));
    QCOMPARE(d.cSemaine->value(), week);
    QCOMPARE(d.cAnnee->value(), year);
    QCOMPARE(d.lSemaine->text(), span);
    // Cancelling closes the dialog, and fromCalendar then returns its rejected result.
    QTest::mouseClick(d.bCancel, Qt::LeftButton);
  });
}

void TestTfAgendaImp::spanFollowsTheWeek() {
  fromCalendar(QDate(2026, 6, 3), [&](Tfagenda_imp& d) {
    // Typing "2" replaces the proposed 23. Week 2 of 2026 starts on Monday 05/01, because week 1
    // began on Monday 29/12/2025.
    type(d.cSemaine, "2");
    QCOMPARE(d.lSemaine->text(), QString(" du  05/01/2026  au  11/01/2026"));
    // The week stays at 2 while the year changes. Week 2 of 2020 starts on Monday 06/01, after a
    // week 1 that began on 30/12/2019.
    type(d.cAnnee, "2020");
    QCOMPARE(d.lSemaine->text(), QString(" du  06/01/2020  au  12/01/2020"));
    QTest::mouseClick(d.bCancel, Qt::LeftButton);
  });
  QCOMPARE(db_.ts.dialogs.count("message"), 0);
}

void TestTfAgendaImp::missingWeek53Refused() {
  bool previewed = true;
  fromCalendar(QDate(2021, 6, 1), [&](Tfagenda_imp& d) {
    // Typing "5" first sets a valid week, so `before` holds week 5's span. The next key makes it
    // 53, which 2021 does not have.
    type(d.cSemaine, "5");
    const QString before = d.lSemaine->text();
    QTest::keyClick(d.cSemaine, Qt::Key_3);  // week 53: 2021 has 52 weeks
    QCOMPARE(d.cSemaine->value(), 53);
    QCOMPARE(d.lSemaine->text(), before);
    QCOMPARE(db_.ts.dialogs.count("message"), 1);
    QCOMPARE(db_.ts.dialogs.calls.last().type, MsgType::Error);
    // OK on the refused week opens no preview. Instead it raises a second message (counted below)
    // and leaves the dialog open.
    previewed = whilePreviewOpen([&] { QTest::mouseClick(d.bOk, Qt::LeftButton); }, [](TEPreviewQR&) {});
    QVERIFY(d.isVisible());
    QTest::mouseClick(d.bCancel, Qt::LeftButton);
  });
  QVERIFY(!previewed);
  QCOMPARE(db_.ts.dialogs.count("message"), 2);
}

void TestTfAgendaImp::oneHeadingPerDay() {
  const QDate tuesday(2024, 3, 5);
  // These events are inserted out of time order, so the checks below require the print to sort
  // them by their time.
  event(tuesday, "18:00", "Arroser les Cattleya");
  event(tuesday, "08:30", "Ouvrir la serre", "Dès le lever du jour");
  event(tuesday, "12:00", "Brumiser");
  event(tuesday.addDays(2), "", "Jeudi: engrais");
  // This event falls on the following Tuesday, outside the printed Monday-to-Sunday week, and must
  // not appear.
  event(tuesday.addDays(7), "", "Semaine suivante");
  const QString text = agenda(tuesday);
  // Three events on the Tuesday still give a single heading for that day.
  QCOMPARE(text.count("mardi 5 mars 2024"), 1);
  QCOMPARE(text.count("jeudi 7 mars 2024"), 1);
  const qsizetype heading = text.indexOf("mardi 5 mars 2024"), first = text.indexOf("Ouvrir la serre"),
                  second = text.indexOf("Brumiser"), third = text.indexOf("Arroser les Cattleya"),
                  thursday = text.indexOf("jeudi 7 mars 2024");
  // QVERIFY2 prints the whole extracted text when the order check fails.
  QVERIFY2(heading >= 0 && heading < first && first < second && second < third && third < thursday, qPrintable(text));
  QVERIFY(text.contains("Dès le lever du jour"));
  QVERIFY(!text.contains("Semaine suivante"));
  // The words are matched with \\s+ so any run of whitespace between them is accepted. The week of
  // Tuesday 5 March 2024 runs from Monday 04/03 to Sunday 10/03.
  QVERIFY(text.contains(QRegularExpression("Calendrier Verdisca\\s+du\\s+04/03/2024\\s+au\\s+10/03/2024")));
  // The printed date is compared with ProgramStart(), not with the clock that fromCalendar sets.
  QVERIFY(text.contains("Imprimé le " + ProgramStart().toString("dd/MM/yyyy")));
}

void TestTfAgendaImp::monthEvent_data() {
  QTest::addColumn<QDate>("day");
  QTest::addColumn<int>("month");
  QTest::addColumn<QString>("obs");
  QTest::addColumn<QString>("expected");  // empty: no month event printed
  // A month event prints under a heading naming its month only when it has observations; the next
  // row shows that without them nothing is printed.
  QTest::newRow("with observations") << QDate(2024, 3, 5) << 3 << "Tailler les hampes" << "Evènement du mois (Mars)";
  QTest::newRow("without observations") << QDate(2024, 3, 5) << 3 << "" << "";
  // 31 Jan 2024 is a Wednesday whose week starts on Monday 29 January. February's event is not
  // printed, because the month is taken from the week's Monday.
  QTest::newRow("week into the next month: Monday's month")
      << QDate(2024, 1, 31) << 2 << "Rempoter les Paphiopedilum" << "";
}

void TestTfAgendaImp::monthEvent() {
  QFETCH(QDate, day);
  QFETCH(int, month);
  QFETCH(QString, obs);
  QFETCH(QString, expected);
  const int id = db_.monthEvent(day.year(), month, 3, "Tâche du mois");
  // Observations are written only for the row that has them, so the other rows keep the value
  // dayEvent's companion monthEvent stored.
  if (!obs.isEmpty()) db_.db().exec("update calendrier set obs = :o where idcalendrier = :id", {{"o", obs}, {"id", id}});
  const QString text = agenda(day);
  QVERIFY(text.contains("Calendrier Verdisca"));
  if (expected.isEmpty()) {
    QVERIFY(!text.contains("Evènement du mois"));
    QVERIFY(!text.contains("Tâche du mois"));
  } else {
    QVERIFY(text.contains(expected));
    QVERIFY(text.contains("Tâche du mois"));
    QVERIFY(text.contains(obs));
  }
}

void TestTfAgendaImp::plantsThatLeftAreNotPrinted() {
  const QDate day(2024, 3, 5);
  // One event belongs to a plant still in the collection, the other to a plant that left it.
  event(day, "", "Plante présente", QString(), db_.plant(true));
  event(day, "", "Plante partie", QString(), db_.plant(false));
  const QString text = agenda(day);
  QVERIFY(text.contains("Plante présente"));
  QVERIFY(!text.contains("Plante partie"));
}

void TestTfAgendaImp::sameWeekTwiceKeepsItsHeading() {
  const QDate day(2024, 3, 5);
  event(day, "", "Seul évènement");
  // The same week is printed twice to separate files, and the second print must still carry the
  // day heading.
  QVERIFY(agenda(day).contains("mardi 5 mars 2024"));
  QVERIFY(agenda(day).contains("mardi 5 mars 2024"));
}

QTEST_MAIN(TestTfAgendaImp)
#include "test_tfagenda_imp.moc"
