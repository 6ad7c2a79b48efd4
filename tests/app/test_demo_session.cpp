// The demonstration collection by keys through the main window: the sheet opens on a genus and
// shows no plant until one is picked; Return in a form answers as its default button wherever the
// focus stands in it (the notice over the sheet, the creation of a sheet from an index record).
#include <QtTest>
#include <QtWidgets>

#include "keysession.h"

using namespace vd;
using namespace vd::test;

class TestDemoSession : public KeySession {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void genusShowsNoPlant();
  void returnPressesDefault_data();
  void returnPressesDefault();

 private:
  QWidget* notice() const { return sheet()->findChild<QWidget*>("pBdDemo"); }
};

void TestDemoSession::initTestCase() {
  makeProgramDir("data_demo\\", "[Param]\nver_bd=1.6\naffbddemo=1\n");
  QVERIFY(openMain());
  TData& data = *main_->findChild<TData*>();
  const int fam = data.AjoutFamille("Orchidaceae");
  const int genre = data.AjoutGenre(fam, "Cattleya");
  data.AjoutSGenre(fam, genre, "Botanique");
}

// Each case opens the sheet afresh, with its notice over it and the notice's button focused.
void TestDemoSession::init() {
  main_->action("ActDetailPl")->trigger();
  QTRY_VERIFY(sheet() && sheet()->isVisible());
  QTRY_VERIFY(notice()->isVisible() && focus() && focus()->objectName() == "Button1");
}

void TestDemoSession::cleanup() {
  t_->dialogs.onExec = nullptr;
  if (auto* sub = sheet() ? qobject_cast<QMdiSubWindow*>(sheet()->parentWidget()) : nullptr) sub->close();
  QTRY_VERIFY(!sheet());
}

// The sheet opens on the first genus: its pages make way for a word until a plant is picked,
// and then show that plant.
void TestDemoSession::genusShowsNoPlant() {
  key(Qt::Key_Return);
  QCOMPARE(sheet()->tree()->currentLevel(), int(TreeLevel::Genre));
  auto* pages = sheet()->findChild<QTabWidget*>("PageControl1");
  auto* word = sheet()->findChild<QLabel*>("lFicheVide");
  QVERIFY(!pages->isVisible());
  QVERIFY(word->isVisible());
  QCOMPARE(word->text(), QString("Choisissez une plante dans l'arbre pour afficher sa fiche."));
  auto* title = sheet()->findChild<QLabel*>("lNom");
  QVERIFY(!title->isVisible());
  // Down the tree by keys to the genus's first plant: the tree took the keys back from the notice.
  QCOMPARE(focus(), static_cast<QWidget*>(sheet()->tree()));
  while (sheet()->tree()->currentLevel() < int(TreeLevel::Plante)) {
    key(Qt::Key_Right);
    key(Qt::Key_Down);
  }
  const int shown = sheet()->tree()->nodeValue(sheet()->tree()->currentIndex(), "idplante").toInt();
  QTRY_COMPARE(sheet()->qPlante().value("idplante").toInt(), shown);
  QVERIFY(pages->isVisible() && pages->isEnabled());
  QVERIFY(!word->isVisible());
  QVERIFY(title->isVisible() && title->text().contains(sheet()->qPlante().value("esp").toString()));
  // Back up to the subgenus: no plant's values stay on show.
  key(Qt::Key_Up);
  QCOMPARE(sheet()->tree()->currentLevel(), int(TreeLevel::SGenre));
  QVERIFY(!pages->isVisible() && !title->isVisible());
}

void TestDemoSession::returnPressesDefault_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("species");
  QTest::newRow("demonstration notice, on Ok") << "notice" << "Button1" << QString();
  QTest::newRow("demonstration notice, on its check box") << "notice" << "cNePlusAfficher" << QString();
  QTest::newRow("index creation, on the genus list it filled") << "creation" << QString() << "guttata";
  QTest::newRow("index creation, on the species") << "creation" << "cEsp" << "intermedia";
}

void TestDemoSession::returnPressesDefault() {
  QFETCH(QString, form);
  QFETCH(QString, field);
  QFETCH(QString, species);
  if (form == "notice") {
    QVERIFY(tabTo(field, Qt::Key_Backtab));
    key(Qt::Key_Return);
    QVERIFY(notice()->isHidden());
    // The box was left unticked: the notice comes again next time.
    QVERIFY(dir_->readFile("data_demo/Verdisca.ini").contains("affbddemo=1"));
    return;
  }
  key(Qt::Key_Return);
  QVERIFY(notice()->isHidden());
  answerCattleya(species);
  fromIndex("Créer une fiche pour cette espèce", field);
  QCOMPARE(id("select count(*) from plante where esp = '" + species + "'"), 1);
  QVERIFY(t_->dialogs.texts("message").last().startsWith("La fiche a été créée"));
}

QTEST_MAIN(TestDemoSession)
#include "test_demo_session.moc"
