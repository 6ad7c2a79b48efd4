// A grower's first session with the plant sheet, by keys through the main window: a family, a
// genus and two subgenera made in the editors, plants typed into the second subgenus, then a
// former name, a repotting, a picture, a copy, a move, an exchange file and an index record. After
// every step the tree shows exactly what the database holds and stands on the plant just worked on.
#include <QtTest>
#include <QtWidgets>

#include "datatree.h"
#include "keysession.h"
#include "treetruth.h"

using namespace vd;
using namespace vd::test;

class TestSheetSession : public KeySession {
  Q_OBJECT
 private slots:
  void initTestCase();
  void firstSession();

 private:

  // The tree against the database under the sheet's own list choice and boxes, and its picked
  // node the plant just worked on, which the sheet shows.
  void checkTree(int idplante, const char* step) {
    TfDetailPl* s = sheet();
    auto* boxes = s->findChild<QListWidget*>("cFamGenrVides");
    auto on = [&](int i) { return boxes->item(i)->checkState() == Qt::Checked; };
    const TreeFilter filter{s->findChild<QComboBox*>("cListeChoix")->currentIndex(), on(0), on(1), on(2)};
    // The sheet reaches a plant level by level, on timers: the check waits for it to arrive.
    const auto standsOnPlant = [&] {
      return s->tree()->currentLevel() == int(TreeLevel::Plante) &&
             s->tree()->nodeValue(s->tree()->currentIndex(), "idplante").toInt() == idplante &&
             s->qPlante().value("idplante").toInt() == idplante;
    };
    QVERIFY2(QTest::qWaitFor(standsOnPlant, 2000),
             qPrintable(QString("%1: the tree stands on %2, the sheet shows plant %3, not %4")
                            .arg(step, s->tree()->currentIndex().data().toString())
                            .arg(s->qPlante().value("idplante").toInt())
                            .arg(idplante)));
    const TreeTruth t = treeTruth(db(), *s->tree(), filter);
    QVERIFY2(t.shown == t.database,
             qPrintable(QString("%1\nshown:\n%2\ndatabase:\n%3").arg(step, t.shown.join('\n'), t.database.join('\n'))));
  }

  // A new plant typed into the subgenus the tree stands on, saved with F8.
  void newPlant(const QString& esp) {
    sheet()->tree()->setFocus();
    key(Qt::Key_Insert);
    QCOMPARE(sheet()->qPlante().state(), DataSetState::Insert);
    QCOMPARE(focus()->objectName(), QString("cType"));
    // A letter typed on its own, not as the next letter of the one typed for the last plant.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    key(Qt::Key_B);
    QVERIFY(tabTo("cEsp"));
    type(esp);
    key(Qt::Key_F8);
    QCOMPARE(sheet()->qPlante().state(), DataSetState::Browse);
  }
  int plantCount() const { return id("select count(*) from plante"); }
  int newestPlant() const { return id("select max(idplante) from plante"); }

  QTemporaryDir files_;
};

void TestSheetSession::initTestCase() {
  makeProgramDir("data\\", "[Param]\nver_bd=1.6\n[Dossiers]\nimages=photos\\\n");
}

void TestSheetSession::firstSession() {
  QVERIFY(openMain());
  QCOMPARE(id("select count(*) from famille"), 0);

  // The classification, each level in its editor: Ins, the name, F8.
  main_->action("ActFamille")->trigger();
  key(Qt::Key_Insert);
  type("Orchidaceae");
  key(Qt::Key_F8);
  main_->action("ActGenre")->trigger();
  key(Qt::Key_Insert);
  QVERIFY(tabTo("cGenre"));
  type("Cattleya");  // the editor makes its "Botanique" subgenus with it
  key(Qt::Key_F8);
  main_->action("ActSGenre")->trigger();
  key(Qt::Key_Insert);
  QVERIFY(tabTo("cSGenre"));
  type("Labiatae");
  key(Qt::Key_F8);
  QCOMPARE(id("select count(*) from sousgenre"), 2);

  // The sheet shows the new classification, and the tree goes down to the second subgenus.
  main_->action("ActDetailPl")->trigger();
  QTRY_VERIFY(sheet() && sheet()->isVisible());
  QTRY_COMPARE(sheet()->tree()->shownLines(),
               (QStringList{"Orchidaceae (0)", "  Cattleya (0)", "    Botanique (0)", "    Labiatae (0)"}));
  QTRY_COMPARE(focus(), static_cast<QWidget*>(sheet()->tree()));  // a sheet opens with the keys on its tree
  key(Qt::Key_Right);  // opens the genus the sheet stands on
  for (int i = 0; i < 3 && sheet()->tree()->currentIndex().data().toString() != "Labiatae (0)"; ++i)
    key(Qt::Key_Down);
  QCOMPARE(sheet()->tree()->currentIndex().data().toString(), QString("Labiatae (0)"));

  newPlant("labiata");
  const int labiata = id("select idplante from plante where esp = 'labiata'");
  checkTree(labiata, "first plant");
  newPlant("mossiae");
  const int mossiae = id("select idplante from plante where esp = 'mossiae'");
  checkTree(mossiae, "second plant");

  // A former name under a genus and subgenus typed by hand: Tab reaches both from the species.
  QVERIFY(tabTo("lSynonymes"));
  whileShown([&](QDialog* d) {
    QCOMPARE(focus()->objectName(), QString("cEsp"));
    QVERIFY(tabTo("cGenre", Qt::Key_Backtab));
    key(Qt::Key_A, Qt::ControlModifier);
    type("Laelia");
    key(Qt::Key_Tab);
    QVERIFY(tabTo("cSGenre"));
    key(Qt::Key_A, Qt::ControlModifier);
    type("Botanique");
    QVERIFY(tabTo("cEsp"));
    type("mossiae");
    key(Qt::Key_Return);
    QVERIFY(!d->isVisible() || d->result() == QDialog::Accepted);
  });
  QVERIFY(menuItem("Nouveau"));
  QCOMPARE(id("select count(*) from synonyme s join genre g on g.idgenre = s.idgenre where s.act = 0 and "
              "g.lib_genr = 'Laelia' and s.esp = 'mossiae'"),
           1);
  checkTree(mossiae, "former name");

  // A repotting on the history tab: Ins, the date typed, an observation, Tab out stores it.
  sheet()->tree()->setFocus();
  key(Qt::Key_Tab, Qt::ControlModifier);
  key(Qt::Key_Tab, Qt::ControlModifier);
  QVERIFY(tabTo("lRempot"));
  key(Qt::Key_Insert);
  key(Qt::Key_Home);
  type("12032026");
  key(Qt::Key_Tab);
  type("Sphaigne");
  key(Qt::Key_Tab);
  QTRY_COMPARE(id("select count(*) from rempotage where idplante = " + QString::number(mossiae) +
                  " and drempot = '2026-03-12' and obsrempot = 'Sphaigne'"),
               1);
  checkTree(mossiae, "repotting");

  // A picture, scaled: its file typed, Oui to the copy into the picture folder.
  key(Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(sheet()->findChild<QTabWidget*>()->currentIndex(), 0);
  const QString png = files_.filePath("fleur.png");
  QImage image(1200, 900, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QVERIFY(image.save(png, "PNG"));
  whileShown([&](QDialog*) {
    QCOMPARE(focus()->objectName(), QString("cfich"));
    type(png);
    QVERIFY(tabTo("cLeg"));
    type("Fleur");
    QVERIFY(main_->findChild<QCheckBox*>("cEchelle")->isChecked());
    t_->dialogs.answers.enqueue(mbYes);
    key(Qt::Key_Return);
  });
  QVERIFY(pressFromTree("bNewImage"));
  QCOMPARE(id("select count(*) from image where idplante = " + QString::number(mossiae)), 1);
  QCOMPARE(QImageReader(dir_->path() + "photos/fleur.png").size(), QSize(800, 600));
  checkTree(mossiae, "picture");

  // A copy under the same subgenus, with another species.
  whileShown([&](QDialog*) {
    QCOMPARE(focus()->objectName(), QString("cEsp"));
    key(Qt::Key_A, Qt::ControlModifier);
    type("percivaliana");
    key(Qt::Key_Return);
  });
  QVERIFY(pressFromTree("bCopier"));
  const int copy = id("select idplante from plante where esp = 'percivaliana'");
  QVERIFY(copy > 0);
  checkTree(copy, "copy");

  // The copy moved to a genus typed by hand, which the move creates.
  whileShown([&](QDialog*) {
    QVERIFY(tabTo("cGenre"));
    key(Qt::Key_A, Qt::ControlModifier);
    type("Rhyncholaelia");
    QVERIFY(tabTo("cSGenre"));
    key(Qt::Key_A, Qt::ControlModifier);
    type("Botanique");
    key(Qt::Key_Return);
  });
  QVERIFY(pressFromTree("bDeplacer"));
  QCOMPARE(id("select count(*) from plante p join genre g on g.idgenre = p.idgenre where p.idplante = " +
              QString::number(copy) + " and g.lib_genr = 'Rhyncholaelia'"),
           1);
  checkTree(copy, "move");

  // The moved plant written to an exchange file, and the file read back as a new sheet.
  const QString xml = files_.filePath("echange.xml");
  t_->dialogs.fileAnswers.enqueue(xml);
  QVERIFY(pressFromTree("bExport"));
  QVERIFY(QFile::exists(xml));
  const int before = plantCount();
  t_->dialogs.fileAnswers.enqueue(xml);
  QVERIFY(pressFromTree("bNewXML"));
  QCOMPARE(plantCount(), before + 1);
  checkTree(newestPlant(), "import");

  // A sheet created from an index record, then opened from the same record.
  answerCattleya("walkeriana");
  fromIndex("Créer une fiche pour cette espèce");
  const int created = id("select idplante from plante where esp = 'walkeriana'");
  QVERIFY(created > 0);
  fromIndex("Ouvrir la fiche de cette espèce");
  checkTree(created, "creation from the index");
}

QTEST_MAIN(TestSheetSession)
#include "test_sheet_session.moc"
