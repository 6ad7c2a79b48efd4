// The collection tree: list choice and check boxes, counts, colours, leaving the collection,
// drag and drop, type-ahead and navigation to a plant.
#include <QCheckBox>
#include <QListWidget>

#include "sheetfixture.h"

using namespace vd;
using namespace vd::test;

class TestPlantTree : public QObject {
  Q_OBJECT
  SheetFixture f;

  QStringList families() {
    QStringList out;
    for (int i = 0; i < f.tree()->topLevelItemCount(); ++i) out << f.tree()->topLevelItem(i)->text(0);
    return out;
  }
  void setChoice(int i) { f.find<QComboBox>("cListeChoix")->setCurrentIndex(i); }
  void setBox(int i, bool on) {
    f.find<QListWidget>("cFamGenrVides")->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  void waitNavigation() { QTRY_COMPARE_WITH_TIMEOUT(f.nav.IdPlanteCible, 0, 2000); }

 private slots:
  void initTestCase() { f.open(); }
  void init() { f.reset(); }

  void familiesAndCountsByChoice_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("familyBox");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("all, empty hidden") << 0 << false << QStringList{"Cactaceae (1)", "Orchidaceae (2)"};
    QTest::newRow("collection, empty hidden") << 1 << false << QStringList{"Orchidaceae (2)"};
    QTest::newRow("left, empty hidden") << 2 << false << QStringList{"Cactaceae (1)"};
    QTest::newRow("all, empty shown")
        << 0 << true << QStringList{"Bromeliaceae (0)", "Cactaceae (1)", "Orchidaceae (2)"};
    QTest::newRow("collection, empty shown")
        << 1 << true << QStringList{"Bromeliaceae (0)", "Cactaceae (0)", "Orchidaceae (2)"};
    QTest::newRow("left, empty shown")
        << 2 << true << QStringList{"Bromeliaceae (0)", "Cactaceae (1)", "Orchidaceae (0)"};
  }
  void familiesAndCountsByChoice() {
    QFETCH(int, choice);
    QFETCH(bool, familyBox);
    QFETCH(QStringList, shown);
    setBox(0, familyBox);
    setChoice(choice);
    QCOMPARE(families(), shown);
    QCOMPARE(f.form->qFamille().sql(), treeLevelSql(TreeLevel::Famille, ListeChoix(choice), familyBox));
  }

  void lowerLevelsFollowTheirBoxes() {
    setChoice(0);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya"}));
    QCOMPARE(f.tree()->currentItem()->text(0), QString("Cattleya (2)"));
    auto children = [&] {
      QStringList out;
      QTreeWidgetItem* g = f.tree()->currentNode(TreeLevel::Genre);
      for (int i = 0; g && i < g->childCount(); ++i) out << g->child(i)->text(0);
      return out;
    };
    QCOMPARE(children(), QStringList{"Botanique (2)"});
    setBox(2, true);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya"}));
    QCOMPARE(children(), (QStringList{"Botanique (2)", "Hybride (0)"}));
  }

  void plantNodesTextAndColour() {
    setChoice(0);
    f.plant(f.ids.cact, f.ids.mammillaria, f.ids.sgCact, "elongata", QVariant(), 2, true);
    f.form->FormActivate();
    QTreeWidgetItem* gone = f.pick({"Cactaceae", "Mammillaria", "Sg", "elongata "});
    QVERIFY(gone);
    QCOMPARE(gone->text(0), QString("elongata "));
    QCOMPARE(gone->foreground(0).color(), QColor(255, 0, 0));
    QTreeWidgetItem* second = f.pick({"Cactaceae", "Mammillaria", "Sg", "elongata  - 2"});
    QVERIFY(second);
    QCOMPARE(second->foreground(0).color(), QColor(0, 0, 0));
    QCOMPARE(f.tree()->topLevelItem(0)->font(0).pixelSize(), 18);
    QVERIFY(f.tree()->topLevelItem(0)->font(0).bold());
    QVERIFY(!second->font(0).bold());
  }

  void plantLeavesTheCollection_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("stillShown");
    QTest::newRow("in my collection") << 1 << false;
    QTest::newRow("all") << 0 << true;
  }
  void plantLeavesTheCollection() {
    QFETCH(int, choice);
    QFETCH(bool, stillShown);
    setChoice(choice);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    auto* stk = f.find<QCheckBox>("cStk");
    QTest::mouseClick(stk, Qt::LeftButton, {}, QPoint(5, stk->height() / 2));
    f.save();
    QCOMPARE(f.value("select stk from plante where idplante = :p", {{"p", f.ids.alba}}).toInt(), 0);
    const QString shown = f.tree()->shownLines().join("|");
    QCOMPARE(shown.contains("alba"), stillShown);
    QVERIFY(shown.contains(stillShown ? "Orchidaceae (2)" : "Orchidaceae (1)"));
    QVERIFY(shown.contains("bicolor rubra"));
  }

  void savingWithoutStatusChangeKeepsTheLevels() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.type("cVar", "nova");
    QStringList sent;
    auto link = connect(&f.db(), &Connection::statementSent, this, [&](const QString& s) { sent << s; });
    f.save();
    disconnect(link);
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
    for (const QString& s : sent) QVERIFY2(!s.contains("from famille"), qPrintable(s));
    QVERIFY(f.tree()->shownLines().join("|").contains("alba nova"));
  }

  void dragAndDrop_data() {
    QTest::addColumn<QStringList>("target");
    QTest::addColumn<int>("idsgenre");
    QTest::newRow("another family's subgenus") << QStringList{"Bromeliaceae", "Tillandsia", "Especes"} << 1;
    QTest::newRow("its own subgenus") << QStringList{"Orchidaceae", "Cattleya", "Botanique"} << 0;
  }
  void dragAndDrop() {
    QFETCH(QStringList, target);
    QFETCH(int, idsgenre);
    setChoice(0);
    for (int i = 0; i < 3; ++i) setBox(i, true);
    QVERIFY(f.pick(target));
    QTreeWidgetItem* node = f.tree()->currentItem();
    const int targetSg = node->data(0, IdSGenreRole).toInt();
    const int targetFam = node->data(0, IdFamilleRole).toInt();
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    DroppedPlant p{f.ids.alba, f.ids.botanique, "alba", ""};
    if (idsgenre == 0) {
      const quint64 before = f.db().statementCount();
      QTreeWidgetItem* own = f.tree()->currentNode(TreeLevel::SGenre);
      emit f.tree()->plantDropped(p, own);
      QCOMPARE(f.db().statementCount(), before);
      QCOMPARE(f.ts.dialogs.calls.size(), 0);
      return;
    }
    // Pick the plant and keep the target node: the tree shows only the current path, so the
    // target node is found again from the top.
    QVERIFY(f.pick(target));
    node = f.tree()->currentItem();
    emit f.tree()->plantDropped(p, node);
    QCOMPARE(f.ts.dialogs.calls.size(), 0);
    QCOMPARE(f.value("select idsgenre from plante where idplante = :p", {{"p", f.ids.alba}}).toInt(), targetSg);
    QCOMPARE(f.value("select idfamille from synonyme where idplante = :p and act = 1", {{"p", f.ids.alba}}).toInt(),
             targetFam);
    QCOMPARE(f.qPlante().value("idplante").toInt(), f.ids.alba);
    QCOMPARE(f.tree()->currentItem()->text(0), QString("alba "));
    QCOMPARE(f.tree()->currentItem()->parent()->text(0), QString("Especes (1)"));
  }

  void typeAheadMovesToTheSpecies() {
    f.plant(f.ids.orchid, f.ids.cattleya, f.ids.botanique, "dowiana", QVariant(), 1, true);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    QTest::keyClick(f.tree(), Qt::Key_B);
    QCOMPARE(f.qPlante().value("esp").toString(), QString("bicolor"));
    QTest::keyClick(f.tree(), Qt::Key_C);  // no species with c: the next one after it
    QCOMPARE(f.qPlante().value("esp").toString(), QString("dowiana"));
    QCOMPARE(f.tree()->currentItem()->text(0), QString("dowiana "));
  }

  void navigation_data() {
    QTest::addColumn<QString>("plant");
    QTest::addColumn<int>("level");
    QTest::newRow("plant shown") << "bicolor" << int(TreeLevel::Plante);
    QTest::newRow("plant hidden by the list choice") << "gone" << int(TreeLevel::SGenre);
  }
  void navigation() {
    QFETCH(QString, plant);
    QFETCH(int, level);
    setBox(0, true);
    setBox(1, true);
    setBox(2, true);
    const int id = plant == "gone" ? f.ids.gone : f.ids.bicolor;
    const int sg = plant == "gone" ? f.ids.sgCact : f.ids.botanique;
    QVERIFY(f.pick({"Bromeliaceae"}));
    f.nav.IdPlanteCible = id;
    f.form->FormActivate();
    waitNavigation();
    QCOMPARE(f.nav.IdFamilleCible + f.nav.IdGenreCible + f.nav.IdSGenreCible, 0);
    QCOMPARE(f.form->qSGenre().value("idsgenre").toInt(), sg);
    QCOMPARE(int(f.tree()->currentLevel()), level);
    QCOMPARE(f.tree()->currentItem()->data(0, LevelRole).toInt(), level);
    if (level == int(TreeLevel::Plante)) {
      QCOMPARE(f.qPlante().value("idplante").toInt(), id);
      QVERIFY(f.enabled("PageControl1"));
    } else {
      QVERIFY(f.qPlante().isEmpty());
      QVERIFY(f.enabled("bNew"));
      QVERIFY(!f.enabled("PageControl1"));
    }
  }

  void contextMenuStates() {
    QVERIFY(f.pick({"Orchidaceae"}));
    f.form->PopupTreeViewPopup();
    auto* g = f.form->findChild<QAction*>("new_genre");
    auto* s = f.form->findChild<QAction*>("new_sgenre");
    QVERIFY(g->isEnabled());
    g->trigger();
    s->trigger();
    QCOMPARE(f.shell.opened, (QStringList{"fGenre", "fSGenre"}));
  }
};

QTEST_MAIN(TestPlantTree)
#include "test_planttree.moc"
