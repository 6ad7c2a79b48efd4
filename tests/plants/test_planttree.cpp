// The collection tree: list choice and check boxes, counts, colours, leaving the collection,
// drag and drop, type-ahead and navigation to a plant.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>

#include "datatreemodel.h"
#include "sheetfixture.h"
#include "treetruth.h"

using namespace vd;
using namespace vd::test;

// Each slot starts from f.reset() in init(), so every count, colour and name a test expects comes
// from the fixture's data as reset, plus whatever that test adds itself.
class TestPlantTree : public QObject {
  Q_OBJECT
  SheetFixture f;

  // Reads the display text of each top-level row in model order, so comparing against a list
  // checks the order of the families as well as their texts and counts.
  QStringList families() {
    QStringList out;
    QAbstractItemModel* m = f.tree()->model();
    for (int i = 0; i < m->rowCount(); ++i) out << m->index(i, 0).data().toString();
    return out;
  }
  // The index is passed straight to ListeChoix(choice) further down; the data rows name 0 "all", 1
  // "collection" and 2 "left".
  void setChoice(int i) { f.find<QComboBox>("cListeChoix")->setCurrentIndex(i); }
  // Sets the check state directly rather than clicking. Box 0 governs the empty families, and box
  // 2 brings in subgenera with no plants, such as "Hybride (0)".
  void setBox(int i, bool on) {
    f.find<QListWidget>("cFamGenrVides")->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  // Polls for up to 2000 ms until the sheet clears IdPlanteCible, which is how a test knows the
  // navigation has run. A failure returns only from this helper, so the caller still goes on to
  // its own checks.
  void waitNavigation() { QTRY_COMPARE_WITH_TIMEOUT(f.nav.IdPlanteCible, 0, 2000); }
  // The tree against the database, under the sheet's list choice and boxes as they stand.
  TreeTruth truth() {
    // The three boxes are passed in order 0, 1, 2, after the list choice's index, so the database
    // side is filtered exactly as the tree is.
    auto* boxes = f.find<QListWidget>("cFamGenrVides");
    auto on = [&](int i) { return boxes->item(i)->checkState() == Qt::Checked; };
    return treeTruth(f.db(), *f.tree(), {f.find<QComboBox>("cListeChoix")->currentIndex(), on(0), on(1), on(2)});
  }
  // The tree tells the truth and stands on that plant, which the sheet shows.
  void checkTree(int idplante) {
    const TreeTruth t = truth();
    // On a mismatch, both lists are printed one entry per line, so the first differing node is
    // easy to spot.
    QVERIFY2(t.shown == t.database,
             qPrintable("shown:\n" + t.shown.join('\n') + "\ndatabase:\n" + t.database.join('\n')));
    // The current node must be a plant node whose idplante matches, and the sheet's plant query
    // must be on that same row.
    QCOMPARE(f.tree()->currentLevel(), int(TreeLevel::Plante));
    QCOMPARE(f.tree()->nodeValue(f.tree()->currentIndex(), "idplante").toInt(), idplante);
    QCOMPARE(f.qPlante().value("idplante").toInt(), idplante);
  }
  // A new plant typed in the subgenus picked, saved with F8; its key.
  int typeNewPlant(const QStringList& subgenus, const QString& esp) {
    // Returns 0 when the subgenus can't be picked or Insert doesn't put the plant query into
    // insert mode, so callers test for a key above 0.
    if (!f.pick(subgenus)) return 0;
    // The Insert key must reach the tree, so it is focused first.
    f.tree()->setFocus();
    QTest::keyClick(f.tree(), Qt::Key_Insert);
    if (f.qPlante().state() != DataSetState::Insert) return 0;
    // A new plant without a type is given one by pressing B in cType before it is saved.
    if (f.qPlante().value("typ").toString().isEmpty()) {
      f.widget("cType")->setFocus();
      // A letter typed on its own, not as the next letter of the one typed for the last plant.
      QTest::qWait(QApplication::keyboardInputInterval() + 50);
      QTest::keyClick(f.widget("cType"), Qt::Key_B);
    }
    f.type("cEsp", esp);
    f.save();
    // The key is looked up by species name, so the name must be unique in the plante table. If no
    // row is found, the null value reads as 0.
    return f.value("select idplante from plante where esp = :e", {{"e", esp}}).toInt();
  }
  QString currentText() { return f.tree()->currentIndex().data().toString(); }
  // Drops a plant node on another node as the tree's drag and drop does.
  void drop(const QModelIndex& plant, const QModelIndex& target) {
    QAbstractItemModel* m = f.tree()->model();
    // The model hands back a new QMimeData object, which the unique_ptr deletes once the drop is
    // done.
    std::unique_ptr<QMimeData> mime(m->mimeData({plant}));
    // A target the model refuses is skipped and sends no statement. dragAndDrop relies on this
    // when it checks statementCount(). Row and column -1 mean the drop lands on the target node
    // itself.
    if (m->canDropMimeData(mime.get(), Qt::MoveAction, -1, -1, target))
      m->dropMimeData(mime.get(), Qt::MoveAction, -1, -1, target);
  }

 private slots:
  // The sheet is opened once for the whole test case, and init() resets it before each slot.
  void initTestCase() { f.open(); }
  void init() { f.reset(); }

  // Cactaceae holds one plant that has left the collection and Orchidaceae two that are in it. So
  // "collection" shows Cactaceae as (0), and only when box 0 shows empty families. Bromeliaceae,
  // which has no plants, appears only with the box ticked.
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
    // Besides the texts shown, the family query must be the one treeLevelSql builds from the same
    // choice and box.
    QCOMPARE(f.form->qFamille().sql(), treeLevelSql(TreeLevel::Famille, ListeChoix(choice), familyBox));
  }

  void lowerLevelsFollowTheirBoxes() {
    setChoice(0);
    // With box 2 unticked, Cattleya lists only its subgenus that has plants.
    QVERIFY(f.pick({"Orchidaceae", "Cattleya"}));
    QCOMPARE(currentText(), QString("Cattleya (2)"));
    // Collects the texts of the children of the current genus node, as they stand when the lambda
    // is called.
    auto children = [&] {
      QStringList out;
      const QModelIndex g = f.tree()->currentNode(int(TreeLevel::Genre));
      for (int i = 0; i < f.tree()->model()->rowCount(g); ++i) out << f.tree()->model()->index(i, 0, g).data().toString();
      return out;
    };
    QCOMPARE(children(), QStringList{"Botanique (2)"});
    setBox(2, true);
    // The genus is picked again after ticking the box, so the children are read from the re-read
    // level.
    QVERIFY(f.pick({"Orchidaceae", "Cattleya"}));
    QCOMPARE(children(), (QStringList{"Botanique (2)", "Hybride (0)"}));
  }

  void plantNodesTextAndColour() {
    setChoice(0);
    // The plant goes into the database behind the sheet's back, so FormActivate() is needed to
    // show it in the tree.
    f.plant(f.ids.cact, f.ids.mammillaria, f.ids.sgCact, "elongata", QVariant(), 2, true);
    f.form->FormActivate();
    // Kept as a persistent index so that it stays valid while the next pick changes the tree.
    const QPersistentModelIndex gone = f.pick({"Cactaceae", "Mammillaria", "Sg", "elongata "});
    QVERIFY(gone.isValid());
    QCOMPARE(gone.data().toString(), QString("elongata "));
    // Red marks a plant out of the collection.
    QCOMPARE(gone.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Out of the collection stays red when selected too.
    QCOMPARE(gone.data(DataTreeModel::SelectedForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // The two elongata nodes differ only by the " - 2" suffix, which tells apart plants with the
    // same name.
    const QModelIndex second = f.pick({"Cactaceae", "Mammillaria", "Sg", "elongata  - 2"});
    QVERIFY(second.isValid());
    QCOMPARE(second.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
    // A plant still in the collection is black, and white when selected.
    QCOMPARE(second.data(DataTreeModel::SelectedForegroundRole).value<QColor>(), QColor(255, 255, 255));
    // Row 0 is the first family node: bold at 18 pixels, while plant nodes are not bold.
    const QModelIndex family = f.tree()->model()->index(0, 0);
    QCOMPARE(family.data(Qt::FontRole).value<QFont>().pixelSize(), 18);
    QVERIFY(family.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!second.data(Qt::FontRole).value<QFont>().bold());
  }

  // In the "collection" choice (1), unticking the stock box hides the plant. In "all" (0), it
  // stays shown.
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
    // The click lands 5 pixels from the left edge, on the box's indicator rather than its label.
    QTest::mouseClick(stk, Qt::LeftButton, {}, QPoint(5, stk->height() / 2));
    f.save();
    QCOMPARE(f.value("select stk from plante where idplante = :p", {{"p", f.ids.alba}}).toInt(), 0);
    const QString shown = f.tree()->shownLines().join("|");
    QCOMPARE(shown.contains("alba"), stillShown);
    // Orchidaceae goes from 2 to 1 when alba leaves the list. The other plant, bicolor rubra,
    // stays in both cases.
    QVERIFY(shown.contains(stillShown ? "Orchidaceae (2)" : "Orchidaceae (1)"));
    QVERIFY(shown.contains("bicolor rubra"));
  }

  // Changing only the variety must update the node's text without re-reading the levels. The check
  // is that no statement sent during the save reads from famille.
  void savingWithoutStatusChangeKeepsTheLevels() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.type("cVar", "nova");
    QStringList sent;
    // The connection is removed right after the save, so the lambda never writes to sent once the
    // slot has returned.
    auto link = connect(&f.db(), &Connection::statementSent, this, [&](const QString& s) { sent << s; });
    f.save();
    disconnect(link);
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
    for (const QString& s : sent) QVERIFY2(!s.contains("from famille"), qPrintable(s));
    QVERIFY(f.tree()->shownLines().join("|").contains("alba nova"));
  }

  // idsgenre is only a flag here: 1 for a drop that moves the plant, 0 for a drop on the subgenus
  // it is already in.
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
    // All boxes are ticked so that the empty Bromeliaceae branch, and its subgenus Especes, appear
    // in the tree.
    for (int i = 0; i < 3; ++i) setBox(i, true);
    QVERIFY(f.pick(target));
    // The target's subgenus and family keys are read while it is the current node, before alba is
    // picked.
    const int targetSg = f.tree()->nodeValue(f.tree()->currentIndex(), "idsgenre").toInt();
    const int targetFam = f.tree()->nodeValue(f.tree()->currentIndex(), "idfamille").toInt();
    const QModelIndex alba = f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"});
    QVERIFY(alba.isValid());
    // The statement count is taken before the drops, so the refused drops can be shown to send
    // nothing.
    const quint64 before = f.db().statementCount();
    // Neither a genus nor a family takes a plant.
    drop(alba, f.node({"Orchidaceae", "Cattleya"}));
    drop(alba, f.node({"Bromeliaceae"}));
    QCOMPARE(f.db().statementCount(), before);
    if (idsgenre == 0) {
      // After picking alba, the current subgenus node is Botanique, its own. Dropping there must
      // send nothing and ask nothing.
      drop(alba, f.tree()->currentNode(int(TreeLevel::SGenre)));
      QCOMPARE(f.db().statementCount(), before);
      QCOMPARE(f.ts.dialogs.calls.size(), 0);
      return;
    }
    // The branch picked before stays in the tree, so the plant is dropped on it directly.
    const QModelIndex node = f.node(target);
    QVERIFY(node.isValid());
    drop(alba, node);
    // A real move asks no question. It updates both the plant's subgenus and its active synonym's
    // family, keeps the sheet on alba and selects it under the target, which now counts "Especes
    // (1)".
    QCOMPARE(f.ts.dialogs.calls.size(), 0);
    QCOMPARE(f.value("select idsgenre from plante where idplante = :p", {{"p", f.ids.alba}}).toInt(), targetSg);
    QCOMPARE(f.value("select idfamille from synonyme where idplante = :p and act = 1", {{"p", f.ids.alba}}).toInt(),
             targetFam);
    QCOMPARE(f.qPlante().value("idplante").toInt(), f.ids.alba);
    QCOMPARE(currentText(), QString("alba "));
    QCOMPARE(f.tree()->currentIndex().parent().data().toString(), QString("Especes (1)"));
  }

  void typeAheadMovesToTheSpecies() {
    // dowiana is added so that a species follows the letter c in Botanique.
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
    // The second row expects navigation to stop at the plant's subgenus, because the list choice
    // hides the plant itself.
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
    // Starting on another family means the navigation has to cross families to reach the target.
    QVERIFY(f.pick({"Bromeliaceae"}));
    // Setting the target and then FormActivate() starts the navigation, which waitNavigation()
    // waits out.
    f.nav.IdPlanteCible = id;
    f.form->FormActivate();
    waitNavigation();
    // The family, genus and subgenus targets must add up to 0, as they do once each has been
    // cleared.
    QCOMPARE(f.nav.IdFamilleCible + f.nav.IdGenreCible + f.nav.IdSGenreCible, 0);
    QCOMPARE(f.form->qSGenre().value("idsgenre").toInt(), sg);
    QCOMPARE(f.tree()->currentLevel(), level);
    QCOMPARE(f.tree()->levelOf(f.tree()->currentIndex()), level);
    // On a plant node the sheet's pages are enabled. On a subgenus no plant is loaded, only bNew
    // is available and the pages are disabled.
    if (level == int(TreeLevel::Plante)) {
      QCOMPARE(f.qPlante().value("idplante").toInt(), id);
      QVERIFY(f.enabled("PageControl1"));
    } else {
      QVERIFY(f.qPlante().isEmpty());
      QVERIFY(f.enabled("bNew"));
      QVERIFY(!f.enabled("PageControl1"));
    }
  }

  void eachSubgenusShowsItsOwnPlants() {
    // A first subgenus without plants before the one that takes them: re-reading the levels
    // must not hand the second one's plants to the first.
    const int labiatae =
        f.insert("sousgenre", {{"idfamille", f.ids.orchid}, {"idgenre", f.ids.cattleya}, {"lib_sg", "Labiatae"}});
    // Box 2 is ticked so that Labiatae, which has no plants yet, can be picked.
    setBox(2, true);
    const int labiata = typeNewPlant({"Orchidaceae", "Cattleya", "Labiatae"}, "labiata");
    QVERIFY(labiata > 0);
    checkTree(labiata);
    // Labiatae's count goes to (1) with its first plant.
    QVERIFY(f.node({"Orchidaceae", "Cattleya", "Labiatae (1)", "labiata"}));
    const int mossiae = typeNewPlant({"Orchidaceae", "Cattleya", "Labiatae"}, "mossiae");
    checkTree(mossiae);
    // Coming back to the window after a change made elsewhere.
    f.db().exec("update plante set idsgenre = :s where idplante = :p", {{"s", labiatae}, {"p", f.ids.alba}});
    f.form->FormActivate();
    checkTree(mossiae);
    // Another list choice keeps the plant shown.
    setChoice(0);
    checkTree(mossiae);
    // Opening a branch read before the change shows it as it is now.
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
    checkTree(f.ids.bicolor);
    // alba was moved to Labiatae by the update above, so it is found there.
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Labiatae", "alba"}));
    checkTree(f.ids.alba);
  }

  void movesShowTheMovedPlant() {
    for (int i = 0; i < 3; ++i) setBox(i, true);
    // Dropped on another family's subgenus read before.
    QVERIFY(f.pick({"Bromeliaceae", "Tillandsia", "Especes"}));
    const QModelIndex alba = f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"});
    QVERIFY(alba.isValid());
    // The drop target is a subgenus branch read earlier, on the pick above.
    drop(alba, f.node({"Bromeliaceae", "Tillandsia", "Especes"}));
    checkTree(f.ids.alba);
    // A genus and subgenus made elsewhere, the plant moved there and shown by navigation.
    const int vanda = f.insert("genre", {{"idfamille", f.ids.orchid}, {"lib_genr", "Vanda"}});
    const int sg = f.insert("sousgenre", {{"idfamille", f.ids.orchid}, {"idgenre", vanda}, {"lib_sg", "Botanique"}});
    // The genus and subgenus are inserted directly, so the tree has never read them. The move goes
    // through the data layer, and navigation then has to build the branch.
    QVERIFY(f.data->DeplacePlante(f.ids.alba, f.ids.orchid, vanda, sg, "alba", ""));
    f.nav.IdPlanteCible = f.ids.alba;
    f.form->FormActivate();
    waitNavigation();
    checkTree(f.ids.alba);
    // The new branch shows one plant at both the genus and the subgenus level.
    QVERIFY(f.node({"Orchidaceae", "Vanda (1)", "Botanique (1)", "alba"}));
  }

  void plantActionsFollowThePickedNode_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("plantActions");
    // Only a plant node enables the plant actions, whatever has been loaded before.
    QTest::newRow("plant") << QStringList{"Orchidaceae", "Cattleya", "Botanique", "alba"} << true;
    QTest::newRow("subgenus with plants") << QStringList{"Orchidaceae", "Cattleya", "Botanique"} << false;
    QTest::newRow("subgenus without plants") << QStringList{"Orchidaceae", "Cattleya", "Hybride"} << false;
    QTest::newRow("genus") << QStringList{"Orchidaceae", "Cattleya"} << false;
    QTest::newRow("family") << QStringList{"Orchidaceae"} << false;
  }
  void plantActionsFollowThePickedNode() {
    QFETCH(QStringList, path);
    QFETCH(bool, plantActions);
    setBox(2, true);
    // A plant is loaded first, so the test shows that the actions follow the node picked
    // afterwards rather than the plant last shown.
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    QVERIFY(f.pick(path));
    for (const char* b : {"bSup", "bCopier", "bDeplacer", "bExport", "bMail", "bImp", "bTache"})
      QVERIFY2(f.enabled(b) == plantActions, b);
    QCOMPARE(f.enabled("PageControl1"), plantActions);
    // Ctrl+Del asks only about a plant that is shown.
    f.ts.dialogs.answers.enqueue(mbNo);
    QTest::keyClick(f.tree(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.ts.dialogs.count("message"), plantActions ? 1 : 0);
    f.ts.dialogs.answers.clear();
  }

  void newCollectionShowsItsSubgenera() {
    // The sheet is destroyed before the tables are emptied. Tables that refer to others go first:
    // plante and synonyme before sousgenre, genre and famille.
    f.form.reset();
    for (const char* t : {"plante", "synonyme", "sousgenre", "genre", "famille"})
      f.db().execText(QStringLiteral("delete from %1").arg(t));
    // A new sheet is built on the emptied database, the way it opens on a new collection.
    f.form = std::make_unique<TfDetailPl>(f.ctx);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.form->FormActivate();
    // Nothing to show yet: the window says what to make first.
    QVERIFY(f.tree()->shownLines().isEmpty());
    QVERIFY(f.find<QLabel>("lArbreVide")->isVisible());
    QVERIFY(f.find<QLabel>("lArbreVide")->text().contains("sous-genre"));
    // A family, genus and subgenus made in the editors show when the window comes back.
    const int fam = f.data->AjoutFamille("Orchidaceae");
    const int genre = f.data->AjoutGenre(fam, "Cattleya");
    f.data->AjoutSGenre(fam, genre, "Botanique");
    f.form->FormActivate();
    // shownLines() indents each level by two more spaces, and every new level counts (0).
    QCOMPARE(f.tree()->shownLines(), (QStringList{"Orchidaceae (0)", "  Cattleya (0)", "    Botanique (0)"}));
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique"}));
    QVERIFY(f.enabled("bNew"));
    // Once there is a subgenus, the label's text turns to the Insert key.
    QVERIFY(f.find<QLabel>("lArbreVide")->text().contains("Inser"));
    const int id = typeNewPlant({"Orchidaceae", "Cattleya", "Botanique"}, "labiata");
    QVERIFY(id > 0);
    checkTree(id);
    QVERIFY(!f.find<QLabel>("lArbreVide")->isVisible());
    // Unticked by the user, the boxes stay so and the window says how to see empty levels.
    f.db().execText("delete from synonyme");
    f.db().execText("delete from plante");
    setBox(0, false);
    setBox(1, false);
    setBox(2, false);
    QVERIFY(f.tree()->shownLines().isEmpty());
    // The label now points to the box that shows empty subgenera.
    QVERIFY(f.find<QLabel>("lArbreVide")->text().contains("S/Genre"));
  }

  void contextMenuStates() {
    QVERIFY(f.pick({"Orchidaceae"}));
    // The popup handler sets the actions' states before they are read.
    f.form->PopupTreeViewPopup();
    auto* g = f.form->findChild<QAction*>("new_genre");
    auto* s = f.form->findChild<QAction*>("new_sgenre");
    QVERIFY(g->isEnabled());
    g->trigger();
    s->trigger();
    // The shell records each window opened, in order: the genus editor, then the subgenus editor.
    QCOMPARE(f.shell.opened, (QStringList{"fGenre", "fSGenre"}));
  }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(TestPlantTree)
#include "test_planttree.moc"
