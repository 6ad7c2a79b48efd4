// The "Historique" page: repottings and events with their calendar entries, flowerings.
#include <QGroupBox>

#include "historique.h"
#include "historique_grid.h"
#include "historyfixture.h"

using vd::test::menuItem;
using vd::test::PlantFixture;
using vd::test::typeCell;

// Tests the Historique page on PlantFixture's detail queries. It acts through the context menus
// and cell editors a user would touch, then checks the rempotage, histo, floraison and calendrier
// tables.
class TestHistorique : public QObject {
  Q_OBJECT
  PlantFixture f_;
  // A new page is built for each test in init() and destroyed in cleanup().
  std::unique_ptr<vd::Historique> page_;

  void makePage() {
    // The page holds the fixture's detail queries by reference, and the lambda builds the plant
    // information each time it is asked.
    page_ = std::make_unique<vd::Historique>(f_.t.ctx, *f_.qRempot, *f_.qHisto, *f_.qFloraison,
                                             [this] { return vd::plantInfo(*f_.qPlante, "Paphiopedilum"); });
    page_->resize(900, 700);
  }
  // The dataset's field index is used as the grid column when typing into cells.
  int col(vd::DataSet& ds, const char* field) { return ds.fieldIndex(field); }

  // "&Nouveau", a date and a remark typed, "&Enregistrer".
  void newRepotting(const QString& date, const QString& obs = "écorce") {
    auto* grid = page_->lRempot();
    QVERIFY(menuItem(page_.get(), "PopupRempot", "Nouveau"));
    // Right after "Nouveau", recNo() is the grid row of the row being inserted.
    typeCell(grid, f_.qRempot->recNo(), col(*f_.qRempot, "drempot"), date);
    typeCell(grid, f_.qRempot->recNo(), col(*f_.qRempot, "obsrempot"), obs);
    QVERIFY(menuItem(page_.get(), "PopupRempot", "Enregistrer"));
  }
  void changeRepottingDate(const QString& date) {
    auto* grid = page_->lRempot();
    // Rows are ordered by drempot DESC, so the first row is the latest repotting; in these tests
    // it is the only one.
    QVERIFY(f_.qRempot->first());
    typeCell(grid, 0, col(*f_.qRempot, "drempot"), date);
    QVERIFY(menuItem(page_.get(), "PopupRempot", "Enregistrer"));
  }
  // Calendar rows of the plant as "kind:date-or-month".
  QStringList calendar() {
    // Rows with ev_mois = 1 are monthly reminders kept by year and month; the others are day
    // entries kept by date. The ordering puts day entries first.
    const vd::Rows r = f_.t.db().query(
        "select ev_mois, typ, dat, annee, mois from calendrier where idplante = :id order by ev_mois, dat",
        {{"id", f_.plant}});
    QStringList out;
    for (const auto& row : r.rows) {
      // Example: a reminder of type 1 for year 2026 and month 2 gives "rappel1:2026-02", with the
      // month padded to two digits.
      if (row[0].toInt() == 1)
        out << QString("rappel%1:%2-%3").arg(row[1].toInt()).arg(row[3].toInt()).arg(row[4].toInt(), 2, 10, QChar('0'));
      else
        out << QString("jour%1:%2").arg(row[1].toInt()).arg(row[2].toDate().toString(Qt::ISODate));
    }
    return out;
  }

 private slots:
  // The database is opened once; init() then resets its contents before each test.
  void initTestCase() { f_.open(); }
  void init() {
    f_.reset();
    makePage();
  }
  // The page refers to queries that reset() replaces, so it is destroyed before the next reset.
  void cleanup() { page_.reset(); }

  void repottingWritesCalendar_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("then");  // what follows the first repotting
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("rows");
    // A repotting on 15/11/2025 with a 3-month interval expects a reminder for 2026-02 (November
    // plus three months).
    QTest::newRow("interval 3 months") << 3 << "" << QStringList{"jour1:2025-11-15", "rappel1:2026-02"} << 1;
    QTest::newRow("no interval") << 0 << "" << QStringList{"jour1:2025-11-15"} << 1;
    // Moving the date to 10/01/2026 moves the day entry and shifts the reminder to 2026-04.
    QTest::newRow("date changed") << 3 << "edit" << QStringList{"jour1:2026-01-10", "rappel1:2026-04"} << 1;
    // With no interval when the repotting is stored, a later interval of 2 followed by an edit is
    // expected to move the day entry and add no reminder.
    QTest::newRow("interval set after") << 0 << "interval+edit" << QStringList{"jour1:2026-01-10"} << 1;
    QTest::newRow("menu delete") << 3 << "menu delete" << QStringList{} << 0;
    // Deleting with Ctrl+Delete in the grid is expected to remove the row but leave both calendar
    // entries in place.
    QTest::newRow("grid delete key") << 3 << "grid delete"
                                     << QStringList{"jour1:2025-11-15", "rappel1:2026-02"} << 0;
  }
  void repottingWritesCalendar() {
    QFETCH(int, interval);
    QFETCH(QString, then);
    QFETCH(QStringList, expected);
    QFETCH(int, rows);
    // The interval is stored and qPlante refreshed before the repotting, so the page reads the new
    // value.
    f_.setInterval(interval);
    newRepotting("15/11/2025");
    QCOMPARE(f_.t.count("rempotage"), 1);
    if (then == "edit") changeRepottingDate("10/01/2026");
    if (then == "interval+edit") {
      f_.setInterval(2);
      changeRepottingDate("10/01/2026");
    }
    if (then == "menu delete") {
      // Yes is queued for the deletion's confirmation box.
      f_.t.ts.dialogs.answers << vd::mbYes;
      QVERIFY(menuItem(page_.get(), "PopupRempot", "Supprimer"));
      QCOMPARE(f_.t.ts.dialogs.texts("message").last(),
               QString("Confirmez-vous la suppression de cet enregistrement ?"));
      // The confirmation must default to No, so a stray Enter keeps the row.
      QCOMPARE(f_.t.ts.dialogs.calls.last().defaultButton, int(vd::mbNo));
    }
    if (then == "grid delete") {
      f_.t.ts.dialogs.answers << vd::mbYes;
      QTest::keyClick(page_->lRempot(), Qt::Key_Delete, Qt::ControlModifier);
    }
    QCOMPARE(calendar(), expected);
    QCOMPARE(f_.t.count("rempotage"), rows);
    QCOMPARE(f_.qRempot->recordCount(), rows);
    // The remaining checks need a stored row.
    if (rows == 0) return;
    // The stored date is formatted as dd/MM/yyyy because the reminder text quotes it that way.
    const QString shown = f_.qRempot->value("drempot").toDate().toString("dd/MM/yyyy");
    QCOMPARE(f_.t.value("select titre from calendrier where ev_mois = 0").toString(),
             QString("Paphiopedilum insigne(2)"));
    QCOMPARE(f_.t.value("select idsource from calendrier where ev_mois = 0").toInt(),
             f_.qRempot->value("idrempot").toInt());
    QCOMPARE(f_.t.value("select obs from calendrier where ev_mois = 0").toString(), QString("Rempotage"));
    if (expected.size() == 2) {
      QCOMPARE(f_.t.value("select obs from calendrier where ev_mois = 1").toString(),
               "Rempotage à effectuer ce mois (dernier rempotage le " + shown + ")");
      // A reminder is dated on the fake clock's date, not on the repotting date.
      QCOMPARE(f_.t.value("select dat from calendrier where ev_mois = 1").toDate(), f_.t.ts.clock.value.date());
    }
  }

  // Without a date nothing is stored, the row keeps its editing state and the calendar stays empty.
  void repottingNeedsDate() {
    QVERIFY(menuItem(page_.get(), "PopupRempot", "Nouveau"));
    typeCell(page_->lRempot(), f_.qRempot->recNo(), col(*f_.qRempot, "obsrempot"), "écorce");
    QVERIFY(menuItem(page_.get(), "PopupRempot", "Enregistrer"));
    QCOMPARE(f_.t.ts.dialogs.texts("message"), QStringList{"Date obligatoire"});
    // The row stays in Insert so the user can add the date and save again.
    QCOMPARE(f_.qRempot->state(), vd::DataSetState::Insert);
    QCOMPARE(f_.t.count("rempotage") + f_.t.count("calendrier"), 0);
  }

  // A row the server refuses: its text is shown, neither the row nor a calendar entry remains.
  void refusedRepottingLeavesNothing() {
    f_.setInterval(3);
    // The test database refuses inserts into rempotage until allow() lifts the refusal.
    f_.t.refuse("insert", "rempotage");
    newRepotting("15/11/2025");
    QCOMPARE(f_.t.ts.dialogs.texts("message").size(), 1);
    QVERIFY(f_.t.ts.dialogs.texts("message").first().contains("refus"));
    QCOMPARE(f_.qRempot->state(), vd::DataSetState::Insert);
    f_.t.allow();
    QCOMPARE(f_.t.count("rempotage") + f_.t.count("calendrier"), 0);
  }

  void refusedCalendarEntryLeavesRepottingAsItWas_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("edit");
    // Each condition on new.ev_mois refuses only the day entry or only the reminder, so each step
    // of the unit is tested.
    QTest::newRow("day entry of a new repotting") << "insert" << "new.ev_mois = 0" << false;
    QTest::newRow("reminder of a new repotting") << "insert" << "new.ev_mois = 1" << false;
    QTest::newRow("reminder of a changed date") << "update" << "new.ev_mois = 1" << true;
  }
  // The repotting and its calendar entries are one unit: when an entry is refused, the error
  // shows and the repotting stays as it was stored before.
  void refusedCalendarEntryLeavesRepottingAsItWas() {
    QFETCH(QString, event);
    QFETCH(QString, condition);
    QFETCH(bool, edit);
    f_.setInterval(3);
    // When editing, a stored repotting must exist first; the calendar is captured only after it is
    // stored.
    if (edit) newRepotting("15/11/2025");
    const QStringList before = calendar();
    // Earlier messages are cleared, so only the refusal's message is counted.
    f_.t.ts.dialogs.clear();
    f_.t.refuse(event, "calendrier", condition);
    if (edit) changeRepottingDate("10/01/2026");
    else newRepotting("15/11/2025");
    f_.t.allow();
    QCOMPARE(f_.t.ts.dialogs.texts("message").size(), 1);
    QVERIFY(f_.t.ts.dialogs.texts("message").first().contains("refus"));
    QCOMPARE(calendar(), before);
    // A refused new repotting leaves no row; a refused edit keeps the row with its first date.
    QCOMPARE(f_.t.count("rempotage"), edit ? 1 : 0);
    if (edit)
      QCOMPARE(f_.t.value("select drempot from rempotage").toDate(), QDate(2025, 11, 15));
  }

  void events_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("message");
    QTest::newRow("no date") << "" << "division" << "Date obligatoire";
    // An observation of spaces only counts as blank.
    QTest::newRow("blank observation") << "02/03/2025" << "   " << "Observation obligatoire";
    QTest::newRow("stored") << "02/03/2025" << "division" << "";
  }
  void events() {
    QFETCH(QString, date);
    QFETCH(QString, obs);
    QFETCH(QString, message);
    QVERIFY(menuItem(page_.get(), "PopupHisto", "Nouveau"));
    if (!date.isEmpty()) typeCell(page_->lHisto(), f_.qHisto->recNo(), col(*f_.qHisto, "dhisto"), date);
    typeCell(page_->lHisto(), f_.qHisto->recNo(), col(*f_.qHisto, "obshisto"), obs);
    QVERIFY(menuItem(page_.get(), "PopupHisto", "Enregistrer"));
    if (!message.isEmpty()) {
      QCOMPARE(f_.t.ts.dialogs.texts("message"), QStringList{message});
      QCOMPARE(f_.qHisto->state(), vd::DataSetState::Insert);
      QCOMPARE(f_.t.count("histo") + f_.t.count("calendrier"), 0);
      return;
    }
    QCOMPARE(f_.t.ts.dialogs.texts("message"), QStringList{});
    // Events are written as day entries of type 2, with no reminder.
    QCOMPARE(calendar(), QStringList{"jour2:2025-03-02"});
    QCOMPARE(f_.t.value("select obs from calendrier").toString(), QString("division"));
    // Changing the date and text moves the entry; deleting through the menu removes it.
    typeCell(page_->lHisto(), 0, col(*f_.qHisto, "dhisto"), "05/04/2025");
    typeCell(page_->lHisto(), 0, col(*f_.qHisto, "obshisto"), "rempotée et divisée");
    QVERIFY(menuItem(page_.get(), "PopupHisto", "Enregistrer"));
    QCOMPARE(calendar(), QStringList{"jour2:2025-04-05"});
    QCOMPARE(f_.t.value("select obs from calendrier").toString(), QString("rempotée et divisée"));
    f_.t.ts.dialogs.answers << vd::mbYes;
    QVERIFY(menuItem(page_.get(), "PopupHisto", "Supprimer"));
    QCOMPARE(f_.t.count("histo") + f_.t.count("calendrier"), 0);
  }

  void flowerings_data() {
    QTest::addColumn<QString>("hampe");
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("dureeHampe");
    QTest::addColumn<QString>("dureeFloraison");
    QTest::newRow("no date") << "" << "" << "" << "Au moins une date est obligatoire" << "" << "";
    // With a spike date alone, both durations are expected to be empty, since each needs two
    // dates.
    QTest::newRow("spike only") << "20/04/2025" << "" << "" << "" << "" << "";
    // Worked example: 20/04 to 01/05 is 11 days, plus 1 gives 12 for the spike; 01/05 to 10/05 is
    // 9 days, plus 1 gives 10 for the flowering.
    QTest::newRow("1 to 10 May") << "20/04/2025" << "01/05/2025" << "10/05/2025" << "" << "12" << "10";
  }
  void flowerings() {
    QFETCH(QString, hampe);
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    QFETCH(QString, message);
    QFETCH(QString, dureeHampe);
    QFETCH(QString, dureeFloraison);
    vd::DataSet& q = *f_.qFloraison;
    QVERIFY(menuItem(page_.get(), "PopupFloraison", "Nouveau"));
    if (!hampe.isEmpty()) typeCell(page_->lFloraison(), q.recNo(), col(q, "dhampe"), hampe);
    if (!debut.isEmpty()) typeCell(page_->lFloraison(), q.recNo(), col(q, "ddeb"), debut);
    if (!fin.isEmpty()) typeCell(page_->lFloraison(), q.recNo(), col(q, "dfin"), fin);
    typeCell(page_->lFloraison(), q.recNo(), col(q, "obsflor"), "belle");
    QVERIFY(menuItem(page_.get(), "PopupFloraison", "Enregistrer"));
    if (!message.isEmpty()) {
      QCOMPARE(f_.t.ts.dialogs.texts("message"), QStringList{message});
      QCOMPARE(q.state(), vd::DataSetState::Insert);
      QCOMPARE(f_.t.count("floraison"), 0);
      return;
    }
    QCOMPARE(f_.t.count("floraison"), 1);
    // Flowerings write no calendar entry.
    QCOMPARE(f_.t.count("calendrier"), 0);
    QCOMPARE(q.state(), vd::DataSetState::Browse);
    // Values are read through the model, so the computed columns must show after saving.
    auto shown = [&](const char* field) { return q.index(q.recNo(), col(q, field)).data().toString(); };
    QCOMPARE(shown("nbjourhampe"), dureeHampe);
    QCOMPARE(shown("nbjour"), dureeFloraison);
    // A date read through the model is shown in ISO form, so the typed date is converted before
    // comparing.
    QCOMPARE(shown("dhampe"), hampe.isEmpty() ? QString() : QDate::fromString(hampe, "dd/MM/yyyy").toString(Qt::ISODate));
  }

  // The menu follows the grid's state: new only while browsing, change/delete only on a stored row.
  void menuStates() {
    auto states = [&]() {
      auto* menu = page_->findChild<QMenu*>("PopupRempot");
      emit menu->aboutToShow();
      QString s;
      // The states are read in this order; for example "00101" while inserting means only
      // Enregistrer and Annuler are enabled.
      for (const char* n : {"Nouveau", "Modifier", "Enregistrer", "Supprimer", "Annuler"})
        s += menu->findChild<QAction*>(QString("PopupRempot") + n)->isEnabled() ? '1' : '0';
      return s;
    };
    QCOMPARE(states(), QString("10000"));
    QVERIFY(menuItem(page_.get(), "PopupRempot", "Nouveau"));
    QCOMPARE(states(), QString("00101"));
    QVERIFY(menuItem(page_.get(), "PopupRempot", "Annuler"));
    QCOMPARE(f_.qRempot->recordCount(), 0);
    newRepotting("15/11/2025");
    // On a stored row, Nouveau, Modifier and Supprimer are enabled.
    QCOMPARE(states(), QString("11010"));
  }

  // Leaving the grid posts the row being typed.
  void leavingGridPosts() {
    // The line edit is a child of the page, so focus can leave the grid without leaving the
    // window.
    auto* other = new QLineEdit(page_.get());
    page_->show();
    page_->activateWindow();
    // Focus changes only take effect in an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(page_.get()));
    QVERIFY(menuItem(page_.get(), "PopupRempot", "Nouveau"));
    typeCell(page_->lRempot(), f_.qRempot->recNo(), col(*f_.qRempot, "drempot"), "15/11/2025");
    other->setFocus();
    // The row is posted while the focus-out events are processed, so the check is polled.
    QTRY_COMPARE(f_.t.count("rempotage"), 1);
    // reset() leaves the interval at 0, so only the day entry is expected.
    QCOMPARE(calendar(), QStringList{"jour1:2025-11-15"});
  }

  void titleRule_data() {
    QTest::addColumn<QString>("var");
    QTest::addColumn<int>("numpl");
    QTest::addColumn<QString>("title");
    // With no variety and copy 1, the title is just genus and species.
    QTest::newRow("copy 1") << "" << 1 << "Paphiopedilum insigne";
    QTest::newRow("variety") << "alba" << 1 << "Paphiopedilum insigne alba";
    // From copy 2 on, the copy number is added in brackets with no space before it.
    QTest::newRow("copy 2") << "" << 2 << "Paphiopedilum insigne(2)";
    QTest::newRow("variety copy 3") << "alba" << 3 << "Paphiopedilum insigne alba(3)";
  }
  void titleRule() {
    QFETCH(QString, var);
    QFETCH(int, numpl);
    QFETCH(QString, title);
    QCOMPARE(vd::plantTitle("Paphiopedilum", "insigne", var, numpl), title);
  }
};

QTEST_MAIN(TestHistorique)
#include "test_historique.moc"
