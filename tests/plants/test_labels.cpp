// Pot labels on the plant sheet's side: a scanned label typed into the search window or into the
// sheet's "Fiche n°" box opens its plant's sheet, or says why not; ordinary typing is left alone;
// "Étiquettes" takes the plants of the chosen tree node, or those selected in the plant list.
#include <QtTest>
#include <QtWidgets>

#include "listegrid.h"
#include "sheetfixture.h"
#include "tfetiquettes.h"
#include "tfimpliste.h"
#include "tfrechpl.h"

using namespace vd;
using namespace vd::test;

// Drives the plant sheet held by a SheetFixture through its search window, its "Fiche n°" box and
// its label buttons, then checks which plant ends up shown and which messages were recorded. Modal
// windows never block the test. whileOpen installs a hook on the fixture's dialog recorder that
// shows the window, runs the test's steps on it and returns its result. The hook chains to any
// hook already installed, so one test can handle two kinds of window. Before each test, init
// resets the data, adds plant 12 and selects the alba node; cleanup removes the hook.
class TestLabels : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { f.open(); }
  void init();
  // Clearing the hook keeps one test's scripted answers from reaching another test's windows.
  void cleanup() { f.ts.dialogs.onExec = nullptr; }

  void scannedLabelOpensItsSheet_data();
  void scannedLabelOpensItsSheet();
  void typingThatIsNoCodeReachesTheField();
  void labelsOfTheTreeNode_data();
  void labelsOfTheTreeNode();
  void labelsOfThePlantListSelection_data();
  void labelsOfThePlantListSelection();

 private:
  // Runs `drive` on each modal window of type W the program opens while `act` runs.
  template <class W>
  void whileOpen(const std::function<void(W*)>& drive) {
    // The earlier hook is captured by value so that nested calls chain. A window that is not a W
    // goes to the earlier hook, or is answered 0 when there is none.
    f.ts.dialogs.onExec = [drive, previous = f.ts.dialogs.onExec](QWidget* w) {
      auto* dialog = qobject_cast<W*>(w);
      if (!dialog) return previous ? previous(w) : 0;
      dialog->show();
      // If the window never becomes exposed, drive is skipped and exec sees 0, as for a rejected
      // window.
      if (!QTest::qWaitForWindowExposed(dialog)) return 0;
      drive(dialog);
      // The result is read before hiding and becomes exec's return value.
      const int result = dialog->result();
      dialog->hide();
      return result;
    };
  }
  // A negative recNo means the plant query has no current row, so "no sheet shown" compares as 0.
  int shownPlant() { return f.qPlante().recNo() >= 0 ? f.qPlante().value("idplante").toInt() : 0; }
  // Counts the plants the labels dialog was opened with, then cancels it.
  void countLabels(QString* counted) {
    whileOpen<TfEtiquettes>([counted](TfEtiquettes* d) {
      *counted = d->lPlantes->text();
      QTest::mouseClick(d->bAnnul, Qt::LeftButton);
    });
  }

  SheetFixture f;
};

void TestLabels::init() {
  f.reset();
  // Plant 12 is Cattleya labiata, so label rows carrying 12 with that name match it, and rows
  // carrying 12 with another name do not.
  f.insert("plante", {{"idplante", 12}, {"idfamille", f.ids.orchid}, {"idgenre", f.ids.cattleya},
                      {"idsgenre", f.ids.botanique}, {"esp", "labiata"}, {"numpl", 1}, {"stk", 1}, {"typ", "B"}});
  // The refresh makes the query see the row inserted just above.
  f.qPlante().refresh();
  QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
  // The alba sheet is the baseline that rows opening nothing expect to find still shown.
  QCOMPARE(shownPlant(), f.ids.alba);
}

void TestLabels::scannedLabelOpensItsSheet_data() {
  QTest::addColumn<bool>("inSheetBox");
  QTest::addColumn<QString>("code");
  QTest::addColumn<int>("opened");
  QTest::addColumn<QString>("message");
  const QString gone = "La fiche n° 99 n'existe pas (ou plus) dans cette collection.";
  const QString other =
      "Cette étiquette (« Laelia anceps ») ne correspond pas à la fiche n° 12 de cette collection, qui est « Cattleya "
      "labiata » : elle vient sans doute d'une autre collection. Aucune fiche n'est ouverte.";
  // Each of the three cases runs once per entry point, which gives six rows.
  for (bool box : {false, true}) {
    const char* where = box ? "Fiche n° box: " : "search window: ";
    QTest::newRow(qPrintable(QString(where) + "its sheet")) << box << "VD:12\tCattleya labiata" << 12 << "";
    QTest::newRow(qPrintable(QString(where) + "no such sheet")) << box << "VD:99\tCattleya labiata" << 0 << gone;
    QTest::newRow(qPrintable(QString(where) + "another collection's plant"))
        << box << "VD:12\tLaelia anceps" << 0 << other;
  }
  // A lower-case prefix, different case in the name and doubled spaces must still match plant 12.
  QTest::newRow("search window: name in other case and spacing") << false << "vd:12\tcattleya  LABIATA" << 12 << "";
}

void TestLabels::scannedLabelOpensItsSheet() {
  QFETCH(bool, inSheetBox);
  QFETCH(QString, code);
  QFETCH(int, opened);
  QFETCH(QString, message);
  // Imitates a scanner: the whole text, tab included, followed by Return.
  auto scan = [&](QWidget* into) {
    QTest::keyClicks(into, code);
    QTest::keyClick(into, Qt::Key_Return);
  };
  if (inSheetBox) {
    QWidget* box = f.widget("cNumFich");
    QTest::mouseClick(box, Qt::LeftButton);
    // The box must hold focus before any key is sent.
    QTRY_COMPARE(QApplication::focusWidget(), box);
    scan(box);
  } else {
    bool stillOpen = false;
    whileOpen<TfRechPl>([&](TfRechPl* d) {
      // The search window puts focus on the family field first, so the scan goes there.
      QTRY_COMPARE(QApplication::focusWidget(), d->cFamille);
      scan(QApplication::focusWidget());
      // The window should have closed itself only when a sheet was opened; the check after the
      // click compares this with opened == 0.
      stillOpen = d->isVisible();
      // Nothing typed reached the fields, and the Return searched nothing.
      QCOMPARE(d->cFamille->currentText(), QString());
      QCOMPARE(d->cGenre->currentText(), QString());
      QCOMPARE(d->qte->text(), QString());
      // Rejecting only when still open returns a rejected result without touching a window that is
      // already closed.
      if (stillOpen) d->reject();
    });
    QTest::mouseClick(f.widget("bRech"), Qt::LeftButton);
    QCOMPARE(stillOpen, opened == 0);
  }
  // Either exactly the one expected message or none is accepted.
  QCOMPARE(f.ts.dialogs.texts("message"), message.isEmpty() ? QStringList() : QStringList{message});
  if (opened) QTRY_COMPARE(shownPlant(), opened);
  else {
    QTest::qWait(150);  // the sheet's navigation would have ended by now
    QCOMPARE(shownPlant(), f.ids.alba);
  }
  // The navigation target must be back to 0 after every row, whether or not a sheet opened.
  QCOMPARE(f.nav.IdPlanteCible, 0);
}

void TestLabels::typingThatIsNoCodeReachesTheField() {
  whileOpen<TfRechPl>([&](TfRechPl* d) {
    d->cEsp->setFocus();
    // "Vd1" begins like the "vd:" prefix but is not a code, so it must arrive unchanged.
    QTest::keyClicks(d->cEsp, "Vd1");
    QCOMPARE(d->cEsp->text(), QString("Vd1"));
    QTest::keyClick(d->cEsp, Qt::Key_Tab);
    // Tab must still move focus normally after the held-back keys.
    QCOMPARE(QApplication::focusWidget(), d->cVar);
    // Held back as the start of a code, a lone "V" still reaches the field.
    QTest::keyClicks(d->cVar, "V");
    // QTRY allows for the "V" arriving after a delay, since it is first held back.
    QTRY_COMPARE(d->cVar->text(), QString("V"));
    d->reject();
  });
  QTest::mouseClick(f.widget("bRech"), Qt::LeftButton);
  QVERIFY(f.ts.dialogs.texts("message").isEmpty());
}

void TestLabels::labelsOfTheTreeNode_data() {
  QTest::addColumn<QStringList>("node");
  QTest::addColumn<QString>("counted");
  QTest::newRow("a plant") << QStringList{"Orchidaceae", "Cattleya", "Botanique", "bicolor"} << "1 plante";
  QTest::newRow("a subgenus") << QStringList{"Orchidaceae", "Cattleya", "Botanique"} << "3 plantes";
  QTest::newRow("a family") << QStringList{"Orchidaceae"} << "3 plantes";
}

void TestLabels::labelsOfTheTreeNode() {
  QFETCH(QStringList, node);
  QFETCH(QString, counted);
  QVERIFY(f.pick(node));
  QString seen;
  countLabels(&seen);
  // The hook from countLabels is installed before the click because the labels window is executed
  // inside the click.
  QTest::mouseClick(f.widget("bEtiquettes"), Qt::LeftButton);
  QCOMPARE(seen, counted);
}

void TestLabels::labelsOfThePlantListSelection_data() {
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<QString>("counted");
  QTest::newRow("nothing selected: every plant listed") << QList<int>() << "3 plantes";
  QTest::newRow("two rows selected") << QList<int>{0, 2} << "2 plantes";
}

void TestLabels::labelsOfThePlantListSelection() {
  QFETCH(QList<int>, rows);
  QFETCH(QString, counted);
  QString seen;
  countLabels(&seen);
  whileOpen<TfImpListe>([&](TfImpListe* d) {
    // bAfficher fills the result grid; the three fixture plants give "3 fiches".
    QTest::mouseClick(d->bAfficher, Qt::LeftButton);
    QCOMPARE(d->qte->text(), QString("3 fiches"));
    for (int row : rows) {
      // logicalIndex(0) takes the column shown first, so the click lands on a visible cell even if
      // the columns have been moved.
      const QRect cell = d->lResult->visualRect(d->lResult->model()->index(row, d->lResult->horizontalHeader()->logicalIndex(0)));
      // Control-click adds each row to the selection instead of replacing it; rows 0 and 2 give
      // two plants.
      QTest::mouseClick(d->lResult->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
    // The labels window opened here is not a TfImpListe, so this hook passes it to the countLabels
    // hook it chained.
    QTest::mouseClick(d->bEtiquettes, Qt::LeftButton);
    d->reject();
  });
  QTest::mouseClick(f.widget("bListe"), Qt::LeftButton);
  QCOMPARE(seen, counted);
}

QTEST_MAIN(TestLabels)
#include "test_labels.moc"
