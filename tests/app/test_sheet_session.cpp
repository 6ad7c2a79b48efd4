// A grower's first session with the plant sheet, by keys through the main window: a family, a
// genus and two subgenera made in the editors, then plants typed into the second subgenus. After
// every step the tree shows exactly what the database holds and stands on the plant just worked on.
#include <QtTest>
#include <QtWidgets>

#include "datatree.h"
#include "ipniserver.h"
#include "resultgrid.h"
#include "tdata.h"
#include "testservices.h"
#include "tfajimage.h"
#include "tfajsynonyme.h"
#include "tfcopiepl.h"
#include "tfcreerpl.h"
#include "tfdetailpl.h"
#include "tfmovepl.h"
#include "tfrechipni.h"
#include "tmain.h"
#include "treetruth.h"

using namespace vd;
using namespace vd::test;

class TestSheetSession : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void firstSession();

 private:
  // Keys go to the widget that has the focus, as from a keyboard.
  static QWidget* focus() { return QApplication::focusWidget(); }
  static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : focus();
    QVERIFY2(w, "nothing has the focus");
    QTest::keyClick(w, k, m);
  }
  // One key after the other, each to the widget that has the focus then (a grid hands the keys
  // after the first to the cell editor the first one opened).
  static void type(const QString& text) {
    for (const QChar c : text) {
      QVERIFY2(focus(), "nothing has the focus");
      QTest::keyClick(focus(), c.toLatin1());
    }
  }
  // Tab until the named field has the focus (an editable list counts by its own line edit).
  static bool tabTo(const QString& name, Qt::Key k = Qt::Key_Tab) {
    for (int i = 0; i < 80; ++i) {
      for (QWidget* w = focus(); w; w = w->parentWidget())
        if (w->objectName() == name) return true;
      QTest::keyClick(focus(), k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return false;
  }
  // The menu key: the focused widget's menu opens; the item is reached with the arrows.
  static bool menuItem(const QString& text) {
    QWidget* w = focus();
    QContextMenuEvent e(QContextMenuEvent::Keyboard, w->rect().center(), w->mapToGlobal(w->rect().center()));
    QApplication::sendEvent(w, &e);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    for (int i = 0; i < menu->actions().size(); ++i) {
      QTest::keyClick(menu, Qt::Key_Down);
      if (menu->activeAction() && menu->activeAction()->text().remove('&') == text) {
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
      }
    }
    menu->hide();
    return false;
  }
  // A toolbar button reached with Tab and pressed with the space bar.
  static bool press(const QString& button) { return tabTo(button) && (QTest::keyClick(focus(), Qt::Key_Space), true); }

  TfDetailPl* sheet() const { return main_->findChild<TfDetailPl*>(); }
  Connection& db() const { return main_->findChild<TData*>()->connection(); }
  int id(const QString& sql) const { return db().scalar(sql).toInt(); }

  // The tree against the database under the sheet's own list choice and boxes, and its picked
  // node the plant just worked on, which the sheet shows.
  void checkTree(int idplante, const char* step) {
    TfDetailPl* s = sheet();
    auto* boxes = s->findChild<QListWidget*>("cFamGenrVides");
    auto on = [&](int i) { return boxes->item(i)->checkState() == Qt::Checked; };
    const TreeFilter filter{s->findChild<QComboBox*>("cListeChoix")->currentIndex(), on(0), on(1), on(2)};
    QTRY_COMPARE_WITH_TIMEOUT(s->qPlante().value("idplante").toInt(), idplante, 2000);
    const TreeTruth t = treeTruth(db(), *s->tree(), filter);
    QVERIFY2(t.shown == t.database,
             qPrintable(QString("%1\nshown:\n%2\ndatabase:\n%3").arg(step, t.shown.join('\n'), t.database.join('\n'))));
    QCOMPARE(s->tree()->currentLevel(), int(TreeLevel::Plante));
    QCOMPARE(s->tree()->nodeValue(s->tree()->currentIndex(), "idplante").toInt(), idplante);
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

  std::unique_ptr<TempProgramDir> dir_;
  std::unique_ptr<TestServices> t_;
  std::unique_ptr<TMain> main_;
  IpniServer ipni_;
  QTemporaryDir files_;
};

void TestSheetSession::initTestCase() {
  dir_ = std::make_unique<TempProgramDir>("data\\", "[Param]\nver_bd=1.6\n");
  dir_->writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\njour=0\ndate=\n[Web]\nipni=" + ipni_.host() +
                                  "\nipniapi=delimited\n");
}

void TestSheetSession::firstSession() {
  t_ = std::make_unique<TestServices>();
  main_ = std::make_unique<TMain>(dir_->path(), t_->services);
  main_->resize(1366, 768);
  main_->show();
  QVERIFY(QTest::qWaitForWindowActive(main_.get()));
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
  sheet()->tree()->setFocus();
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
}

QTEST_MAIN(TestSheetSession)
#include "test_sheet_session.moc"
