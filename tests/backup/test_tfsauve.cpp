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

// Must match the name format the backup builds from the test clock. Every archive name below
// depends on it.
const QString T = "15-05-2026 10_00";  // the test clock's time
const QString DbArchive = "Verdisca-BD " + T + ".zip";
const QString PhotoArchive = "Verdisca-Photos " + T + ".zip";

}  // namespace

// One program folder and one TestServices serve every test, and startMain replaces the window.
// Recorded dialogs therefore pile up until cleared.
class TestTfSauve : public QObject {
  Q_OBJECT
  std::unique_ptr<TempProgramDir> dir_;
  TestServices ts_;
  std::unique_ptr<TMain> main_;

  QString sauve() const { return dir_->path() + "sauve"; }
  QString photos() const { return dir_->path() + "photos"; }
  QString dataDir() const { return dir_->dataPath(); }
  // Goes through the current window's data object, so it is only usable while main_ holds a
  // window.
  vd::Connection& db() { return main_->data()->connection(); }
  // A copy of the "plantes" database in text, compared before and after to prove rows are
  // unchanged or restored.
  QByteArray dump() { return vd::dump::dumpDatabase(db(), "plantes"); }

  // Destroys the old window first so its connection is gone before the next start-up. It then
  // clears recorded dialogs and queued file answers so they don't reach the new window.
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
    // Intercepts the modal exec. Only a TfSauve is shown and driven and returns 1; any other
    // dialog gets 0 without being shown.
    ts_.dialogs.onExec = [drive](QWidget* w) {
      auto* f = qobject_cast<TfSauve*>(w);
      if (!f) return 0;
      f->show();
      drive(f);
      return 1;
    };
    main_->action(restore ? "ActRestaur" : "ActSauvegarde")->trigger();
    // Cleared after the action returns, so later dialogs are not driven by a stale callback.
    ts_.dialogs.onExec = nullptr;
  }
  // Button1 is the dialog's confirm button.
  static void ok(TfSauve* f) { QTest::mouseClick(f->Button1, Qt::LeftButton); }
  // Leaves only the database ticked, as cBD starts ticked in these tests.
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
  // Space on the focused box toggles it as a user would. On a box that is already unticked it
  // ticks it again, as onlyPhotos does.
  static void untick(QCheckBox* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
  }

  void addRows(const QString& name) {
    // In SQL the string reads l'œil, a backslash, then €. Copies must therefore carry a doubled
    // quote, a backslash and non-ASCII text.
    db().exec("insert into famille (lib_fam, obs) values (:n, 'l''œil \\\\ €')", {{"n", name}});
    // last_insert_id() links the plant to the family just inserted. The zero date and decimal
    // price must survive a copy too.
    db().exec("insert into plante (idfamille, esp, prix, dacq) values (last_insert_id(), :n, 12.5, '0000-00-00')",
              {{"n", name}});
  }
  QStringList files(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

  // Row count and checksum of every table of the collection.
  QMap<QString, QString> tableState() {
    QMap<QString, QString> out;
    for (const vd::Row& r : db().query("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'plantes'").rows) {
      const QString t = "`" + r[0].toString() + "`";
      out.insert(r[0].toString(), db().query("SELECT COUNT(*) FROM " + t).rows.value(0).value(0).toString() + " / " +
                                      db().query("CHECKSUM TABLE " + t).rows.value(0).value(1).toString());
    }
    return out;
  }
  // Every file and folder of the data directory with its checksum, but the server's own logs and
  // system tablespace, which any statement writes.
  QMap<QString, QByteArray> dataFiles() const {
    // Only names at the top of the data folder are filtered, since the lambda keeps any key with a
    // '/'. A file under a database's folder is still compared.
    static const QRegularExpression serverLog("^(ib.*|undo\\d+|aria_log.*|ddl_recovery.*|.*\\.pid|.*\\.err|#.*)$");
    QMap<QString, QByteArray> out = checksums(dataDir());
    out.removeIf([](const auto& it) { return !it.key().contains('/') && serverLog.match(it.key()).hasMatch(); });
    return out;
  }
  // The window hiding is taken as the program ending. setQuitOnLastWindowClosed(false) keeps the
  // test process alive after that.
  bool terminated() { return !main_->isVisible(); }

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    dir_ = std::make_unique<TempProgramDir>();
    // The backup folder given relative to the program's folder, as a grower may type it.
    dir_->writeFile("data/Verdisca.ini", "[Param]\nver_bd=1.6\n[Dossiers]\nimages=photos\nsauvegardes=sauve\n");
    // The picture folder must exist before a backup reads it.
    QDir().mkpath(photos());
  }
  void init() {
    // Every test starts with an empty backup folder, so file listings and " (2)" names depend only
    // on that test.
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
  void hostileDatabaseArchivesAreRefused_data();
  void hostileDatabaseArchivesAreRefused();
  void secondBackupOfTheMinuteKeepsTheFirst();
  void killDuringASecondBackupKeepsTheFirst();
  void failureDuringRestoreAndTheAutomaticArchive();
  void progressWindowStaysWhileBusyAndCancels();
};

void TestTfSauve::schemaUpgradeWritesAnArchiveFirst() {
  // The second start-up then reads ver_bd=1.5 and must write the "avant-mise-a-jour" archive, with
  // the copy and the settings file, before upgrading back to 1.6.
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
  // The pictures include a sub-folder and a non-ASCII, space-holding name, which the restore must
  // rebuild.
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
  // Answers are consumed in order: the database archive for the first prompt, the pictures for the
  // second.
  ts_.dialogs.fileAnswers << sauve() + "/" + DbArchive << sauve() + "/" + PhotoArchive;
  run(true, [this](TfSauve* f) {
    QVERIFY(!f->pEmpl->isVisible());
    QVERIFY(f->Label1->text().startsWith("ATTENTION :"));
    // The warning tells where the current database will be found again.
    QVERIFY2(f->Label1->text().contains(QDir::toNativeSeparators(sauve()) + ")"), qPrintable(f->Label1->text()));
    ok(f);
  });
  QCOMPARE(ts_.dialogs.texts("open"), (QStringList{"Choisir le fichier correspondant à la base de données à restaurer",
                                                   "Choisir le fichier correspondant aux photos à restaurer"}));
  // Each open prompt starts in the backup folder.
  for (const DialogCall& c : ts_.dialogs.calls)
    if (c.kind == "open") QCOMPARE(c.dir, sauve());  // where the backup wrote its archives
  QCOMPARE(ts_.dialogs.texts("message"),
           QStringList{"La restauration s'est effectuée avec succès, l'application va être fermée pour prendre en "
                       "compte la base de données restaurée."});
  QCOMPARE(dump(), rows);
  QCOMPARE(checksums(photos()), pictures);
  QCOMPARE(dir_->readFile("data/Verdisca.ini"), settingsFile);
  // The automatic archive of the current database is written before the restore replaces it.
  QVERIFY(QFile::exists(sauve() + "/Verdisca-BD avant-restauration " + T + ".zip"));
  // The program ends after the success message, so the hiding is awaited.
  QTRY_VERIFY(terminated());
}

void TestTfSauve::onlyPhotos() {
  startMain();
  writeBytes(photos() + "/a.jpg", "jpeg");
  run(false, [](TfSauve* f) {
    untick(f->cBD);
    untick(f->cPhoto);
    // With neither box ticked there is nothing to do, so confirm is disabled until one is ticked
    // again.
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
  // Gives a queued close a moment to run, so that not ending is really observed.
  QTest::qWait(20);
  QVERIFY(!terminated());
}

void TestTfSauve::wrongArchiveNameStopsTheRestore() {
  startMain();
  writeBytes(photos() + "/b.jpg", "jpeg");
  run(false, ok);
  // The copy keeps the content but loses the name's prefix. The restore must refuse it on the
  // name, before asking for the pictures or touching anything.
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
  // Both the prefix and the extension are in capitals, and the archive must still be accepted.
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
  const auto tables = tableState();
  const auto pictures = checksums(photos());
  const auto data = dataFiles();
  const QString outside = dir_->path() + "evil.txt";
  // Each archive carries a good copy of the database as well: the bad entry alone refuses it.
  const ZipItem good{"plantes.sql", rows};
  QList<ZipItem> items{good};
  if (kind == "traversal") items << ZipItem{"../../evil.txt", "x"};
  if (kind == "absolute") items << ZipItem{QFile::encodeName(outside), "x"};
  if (kind == "backslash") items << ZipItem{"..\\..\\evil.txt", "x"};
  // "lien" is a symbolic link to the program folder, and the next entry would be written through
  // it.
  if (kind == "symlink") items << ZipItem{"lien", QFile::encodeName(dir_->path()), true} << ZipItem{"lien/evil.txt", "x"};
  // 40 << 20 is 41,943,040 zero bytes, which compress to very little.
  if (kind == "bomb") items << ZipItem{"bombe.txt", QByteArray(40 << 20, '\0')};
  for (const char* name : {"Verdisca-BD hostile.zip", "Verdisca-Photos hostile.zip"}) {
    const QString archive = sauve() + "/" + name;
    if (kind == "not a zip") {
      // Starts with the zip local-header signature but holds no archive after it.
      writeBytes(archive, "PK\3\4 pas une archive");
    } else {
      QVERIFY(makeZip(archive, items));
      // Keeps only the first half of the written archive's bytes.
      if (kind == "truncated") writeBytes(archive, readBytes(archive).left(readBytes(archive).size() / 2));
    }
  }
  const QStringList before = files(sauve());
  // Each archive is tried once as a database-only restore and once as a pictures-only one.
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
  QCOMPARE(tableState(), tables);
  QCOMPARE(checksums(photos()), pictures);
  QCOMPARE(dataFiles(), data);
  QVERIFY(!QFile::exists(outside));
  QCOMPARE(files(sauve()), before);  // refused before the automatic archive
  QVERIFY(!terminated());
}

// A database archive holds what a backup writes and nothing else, and its copy is a whole
// collection in the language of copies: each of these is refused with its reason, and neither
// the collection nor the data directory changes.
void TestTfSauve::hostileDatabaseArchivesAreRefused_data() {
  QTest::addColumn<QByteArray>("extraEntry");
  QTest::addColumn<QByteArray>("copyChange");
  QTest::addColumn<QString>("message");
  const QString refused = "Fichier refusé dans l'archive : ";
  // Any entry besides plantes.sql and Verdisca.ini is refused by its name, whether it is a table
  // file, a folder or a leftover copy.
  for (const char* entry : {"plantes/famille.frm", "plantes/plante.ibd", "mysql/user.frm", "autre_base/db.opt", "plantes/",
                            "ibdata1", "plantes.sql.bak"})
    QTest::newRow(entry) << QByteArray(entry) << QByteArray() << refused + entry;
  QTest::newRow("no copy") << QByteArray() << QByteArray("no copy") << "Fichier absent de l'archive : plantes.sql";
  QTest::newRow("header only") << QByteArray() << QByteArray("header only") << "la table famille est absente";
  QTest::newRow("one table") << QByteArray() << QByteArray("one table") << "la table genre est absente";
  QTest::newRow("column missing") << QByteArray() << QByteArray("column missing")
                                  << "la colonne lib_fam de la table famille est absente";
  QTest::newRow("file read") << QByteArray() << QByteArray("LOAD_FILE('/etc/hostname')") << "LOAD_FILE";
  QTest::newRow("sleep") << QByteArray() << QByteArray("SLEEP(20)") << "SLEEP(20)";
  QTest::newRow("two engines") << QByteArray() << QByteArray("two engines") << "moteur de table refusé";
}

void TestTfSauve::hostileDatabaseArchivesAreRefused() {
  QFETCH(QByteArray, extraEntry);
  QFETCH(QByteArray, copyChange);
  QFETCH(QString, message);
  startMain();
  // Static across data rows, so each row adds a family with a new name.
  static int rowsAdded = 0;
  addRows(QStringLiteral("Famille %1").arg(++rowsAdded));
  const auto tables = tableState();
  const auto data = dataFiles();
  QByteArray copy = dump();
  // The famille part runs from its CREATE TABLE to the end. The genre index marks where famille's
  // part ends.
  const QByteArray famille = copy.mid(copy.indexOf("CREATE TABLE `famille`"));
  const qsizetype genre = copy.indexOf("CREATE TABLE `genre`");
  if (copyChange == "header only") copy = QByteArray(vd::dump::Header) + " plantes\n";
  // The header plus the famille table only, cut just before genre.
  if (copyChange == "one table") copy = QByteArray(vd::dump::Header) + " plantes\n" + famille.left(famille.indexOf("CREATE TABLE `genre`"));
  if (copyChange == "column missing") copy.replace("`lib_fam`", "`lib_nom`");
  if (copyChange == "two engines") copy.replace("ENGINE=InnoDB", "ENGINE=InnoDB ENGINE=MyISAM");
  // Only rows ending in ')' are function calls. Each is put into an INSERT placed before the genre
  // table.
  if (copyChange.endsWith(')')) copy.insert(genre, "INSERT INTO `famille` VALUES (99,'x'," + copyChange + ");\n");
  QList<ZipItem> items{{"Verdisca.ini", readBytes(dataDir() + "Verdisca.ini")}};
  if (copyChange != "no copy") items << ZipItem{"plantes.sql", copy};
  // A name ending in '/' becomes an empty folder entry; any other name gets a few bytes of text.
  if (!extraEntry.isEmpty()) items << ZipItem{extraEntry, extraEntry.endsWith('/') ? QByteArray() : "pas une table"};
  const QString archive = sauve() + "/Verdisca-BD hostile.zip";
  QVERIFY(makeZip(archive, items));

  restoreDatabase(archive);
  QCOMPARE(ts_.dialogs.count("message"), 1);
  const QString shown = ts_.dialogs.texts("message").first();
  QVERIFY2(shown.startsWith("Erreur lors de la décompression; Fatal DLL erreur\n") && shown.contains(message),
           qPrintable(shown));
  QCOMPARE(tableState(), tables);
  QCOMPARE(dataFiles(), data);
  QVERIFY(!terminated());
}

// Two backups within one minute: the second gets its own name and the first stays as it was.
void TestTfSauve::secondBackupOfTheMinuteKeepsTheFirst() {
  startMain();
  writeBytes(photos() + "/c.jpg", "jpeg");
  run(false, ok);
  const QByteArray firstDb = readBytes(sauve() + "/" + DbArchive);
  const QByteArray firstPhotos = readBytes(sauve() + "/" + PhotoArchive);
  addRows("Bromeliaceae");
  const QByteArray rows = dump();
  run(false, ok);
  QStringList expected{DbArchive, "Verdisca-BD " + T + " (2).zip", PhotoArchive, "Verdisca-Photos " + T + " (2).zip"};
  expected.sort();
  QStringList written = files(sauve());
  written.sort();
  QCOMPARE(written, expected);
  QCOMPARE(readBytes(sauve() + "/" + DbArchive), firstDb);
  QCOMPARE(readBytes(sauve() + "/" + PhotoArchive), firstPhotos);
  QByteArray second;
  // Reads at most 1 << 30 bytes of the entry.
  QVERIFY(vd::zip::readEntry(sauve() + "/Verdisca-BD " + T + " (2).zip", "plantes.sql", 1 << 30, &second).ok);
  QCOMPARE(second, rows);
}

namespace {

// Child of the kill test: writes the picture archive of the minute into the folder, over the
// existing one or under the next free name, until it is killed.
int backupChild() {
  const QString folder = qEnvironmentVariable("VD_BACKUP_FOLDER");
  const QString name = vd::backup::pictureArchiveName(T);
  // VD_BACKUP_SAME set to 1 writes over the first archive's own name. Set to 0, it takes the next
  // free name.
  const QString path = qEnvironmentVariableIntValue("VD_BACKUP_SAME") ? QDir(folder).filePath(name)
                                                                      : vd::backup::freeArchivePath(folder, name);
  // Exit code 0 only when the archive was written completely.
  return vd::zip::writeArchive(path, vd::zip::folderEntries(qEnvironmentVariable("VD_BACKUP_PHOTOS"))).ok ? 0 : 1;
}

}  // namespace

// A backup killed at any moment leaves the archive written before it whole; a half archive
// never carries an archive's name.
void TestTfSauve::killDuringASecondBackupKeepsTheFirst() {
  // A fixed seed makes every run the same. Random bytes keep the 16 × 1 MiB files from
  // compressing, so writing takes long enough to be killed.
  QRandomGenerator rng(29);
  for (int i = 0; i < 16; ++i) {
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (char& c : block) c = char(rng.bounded(256));
    writeBytes(photos() + QStringLiteral("/lourd/%1.bin").arg(i), block);
  }
  const QString first = sauve() + "/" + PhotoArchive;
  QVERIFY(vd::zip::writeArchive(first, vd::zip::folderEntries(photos())).ok);
  const QByteArray firstBytes = readBytes(first);
  const QStringList entries = vd::zip::entryNames(first);
  int killed = 0;
  for (int i = 0; i < 16; ++i) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VD_BACKUP_CHILD", "1");
    env.insert("VD_BACKUP_FOLDER", sauve());
    env.insert("VD_BACKUP_PHOTOS", photos());
    env.insert("VD_BACKUP_SAME", QString::number(i % 2));
    child.setProcessEnvironment(env);
    // Starts this same test program. main sees VD_BACKUP_CHILD and runs backupChild instead of the
    // tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // Waits between 20 and 249 ms before killing.
    QTest::qWait(int(rng.bounded(20, 250)));
    child.kill();
    QVERIFY(child.waitForFinished());
    // A normal exit means the child finished before the kill reached it.
    const bool finished = child.exitStatus() == QProcess::NormalExit;
    killed += finished ? 0 : 1;
    if (!finished) QCOMPARE(readBytes(first), firstBytes);
    for (const QString& f : files(sauve())) {
      const QString path = sauve() + "/" + f;
      if (f.endsWith(".zip")) {
        // Every file carrying .zip must pass checkArchive and hold the first archive's entries.
        // Only a whole archive may bear an archive's name.
        QVERIFY2(vd::zip::checkArchive(path, dir_->path() + "x").isEmpty(), qPrintable(f));
        QCOMPARE(vd::zip::entryNames(path), entries);
      }
      if (path != first) QFile::remove(path);  // a second archive or a leftover of the kill
    }
  }
  // At least 8 of the 16 runs must really be killed for the test to count.
  QVERIFY(killed >= 8);
  QDir(photos() + "/lourd").removeRecursively();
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
  // Inserts into a table that does not exist, just before the plante table. The server fails
  // part-way through the copy.
  broken.insert(broken.indexOf("CREATE TABLE `plante`"), "INSERT INTO `absente` VALUES (1);\n");
  QVERIFY(makeZip(sauve() + "/Verdisca-BD cassée.zip", {{"plantes.sql", broken}}));
  restoreDatabase(sauve() + "/Verdisca-BD cassée.zip");
  QCOMPARE(ts_.dialogs.count("message"), 1);
  QVERIFY(ts_.dialogs.texts("message").first().startsWith("Erreur lors de la décompression; Fatal DLL erreur"));
  // The failed restore leaves state B in place and the program running.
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
  // The completed restore ended the program, so a new window is needed to restore again.
  startMain();
  restoreDatabase(automatic);
  QCOMPARE(dump(), stateB);
  // The second automatic archive of the same minute gets " (2)", keeping the first.
  QVERIFY(QFile::exists(sauve() + "/Verdisca-BD avant-restauration " + T + " (2).zip"));
}

// The progress window cannot be closed while it works; its button cancels, without an error box,
// and no half-written archive is left.
void TestTfSauve::progressWindowStaysWhileBusyAndCancels() {
  // 40 files of 1 MiB each, so the write reports progress many times.
  for (int i = 0; i < 40; ++i) writeBytes(photos() + QStringLiteral("/big/%1.txt").arg(i), QByteArray(1 << 20, 'a' + i % 26));
  TestServices ts;
  TEZip ezip(ts.dialogs);
  const QString zipFile = sauve() + "/" + PhotoArchive;
  const bool ok = ezip.run(true, [&](const vd::zip::Progress& progress) {
    return vd::zip::writeArchive(zipFile, vd::zip::folderEntries(photos()), [&](int f, int t) {
      // close() is tried on every step while the window shows. Cancel is clicked only if it is
      // still visible and busy, once t passes 10.
      if (ezip.isVisible()) {
        ezip.close();
        if (ezip.isVisible() && ezip.busy() && t > 10) QTest::mouseClick(ezip.bAnnuler, Qt::LeftButton);
      }
      // Returning the progress result lets a cancel stop writeArchive.
      return progress(f, t);
    });
  });
  QVERIFY(!ok);
  QVERIFY(ezip.lastCancelled());
  QCOMPARE(ts.dialogs.count("message"), 0);
  // The cancelled write leaves neither the archive nor any other file in the backup folder.
  QVERIFY(!QFile::exists(zipFile));
  QVERIFY(files(sauve()).isEmpty());
  QVERIFY(!ezip.isVisible() && !ezip.busy());
  QDir(photos() + "/big").removeRecursively();
}

int main(int argc, char** argv) {
  // Child mode runs before QApplication exists, so the killed child never builds a window.
  if (qEnvironmentVariableIsSet("VD_BACKUP_CHILD")) return backupChild();
  QApplication app(argc, argv);
  TestTfSauve test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "test_tfsauve.moc"
