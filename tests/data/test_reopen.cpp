// The database survives a restart: each start is a process of its own, since the embedded
// server runs once per process.
#include <QtTest>
#include <QThread>
#include <cstdio>

#include "tdata.h"
#include "testservices.h"

namespace {

// Child mode: start on the program directory given, say what was found, add one family; then
// stay idle when asked, to be killed. VD_CHILD_ANSWER=yes accepts a new empty collection.
int runChild(const QString& programDir, const QString& dataDir) {
  vd::test::TestServices ts;
  if (qEnvironmentVariable("VD_CHILD_ANSWER") == "yes") ts.dialogs.answers.enqueue(vd::mbYes);
  vd::Settings settings;
  settings.DirAppli = programDir;
  settings.DirData = dataDir;
  TData data(settings, ts.services);
  try {
    data.Connect();
  } catch (const vd::DbError& e) {
    QTextStream(stdout) << "error " << e.message() << "\n" << ts.dialogs.texts().join("\n");
    return 1;
  }
  auto& db = data.connection();
  auto count = [&db](const char* table) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); };
  QTextStream(stdout) << "created=" << data.databaseCreated() << " famille=" << count("famille")
                      << " plante=" << count("plante") << " libculture=" << count("libculture")
                      << " rempotage=" << count("rempotage") << " floraison=" << count("floraison")
                      << " calendrier=" << count("calendrier") << "\n";
  if (qEnvironmentVariable("VD_CHILD_DROP") == "1") {
    db.execText("DROP DATABASE plantes");
    return 0;
  }
  db.exec("INSERT INTO famille (lib_fam) VALUES (:n)", {{"n", QStringLiteral("Famille %1").arg(count("famille") + 1)}});
  QTextStream(stdout).flush();
  std::fflush(stdout);
  if (const int idle = qEnvironmentVariableIntValue("VD_CHILD_IDLE_MS")) QThread::msleep(idle);
  return 0;
}

QProcessEnvironment childEnvironment(const QString& programDir, const QString& dataDir,
                                     const QMap<QString, QString>& more = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VD_CHILD_PROGRAM_DIR", programDir);
  env.insert("VD_CHILD_DATA_DIR", dataDir);
  for (auto it = more.cbegin(); it != more.cend(); ++it) env.insert(it.key(), it.value());
  return env;
}

// A start that the system kills (SIGKILL) `afterMs` after it began, idle or not.
void startAndKill(const QString& programDir, const QString& dataDir, int afterMs) {
  QProcess p;
  p.setProcessEnvironment(childEnvironment(programDir, dataDir, {{"VD_CHILD_IDLE_MS", "60000"}, {"VD_CHILD_ANSWER", "yes"}}));
  p.start(QCoreApplication::applicationFilePath(), {});
  p.waitForStarted();
  QThread::msleep(afterMs);
  p.kill();
  p.waitForFinished(10000);
}

// Every file under dir by its relative name, with its bytes.
QMap<QString, QByteArray> contents(const QString& dir) {
  QMap<QString, QByteArray> out;
  QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly)) out.insert(QDir(dir).relativeFilePath(f.fileName()), f.readAll());
  }
  return out;
}

bool copyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
    if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target)) return false;
  }
  return true;
}

QString startOnce(const QString& programDir, const QString& dataDir, const QMap<QString, QString>& more = {}) {
  QProcess p;
  p.setProcessEnvironment(childEnvironment(programDir, dataDir, more));
  p.start(QCoreApplication::applicationFilePath(), {});
  if (!p.waitForFinished(120000)) {
    p.kill();
    return "timeout";
  }
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

class TestReopen : public QObject {
  Q_OBJECT
 private slots:
  void databaseIsCreatedOnceAndKept_data() {
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("personal database")
        << "data\\"
        << "created=1 famille=0 plante=0 libculture=23 rempotage=0 floraison=0 calendrier=0"
        << "created=0 famille=1 plante=0 libculture=23 rempotage=0 floraison=0 calendrier=0";
    QTest::newRow("demonstration database")
        << "data_demo\\"
        << "created=1 famille=4 plante=34 libculture=28 rempotage=11 floraison=12 calendrier=29"
        << "created=0 famille=5 plante=34 libculture=28 rempotage=11 floraison=12 calendrier=29";
  }
  void databaseIsCreatedOnceAndKept() {
    QFETCH(QString, dataDir);
    QFETCH(QString, first);
    QFETCH(QString, second);
    vd::test::TempProgramDir dir(dataDir, "[Param]\nver_bd=1.0\n");
    const QString data = QString(dataDir).replace('\\', '/');
    QCOMPARE(startOnce(dir.path(), data), first);
    QVERIFY(dir.readFile(data + "Verdisca.ini").contains("ver_bd=1.6"));
    QVERIFY(QFileInfo::exists(dir.path() + data + "plantes/plante.frm"));
    QCOMPARE(startOnce(dir.path(), data), second);
    // Small enough for a desktop folder: the default server files alone would be over 100 MB.
    qint64 bytes = 0;
    QDirIterator it(dir.path() + data, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) bytes += QFileInfo(it.next()).size();
    QVERIFY2(bytes < 40 * 1024 * 1024, qPrintable(QString::number(bytes)));
  }

  void killedFirstStartOpensAgain_data() {
    QTest::addColumn<bool>("serverFilesExist");
    QTest::addColumn<int>("killAfterMs");
    for (bool existing : {false, true})
      for (int ms : {150, 500, 1200, 2500})
        QTest::addRow("%s, killed after %d ms", existing ? "server files" : "empty directory", ms) << existing << ms;
  }
  // Wherever a kill falls in the first start and the seconds after it, the next start opens a
  // whole new collection; nothing asks, since nothing of the user's existed.
  void killedFirstStartOpensAgain() {
    QFETCH(bool, serverFilesExist);
    QFETCH(int, killAfterMs);
    vd::test::TempProgramDir dir;
    if (serverFilesExist) {
      QVERIFY(startOnce(dir.path(), "data/").startsWith("created=1"));
      QCOMPARE(startOnce(dir.path(), "data/", {{"VD_CHILD_DROP", "1"}}), QString("created=0 famille=1 plante=0 libculture=23 rempotage=0 floraison=0 calendrier=0"));
    }
    startAndKill(dir.path(), "data/", killAfterMs);
    const QString out = startOnce(dir.path(), "data/", {{"VD_CHILD_ANSWER", "yes"}});
    QVERIFY2(out.contains(QRegularExpression("^created=[01] famille=[01] plante=0 libculture=23 rempotage=0")),
             qPrintable(out));
    QVERIFY(!QFileInfo::exists(dir.dataPath() + "creation-base.en-cours"));
  }

  void killedThenMovedDirectoryOpens_data() {
    QTest::addColumn<bool>("copied");
    QTest::addColumn<int>("killAfterMs");
    for (bool copied : {false, true})
      for (int ms : {200, 600, 1200, 2500})
        QTest::addRow("%s after a kill at %d ms", copied ? "copied" : "moved", ms) << copied << ms;
  }
  // A data directory killed while in use and then moved (to a new disk, another folder) opens
  // where it is now, with what was committed before the kill; a copy recovers into its own
  // files and leaves the original's alone.
  void killedThenMovedDirectoryOpens() {
    QFETCH(bool, copied);
    QFETCH(int, killAfterMs);
    vd::test::TempProgramDir before, after;
    QVERIFY(startOnce(before.path(), "data/").startsWith("created=1 famille=0"));
    startAndKill(before.path(), "data/", killAfterMs);
    QVERIFY(QDir(after.dataPath()).removeRecursively());
    const QMap<QString, QByteArray> original = contents(before.dataPath());
    if (copied) QVERIFY(copyTree(before.dataPath(), after.dataPath()));
    else QVERIFY(QDir().rename(before.dataPath(), after.dataPath()));
    const QString out = startOnce(after.path(), "data/");
    QVERIFY2(out.contains(QRegularExpression("^created=0 famille=[12] plante=0 libculture=23 rempotage=0")),
             qPrintable(out));
    if (copied) QVERIFY(contents(before.dataPath()) == original);
  }

  // Server files without the collection: a question first, and nothing created on "Non".
  void missingDatabaseAsksFirst() {
    vd::test::TempProgramDir dir;
    QVERIFY(startOnce(dir.path(), "data/").startsWith("created=1"));
    startOnce(dir.path(), "data/", {{"VD_CHILD_DROP", "1"}});
    const QString refused = startOnce(dir.path(), "data/");
    QVERIFY2(refused.startsWith("error Base de données introuvable"), qPrintable(refused));
    QVERIFY2(refused.endsWith("ne contient pas de base de données.\nCréer une nouvelle collection vide ?"),
             qPrintable(refused));
    QVERIFY(!QFileInfo::exists(dir.dataPath() + "plantes"));
    QVERIFY(startOnce(dir.path(), "data/", {{"VD_CHILD_ANSWER", "yes"}}).startsWith("created=1 famille=0"));
  }

  void missingDataDirectoryIsReported() {
    vd::test::TempProgramDir dir;
    const QString out = startOnce(dir.path(), "absent/");
    QVERIFY2(out.startsWith("error Répertoire de données introuvable"), qPrintable(out));
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString child = qEnvironmentVariable("VD_CHILD_PROGRAM_DIR");
  if (!child.isEmpty()) return runChild(child, qEnvironmentVariable("VD_CHILD_DATA_DIR"));
  TestReopen test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_reopen.moc"
