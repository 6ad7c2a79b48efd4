// The preferences window: change tracking, the keys it writes into the two files and those it
// leaves alone, cancel, folder browsers, and the new values in effect after a restart.
#include <QtTest>
#include <QtWidgets>

#include "colorpicker.h"
#include "inifile.h"
#include "settings.h"
#include "testservices.h"
#include "tfparam.h"
#include "tmain.h"

using namespace vd;
using vd::test::TempProgramDir;
using vd::test::TestServices;

namespace {

// Keys that the preferences never write, with comments and a foreign section.
const char* const kVddb =
    "; configuration\n[Database]\ndatadir=data\\\n[MAJ]\njour=7\ndate=1700000000\n[Web]\nsite=127.0.0.1:1\n";
// Used both as the program folder's settings and as data/Verdisca.ini. The keys outside the
// window's reach (ver_bd, date_maj_bd, affbddemo, devise, [Autre]) must survive a save.
const char* const kSettings =
    "[Couleurs]\nFormCoul=16120570\n[Dossiers]\nimages=\nsauvegardes=/tmp/sauve\n[Param]\nver_bd=1.6\n"
    "date_maj_bd=1600000000\naffbddemo=0\ndevise=$\nfenetre_x=0\nfenetre_y=0\n[Autre]\ncle=valeur\n";
// The demonstration settings are compared byte for byte after a save that switches to the
// demonstration database.
const char* const kDemo = "[Param]\nver_bd=1.6\n[Couleurs]\nFormCoul=1\n";

// Opens the main window and the preferences through ActParam. param stays null if no child named
// fParam appears.
struct Window {
  TestServices t;
  std::unique_ptr<TMain> main;
  TfParam* param = nullptr;

  explicit Window(const QString& dir) : main(std::make_unique<TMain>(dir, t.services)) {
    main->resize(1000, 700);
    main->show();
    main->action("ActParam")->trigger();
    param = main->findChild<TfParam*>("fParam");
  }
  // The user moves the mouse over the window before resizing the main window.
  void mouseOver() const {
    QWidget* panel = param->findChild<QWidget*>("pParam");
    // The Enter event is sent straight to the panel instead of moving the real pointer, so the
    // window counts later main-window resizes as changes.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(panel, &enter);
  }
};

}  // namespace

class TestTfParam : public QObject {
  Q_OBJECT
 private slots:
  // init rewrites all three files before every test, so a save made by one test never reaches the
  // next.
  void initTestCase() { dir_ = std::make_unique<TempProgramDir>("data\\", kSettings); }
  void init() {
    dir_->writeFile("vddb.ini", kVddb);
    dir_->writeFile("data/Verdisca.ini", kSettings);
    dir_->writeFile("data_demo/Verdisca.ini", kDemo);
  }

  void openingMarksNothingChanged();
  void lastCheckDate_data();
  void lastCheckDate();
  void foldersInsideTheProgramStayRelative();
  void resizeCountsWithCurrentSizeOnly();
  void saveCases_data();
  void saveCases();
  void cancelReloads();
  void folderBrowsers();
  void closingGivesBackTheWelcomePanel();
  void restartTakesTheNewValues();

 private:
  std::unique_ptr<TempProgramDir> dir_;
};

void TestTfParam::openingMarksNothingChanged() {
  // A non-zero fenetre_x means a saved size, so the window opens on "Taille actuelle" instead of
  // "Plein écran".
  dir_->writeFile("data/Verdisca.ini", QString(kSettings).replace("fenetre_x=0", "fenetre_x=900"));
  Window w(dir_->path());
  TfParam* p = w.param;
  QVERIFY(p);
  QCOMPARE(p->windowTitle(), QString("Paramétrage "));
  QVERIFY(!p->bSave->isEnabled());
  QVERIFY(!p->bCancel->isEnabled());
  QVERIFY(p->RadioButton2->isChecked());  // a size is set: "Taille actuelle"
  QVERIFY(p->rBd->isChecked());
  QCOMPARE(p->lVerbd->text(), QString("Version : 1.6"));
  QCOMPARE(p->cMaj->text(), QString("7"));
  QCOMPARE(p->cDateMaj->text(), QString("14/11/2023"));
  QCOMPARE(p->cDirSauve->text(), QString("/tmp/sauve"));
  QCOMPARE(p->cForm->value(), 16120570);
  QVERIFY(!p->cDateMaj->isEnabled());

  // F8 and Escape do nothing while nothing has changed.
  QTest::keyClick(p->cMaj, Qt::Key_F8);
  QTest::keyClick(p->cMaj, Qt::Key_Escape);
  // With nothing changed, neither key opens a dialog or writes the file.
  QCOMPARE(w.t.dialogs.calls.size(), 0);
  QCOMPARE(dir_->readFile("vddb.ini"), QString(kVddb));

  // Resizing the main window with "Taille actuelle" is a change once the mouse has been over it.
  w.main->resize(1100, 760);
  // This gives the resize events time to be handled before bSave is read.
  QTRY_COMPARE(p->size().width() > 0, true);
  QVERIFY(!p->bSave->isEnabled());
  w.mouseOver();
  w.main->resize(1150, 780);
  QTRY_VERIFY(p->bSave->isEnabled());
  QVERIFY(p->bCancel->isEnabled());
}

void TestTfParam::lastCheckDate_data() {
  QTest::addColumn<QString>("date");
  QTest::addColumn<QString>("shown");
  // An empty date and one that cannot be read both show "Aucune".
  QTest::newRow("checked") << "1700000000" << "14/11/2023";
  QTest::newRow("never checked") << "" << "Aucune";
  QTest::newRow("unreadable") << "hier" << "Aucune";
}

void TestTfParam::lastCheckDate() {
  QFETCH(QString, date);
  QFETCH(QString, shown);
  dir_->writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\njour=0\ndate=" + date + "\n");
  Window w(dir_->path());
  QCOMPARE(w.param->cDateMaj->text(), shown);
}

void TestTfParam::resizeCountsWithCurrentSizeOnly() {
  Window w(dir_->path());
  QVERIFY(w.param->RadioButton1->isChecked());  // 0 x 0: "Plein écran"
  w.mouseOver();
  w.main->resize(1120, 740);
  // The wait lets the resize events arrive. Under "Plein écran" they must still leave bSave
  // disabled.
  QTest::qWait(50);
  QVERIFY(!w.param->bSave->isEnabled());
  // The exit button keeps 25 pixels from the right edge.
  QCOMPARE(w.param->bexit->geometry().right(), w.param->width() - 25 - 1);
}

void TestTfParam::saveCases_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QStringList>("vddb");      // key=value lines expected in vddb.ini
  QTest::addColumn<QStringList>("settings");  // lines expected in data/Verdisca.ini
  QTest::newRow("Plein écran") << "plein" << QStringList{"datadir=data\\", "jour=7"}
                               << QStringList{"fenetre_x=0", "fenetre_y=0"};
  // The main window's size after the resize, 1040 by 720, is written as fenetre_x and fenetre_y.
  QTest::newRow("Taille actuelle") << "taille" << QStringList{"datadir=data\\"}
                                   << QStringList{"fenetre_x=1040", "fenetre_y=720"};
  QTest::newRow("Démonstration") << "demo" << QStringList{"datadir=data_demo\\"}
                                 << QStringList{"FormCoul=255", "images=/tmp/photos", "fimagesX=1024"};
  // Clearing the interval saves jour=0, and the field shows "0" afterwards.
  QTest::newRow("empty interval") << "interval" << QStringList{"jour=0"} << QStringList{"fenetre_x=0"};
}

void TestTfParam::saveCases() {
  QFETCH(QString, action);
  QFETCH(QStringList, vddb);
  QFETCH(QStringList, settings);
  Window w(dir_->path());
  TfParam* p = w.param;
  // This copy is kept to show later that saving changes the files but not the settings already in
  // memory.
  const Settings before = *w.main->context().settings;
  if (action == "plein") {
    QTest::mouseClick(p->RadioButton2, Qt::LeftButton);
    // RadioButton1 is already checked, so going through RadioButton2 is what makes a change to
    // save.
    QTest::mouseClick(p->RadioButton1, Qt::LeftButton);
  } else if (action == "taille") {
    QTest::mouseClick(p->RadioButton2, Qt::LeftButton);
    w.main->resize(1040, 720);
  } else if (action == "demo") {
    QTest::mouseClick(p->rBd_demo, Qt::LeftButton);
    p->cForm->setValue(255);
    p->cDirPhoto->setText("/tmp/photos");
    p->t1->setText("1024");
  } else if (action == "interval") {
    p->cMaj->clear();
  }
  QVERIFY(p->bSave->isEnabled());
  // F8 saves from any field, here from t1.
  QTest::keyClick(p->t1, Qt::Key_F8);

  // A successful save gives exactly one notice, which asks the user to restart.
  QCOMPARE(w.t.dialogs.texts(), QStringList{"Pour appliquer les modifications vous devez fermer puis réouvrir l'application"});
  QCOMPARE(w.t.dialogs.calls.first().kind, QString("notice"));
  QVERIFY(!p->bSave->isEnabled());
  const QStringList vddbLines = dir_->readFile("vddb.ini").split('\n');
  const QStringList settingsLines = dir_->readFile("data/Verdisca.ini").split('\n');
  for (const QString& l : vddb) QVERIFY2(vddbLines.contains(l), qPrintable(l));
  for (const QString& l : settings) QVERIFY2(settingsLines.contains(l), qPrintable(l));
  if (action == "interval") QCOMPARE(p->cMaj->text(), QString("0"));

  // Every colour and the picture size are written; keys the window does not own stay as they were.
  QCOMPARE(IniFile(dir_->path() + "data/Verdisca.ini").keys("Couleurs").size(), 9);
  for (const char* kept : {"; configuration", "date=1700000000", "[Web]", "site=127.0.0.1:1"})
    QVERIFY2(vddbLines.contains(kept), kept);
  for (const char* kept : {"ver_bd=1.6", "date_maj_bd=1600000000", "affbddemo=0", "devise=$", "[Autre]", "cle=valeur",
                           "sauvegardes=/tmp/sauve"})
    QVERIFY2(settingsLines.contains(kept), kept);
  // The demonstration database's own settings are not touched, nor the settings in memory.
  QCOMPARE(dir_->readFile("data_demo/Verdisca.ini"), QString(kDemo));
  const Settings& after = *w.main->context().settings;
  QCOMPARE(after.FormCoul, before.FormCoul);
  QCOMPARE(after.DirData, before.DirData);
  QCOMPARE(after.fenetre_x, before.fenetre_x);
  QCOMPARE(after.MajJour, before.MajJour);
}

void TestTfParam::cancelReloads() {
  Window w(dir_->path());
  TfParam* p = w.param;
  // Three changes of different kinds are made. Escape must drop them all by reloading from the
  // unchanged file, which has no LabelCoul, so the default LabelCoul comes back.
  p->cLabel->setValue(255);
  QTest::mouseClick(p->rBd_demo, Qt::LeftButton);
  p->t2->setText("480");
  QVERIFY(p->bSave->isEnabled());
  QTest::keyClick(p->t2, Qt::Key_Escape);
  QCOMPARE(p->cLabel->value(), Settings().LabelCoul);
  QVERIFY(p->rBd->isChecked());
  QCOMPARE(p->t2->text(), QString("600"));
  QVERIFY(!p->bSave->isEnabled());
  QCOMPARE(dir_->readFile("data/Verdisca.ini"), QString(kSettings));
  QCOMPARE(w.t.dialogs.calls.size(), 0);
}

void TestTfParam::folderBrowsers() {
  Window w(dir_->path());
  TfParam* p = w.param;
  // Answers are taken in order: the photo browser gets a path, and the backup browser gets an
  // empty answer, which counts as cancelled and keeps the old text.
  w.t.dialogs.fileAnswers << "/srv/photos" << "";
  QTest::mouseClick(p->bDirPhoto, Qt::LeftButton);
  QTest::mouseClick(p->bDirSauve, Qt::LeftButton);  // cancelled
  QCOMPARE(w.t.dialogs.texts("dir"), (QStringList{"Sélectionner le dossier pour le stockage des photos :",
                                                  "Sélectionner l'emplacement par défaut pour les sauvegardes :"}));
  QCOMPARE(p->cDirPhoto->text(), QString("/srv/photos"));
  QCOMPARE(p->cDirSauve->text(), QString("/tmp/sauve"));
  QVERIFY(p->bSave->isEnabled());
}

void TestTfParam::foldersInsideTheProgramStayRelative() {
  Window w(dir_->path());
  TfParam* p = w.param;
  // A folder chosen inside the program folder is saved relative to it ("photos"), while one
  // outside stays absolute.
  w.t.dialogs.fileAnswers << dir_->path() + "photos" << "/srv/sauvegardes";
  QTest::mouseClick(p->bDirPhoto, Qt::LeftButton);
  QTest::mouseClick(p->bDirSauve, Qt::LeftButton);
  QTest::keyClick(p->t1, Qt::Key_F8);
  const QStringList lines = dir_->readFile("data/Verdisca.ini").split('\n');
  QVERIFY2(lines.contains("images=photos"), qPrintable(lines.join('|')));
  QVERIFY2(lines.contains("sauvegardes=/srv/sauvegardes"), qPrintable(lines.join('|')));
}

void TestTfParam::closingGivesBackTheWelcomePanel() {
  Window w(dir_->path());
  // Navigation is disabled first, so the check below shows that closing the preferences enables it
  // again.
  w.main->setNavigationEnabled(false);
  QTest::mouseClick(w.param->bexit, Qt::LeftButton);
  QTRY_VERIFY(w.main->mdiArea()->subWindowList().isEmpty());
  QVERIFY(w.main->findChild<QWidget*>("fcBar1")->isEnabled());
  QVERIFY(w.main->findChild<QWidget*>("pBrowser")->isVisible());
}

// The inner scope destroys the first window before a second main window reads the same files, as a
// restart would.
void TestTfParam::restartTakesTheNewValues() {
  {
    Window w(dir_->path());
    TfParam* p = w.param;
    // The colour answer is queued before the double-click that opens the colour picker.
    w.t.dialogs.colorAnswers.enqueue(QColor(0x20, 0x40, 0x60));
    QTest::mouseDClick(p->cForm, Qt::LeftButton);
    w.t.dialogs.colorAnswers.enqueue(QColor(0x11, 0x22, 0x33));
    QTest::mouseDClick(p->cStatus, Qt::LeftButton);
    QTest::mouseClick(p->RadioButton2, Qt::LeftButton);
    w.main->resize(1010, 690);
    QTest::mouseClick(p->bSave, Qt::LeftButton);
    QCOMPARE(w.t.dialogs.count("notice"), 1);
  }
  TestServices t;
  TMain main(dir_->path(), t.services);
  // The colour is stored with red in the lowest byte: red 0x20, green 0x40 and blue 0x60 give
  // 0x604020.
  QCOMPARE(main.settings().FormCoul, 0x604020);
  QCOMPARE(main.palette().color(QPalette::Window), QColor(0x20, 0x40, 0x60));
  auto* status = main.findChild<QStatusBar*>("fcStatusBar1");
  QCOMPARE(status->findChild<QLabel*>("fcStatusBar1Panel5")->palette().color(QPalette::Window), QColor(0x11, 0x22, 0x33));
  main.showAsConfigured();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  // The size saved under "Taille actuelle" is applied when the window is shown as configured.
  QCOMPARE(main.size(), QSize(1010, 690));
  // The new window colours reach the next preferences window too.
  main.action("ActParam")->trigger();
  auto* p = main.findChild<TfParam*>("fParam");
  QCOMPARE(p->palette().color(QPalette::Window), QColor(0x20, 0x40, 0x60));
  QCOMPARE(p->cForm->value(), 0x604020);
  QVERIFY(p->RadioButton2->isChecked());
}

QTEST_MAIN(TestTfParam)
#include "test_tfparam.moc"
