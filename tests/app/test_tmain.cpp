// The main window: start-up, navigation bar, child windows, welcome panel, status bar, about box,
// links, window size and the first-activation update check.
#include <QAction>
#include <QtTest>
#include <QtWidgets>

#include "activation.h"
#include "config.h"
#include "forms.h"
#include "inifile.h"
#include "statuspanels.h"
#include "tmain.h"
#include "testservices.h"
#include "welcomepanel.h"

using namespace vd;
using vd::test::TempProgramDir;
using vd::test::TestServices;

namespace {

// Replaces the automatic update check with a counter. The tests can then see how often the main
// window starts the check without running the real update client.
class CountingMain : public TMain {
 public:
  using TMain::TMain;
  // Calls to automaticUpdateCheck since construction. It stays 0 until the window is activated.
  int updateChecks = 0;

 protected:
  void automaticUpdateCheck() override { ++updateChecks; }
};

// Smallest settings file used by the tests: only ver_bd, at 1.6. olderSchemaIsRecordedAfterUpgrade
// expects a 1.5 file to be raised to this same value.
const char* const kSettings = "[Param]\nver_bd=1.6\n";

}  // namespace

// One program directory for the whole program: the embedded server starts once per process.
class TestTMain : public QObject {
  Q_OBJECT
 private slots:
  // Made once and kept until the test object goes away, so every test function shares one data
  // folder.
  void initTestCase() { dir_ = std::make_unique<TempProgramDir>("data\\", kSettings); }
  // Runs before each test function and each data row. It rewrites both settings files, so a file
  // that a test removes or extends does not carry over. jour=0 in [MAJ] is the setting the "turned
  // off" row shows giving no automatic check.
  void init() {
    dir_->writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\njour=0\ndate=\n");
    dir_->writeFile("data/Verdisca.ini", kSettings);
  }

  void navigationBar();
  void childWindowExistsOnce();
  void welcomePicture_data();
  void welcomePicture();
  void windowSize_data();
  void windowSize();
  void switchingGroupsKeepsTheWindowSize();
  void firstActivationUpdateCheck_data();
  void firstActivationUpdateCheck();
  void aboutBox();
  void links_data();
  void links();
  void statusBar();
  void missingSettingsFileEndsStartUp();
  void olderSchemaIsRecordedAfterUpgrade();

 private:
  // Owned here so that every test function in the class shares the same program folder.
  std::unique_ptr<TempProgramDir> dir_;
};

void TestTMain::navigationBar() {
  TestServices t;
  // The constructor runs the whole start-up. terminated() being false, with no dialog recorded,
  // shows that start-up got through with the files init wrote.
  TMain main(dir_->path(), t.services);
  QVERIFY(!main.terminated());
  QCOMPARE(t.dialogs.calls.size(), 0);
  QCOMPARE(main.windowTitle(), QString("Verdisca"));

  // Groups from top to bottom, each with its items in order.
  const QList<QPair<QString, QStringList>> expected = {
      {"fcBar1BtnFich", {"Fiches", "Calendrier", "Floraisons", "Rechercher", "IPNI"}},
      {"fcBar1BtnPar", {"Familles", "Genres", "Sous-genres", "Provenances", "Libellés de culture"}},
      {"fcBar1BtnOutils", {"Sauvegarde", "Restauration", "Options", "Importer un tableau", "Mise à jour"}},
      {"fcBar1BtnAide", {"A propos...", "Aide"}},
  };
  // The bar is found by object name. Its group buttons and their "Items" boxes are looked up
  // beneath it.
  auto* bar = main.findChild<QWidget*>("fcBar1");
  QVERIFY(bar);
  auto* layout = bar->layout();
  // Starts at -1 so the first group's index, 0 or more, passes. Each later group must then sit
  // strictly lower in the bar's layout than the one before.
  int lastIndex = -1;
  for (const auto& [group, items] : expected) {
    auto* button = bar->findChild<QToolButton*>(group);
    QVERIFY2(button, qPrintable(group));
    QCOMPARE(button->maximumHeight(), 25);
    const int index = layout->indexOf(button);
    QVERIFY(index > lastIndex);
    lastIndex = index;
    // A group's items live in a sibling widget named after the group's button plus "Items", not
    // inside the button.
    auto* box = bar->findChild<QWidget*>(group + "Items");
    QStringList texts;
    // Layout items that are not tool buttons (a null widget, or some other widget) fail the
    // qobject_cast and are skipped. So only items count towards the expected list.
    for (int i = 0; i < box->layout()->count(); ++i)
      if (auto* b = qobject_cast<QToolButton*>(box->layout()->itemAt(i)->widget())) {
        texts << b->defaultAction()->text();
        // Shown whole, on two lines if need be, never cut.
        for (const QString& line : b->text().split('\n'))
          QVERIFY2(b->fontMetrics().horizontalAdvance(line) <= bar->width() - 12, qPrintable(line));
        // Joining the lines with spaces must give back the action text exactly. Wrapping may only
        // turn a space into a line break, never drop or cut words.
        QCOMPARE(b->text().split('\n').join(' '), b->defaultAction()->text());
      }
    QCOMPARE(texts, items);
  }
  // At start-up the first group is the open one.
  QVERIFY(bar->findChild<QToolButton*>("fcBar1BtnFich")->isChecked());

  // An item whose window is not built yet shows but is disabled.
  const QHash<QString, QString> forms = {{"ActDetailPl", "fDetailPl"}, {"ActCalendar", "fCalendar"}, {"ActCalFlor", "fCalFlor"},
                                         {"ActFamille", "fFamille"},   {"ActGenre", "fGenre"},
                                         {"ActSGenre", "fSGenre"},     {"ActProduct", "fProduct"},
                                         {"ActLibCult", "fLibCult"},   {"ActParam", "fParam"},
                                         {"ActImportTableau", "fImportTableau"}};
  // An action is enabled exactly when formFactories() has an entry for its form's object name. For
  // example, ActFamille is enabled only if "fFamille" is registered.
  for (auto it = forms.cbegin(); it != forms.cend(); ++it)
    QCOMPARE(main.action(it.key())->isEnabled(), formFactories().contains(it.value()));
  // ActParam must be enabled here whatever the registry holds, which also means fParam is
  // registered.
  QVERIFY(main.action("ActParam")->isEnabled());
  QVERIFY(main.action("ActAPropos")->isEnabled());

  // Turning navigation off disables the whole bar widget, not single actions, and turning it on
  // restores it.
  main.setNavigationEnabled(false);
  QVERIFY(!bar->isEnabled());
  main.setNavigationEnabled(true);
  QVERIFY(bar->isEnabled());
}

void TestTMain::childWindowExistsOnce() {
  TestServices t;
  TMain main(dir_->path(), t.services);
  main.show();
  // pBrowser is the welcome panel. It shows only while no child window is open.
  auto* welcome = main.findChild<QWidget*>("pBrowser");
  QVERIFY(welcome->isVisible());
  main.action("ActParam")->trigger();
  QWidget* first = main.findChild<QWidget*>("fParam");
  QVERIFY(first);
  QVERIFY(!welcome->isVisible());
  // The first child window opens maximised and hides the welcome panel.
  QVERIFY(main.mdiArea()->subWindowList().first()->isMaximized());
  // A second trigger reuses the existing window. The sub-window count stays at 1, and openForm
  // returns the same widget as the first open.
  main.action("ActParam")->trigger();
  QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
  QCOMPARE(main.openForm("fParam"), first);
  // A form name with no factory gives nullptr instead of opening anything.
  QCOMPARE(main.openForm("fInconnue"), nullptr);

  // Closing the last child window brings the welcome panel back.
  main.mdiArea()->subWindowList().first()->close();
  // QTRY polls the event loop, because the sub-window's removal and the panel's return happen
  // through events after close().
  QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
  QTRY_VERIFY(welcome->isVisible());
}

void TestTMain::welcomePicture_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<bool>("picture");
  // "-" is a marker: no images= folder is written at all. Every other entry is a path created
  // inside a fresh temporary folder.
  QTest::newRow("no folder set") << QStringList{"-"} << false;
  QTest::newRow("empty folder") << QStringList{} << false;
  QTest::newRow("only a sub-folder") << QStringList{"sous/dossier.png"} << false;
  QTest::newRow("not a picture") << QStringList{"notes.txt"} << false;
  QTest::newRow("hidden picture only") << QStringList{".cachee.png"} << false;
  QTest::newRow("one picture") << QStringList{"fleur.png"} << true;
}

void TestTMain::welcomePicture() {
  QFETCH(QStringList, files);
  QFETCH(bool, picture);
  QTemporaryDir photos;
  for (const QString& f : files) {
    if (f == "-") continue;
    // Creates the parent folders first, so "sous/dossier.png" lands in a sub-folder.
    QDir().mkpath(QFileInfo(photos.filePath(f)).absolutePath());
    // Names ending in .png get a real 40 × 30 green image. Anything else gets a few bytes of text.
    if (f.endsWith(".png")) {
      QImage img(40, 30, QImage::Format_RGB32);
      img.fill(Qt::green);
      QVERIFY(img.save(photos.filePath(f)));
    } else {
      QFile t(photos.filePath(f));
      QVERIFY(t.open(QIODevice::WriteOnly));
      t.write("pas une image");
    }
  }
  // With the "-" marker, images= is written empty. Otherwise it names the temporary folder.
  const QString folder = files == QStringList{"-"} ? QString() : photos.path();
  dir_->writeFile("data/Verdisca.ini", QString(kSettings) + "[Dossiers]\nimages=" + folder + "\n");
  TestServices t;
  TMain main(dir_->path(), t.services);
  main.show();
  auto* image = main.findChild<ScaledImage*>("Image1");
  auto* label = main.findChild<QLabel*>("Label2");
  // Only the "one picture" row expects a picture. A picture in a sub-folder, a hidden file or a
  // text file does not count as something to show.
  QCOMPARE(image->hasPicture(), picture);
  // The "no image" label shows only when there is no picture, but its text is set in both cases.
  QCOMPARE(label->isVisible(), !picture);
  QCOMPARE(label->text(), QString("Aucune image à afficher"));
  QCOMPARE(main.findChild<QLabel*>("Label1")->text(), QString("Bienvenue dans Verdisca"));
  QCOMPARE(t.dialogs.calls.size(), 0);
}

void TestTMain::windowSize_data() {
  QTest::addColumn<QString>("param");
  QTest::addColumn<QSize>("size");
  // fenetre_x and fenetre_y give the window size. A 0 height means only the width is checked, and
  // both at 0 mean a maximised window, written as an invalid QSize.
  QTest::newRow("1024 x 768") << "fenetre_x=1024\nfenetre_y=768\n" << QSize(1024, 768);
  QTest::newRow("width only") << "fenetre_x=900\nfenetre_y=0\n" << QSize(900, 0);
  QTest::newRow("maximised") << "fenetre_x=0\nfenetre_y=0\n" << QSize();
}

void TestTMain::windowSize() {
  QFETCH(QString, param);
  QFETCH(QSize, size);
  dir_->writeFile("data/Verdisca.ini", QString(kSettings) + param);
  TestServices t;
  TMain main(dir_->path(), t.services);
  // showAsConfigured, not show, is what applies the saved size or the maximised state.
  main.showAsConfigured();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  // QSize(900, 0) is valid because neither side is negative, so the width row takes this branch.
  // Only QSize() falls to the maximised check.
  if (size.isValid()) {
    QVERIFY(!main.isMaximized());
    QCOMPARE(main.width(), size.width());
    // Height 0 skips the height comparison, so only the width of 900 is checked.
    if (size.height() > 0) QCOMPARE(main.height(), size.height());
  } else {
    QVERIFY(main.windowState() & Qt::WindowMaximized);
  }
}

// On a small screen the window must not grow when the grower opens another group of the bar,
// not even for the moment both groups' items are in the layout.
void TestTMain::switchingGroupsKeepsTheWindowSize() {
  // A height of 560 is used so that one group's items and another's together could exceed the
  // screen.
  dir_->writeFile("data/Verdisca.ini", QString(kSettings) + "fenetre_x=1024\nfenetre_y=560\n");
  TestServices t;
  TMain main(dir_->path(), t.services);
  main.showAsConfigured();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  const QSize before = main.size();
  // The order revisits groups, including Outils twice and back to Fichiers. Every transition,
  // including a return to a group already seen, is checked against the starting size.
  for (const char* group : {"fcBar1BtnOutils", "fcBar1BtnFich", "fcBar1BtnPar", "fcBar1BtnOutils", "fcBar1BtnAide",
                            "fcBar1BtnFich"}) {
    auto* button = main.findChild<QToolButton*>(group);
    QTest::mouseClick(button, Qt::LeftButton);
    // Lets the layout settle before the size is read. A grow that happens only after the click's
    // events would otherwise go unseen.
    QCoreApplication::processEvents();
    QVERIFY(button->isChecked());
    QCOMPARE(main.size(), before);
  }
}

void TestTMain::firstActivationUpdateCheck_data() {
  QTest::addColumn<QString>("maj");
  QTest::addColumn<int>("checks");
  // Dates are taken from the test clock, so the rows do not depend on the real date.
  const QDate today = test::FixedClock().value.date();
  // Eight days ago is past the 7-day interval, so one check is due. Yesterday is within it, so
  // none is.
  const QString eightDaysAgo = iniValueFromDate(QDateTime(today.addDays(-8), QTime(0, 0)));
  const QString yesterday = iniValueFromDate(QDateTime(today.addDays(-1), QTime(0, 0)));
  QTest::newRow("due, eight days ago") << "jour=7\ndate=" + eightDaysAgo << 1;
  QTest::newRow("never checked") << "jour=7\ndate=" << 1;
  // An empty [MAJ] section behaves like jour=7 with no date recorded, so one check runs.
  QTest::newRow("empty MAJ: 7 days, never") << "" << 1;
  QTest::newRow("checked yesterday") << "jour=7\ndate=" + yesterday << 0;
  QTest::newRow("turned off") << "jour=0\ndate=" << 0;
}

void TestTMain::firstActivationUpdateCheck() {
  QFETCH(QString, maj);
  QFETCH(int, checks);
  // Replaces the jour=0 that init wrote with the row's [MAJ] section.
  dir_->writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\n" + maj + "\n");
  TestServices t;
  CountingMain main(dir_->path(), t.services);
  // Building the window must not start the check. It waits for the first activation.
  QCOMPARE(main.updateChecks, 0);
  main.show();
  QVERIFY(QTest::qWaitForWindowActive(&main));
  QCOMPARE(main.updateChecks, checks);
  // Later activations do nothing.
  QVERIFY(test::activateAgain(main));
  QCOMPARE(main.updateChecks, checks);
}

void TestTMain::aboutBox() {
  TestServices t;
  TMain main(dir_->path(), t.services);
  QStringList seen;
  // Stands in for the modal exec. It records the dialog's title, each label's text or "logo" for a
  // label holding a pixmap, and then the buttons. It returns 1 as the dialog result.
  t.dialogs.onExec = [&](QWidget* d) {
    seen << d->windowTitle();
    for (QLabel* l : d->findChildren<QLabel*>()) {
      if (!l->pixmap().isNull()) seen << "logo";
      else seen << l->text();
    }
    for (QPushButton* b : d->findChildren<QPushButton*>()) seen << b->text();
    return 1;
  };
  main.action("ActAPropos")->trigger();
  // The labels are compared in the order findChildren returns them, so this fixes their order as
  // well as their text.
  QCOMPARE(seen, (QStringList{"A propos...", "logo", "Verdisca®", "Version : " VD_EXPECTED_VERSION, "&Continuer"}));
  QVERIFY(!main.logo().isNull());
}

void TestTMain::links_data() {
  QTest::addColumn<QString>("site");
  // Four entries each, in click order: the three link labels, then the Aide action.
  QTest::addColumn<QStringList>("expected");  // addresses opened, or files of the shipped guide
  QTest::newRow("site of the user's") << "127.0.0.1:8080"
                                      << QStringList{"127.0.0.1:8080/verdisca.htm", "127.0.0.1:8080/Mises-a-jour",
                                                     "127.0.0.1:8080/verdisca.pdf", "127.0.0.1:8080/verdisca.htm"};
  const QStringList local{"index.html", "notes-de-version.html", "verdisca.pdf", "index.html"};
  QTest::newRow("no site") << "" << local;
  // This listed former default is treated like no site at all, so the local guide files open.
  QTest::newRow("maker's former default") << "www.verdisca.fr" << local;
}

void TestTMain::links() {
  QFETCH(QString, site);
  QFETCH(QStringList, expected);
  // jour=0 keeps the automatic update check from opening anything during the clicks.
  dir_->writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\njour=0\n[Web]\nsite=" + site + "\n");
  TestServices t;
  TMain main(dir_->path(), t.services);
  main.show();
  for (const char* name : {"StaticText3", "StaticText5", "StaticText6"}) {
    auto* link = main.findChild<QLabel*>(name);
    // Each link label must look like a link, with a pointing-hand cursor and underlined font,
    // before it is clicked.
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link->font().underline());
    QTest::mouseClick(link, Qt::LeftButton);
  }
  main.action("ActAide")->trigger();
  QCOMPARE(t.dialogs.calls.size(), 0);
  // This condition mirrors the data rows: only a site of the user's opens addresses.
  if (!site.isEmpty() && site != "www.verdisca.fr") {
    QCOMPARE(t.desktop.openedUrls, expected);
    QVERIFY(t.desktop.openedFiles.isEmpty());
  } else {
    QVERIFY(t.desktop.openedUrls.isEmpty());
    QCOMPARE(t.desktop.openedFiles.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
      const QFileInfo file(t.desktop.openedFiles[i]);
      QCOMPARE(file.fileName(), expected[i]);
      // Each local guide file opened must exist as a non-empty file, not just carry the right
      // name.
      QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
    }
  }
  QCOMPARE(main.findChild<QLabel*>("StaticText5")->toolTip(),
           QString("Consulter le journal des changements par version"));
}

void TestTMain::statusBar() {
  // The test expects StatusBarCoul=255 to paint all five panels red.
  dir_->writeFile("data/Verdisca.ini", QString(kSettings) + "[Couleurs]\nStatusBarCoul=255\n");
  TestServices t;
  TMain main(dir_->path(), t.services);
  main.show();
  QVERIFY(QTest::qWaitForWindowActive(&main));
  auto* bar = main.findChild<StatusPanels*>("fcStatusBar1");
  QVERIFY(bar);
  for (int i = 1; i <= 5; ++i) QCOMPARE(bar->panel(i)->palette().color(QPalette::Window), QColor(Qt::red));
  QCOMPARE(bar->panel(1)->text(), QString("Insertion"));
  QCOMPARE(bar->panel(2)->text(), QString("Num"));
  QCOMPARE(bar->panel(3)->text(), QString("Caps"));
  // The test clock's time, shown day/month/year.
  QCOMPARE(bar->panel(4)->text(), QString("15/05/2026 10:00:00"));
  QCOMPARE(bar->panel(5)->text(), QString());  // the personal database
  // The insert key switches the first panel; caps lock the third.
  const bool caps = bar->capsLock();
  // Keys go to the focused widget, or to the window when nothing has focus.
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &main;
  QTest::keyClick(focus, Qt::Key_Insert);
  QCOMPARE(bar->panel(1)->text(), QString("Refrappe"));
  QTest::keyClick(focus, Qt::Key_Insert);
  QCOMPARE(bar->panel(1)->text(), QString("Insertion"));
  QTest::keyClick(focus, Qt::Key_CapsLock);
  QCOMPARE(bar->panel(3)->isEnabled(), !caps);
  // The clock moves on 65 s, and QTRY waits for the panel's own refresh: 10:00:00 plus 65 s is
  // 10:01:05.
  t.clock.value = t.clock.value.addSecs(65);
  QTRY_COMPARE(bar->panel(4)->text(), QString("15/05/2026 10:01:05"));
}

void TestTMain::missingSettingsFileEndsStartUp() {
  // Without the settings file, start-up must stop: terminated() true, no data object, and a single
  // message naming the full path.
  QFile::remove(dir_->path() + "data/Verdisca.ini");
  const QString vddb = dir_->readFile("vddb.ini");
  TestServices t;
  TMain main(dir_->path(), t.services);
  QVERIFY(main.terminated());
  QVERIFY(!main.data());
  QCOMPARE(t.dialogs.texts(), QStringList{"Fichier paramétrage : " + dir_->path() + "data/Verdisca.ini non trouvé"});
  // The failed start-up must leave vddb.ini byte for byte as it was and must not create a settings
  // file.
  QCOMPARE(dir_->readFile("vddb.ini"), vddb);
  QVERIFY(!QFile::exists(dir_->path() + "data/Verdisca.ini"));
}

void TestTMain::olderSchemaIsRecordedAfterUpgrade() {
  // An older schema written with a comma, 1,5. After start-up it must read 1.6 both in memory and
  // in the file, and the other key, affbddemo, must be kept.
  dir_->writeFile("data/Verdisca.ini", "[Param]\nver_bd=1,5\naffbddemo=0\n");
  TestServices t;
  TMain main(dir_->path(), t.services);
  QVERIFY(!main.terminated());
  QCOMPARE(main.settings().ver_bd, QString("1.6"));
  const IniFile ini(dir_->path() + "data/Verdisca.ini");
  QCOMPARE(ini.read("Param", "ver_bd"), QString("1.6"));
  QCOMPARE(ini.read("Param", "affbddemo"), QString("0"));
  // Start-up must not leave a busy cursor behind after the upgrade.
  QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestTMain)
#include "test_tmain.moc"
