// The tree over master/detail data sets: what it shows, how it follows the data sets, and what
// picking a node does to them.
#include <QAbstractItemModelTester>
#include <QtTest>

#include "datatree.h"
#include "datatreemodel.h"
#include "query.h"
#include "tdata.h"
#include "testservices.h"

using namespace vd;

namespace {

struct Db {
  test::TempProgramDir dir;
  test::TestServices ts;
  Settings settings;
  std::unique_ptr<TData> data;
  Db() {
    settings.DirAppli = dir.path();
    settings.DirData = "data/";
    data = std::make_unique<TData>(settings, ts.services);
    data->Connect();
  }
  Connection& db() { return data->connection(); }
};

Db* db = nullptr;

// The three editors' queries and a tree over them, on a small classification.
struct Classification {
  Query qFamille{db->db()}, qGenre{db->db()}, qSGenre{db->db()};
  DataTree tree;
  std::unique_ptr<QAbstractItemModelTester> tester;

  Classification() {
    for (const char* t : {"famille", "genre", "sousgenre"}) db->db().execText(QString("delete from %1").arg(t));
    db->db().execText("insert into famille (idfamille, lib_fam) values (1,'Araceae'),(2,'Cactaceae'),(3,'Orchidaceae')");
    db->db().execText("insert into genre (idgenre, idfamille, lib_genr) values (1,1,'Anthurium'),(2,1,'Monstera'),"
                      "(3,2,'Mammillaria')");
    db->db().execText("insert into sousgenre (idsgenre, idfamille, idgenre, lib_sg) values (1,1,1,'Botanique'),"
                      "(2,1,1,'Hybride'),(3,2,3,'Botanique')");
    qFamille.setSql("select * from famille order by lib_fam");
    qGenre.setSql("select * from genre where idfamille = :idfamille order by lib_genr");
    qGenre.setMaster(&qFamille);
    qSGenre.setSql("select * from sousgenre where idgenre = :idgenre order by lib_sg");
    qSGenre.setMaster(&qGenre);
    qFamille.open();
    qGenre.open();
    qSGenre.open();
    tester = std::make_unique<QAbstractItemModelTester>(tree.model(),
                                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    tree.addLevel(&qFamille, "idfamille", {"lib_fam"});
    tree.addLevel(&qGenre, "idgenre", {"lib_genr"});
    tree.addLevel(&qSGenre, "idsgenre", {"lib_sg"});
    tree.resize(300, 400);
    tree.show();
  }

  // The tree as text: two spaces per level, "+" for a branch not read yet, [..] for the selection.
  QStringList dump(const QModelIndex& parent = {}, int depth = 0) const {
    QStringList lines;
    QAbstractItemModel* m = tree.model();
    for (int r = 0; r < m->rowCount(parent); ++r) {
      const QModelIndex i = m->index(r, 0, parent);
      QString text = i.data().toString();
      if (tree.selectionModel()->isSelected(i)) text = "[" + text + "]";
      if (m->rowCount(i) == 0 && m->hasChildren(i)) text += " +";
      lines << QString(depth * 2, ' ') + text;
      lines += dump(i, depth + 1);
    }
    return lines;
  }

  QModelIndex find(const QString& path) const {
    QModelIndex at;
    for (const QString& part : path.split('/')) {
      const QModelIndexList hits = tree.model()->match(tree.model()->index(0, 0, at), Qt::DisplayRole, part, 1,
                                                       Qt::MatchExactly);
      if (hits.isEmpty()) return {};
      at = hits.first();
    }
    return at;
  }

  // A click on the node's expand arrow, left of its text.
  void clickArrow(const QString& path) {
    const QModelIndex i = find(path);
    QVERIFY2(i.isValid(), qPrintable(path));
    tree.scrollTo(i);
    const QRect r = tree.visualRect(i);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(r.left() - tree.indentation() / 2, r.center().y()));
  }

  void click(const QString& path) {
    const QModelIndex i = find(path);
    QVERIFY2(i.isValid(), qPrintable(path));
    tree.scrollTo(i);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(i).center());
  }
};

}  // namespace

class TestDataTree : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { db = new Db; }
  void cleanupTestCase() { delete db; }
  void showsTheCurrentPath();
  void pickingMovesTheDataSets();
  void followsTheDataSets();
  void editsShowAsTheyHappen();
  void drawHookDecidesTheLook();
  void emptyAndClosedLevels();
  void typingMovesTheLevel_data();
  void typingMovesTheLevel();
  void shownLinesFollowTheTree();
  void rereadMasterKeepsDetailRowsUnderTheirNode();
};

void TestDataTree::showsTheCurrentPath() {
  Classification c;
  // Only the current path is read; other families wait until they are picked.
  QCOMPARE(c.dump(), QStringList({"Araceae", "  Anthurium", "    [Botanique]", "    Hybride", "  Monstera +",
                                  "Cactaceae +", "Orchidaceae +"}));
  QVERIFY(c.tree.isExpanded(c.find("Araceae/Anthurium")));
  QCOMPARE(c.tree.currentLevel(), 2);
}

void TestDataTree::pickingMovesTheDataSets() {
  Classification c;
  QSignalSpy changed(&c.tree, &DataTree::nodeChanged);
  c.click("Cactaceae");
  QCOMPARE(c.qFamille.value("idfamille").toInt(), 2);
  QCOMPARE(c.qGenre.value("lib_genr").toString(), QString("Mammillaria"));
  QCOMPARE(changed.size(), 1);
  QCOMPARE(changed.first().first().toInt(), 0);
  // The branch left behind stays as it was read; the picked node expands.
  QCOMPARE(c.dump(), QStringList({"Araceae", "  Anthurium", "    Botanique", "    Hybride", "  Monstera +",
                                  "[Cactaceae]", "  Mammillaria", "    Botanique", "Orchidaceae +"}));
  QVERIFY(c.tree.isExpanded(c.find("Cactaceae")));

  // A node of another branch moves every level above it too.
  c.click("Araceae/Anthurium/Hybride");
  QCOMPARE(c.qFamille.value("idfamille").toInt(), 1);
  QCOMPARE(c.qGenre.value("idgenre").toInt(), 1);
  QCOMPARE(c.qSGenre.value("idsgenre").toInt(), 2);
  QCOMPARE(c.tree.currentLevel(), 2);
  QCOMPARE(changed.last().first().toInt(), 2);

  // Opening a branch by its arrow makes it current, also one already read.
  c.clickArrow("Cactaceae");
  QVERIFY(!c.tree.isExpanded(c.find("Cactaceae")));
  c.clickArrow("Cactaceae");
  QVERIFY(c.tree.isExpanded(c.find("Cactaceae")));
  QCOMPARE(c.qFamille.value("idfamille").toInt(), 2);
  QCOMPARE(c.tree.currentIndex(), c.find("Cactaceae"));
  c.click("Araceae/Anthurium/Hybride");

  // A family without genera reads as a leaf once picked.
  c.click("Orchidaceae");
  QCOMPARE(c.qGenre.recordCount(), 0);
  QVERIFY(!c.tree.model()->hasChildren(c.find("Orchidaceae")));
}

void TestDataTree::followsTheDataSets() {
  Classification c;
  // A data set moved by the program moves the selection at the level last picked.
  QVERIFY(c.qGenre.locate("idgenre", 2));
  QCOMPARE(c.tree.currentIndex(), c.find("Araceae/Monstera"));
  QVERIFY(c.qFamille.locate("idfamille", 2));
  QCOMPARE(c.tree.currentIndex(), c.find("Cactaceae/Mammillaria/Botanique"));
  c.tree.setCurrentLevel(0);
  QCOMPARE(c.tree.currentIndex(), c.find("Cactaceae"));
  QVERIFY(c.qFamille.locate("idfamille", 1));
  QCOMPARE(c.tree.currentIndex(), c.find("Araceae"));
  QCOMPARE(c.tree.currentNode(1), c.find("Araceae/Anthurium"));
}

void TestDataTree::editsShowAsTheyHappen() {
  Classification c;
  c.tree.setCurrentLevel(0);
  // A new row shows as a selected node; what is typed shows in it; saved, it takes its place.
  QVERIFY(c.qGenre.append());
  QCOMPARE(c.tree.currentLevel(), 1);
  c.qGenre.setValue("idfamille", 1);
  c.qGenre.setValue("lib_genr", "Alocasia");
  QCOMPARE(c.tree.currentIndex().data().toString(), QString("Alocasia"));
  QVERIFY(c.qGenre.post());
  c.qGenre.refresh();
  // The genus level read again cannot vouch for the branch of a genus left behind: it is closed.
  QCOMPARE(c.dump().mid(0, 4), QStringList({"Araceae", "  [Alocasia]", "  Anthurium +", "  Monstera +"}));
  // A new row given up leaves no node.
  QVERIFY(c.qGenre.append());
  c.qGenre.cancel();
  QCOMPARE(c.tree.model()->rowCount(c.find("Araceae")), 3);
  // A row deleted elsewhere goes at the next refresh.
  db->db().execText("delete from genre where lib_genr = 'Monstera'");
  c.qGenre.refresh();
  QVERIFY(!c.find("Araceae/Monstera").isValid());
  // A renamed family shows its new name, and takes its place in the order once read again.
  c.qFamille.edit();
  c.qFamille.setValue("lib_fam", "Zingiberaceae");
  QVERIFY(c.qFamille.post());
  QCOMPARE(c.tree.model()->index(0, 0).data().toString(), QString("Zingiberaceae"));
  c.qFamille.refresh();
  QCOMPARE(c.tree.model()->index(2, 0).data().toString(), QString("Zingiberaceae"));
  QCOMPARE(c.tree.currentIndex(), c.find("Zingiberaceae/" + c.qGenre.value("lib_genr").toString()));
}

void TestDataTree::drawHookDecidesTheLook() {
  Classification c;
  c.tree.setSelectionColours(QColor("#000080"), Qt::white);
  c.tree.setDrawHook([](TreeNodeLook& l) {
    l.font.setBold(l.level < 2);
    if (l.level == 0) l.text += " (" + l.value("IDFAMILLE").toString() + ")";
    l.colour = l.level == 2 && l.value("lib_sg").toString() == "Hybride" ? QColor(Qt::red)
               : l.selected                                                 ? QColor(Qt::white)
                                                                            : QColor("#800080");
  });
  const QModelIndex fam = c.find("Araceae (1)");
  QVERIFY(fam.isValid());
  QVERIFY(fam.data(Qt::FontRole).value<QFont>().bold());
  const QModelIndex selected = c.find("Araceae (1)/Anthurium/Botanique");
  QVERIFY(!selected.data(Qt::FontRole).value<QFont>().bold());
  QCOMPARE(selected.data(Qt::ForegroundRole).value<QColor>(), QColor("#800080"));
  QCOMPARE(selected.data(DataTreeModel::SelectedForegroundRole).value<QColor>(), QColor(Qt::white));
  // A colour the hook keeps whether selected or not.
  const QModelIndex hybrid = c.find("Araceae (1)/Anthurium/Hybride");
  QCOMPARE(hybrid.data(DataTreeModel::SelectedForegroundRole).value<QColor>(), QColor(Qt::red));
  QCOMPARE(c.tree.nodeValue(hybrid, "idgenre").toInt(), 1);
  QCOMPARE(c.tree.levelOf(hybrid), 2);
}

void TestDataTree::emptyAndClosedLevels() {
  Classification c;
  db->db().execText("delete from famille");
  c.qFamille.refresh();
  QVERIFY(c.dump().isEmpty());
  QCOMPARE(c.tree.currentLevel(), -1);
  db->db().execText("insert into famille (idfamille, lib_fam) values (7,'Begoniaceae')");
  c.qFamille.refresh();
  QCOMPARE(c.dump(), QStringList({"[Begoniaceae]"}));
  c.qSGenre.close();
  c.qGenre.close();
  c.qFamille.close();
  QVERIFY(c.dump().isEmpty());
}

void TestDataTree::typingMovesTheLevel_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QString>("current");
  QTest::newRow("beginning, any case") << int(Qt::Key_M) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                       << "Araceae/Monstera";
  QTest::newRow("none begins: the next one") << int(Qt::Key_B) << Qt::KeyboardModifiers() << "Araceae/Monstera";
  QTest::newRow("none after: the last one") << int(Qt::Key_Z) << Qt::KeyboardModifiers() << "Araceae/Monstera";
  QTest::newRow("first match") << int(Qt::Key_A) << Qt::KeyboardModifiers() << "Araceae/Anthurium";
  QTest::newRow("with Ctrl: not typing") << int(Qt::Key_M) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                         << "Araceae/Anthurium/Botanique";
}

void TestDataTree::typingMovesTheLevel() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QString, current);
  Classification c;
  c.tree.setTypeAhead(1, "lib_genr");
  QSignalSpy changed(&c.tree, &DataTree::nodeChanged);
  c.tree.setFocus();
  QTest::keyClick(&c.tree, Qt::Key(key), modifiers);
  QCOMPARE(c.tree.currentIndex(), c.find(current));
  const bool typed = !(modifiers & Qt::ControlModifier);
  QCOMPARE(changed.size(), typed ? 1 : 0);
  if (typed) QCOMPARE(c.tree.currentLevel(), 1);
}

void TestDataTree::shownLinesFollowTheTree() {
  Classification c;
  QCOMPARE(c.tree.shownLines(), QStringList({"Araceae", "  Anthurium", "    Botanique", "    Hybride", "  Monstera",
                                             "Cactaceae", "Orchidaceae"}));
  c.click("Cactaceae");
  QCOMPARE(c.tree.shownLines().mid(5), QStringList({"Cactaceae", "  Mammillaria", "    Botanique", "Orchidaceae"}));
}

void TestDataTree::rereadMasterKeepsDetailRowsUnderTheirNode() {
  Classification c;
  // The current family is not the first one: a family level read again stands on its first row
  // for a while, and the genera of the current family must not be handed to that one.
  c.click("Cactaceae");
  c.click("Cactaceae/Mammillaria/Botanique");
  // A refresh that finds the family level changed closes the branches it cannot vouch for.
  db->db().execText("insert into famille (idfamille, lib_fam) values (4,'Begoniaceae')");
  c.qFamille.refresh();
  const QStringList expected{"Araceae +", "Begoniaceae +", "Cactaceae", "  Mammillaria", "    [Botanique]",
                             "Orchidaceae +"};
  QCOMPARE(c.dump(), expected);
  c.qGenre.refresh();
  c.qSGenre.refresh();
  QCOMPARE(c.dump(), expected);
  // A branch closed because it was read before the change shows the change once opened.
  db->db().execText("insert into genre (idgenre, idfamille, lib_genr) values (4,1,'Alocasia')");
  c.clickArrow("Araceae");
  QCOMPARE(c.dump().mid(0, 4), QStringList({"[Araceae]", "  Alocasia", "  Anthurium +", "  Monstera +"}));
  db->db().execText("delete from famille where idfamille = 4");
  // A detail read for another master row is never put under the node picked.
  Query stale(db->db());
  stale.setSql("select * from sousgenre where idgenre = 3");
  stale.open();
  DataTree tree;
  tree.addLevel(&c.qGenre, "idgenre", {"lib_genr"});
  tree.addLevel(&stale, "idsgenre", {"lib_sg"});
  QCOMPARE(tree.shownLines(), QStringList({"Alocasia", "Anthurium", "Monstera"}));
}

QTEST_MAIN(TestDataTree)
#include "test_datatree.moc"
