// The task dialog of the plant sheet: its opening state, the title check, the rows it stores for
// a day and for a month, and the month list that then shows the task.
#include <QtTest>
#include <QtWidgets>
#include <functional>

#include "calendardb.h"
#include "eventboxlines.h"
#include "dateedit.h"
#include "tfajtache.h"
#include "tfcalendar.h"

using namespace vd;
using namespace vd::test;

class TestTfAjTache : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { db_.open(); }
  // Each test gets one plant. The dialog's default title is built from its genus, species, variety
  // and number, as opensOnThePlantNameAndToday expects.
  void init() {
    db_.reset();
    const int genre = db_.insert("genre", {{"idfamille", 1}, {"lib_genr", "Cattleya"}});
    plant_ = db_.insert("plante", {{"idgenre", genre}, {"esp", "labiata"}, {"var", "alba"}, {"numpl", 2}, {"stk", 1}});
  }

  void opensOnThePlantNameAndToday();
  void emptyTitleRefused();
  void storedTask_data();
  void storedTask();
  void monthTaskListedInItsMonth();
  void switchingModeResetsTheDate();
  void typedDateChecked();
  void cancelAddsNothing();
  void longNameCutInSight();
  void refusedTitleIsToldAndKept();

 private:
  // Opens the dialog for the plant and acts as the user while it is shown.
  void newTask(const std::function<void(TfAjTache&)>& user, int idplante = -1) {
    // Nouv_Tache runs the dialog through the onExec hook, so `user` acts while the dialog is live.
    // SetId must come first so the dialog knows the plant.
    TfAjTache dialog(db_.ctx);
    db_.ts.dialogs.onExec = [&](QWidget*) {
      dialog.show();
      // Waiting until the dialog is active is needed for the hasFocus checks that some tests make.
      if (!QTest::qWaitForWindowActive(&dialog)) qWarning("dialog not shown");
      user(dialog);
      return 0;
    };
    // A negative `idplante` selects the fixture plant created in init().
    dialog.SetId(idplante < 0 ? plant_ : idplante);
    dialog.Nouv_Tache();
  }
  static void ok(TfAjTache& d) { QTest::mouseClick(d.bOk, Qt::LeftButton); }

  CalendarDb db_;
  int plant_ = 0;
};

void TestTfAjTache::opensOnThePlantNameAndToday() {
  newTask([&](TfAjTache& d) {
    QCOMPARE(d.windowTitle(), QString("Ajout d'une tâche dans le calendrier"));
    // The title starts as the plant's name: genus, species, variety and, in parentheses, its
    // number.
    QCOMPARE(d.cTitre->text(), QString("Cattleya labiata alba (2)"));
    QVERIFY(d.cObs->toPlainText().isEmpty());
    QVERIFY(d.rDate->isChecked());
    QVERIFY(d.pDat->isEnabled());
    QVERIFY(!d.pMois->isEnabled());
    QCOMPARE(d.cDat->date(), db_.today());
    QCOMPARE(d.cMois->value(), db_.today().month());
    QCOMPARE(d.cAn->value(), db_.today().year());
    // Rejecting closes the dialog without storing a row.
    d.reject();
  });
}

void TestTfAjTache::emptyTitleRefused() {
  newTask([&](TfAjTache& d) {
    d.cTitre->clear();
    QTest::keyClicks(d.cObs, "rempoter");
    // OK with an empty title is refused. The observations typed so far stay, and focus returns to
    // the title once the event loop runs.
    ok(d);
    QVERIFY(d.isVisible());
    QCOMPARE(d.cObs->toPlainText(), QString("rempoter"));
    QTRY_VERIFY(d.cTitre->hasFocus());
    // Spaces are a title.
    QTest::keyClicks(d.cTitre, "  ");
    ok(d);
    QVERIFY(!d.isVisible());
  });
  // Only the refusal of the empty title raised a message during the whole test.
  QCOMPARE(db_.ts.dialogs.texts("message"), QStringList({"Titre obligatoire"}));
  QCOMPARE(db_.rows().value(0, "titre").toString(), QString("  "));
}

void TestTfAjTache::storedTask_data() {
  QTest::addColumn<bool>("month");
  QTest::addColumn<QDate>("dat");
  QTest::addColumn<int>("annee");
  QTest::addColumn<int>("mois");
  // A day task stores its date, and its year and month follow from it: 2026-06-03 gives 2026 and
  // 6.
  QTest::newRow("day") << false << QDate(2026, 6, 3) << 2026 << 6;
  // A month task stores year and month from the month fields (2031, 5), while `dat` is expected to
  // be 2026-05-15.
  QTest::newRow("May 2031") << true << QDate(2026, 5, 15) << 2031 << 5;
}

void TestTfAjTache::storedTask() {
  QFETCH(bool, month);
  QFETCH(QDate, dat);
  QFETCH(int, annee);
  QFETCH(int, mois);
  newTask([&](TfAjTache& d) {
    if (month) {
      QTest::mouseClick(d.rMois, Qt::LeftButton);
      d.cMois->setValue(5);
      d.cAn->setValue(2031);
    } else {
      d.cDat->setDate(dat);
    }
    // Selecting all first makes the typed title replace the plant name.
    d.cTitre->selectAll();
    QTest::keyClicks(d.cTitre, "Diviser");
    QTest::keyClicks(d.cObs, "en trois");
    ok(d);
  });
  const Rows r = db_.rows();
  QCOMPARE(r.rows.size(), 1);
  // ev_mois marks a month task. typ 3 is what the calendar tests use for tasks.
  QCOMPARE(r.value(0, "ev_mois").toInt(), month ? 1 : 0);
  QCOMPARE(r.value(0, "typ").toInt(), 3);
  QCOMPARE(r.value(0, "dat").toDate(), dat);
  QCOMPARE(r.value(0, "annee").toInt(), annee);
  QCOMPARE(r.value(0, "mois").toInt(), mois);
  QCOMPARE(r.value(0, "titre").toString(), QString("Diviser"));
  QCOMPARE(r.value(0, "obs").toString(), QString("en trois"));
  // The task is stored with plant 0 even though the dialog was opened for a plant.
  QCOMPARE(r.value(0, "idplante").toInt(), 0);
  QCOMPARE(r.value(0, "idsource").toInt(), 0);
}

void TestTfAjTache::monthTaskListedInItsMonth() {
  newTask([&](TfAjTache& d) {
    QTest::mouseClick(d.rMois, Qt::LeftButton);
    d.cMois->setValue(5);
    d.cAn->setValue(2031);
    ok(d);
  });
  TfCalendar calendar(db_.ctx);
  calendar.Calendar1->setSelectedDate(QDate(2031, 5, 12));
  // Any date in May 2031 lists the month task, shown as "- " and its title, which here is the
  // default plant name.
  QCOMPARE(shownTexts(calendar.cMois), QStringList({"- Cattleya labiata alba (2)"}));
  calendar.Calendar1->setSelectedDate(QDate(2031, 6, 12));
  // The list for June 2031 is empty, so the task is listed only in its own month.
  QCOMPARE(shownTexts(calendar.cMois), QStringList());
}

void TestTfAjTache::switchingModeResetsTheDate() {
  newTask([&](TfAjTache& d) {
    d.cDat->setDate(QDate(2026, 9, 1));
    QTest::mouseClick(d.rMois, Qt::LeftButton);
    QVERIFY(!d.pDat->isEnabled());
    QVERIFY(d.pMois->isEnabled());
    d.cMois->setValue(11);
    QTest::mouseClick(d.rDate, Qt::LeftButton);
    // Switching back to date mode drops the 1 September typed earlier and returns to today.
    QCOMPARE(d.cDat->date(), db_.today());
    QTest::mouseClick(d.rMois, Qt::LeftButton);
    // Switching back to month mode likewise drops the 11 and returns to today's month.
    QCOMPARE(d.cMois->value(), db_.today().month());
    d.reject();
  });
}

void TestTfAjTache::typedDateChecked() {
  newTask([&](TfAjTache& d) {
    d.cDat->setFocus();
    QTRY_VERIFY(d.cDat->hasFocus());
    d.cDat->selectAll();
    // 31 February 2027 does not exist, so OK must refuse these digits.
    QTest::keyClicks(d.cDat, "31022027");
    ok(d);
    // Refused once, naming the field; the dialog stays for a correction.
    QVERIFY(d.isVisible());
    const QStringList messages = db_.ts.dialogs.texts("message");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains("« Date »"), qPrintable(messages.first()));
    QTRY_VERIFY(d.cDat->hasFocus());
    d.cDat->selectAll();
    QTest::keyClicks(d.cDat, "28/02/2027");
    ok(d);
    QVERIFY(!d.isVisible());
  });
  // The corrected date brought no second message.
  QCOMPARE(db_.ts.dialogs.count("message"), 1);
  QCOMPARE(db_.rows().value(0, "dat").toDate(), QDate(2027, 2, 28));
}

void TestTfAjTache::cancelAddsNothing() {
  // Both the cancel button and Escape close their dialog without adding a row.
  newTask([&](TfAjTache& d) { QTest::mouseClick(d.bAnnul, Qt::LeftButton); });
  newTask([&](TfAjTache& d) { QTest::keyClick(d.cTitre, Qt::Key_Escape); });
  QCOMPARE(db_.rows().rows.size(), 0);
}

// The title column keeps 30 characters: the field shows what will be kept.
void TestTfAjTache::longNameCutInSight() {
  const int genre = db_.insert("genre", {{"idfamille", 1}, {"lib_genr", "Paphiopedilum"}});
  // This plant has no number. Its full name is longer than 30 characters, so the title stops at
  // "Paphiopedilum rothschildianum " (13 + 1 + 15 + 1 = 30), trailing space included.
  const int plant = db_.insert("plante", {{"idgenre", genre}, {"esp", "rothschildianum"}, {"var", "Rex"}, {"stk", 1}});
  newTask([&](TfAjTache& d) {
    QCOMPARE(d.cTitre->text(), QString("Paphiopedilum rothschildianum "));
    ok(d);
  }, plant);
  // The title is stored exactly as shown, trailing space kept.
  QCOMPARE(db_.rows().value(0, "titre").toString(), QString("Paphiopedilum rothschildianum "));
}

// A title the tables cannot hold is refused with its reason; the dialog keeps what was typed.
void TestTfAjTache::refusedTitleIsToldAndKept() {
  newTask([&](TfAjTache& d) {
    d.cTitre->selectAll();
    // Typed as a keyboard sends a character that has no key code of its own.
    for (const QString& c : {QString("Ω"), QString("mega")}) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, c);
      QApplication::sendEvent(d.cTitre, &key);
    }
    ok(d);
    QVERIFY(d.isVisible());
    QCOMPARE(d.cTitre->text(), QString("Ωmega"));
    QTRY_VERIFY(d.cTitre->hasFocus());
    d.reject();
  });
  const QStringList messages = db_.ts.dialogs.texts("message");
  QCOMPARE(messages.size(), 1);
  // The message names the field and quotes the character it could not keep.
  QVERIFY2(messages.first().contains("« Titre »") && messages.first().contains("Ω"), qPrintable(messages.first()));
  // No row is written after the refusal and the cancel.
  QCOMPARE(db_.rows().rows.size(), 0);
}

QTEST_MAIN(TestTfAjTache)
#include "test_tfajtache.moc"
