// The collection tree: list choice and check boxes, counts, colours, leaving the collection,
// drag and drop, type-ahead and navigation to a plant.
#include <QCheckBox>
#include <QListWidget>
#include <QMimeData>

#include "datatreemodel.h"
#include "sheetfixture.h"

using namespace vd;
using namespace vd::test;

class TestPlantTree : public QObject {
  Q_OBJECT
  SheetFixture f;

  QStringList families() {
    QStringList out;
    QAbstractItemModel* m = f.tree()->model();
    for (int i = 0; i < m->rowCount(); ++i) out << m->index(i, 0).data().toString();
    return out;
  }
  void setChoice(int i) { f.find<QComboBox>("cListeChoix")->setCurrentIndex(i); }
  void setBox(int i, bool on) {
    f.find<QListWidget>("cFamGenrVides")->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  void waitNavigation() { QTRY_COMPARE_WITH_TIMEOUT(f.nav.IdPlanteCible, 0, 2000); }
  QString currentText() { return f.tree()->currentIndex().data().toString(); }
  // Drops a plant node on another node as the tree's drag and drop does.
  void drop(const QModelIndex& plant, const QModelIndex& target) {
    QAbstractItemModel* m = f.tree()->model();
    std::unique_ptr<QMimeData> mime(m->mimeData({plant}));
    if (m->canDropMimeData(mime.get(), Qt::MoveAction, -1, -1, target))
      m->dropMimeData(mime.get(), Qt::MoveAction, -1, -1, target);
  }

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
    QCOMPARE(currentText(), QString("Cattleya (2)"));
    auto children = [&] {
      QStringList out;
      const QModelIndex g = f.tree()->currentNode(int(TreeLevel::Genre));
      for (int i = 0; i < f.tree()->model()->rowCount(g); ++i) out << f.tree()->model()->index(i, 0, g).data().toString();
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
    const QPersistentModelIndex gone = f.pick({"Cactaceae", "Mammillaria", "Sg", "elongata "});
    QVERIFY(gone.isValid());
    QCOMPARE(gone.data().toString(), QString("elongata "));
    QCOMPARE(gone.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Out of the collection stays red when selected too.
    QCOMPARE(gone.data(DataTreeModel::SelectedForegroundRole).value<QColor>(), QColor(255, 0, 0));
    const QModelIndex second = f.pick({"Cactaceae", "Mammillaria", "Sg", "elongata  - 2"});
    QVERIFY(second.isValid());
    QCOMPARE(second.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
    QCOMPARE(second.data(DataTreeModel::SelectedForegroundRole).value<QColor>(), QColor(255, 255, 255));
    const QModelIndex family = f.tree()->model()->index(0, 0);
    QCOMPARE(family.data(Qt::FontRole).value<QFont>().pixelSize(), 18);
    QVERIFY(family.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!second.data(Qt::FontRole).value<QFont>().bold());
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
    const int targetSg = f.tree()->nodeValue(f.tree()->currentIndex(), "idsgenre").toInt();
    const int targetFam = f.tree()->nodeValue(f.tree()->currentIndex(), "idfamille").toInt();
    const QModelIndex alba = f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"});
    QVERIFY(alba.isValid());
    const quint64 before = f.db().statementCount();
    // Neither a genus nor a family takes a plant.
    drop(alba, f.node({"Orchidaceae", "Cattleya"}));
    drop(alba, f.node({"Bromeliaceae"}));
    QCOMPARE(f.db().statementCount(), before);
    if (idsgenre == 0) {
      drop(alba, f.tree()->currentNode(int(TreeLevel::SGenre)));
      QCOMPARE(f.db().statementCount(), before);
      QCOMPARE(f.ts.dialogs.calls.size(), 0);
      return;
    }
    // The branch picked before stays in the tree, so the plant is dropped on it directly.
    const QModelIndex node = f.node(target);
    QVERIFY(node.isValid());
    drop(alba, node);
    QCOMPARE(f.ts.dialogs.calls.size(), 0);
    QCOMPARE(f.value("select idsgenre from plante where idplante = :p", {{"p", f.ids.alba}}).toInt(), targetSg);
    QCOMPARE(f.value("select idfamille from synonyme where idplante = :p and act = 1", {{"p", f.ids.alba}}).toInt(),
             targetFam);
    QCOMPARE(f.qPlante().value("idplante").toInt(), f.ids.alba);
    QCOMPARE(currentText(), QString("alba "));
    QCOMPARE(f.tree()->currentIndex().parent().data().toString(), QString("Especes (1)"));
  }

  void typeAheadMovesToTheSpecies() {
    f.plant(f.ids.orchid, f.ids.cattleya, f.ids.botanique, "dowiana", QVariant(), 1, true);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    QTest::keyClick(f.tree(), Qt::Key_B);
    QCOMPARE(f.qPlante().value("esp").toString(), QString("bicolor"));
    QTest::keyClick(f.tree(), Qt::Key_C);  // no species with c: the next one after it
    QCOMPARE(f.qPlante().value("esp").toString(), QString("dowiana"));
    QCOMPARE(currentText(), QString("dowiana "));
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
    QCOMPARE(f.tree()->currentLevel(), level);
    QCOMPARE(f.tree()->levelOf(f.tree()->currentIndex()), level);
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
