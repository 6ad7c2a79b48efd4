// The database survives a restart: each start is a process of its own, since the embedded
// server runs once per process.
#include <QtTest>

#include "tdata.h"
#include "testservices.h"

namespace {

// Child mode: start on the program directory given, say what was found, add one family.
int runChild(const QString& programDir, const QString& dataDir) {
  vd::test::TestServices ts;
  vd::Settings settings;
  settings.DirAppli = programDir;
  settings.DirData = dataDir;
  TData data(settings, ts.services);
  try {
    data.Connect();
  } catch (const vd::DbError& e) {
    QTextStream(stdout) << "error " << e.message() << "\n";
    return 1;
  }
  auto& db = data.connection();
  auto count = [&db](const char* table) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); };
  QTextStream(stdout) << "created=" << data.databaseCreated() << " famille=" << count("famille")
                      << " plante=" << count("plante") << " libculture=" << count("libculture")
                      << " rempotage=" << count("rempotage") << " floraison=" << count("floraison")
                      << " calendrier=" << count("calendrier") << "\n";
  db.exec("INSERT INTO famille (lib_fam) VALUES (:n)", {{"n", QStringLiteral("Famille %1").arg(count("famille") + 1)}});
  return 0;
}

QString startOnce(const QString& programDir, const QString& dataDir) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VD_CHILD_PROGRAM_DIR", programDir);
  env.insert("VD_CHILD_DATA_DIR", dataDir);
  p.setProcessEnvironment(env);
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
    QVERIFY(QFileInfo::exists(dir.path() + data + "plantes/plante.ibd"));
    QCOMPARE(startOnce(dir.path(), data), second);
    // Small enough for a desktop folder: the default server files alone would be over 100 MB.
    qint64 bytes = 0;
    QDirIterator it(dir.path() + data, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) bytes += QFileInfo(it.next()).size();
    QVERIFY2(bytes < 40 * 1024 * 1024, qPrintable(QString::number(bytes)));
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
