// The day and month event editor, used as a user would: which rows can be changed, new events,
// moved tasks, month events, checks, deletion, the cancelled mark and the keys.
#include <QtTest>
#include <QtWidgets>
#include <functional>

#include "calendardb.h"
#include "dateedit.h"
#include "query.h"
#include "tfcalendar_jour.h"

using namespace vd;
using namespace vd::test;

namespace {

// The day shown in each day-mode test and the date given to its events; the checks that expect
// annee 2026 and mois 5 for a new event follow from this value.
const QDate kDay(2026, 5, 20);
// Compared character for character with the confirmation text the editor shows, so any change in
// that text, spacing included, makes the deletion tests fail.
const QString kDeleteQuestion =
    "Cette opération supprimera définitivement toutes les informations concernant cet évènement, confirmez-vous  ?";

using User = std::function<void(TfCalendar_jour&)>;

// Clicks the centre of the row's first cell inside the viewport, so the selection goes through the
// view's mouse handling the way a user's click does, and the editor's fields follow the newly
// current row.
void selectRow(TfCalendar_jour& e, int row) {
  QTest::mouseClick(e.lResult->viewport(), Qt::LeftButton, {},
                    e.lResult->visualRect(e.lResult->model()->index(row, 0)).center());
}

// Clicks the grid row showing that title.
void selectTitle(TfCalendar_jour& e, const QString& title) {
  // Scans column 0 from the top and clicks the first row whose displayed text matches; with
  // duplicate titles only the first is reachable. QFAIL only returns from this helper: the failure
  // is recorded and the caller goes on.
  const QAbstractItemModel* m = e.lResult->model();
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 0).data().toString() == title) return selectRow(e, r);
  QFAIL(qPrintable("no row " + title));
}

// Focus is set first so that the field is also the focus widget that key() sends its next key to.
void type(QWidget* field, const QString& text) {
  field->setFocus();
  QTest::keyClicks(field, text);
}

void key(TfCalendar_jour& e, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // Keys go to the widget that has focus, as real keystrokes do, so that shortcuts such as F8,
  // Insert and Escape reach the editor through that widget; the grid is used only when nothing in
  // the editor has focus.
  QWidget* target = e.focusWidget() ? e.focusWidget() : e.lResult;
  QTest::keyClick(target, k, mods);
}

}  // namespace

// Each test drives a real editor over the test database; the database is opened once and emptied
// before every test, so row counts start from the rows each test creates.
class TestTfCalendarJour : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { db_.open(); }
  // Reset before every test (and every data row), so rows saved by an earlier case never change
  // the counts checked here.
  void init() { db_.reset(); }

  void onlyTasksCanBeChanged_data();
  void onlyTasksCanBeChanged();
  void newDayEventKeepsTheDayShown();
  void movedTaskLeavesTheList();
  void monthEventIsPlacedByTheMonth();
  void checksBeforeSaving_data();
  void checksBeforeSaving();
  void escapeCancelsAndCloses_data();
  void escapeCancelsAndCloses();
  void deletionAsks_data();
  void deletionAsks();
  void cancelledMarkRedUntilSaved();
  void refusedRowStaysInEditing();

 private:
  // Shows the day (or, with a month, the month) and acts as the user while it is shown.
  bool showDay(const QDate& day, const User& user) { return show(user, [&](TfCalendar_jour& e) { return e.ShowJournee(day); }); }
  // Same as showDay, but the editor lists the events of the given month.
  bool showMonth(int year, int month, const User& user) {
    return show(user, [&](TfCalendar_jour& e) { return e.ShowMois(year, month); });
  }
  // The editor lives on the stack for the length of call only. ShowJournee or ShowMois runs its
  // modal exec through the test dialog service, whose onExec hook shows the editor, waits until
  // its window is active, plays the user's actions and returns 0. The bool that call returns is
  // what the tests name "changed".
  bool show(const User& user, const std::function<bool(TfCalendar_jour&)>& call) {
    TfCalendar_jour editor(db_.ctx);
    // The hook captures editor and user by reference, so it may run only while call is still
    // running.
    db_.ts.dialogs.onExec = [&](QWidget*) {
      editor.show();
      // If the window never becomes active only a warning is printed; the user's actions still
      // run, so a failure then shows up in the checks themselves.
      if (!QTest::qWaitForWindowActive(&editor)) qWarning("editor not shown");
      user(editor);
      return 0;
    };
    return call(editor);
  }

  CalendarDb db_;
};

// typ is a QVariant so that the first row can store no kind at all; of the four cases only typ 3,
// a task, may be changed.
void TestTfCalendarJour::onlyTasksCanBeChanged_data() {
  QTest::addColumn<QVariant>("typ");
  QTest::addColumn<bool>("editable");
  QTest::newRow("no kind") << QVariant() << false;
  QTest::newRow("repotting") << QVariant(1) << false;
  QTest::newRow("history") << QVariant(2) << false;
  QTest::newRow("task") << QVariant(3) << true;
}

void TestTfCalendarJour::onlyTasksCanBeChanged() {
  QFETCH(QVariant, typ);
  QFETCH(bool, editable);
  db_.dayEvent(kDay, typ, "Rempotage");
  const bool changed = showDay(kDay, [&](TfCalendar_jour& e) {
    QCOMPARE(e.windowTitle(), "Détail de la journée du " + QLocale().toString(kDay, QLocale::ShortFormat));
    QVERIFY(e.pDate->isVisible());
    QCOMPARE(e.lResult->model()->rowCount(), 1);
    // The fields are filled whatever the kind of row; only changing them depends on it.
    QCOMPARE(e.cTitre->text(), QString("Rempotage"));  // readable in every case
    QCOMPARE(e.Panel2->isEnabled(), editable);
    QCOMPARE(e.bSup->isEnabled(), editable);
    // Tries every way of changing the row: appending to the title, saving with F8, then
    // Ctrl+Delete from the grid. For rows that cannot be changed, none of these may reach the
    // database or ask anything.
    type(e.cTitre, " soigne");
    key(e, Qt::Key_F8);
    e.lResult->setFocus();
    key(e, Qt::Key_Delete, Qt::ControlModifier);
  });
  QCOMPARE(changed, editable);
  // The delete question appears only for a task; with no answer queued, the row is still there for
  // the title check that follows.
  QCOMPARE(db_.ts.dialogs.texts("message"), editable ? QStringList({kDeleteQuestion}) : QStringList());
  // For a task the appended text was saved before the delete question, so the stored title carries
  // it.
  QCOMPARE(db_.rows().rows.first().value(db_.rows().indexOf("titre")).toString(),
           editable ? QString("Rempotage soigne") : QString("Rempotage"));
}

void TestTfCalendarJour::newDayEventKeepsTheDayShown() {
  db_.dayEvent(kDay, 1, "Rempotage");
  const bool changed = showDay(kDay, [&](TfCalendar_jour& e) {
    // Insert starts a new event: the detail panel opens, bNew is disabled until the event is
    // saved, and the date is preset to the day shown.
    key(e, Qt::Key_Insert);
    QVERIFY(e.Panel2->isEnabled());
    QVERIFY(!e.bNew->isEnabled());
    QVERIFY(e.bSave->isEnabled());
    QCOMPARE(e.cDat->date(), kDay);
    // The date cannot be changed for a new event.
    e.cDat->setFocus();
    // Typed digits and the Up key both leave the date as it was: during an insert the date field
    // refuses changes.
    QTest::keyClicks(e.cDat, "01012030");
    QTest::keyClick(e.cDat, Qt::Key_Up);
    QCOMPARE(e.cDat->date(), kDay);
    type(e.cTitre, "Arroser");
    type(e.cObs, "deux fois");
    key(e, Qt::Key_F8);
    // The saved event stays on the day shown, so the grid now lists two rows; after the save the
    // date field accepts changes again.
    QCOMPARE(e.lResult->model()->rowCount(), 2);
    QVERIFY(e.bNew->isEnabled());
    QVERIFY(!e.bSave->isEnabled());
    QVERIFY(!e.cDat->isReadOnly());
  });
  QVERIFY(changed);
  const Rows r = db_.rows("titre = 'Arroser'");
  QCOMPARE(r.rows.size(), 1);
  QCOMPARE(r.value(0, "dat").toDate(), kDay);
  // A new event is saved as a task (typ 3), not with the kind of the day's other event; dmodif is
  // the test clock's current time, and annee and mois come from kDay.
  QCOMPARE(r.value(0, "typ").toInt(), 3);
  QCOMPARE(r.value(0, "ev_mois").toInt(), 0);
  QCOMPARE(r.value(0, "Annul").toInt(), 0);
  QCOMPARE(r.value(0, "obs").toString(), QString("deux fois"));
  QCOMPARE(r.value(0, "dmodif").toDateTime(), db_.ts.clock.now());
  QCOMPARE(r.value(0, "annee").toInt(), 2026);
  QCOMPARE(r.value(0, "mois").toInt(), 5);
}

void TestTfCalendarJour::movedTaskLeavesTheList() {
  db_.dayEvent(kDay, 1, "Rempotage");
  const int task = db_.dayEvent(kDay, 3, "Tailler");
  showDay(kDay, [&](TfCalendar_jour& e) {
    selectTitle(e, "Tailler");
    QCOMPARE(e.cTitre->text(), QString("Tailler"));
    // Set directly, as a pick in the drop-down calendar would set it; this alone must enable
    // bSave.
    e.cDat->setDate(QDate(2026, 6, 2));  // picked in the drop-down calendar
    QVERIFY(e.bSave->isEnabled());
    QTest::mouseClick(e.bSave, Qt::LeftButton);
    // A task moved to another day leaves the list, so the only row left is the repotting, which is
    // not a task and therefore leaves the panel disabled.
    QCOMPARE(e.lResult->model()->rowCount(), 1);
    QCOMPARE(e.cTitre->text(), QString("Rempotage"));
    QVERIFY(!e.Panel2->isEnabled());
  });
  const Rows r = db_.rows("idcalendrier = :id", {{"id", task}});
  QCOMPARE(r.value(0, "dat").toDate(), QDate(2026, 6, 2));
  // mois follows the new date (6), not the day that was shown when it was saved.
  QCOMPARE(r.value(0, "mois").toInt(), 6);
}

void TestTfCalendarJour::monthEventIsPlacedByTheMonth() {
  db_.monthEvent(2026, 7, 1, "Rempoter Vanda");
  db_.monthEvent(2026, 8, 3, "Autre mois");
  // Only the July event is listed; the August one belongs to another month.
  const bool changed = showMonth(2026, 7, [&](TfCalendar_jour& e) {
    QCOMPARE(e.windowTitle(), QString("Détail du mois : Juillet 2026"));
    // In month mode the date panel is hidden and the title uses the month's name.
    QVERIFY(!e.pDate->isVisible());
    QCOMPARE(e.lResult->model()->rowCount(), 1);
    QTest::mouseClick(e.bNew, Qt::LeftButton);
    type(e.cTitre, "Commander du substrat");
    key(e, Qt::Key_F8);
    QCOMPARE(e.lResult->model()->rowCount(), 2);
  });
  QVERIFY(changed);
  const Rows r = db_.rows("titre = 'Commander du substrat'");
  QCOMPARE(r.rows.size(), 1);
  // A month event is placed by ev_mois = 1 with annee and mois taken from the month shown; its dat
  // is the test clock's today, not a day of July.
  QCOMPARE(r.value(0, "ev_mois").toInt(), 1);
  QCOMPARE(r.value(0, "annee").toInt(), 2026);
  QCOMPARE(r.value(0, "mois").toInt(), 7);
  QCOMPARE(r.value(0, "typ").toInt(), 3);
  QCOMPARE(r.value(0, "dat").toDate(), db_.ts.clock.today());
  QCOMPARE(r.value(0, "dmodif").toDateTime(), db_.ts.clock.now());
}

void TestTfCalendarJour::checksBeforeSaving_data() {
  // existingTask selects an existing task to edit; otherwise a new event is started.
  QTest::addColumn<bool>("existingTask");  // else a new event
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("clearDate");
  QTest::addColumn<QString>("error");
  QTest::newRow("empty title") << false << QString() << false << QString("Titre obligatoire");
  // A title made only of spaces passes the check and the event is saved, so no message is
  // expected.
  QTest::newRow("title of spaces") << false << QString("   ") << false << QString();
  QTest::newRow("title emptied") << true << QString() << false << QString("Titre obligatoire");
  // For an existing task the date field is emptied to check the date rule.
  QTest::newRow("date emptied") << true << QString("Tailler") << true << QString("Date obligatoire");
}

void TestTfCalendarJour::checksBeforeSaving() {
  QFETCH(bool, existingTask);
  QFETCH(QString, title);
  QFETCH(bool, clearDate);
  QFETCH(QString, error);
  if (existingTask) db_.dayEvent(kDay, 3, "Tailler");
  const bool refused = !error.isEmpty();
  const bool changed = showDay(kDay, [&](TfCalendar_jour& e) {
    if (!existingTask) QTest::mouseClick(e.bNew, Qt::LeftButton);
    // Selecting everything first makes the typed text replace the old title; with an empty title
    // nothing is typed, so the Backspace on the next line removes the selection.
    e.cTitre->selectAll();
    type(e.cTitre, title);
    if (title.isEmpty()) QTest::keyClick(e.cTitre, Qt::Key_Backspace);
    if (clearDate) {
      e.cDat->setFocus();
      // Selecting every section and pressing Delete leaves the date field empty, which is what the
      // "Date obligatoire" check must catch.
      e.cDat->selectAll();
      QTest::keyClick(e.cDat, Qt::Key_Delete);
    }
    // A note typed after the faulty field shows that a refused save keeps everything the user
    // typed.
    type(e.cObs, "note");
    key(e, Qt::Key_F8);
    // A refused save leaves the dataset in editing; an accepted one returns it to browsing.
    QCOMPARE(e.qCalendrier->isEditing(), refused);
    if (refused) {
      // Focus is moved to the field at fault: the date field when it was emptied, otherwise the
      // title.
      QCOMPARE(e.focusWidget(), clearDate ? static_cast<QWidget*>(e.cDat) : e.cTitre);
      QVERIFY(e.bSave->isEnabled());
      QCOMPARE(e.cObs->toPlainText(), QString("note"));
    }
  });
  QCOMPARE(changed, !refused);
  // Exactly one message per refused save, and none when the save goes through.
  QCOMPARE(db_.ts.dialogs.texts("message"), refused ? QStringList({error}) : QStringList());
  const Rows r = db_.rows();
  // The existing task is still stored after a refused save; a new event is stored only when it was
  // accepted.
  QCOMPARE(r.rows.size(), existingTask || !refused ? 1 : 0);
  // The date emptied in the editor never reached the database.
  if (existingTask) QCOMPARE(r.value(0, "dat").toDate(), kDay);
}

void TestTfCalendarJour::escapeCancelsAndCloses_data() {
  QTest::addColumn<bool>("savedBefore");
  QTest::newRow("nothing saved") << false;
  QTest::newRow("a task saved before") << true;
}

void TestTfCalendarJour::escapeCancelsAndCloses() {
  QFETCH(bool, savedBefore);
  db_.dayEvent(kDay, 3, "Tailler");
  const bool changed = showDay(kDay, [&](TfCalendar_jour& e) {
    if (savedBefore) {
      // Saves a new task first, then goes back to Tailler, so that "changed" has something to
      // report that came from before the cancelled edit.
      key(e, Qt::Key_Insert);
      type(e.cTitre, "Arroser");
      key(e, Qt::Key_F8);
      selectTitle(e, "Tailler");
    }
    QCOMPARE(e.cTitre->text(), QString("Tailler"));
    type(e.cTitre, " encore");
    QVERIFY(e.bSave->isEnabled());
    // Escape both cancels the pending edit and closes the editor, leaving the dataset in Browse.
    key(e, Qt::Key_Escape);
    QVERIFY(!e.isVisible());
    QCOMPARE(e.qCalendrier->state(), DataSetState::Browse);
  });
  // Only the earlier saved event counts as a change; the edit cancelled by Escape counts for
  // nothing.
  QCOMPARE(changed, savedBefore);
  // The like pattern would also match "Tailler encore" had the cancelled edit been saved.
  QCOMPARE(db_.rows("titre like 'Tailler%'").value(0, "titre").toString(), QString("Tailler"));
  QCOMPARE(db_.rows().rows.size(), savedBefore ? 2 : 1);
}

void TestTfCalendarJour::deletionAsks_data() {
  QTest::addColumn<int>("answer");
  // Stored as int because the dialog service's queued answers and recorded buttons are ints.
  QTest::newRow("no") << int(mbNo);
  QTest::newRow("yes") << int(mbYes);
}

void TestTfCalendarJour::deletionAsks() {
  QFETCH(int, answer);
  db_.dayEvent(kDay, 3, "Tailler");
  // The queued answer is taken by the delete question, the only question asked in this test.
  db_.ts.dialogs.answers.enqueue(answer);
  const bool changed = showDay(kDay, [&](TfCalendar_jour& e) {
    QTest::mouseClick(e.bSup, Qt::LeftButton);
    QCOMPARE(e.lResult->model()->rowCount(), answer == mbYes ? 0 : 1);
    // Once the only row is deleted, nothing remains to delete or edit, so both bSup and the panel
    // are disabled.
    if (answer == mbYes) QVERIFY(!e.bSup->isEnabled() && !e.Panel2->isEnabled());
  });
  QCOMPARE(changed, answer == mbYes);
  // The editor's own modal exec is also recorded as a dialog call, so the question is the last of
  // the two.
  QCOMPARE(db_.ts.dialogs.calls.size(), 2);  // the dialog itself and the question
  const DialogCall& question = db_.ts.dialogs.calls.last();
  QCOMPARE(question.text, kDeleteQuestion);
  QCOMPARE(question.buttons, QList<int>({mbYes, mbNo}));
  // No is the default button, so simply confirming the box keeps the event.
  QCOMPARE(question.defaultButton, int(mbNo));
  QCOMPARE(db_.rows().rows.size(), answer == mbYes ? 0 : 1);
}

void TestTfCalendarJour::cancelledMarkRedUntilSaved() {
  // Stored as the cancelled event; this is the one that must be shown in red, and its Annul is
  // read back at the end.
  const int cancelled = db_.dayEvent(kDay, 3, "Annulé", 0, true);
  db_.dayEvent(kDay, 3, "Prévu");
  const QColor red(0xFF, 0, 0);
  showDay(kDay, [&](TfCalendar_jour& e) {
    QAbstractItemModel* m = e.lResult->model();
    // Returns the text colour of the first row with that title, or an invalid colour when no row
    // has it.
    auto colourOf = [&](const QString& title) {
      for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == title) return m->index(r, 0).data(Qt::ForegroundRole).value<QColor>();
      return QColor();
    };
    QCOMPARE(colourOf("Annulé"), red);
    QVERIFY(colourOf("Prévu") != red);
    // A selected row's text is white.
    QCOMPARE(e.lResult->palette().color(QPalette::HighlightedText), QColor(Qt::white));
    // Saving the row after changing only the note removes the cancelled mark, both in the grid and
    // in the stored Annul.
    selectTitle(e, "Annulé");
    type(e.cObs, "reporte");
    key(e, Qt::Key_F8);
    QVERIFY(colourOf("Annulé") != red);
  });
  QCOMPARE(db_.rows("idcalendrier = :id", {{"id", cancelled}}).value(0, "Annul").toInt(), 0);
}

// A row the server refuses stays in editing with what the user typed, after the error box.
void TestTfCalendarJour::refusedRowStaysInEditing() {
  // A MySQL trigger that raises SQLSTATE 45000 with the text 'refus' makes the server reject every
  // insert into calendrier.
  db_.db().execText("create trigger vd_refuse before insert on calendrier for each row"
                    " signal sqlstate '45000' set message_text = 'refus'");
  const bool changed = showDay(kDay, [&](TfCalendar_jour& e) {
    key(e, Qt::Key_Insert);
    type(e.cTitre, "Arroser");
    key(e, Qt::Key_F8);
    // After the server refuses the insert, the dataset stays in Insert with the typed title and
    // bSave still enabled.
    QCOMPARE(e.qCalendrier->state(), DataSetState::Insert);
    QCOMPARE(e.cTitre->text(), QString("Arroser"));
    QVERIFY(e.bSave->isEnabled());
    // Escape cancels the pending insert and closes the editor, so that show can return.
    key(e, Qt::Key_Escape);
  });
  // Dropped before the checks, so a failing check cannot leave the trigger behind.
  db_.db().execText("drop trigger vd_refuse");
  // The server's own message text is what the error box shows.
  QCOMPARE(db_.ts.dialogs.texts("error"), QStringList({"refus"}));
  QCOMPARE(db_.rows().rows.size(), 0);
  QVERIFY(changed);  // the attempt passed the checks: the calendar reloads
}

// QTEST_MAIN creates the application object these widgets need.
QTEST_MAIN(TestTfCalendarJour)
#include "test_tfcalendar_jour.moc"
