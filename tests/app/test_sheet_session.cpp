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
    QVERIFY2(w, qPrintable(QString("nothing has the focus for the key %1 (active window: %2)")
                               .arg(QKeySequence(k | m).toString(),
                                    QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                                 : QString("none"))));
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

  // Runs `user` on the modal dialog once it is shown and active, as the program's own dialog
  // would be; dialogs opened from it come back here.
  void whileShown(const std::function<void(QDialog*)>& user) {
    t_->dialogs.onExec = [user](QWidget* w) {
      auto* d = qobject_cast<QDialog*>(w);
      d->show();
      d->activateWindow();
      if (!QTest::qWaitFor([d] { return d->isActiveWindow() && d->isAncestorOf(QApplication::focusWidget()); }))
        qWarning("dialog %s not active: %s has the focus", qPrintable(d->objectName()),
                 focus() ? qPrintable(focus()->objectName()) : "nothing");
      user(d);
      const int result = d->result();
      d->hide();
      // The window below takes the activation back, as the window manager gives it.
      if (QWidget* below = d->parentWidget() ? d->parentWidget()->window() : nullptr) {
        below->activateWindow();
        if (!QTest::qWaitForWindowActive(below)) qWarning("%s not active again", qPrintable(below->objectName()));
      }
      return result;
    };
  }
  // Tab from the tree to a button of the sheet and press it.
  bool pressFromTree(const QString& button) {
    sheet()->tree()->setFocus();
    return press(button);
  }
  int plantCount() const { return id("select count(*) from plante"); }
  int newestPlant() const { return id("select max(idplante) from plante"); }

  std::unique_ptr<TempProgramDir> dir_;
  std::unique_ptr<TestServices> t_;
  std::unique_ptr<TMain> main_;
  IpniServer ipni_;
  QTemporaryDir files_;
};

void TestSheetSession::initTestCase() {
  dir_ = std::make_unique<TempProgramDir>("data\\", "[Param]\nver_bd=1.6\n[Dossiers]\nimages=photos\\\n");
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
  ipni_.answers.insert("delimited", {200, delimitedAnswer({{"Orchidaceae", "Cattleya", "", "walkeriana", "", "",
                                                             "Cattleya walkeriana", ""}})});
  const auto searchIndex = [&](const QString& item) {
    whileShown([&, item](QDialog* d) {
      if (auto* search = qobject_cast<TfRechIpni*>(d)) {
        QCOMPARE(focus(), static_cast<QWidget*>(search->cGenre));
        type("Cattleya");
        key(Qt::Key_Return);
        QTRY_VERIFY(search->lResult->model()->rowCount() > 0);
        QVERIFY(tabTo("lResult"));
        QVERIFY(menuItem(item));
        if (search->isVisible()) key(Qt::Key_Escape);
      } else if (auto* creation = qobject_cast<TfCreerPl*>(d)) {
        QVERIFY(QTest::qWaitFor([creation] { return !creation->Timer1->isActive(); }));
        key(Qt::Key_Return);
      }
    });
    QVERIFY(pressFromTree("bIPNI"));
  };
  searchIndex("Créer une fiche pour cette espèce");
  const int created = id("select idplante from plante where esp = 'walkeriana'");
  QVERIFY(created > 0);
  searchIndex("Ouvrir la fiche de cette espèce");
  checkTree(created, "creation from the index");
}

QTEST_MAIN(TestSheetSession)
#include "test_sheet_session.moc"
