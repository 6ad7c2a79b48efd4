// The navigation bar's "Rechercher" item: the search by name, then the plant sheet on the plant
// chosen by a double-click; a search left without a choice opens nothing.
#include <QtTest>
#include <QtWidgets>

#include "resultgrid.h"
#include "tdata.h"
#include "testservices.h"
#include "tfdetailpl.h"
#include "tfrechpl.h"
#include "tmain.h"

using vd::test::TempProgramDir;
using vd::test::TestServices;

// The program folder is made once in initTestCase, while each test builds its own main window on
// it.
class TestSearchNav : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    dir_ = std::make_unique<TempProgramDir>("data\\", "[Param]\nver_bd=1.6\n");
    dir_->writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\njour=0\ndate=\n");
  }
  void chosenPlantShownInTheSheet();

 private:
  std::unique_ptr<TempProgramDir> dir_;
};

void TestSearchNav::chosenPlantShownInTheSheet() {
  TestServices t;
  TMain main(dir_->path(), t.services);
  main.resize(1280, 900);
  main.show();
  TData* data = main.findChild<TData*>();
  const int fam = data->AjoutFamille("Orchidaceae");
  const int genre = data->AjoutGenre(fam, "Cattleya");
  const int sg = data->AjoutSGenre(fam, genre, "Botanique");
  const int other = data->AjoutPlante(fam, genre, sg, "labiata", "", "B", "");
  const int wanted = data->AjoutPlante(fam, genre, sg, "walkeriana", "", "B", "");
  data->MajSynonyme(other, fam, genre, sg, "labiata", "", true);
  data->MajSynonyme(wanted, fam, genre, sg, "walkeriana", "", true);

  // The hook copies species and choose because it stays stored in t.dialogs after searchFor
  // returns. The trigger runs the hook, which types the name and either cancels or picks the first
  // row.
  const auto searchFor = [&](const QString& species, bool choose) {
    t.dialogs.onExec = [&, species, choose](QWidget* w) {
      auto* d = qobject_cast<TfRechPl*>(w);
      d->show();
      d->cEsp->setFocus();
      QTest::keyClicks(d->cEsp, species);
      QTest::mouseClick(d->bRech, Qt::LeftButton);
      if (choose) {
        // The single click selects the esp_syn cell in the first result row, and the double-click
        // on the same point opens the sheet.
        const QRect cell = d->lResult->visualRect(d->lResult->model()->index(0, d->qResult.fieldIndex("esp_syn")));
        QTest::mouseClick(d->lResult->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(d->lResult->viewport(), Qt::LeftButton, {}, cell.center());
      } else {
        QTest::mouseClick(d->bAnnul, Qt::LeftButton);
      }
      return 0;
    };
    main.action("ActRechPl")->trigger();
  };

  // A search that is cancelled must leave no plant sheet behind.
  searchFor("walk*", false);
  QVERIFY(main.findChildren<TfDetailPl*>().isEmpty());

  searchFor("walk*", true);
  auto* sheet = main.findChild<TfDetailPl*>();
  QVERIFY(sheet);
  // QTRY waits for the sheet to reach the chosen plant.
  QTRY_COMPARE(sheet->qPlante().value("idplante").toInt(), wanted);

  // With the sheet open on another plant, the search moves it.
  searchFor("labiata", true);
  // The second choice moves the sheet that is already open instead of opening another one.
  QCOMPARE(main.findChildren<TfDetailPl*>().size(), 1);
  QTRY_COMPARE(sheet->qPlante().value("esp").toString(), QString("labiata"));
}

QTEST_MAIN(TestSearchNav)
#include "test_search_nav.moc"
