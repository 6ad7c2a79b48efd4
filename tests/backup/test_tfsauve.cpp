// Backup and restore as the user runs them from the main window's "Outils" items: the archives
// written, the restore that gives back the same rows and pictures, the refusals, and the end of
// the program after a database restore.
#include <QtTest>
#include <QtWidgets>

#include "dbarchive.h"
#include "dump.h"
#include "tdata.h"
#include "testservices.h"
#include "tezip.h"
#include "tfsauve.h"
#include "tmain.h"
#include "ziptestfiles.h"

using namespace vd::test;

namespace {

const QString T = "15-05-2026 10_00";  // the test clock's time
const QString DbArchive = "Verdisca-BD " + T + ".zip";
const QString PhotoArchive = "Verdisca-Photos " + T + ".zip";

}  // namespace

class TestTfSauve : public QObject {
  Q_OBJECT
  std::unique_ptr<TempProgramDir> dir_;
  TestServices ts_;
  std::unique_ptr<TMain> main_;

  QString sauve() const { return dir_->path() + "sauve"; }
  QString photos() const { return dir_->path() + "photos"; }
  QString dataDir() const { return dir_->dataPath(); }
  vd::Connection& db() { return main_->data()->connection(); }
  QByteArray dump() { return vd::dump::dumpDatabase(db(), "plantes"); }

  void startMain() {
    main_.reset();
    ts_.dialogs.clear();
    ts_.dialogs.fileAnswers.clear();
    main_ = std::make_unique<TMain>(dir_->path(), ts_.services);
    QVERIFY(!main_->terminated());
    main_->show();
  }

  // Opens the dialog from its navigation item and lets `drive` use it as the user would.
  void run(bool restore, const std::function<void(TfSauve*)>& drive) {
    ts_.dialogs.onExec = [drive](QWidget* w) {
      auto* f = qobject_cast<TfSauve*>(w);
      if (!f) return 0;
      f->show();
      drive(f);
      return 1;
    };
    main_->action(restore ? "ActRestaur" : "ActSauvegarde")->trigger();
    ts_.dialogs.onExec = nullptr;
  }
  static void ok(TfSauve* f) { QTest::mouseClick(f->Button1, Qt::LeftButton); }
  static void databaseOnly(TfSauve* f) {
    untick(f->cPhoto);
    ok(f);
  }
  // Restores the database alone from the archive.
  void restoreDatabase(const QString& archive) {
    ts_.dialogs.clear();
    ts_.dialogs.fileAnswers << archive;
    run(true, databaseOnly);
  }
  static void untick(QCheckBox* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
  }

  void addRows(const QString& name) {
    db().exec("insert into famille (lib_fam, obs) values (:n, 'l''œil \\\\ €')", {{"n", name}});
    db().exec("insert into plante (idfamille, esp, prix, dacq) values (last_insert_id(), :n, 12.5, '0000-00-00')",
              {{"n", name}});
  }
  QStringList files(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
  bool terminated() { return !main_->isVisible(); }

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    dir_ = std::make_unique<TempProgramDir>();
    dir_->writeFile("data/Verdisca.ini", "[Param]\nver_bd=1.6\n[Dossiers]\nimages=photos\nsauvegardes=" + sauve() + "\n");
    QDir().mkpath(photos());
  }
  void init() {
    QDir(sauve()).removeRecursively();
    QDir().mkpath(sauve());
  }
  void schemaUpgradeWritesAnArchiveFirst();
  void backupThenRestoreIntoEmptiedFolders();
  void onlyPhotos();
  void wrongArchiveNameStopsTheRestore();
  void prefixIgnoresCase();
  void hostileArchivesAreRefused_data();
  void hostileArchivesAreRefused();
  void failureDuringRestoreAndTheAutomaticArchive();
  void progressWindowStaysWhileBusyAndCancels();
};

void TestTfSauve::schemaUpgradeWritesAnArchiveFirst() {
  startMain();  // makes the database, at the current schema
  dir_->writeFile("data/Verdisca.ini", QString(dir_->readFile("data/Verdisca.ini")).replace("ver_bd=1.6", "ver_bd=1.5"));
  startMain();
  const QString archive = sauve() + "/Verdisca-BD avant-mise-a-jour " + T + ".zip";
  QVERIFY(QFile::exists(archive));
  QVERIFY(vd::zip::entryNames(archive).contains("plantes.sql"));
  QVERIFY(vd::zip::entryNames(archive).contains("Verdisca.ini"));
  QVERIFY(dir_->readFile("data/Verdisca.ini").contains("ver_bd=1.6"));
}

void TestTfSauve::backupThenRestoreIntoEmptiedFolders() {
  startMain();
  addRows("Orchidaceae");
  writeBytes(photos() + "/cattleya.jpg", QByteArray(50000, 'j'));
  writeBytes(photos() + "/2024/notes été.txt", QByteArray("rempotage\n").repeated(300));
  const QByteArray rows = dump();
  const auto pictures = checksums(photos());
  const QString settingsFile = dir_->readFile("data/Verdisca.ini");

  run(false, [](TfSauve* f) {
    QVERIFY(f->pEmpl->isVisible());
    QCOMPARE(f->windowTitle(), QString("Sauvegarder les données"));
    ok(f);
  });
  QCOMPARE(ts_.dialogs.texts("message"), QStringList{"La sauvegarde des données s'est effectuée avec succès."});
  QCOMPARE(files(sauve()), (QStringList{DbArchive, PhotoArchive}));
  // The server's own files stay out of the archive: the copy stands for them.
  for (const QString& name : vd::zip::entryNames(sauve() + "/" + DbArchive))
    QVERIFY2(name == "plantes.sql" || name == "Verdisca.ini", qPrintable(name));

  // An emptied data directory and picture folder.
  db().execText("DROP DATABASE plantes");
  db().useDatabase("plantes");
  QFile::remove(dataDir() + "Verdisca.ini");
  QDir(photos()).removeRecursively();
  QDir().mkpath(photos());

  ts_.dialogs.clear();
  ts_.dialogs.fileAnswers << sauve() + "/" + DbArchive << sauve() + "/" + PhotoArchive;
  run(true, [](TfSauve* f) {
    QVERIFY(!f->pEmpl->isVisible());
    QVERIFY(f->Label1->text().startsWith("ATTENTION :"));
    ok(f);
  });
  QCOMPARE(ts_.dialogs.texts("open"), (QStringList{"Choisir le fichier correspondant à la base de données à restaurer",
                                                   "Choisir le fichier correspondant aux photos à restaurer"}));
  QCOMPARE(ts_.dialogs.texts("message"),
           QStringList{"La restauration s'est effectuée avec succès, l'application va être fermée pour prendre en "
                       "compte la base de données restaurée."});
  QCOMPARE(dump(), rows);
  QCOMPARE(checksums(photos()), pictures);
  QCOMPARE(dir_->readFile("data/Verdisca.ini"), settingsFile);
  QVERIFY(QFile::exists(sauve() + "/Verdisca-BD avant-restauration " + T + ".zip"));
  QTRY_VERIFY(terminated());
}

void TestTfSauve::onlyPhotos() {
  startMain();
  writeBytes(photos() + "/a.jpg", "jpeg");
  run(false, [](TfSauve* f) {
    untick(f->cBD);
    untick(f->cPhoto);
    QVERIFY(!f->Button1->isEnabled());
    f->cPhoto->setFocus();
    QTest::keyClick(f->cPhoto, Qt::Key_Space);
    QVERIFY(f->Button1->isEnabled());
    ok(f);
  });
  QCOMPARE(files(sauve()), QStringList{PhotoArchive});

  // A pictures-only restore puts the pictures back and the program goes on.
  QFile::remove(photos() + "/a.jpg");
  ts_.dialogs.clear();
  ts_.dialogs.fileAnswers << sauve() + "/" + PhotoArchive;
  run(true, [](TfSauve* f) {
    untick(f->cBD);
    ok(f);
  });
  QCOMPARE(ts_.dialogs.texts("message"), QStringList{"La restauration s'est effectuée avec succès."});
  QCOMPARE(readBytes(photos() + "/a.jpg"), QByteArray("jpeg"));
  QTest::qWait(20);
  QVERIFY(!terminated());
}

void TestTfSauve::wrongArchiveNameStopsTheRestore() {
  startMain();
  writeBytes(photos() + "/b.jpg", "jpeg");
  run(false, ok);
  QVERIFY(QFile::copy(sauve() + "/" + DbArchive, sauve() + "/ma sauvegarde.zip"));
  QFile::remove(photos() + "/b.jpg");
  addRows("Cactaceae");
  const QByteArray rows = dump();

  ts_.dialogs.clear();
  ts_.dialogs.fileAnswers << sauve() + "/ma sauvegarde.zip" << sauve() + "/" + PhotoArchive;
  run(true, ok);
  QCOMPARE(ts_.dialogs.texts("message"),
           QStringList{"Le fichier sélectionné ne correspond pas à une sauvegarde de la base de données"});
  QCOMPARE(ts_.dialogs.count("open"), 1);  // the pictures were not asked for
  QVERIFY(!QFile::exists(photos() + "/b.jpg"));
  QCOMPARE(dump(), rows);
  QTest::qWait(20);
  QVERIFY(!terminated());
}

void TestTfSauve::prefixIgnoresCase() {
  startMain();
  const QByteArray rows = dump();
  run(false, ok);
  const QString capitals = sauve() + "/VERDISCA-BD " + T + ".ZIP";
  QVERIFY(QFile::rename(sauve() + "/" + DbArchive, capitals));
  addRows("Bromeliaceae");
  restoreDatabase(capitals);
  QCOMPARE(ts_.dialogs.count("message"), 1);
  QVERIFY(ts_.dialogs.texts("message").first().startsWith("La restauration s'est effectuée avec succès, l'application"));
  QCOMPARE(dump(), rows);
  QTRY_VERIFY(terminated());
}

void TestTfSauve::hostileArchivesAreRefused_data() {
  QTest::addColumn<QByteArray>("kind");
  for (const char* k : {"traversal", "absolute", "backslash", "symlink", "bomb", "truncated", "not a zip"})
    QTest::newRow(k) << QByteArray(k);
}

void TestTfSauve::hostileArchivesAreRefused() {
  QFETCH(QByteArray, kind);
  startMain();
  const QByteArray rows = dump();
  const auto pictures = checksums(photos());
  const auto data = checksums(dataDir());
  const QString outside = dir_->path() + "evil.txt";
  // Each archive carries a good copy of the database as well: the bad entry alone refuses it.
  const ZipItem good{"plantes.sql", rows};
  QList<ZipItem> items{good};
  if (kind == "traversal") items << ZipItem{"../../evil.txt", "x"};
  if (kind == "absolute") items << ZipItem{QFile::encodeName(outside), "x"};
  if (kind == "backslash") items << ZipItem{"..\\..\\evil.txt", "x"};
  if (kind == "symlink") items << ZipItem{"lien", QFile::encodeName(dir_->path()), true} << ZipItem{"lien/evil.txt", "x"};
  if (kind == "bomb") items << ZipItem{"bombe.txt", QByteArray(40 << 20, '\0')};
  for (const char* name : {"Verdisca-BD hostile.zip", "Verdisca-Photos hostile.zip"}) {
    const QString archive = sauve() + "/" + name;
    if (kind == "not a zip") {
      writeBytes(archive, "PK\3\4 pas une archive");
    } else {
      QVERIFY(makeZip(archive, items));
      if (kind == "truncated") writeBytes(archive, readBytes(archive).left(readBytes(archive).size() / 2));
    }
  }
  const QStringList before = files(sauve());
  for (const bool database : {true, false}) {
    ts_.dialogs.clear();
    ts_.dialogs.fileAnswers << sauve() + (database ? "/Verdisca-BD hostile.zip" : "/Verdisca-Photos hostile.zip");
    run(true, [database](TfSauve* f) {
      untick(database ? f->cPhoto : f->cBD);
      ok(f);
    });
    QCOMPARE(ts_.dialogs.count("message"), 1);
    QVERIFY2(ts_.dialogs.texts("message").first().startsWith("Erreur lors de la décompression; Fatal DLL erreur\n"),
             qPrintable(ts_.dialogs.texts("message").first()));
  }
  QCOMPARE(dump(), rows);
  QCOMPARE(checksums(photos()), pictures);
  QCOMPARE(checksums(dataDir()).keys().filter(QRegularExpression("^[^/]+$")),
           data.keys().filter(QRegularExpression("^[^/]+$")));
  QVERIFY(!QFile::exists(outside));
  QCOMPARE(files(sauve()), before);  // refused before the automatic archive
  QVERIFY(!terminated());
}

void TestTfSauve::failureDuringRestoreAndTheAutomaticArchive() {
  startMain();
  addRows("Araceae");
  const QByteArray stateA = dump();
  run(false, databaseOnly);
  addRows("Gesneriaceae");
  const QByteArray stateB = dump();

  // The same archive whose copy breaks half-way: the server refuses a row.
  QByteArray broken = stateA;
  broken.insert(broken.indexOf("CREATE TABLE `plante`"), "INSERT INTO `absente` VALUES (1);\n");
  QVERIFY(makeZip(sauve() + "/Verdisca-BD cassée.zip", {{"plantes.sql", broken}}));
  restoreDatabase(sauve() + "/Verdisca-BD cassée.zip");
  QCOMPARE(ts_.dialogs.count("message"), 1);
  QVERIFY(ts_.dialogs.texts("message").first().startsWith("Erreur lors de la décompression; Fatal DLL erreur"));
  QCOMPARE(dump(), stateB);
  QVERIFY(!terminated());

  // A wrong restore (state A over B) is undone from the automatic archive written before it,
  // even within the same minute.
  for (const QString& f : files(sauve()))
    if (f.contains("avant-restauration")) QFile::remove(sauve() + "/" + f);
  restoreDatabase(sauve() + "/" + DbArchive);
  QCOMPARE(dump(), stateA);
  const QString automatic = sauve() + "/Verdisca-BD avant-restauration " + T + ".zip";
  QVERIFY(QFile::exists(automatic));
  startMain();
  restoreDatabase(automatic);
  QCOMPARE(dump(), stateB);
  QVERIFY(QFile::exists(sauve() + "/Verdisca-BD avant-restauration " + T + " (2).zip"));
}

// The progress window cannot be closed while it works; its button cancels, without an error box,
// and no half-written archive is left.
void TestTfSauve::progressWindowStaysWhileBusyAndCancels() {
  for (int i = 0; i < 40; ++i) writeBytes(photos() + QStringLiteral("/big/%1.txt").arg(i), QByteArray(1 << 20, 'a' + i % 26));
  TestServices ts;
  TEZip ezip(ts.dialogs);
  const QString zipFile = sauve() + "/" + PhotoArchive;
  const bool ok = ezip.run(true, [&](const vd::zip::Progress& progress) {
    return vd::zip::writeArchive(zipFile, vd::zip::folderEntries(photos()), [&](int f, int t) {
      if (ezip.isVisible()) {
        ezip.close();
        if (ezip.isVisible() && ezip.busy() && t > 10) QTest::mouseClick(ezip.bAnnuler, Qt::LeftButton);
      }
      return progress(f, t);
    });
  });
  QVERIFY(!ok);
  QVERIFY(ezip.lastCancelled());
  QCOMPARE(ts.dialogs.count("message"), 0);
  QVERIFY(!QFile::exists(zipFile));
  QVERIFY(files(sauve()).isEmpty());
  QVERIFY(!ezip.isVisible() && !ezip.busy());
  QDir(photos() + "/big").removeRecursively();
}

QTEST_MAIN(TestTfSauve)
#include "test_tfsauve.moc"
