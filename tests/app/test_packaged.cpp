// An installed program: its folder belongs to the system, so the user's configuration, data
// directories and pictures live in the user's own folder, made at the first start from the files
// installed beside the program, and reused afterwards.
#include <QtTest>
#include <csignal>

#include "programdir.h"
#include "singleinstance.h"
#include "tdata.h"
#include "testservices.h"

namespace {

// Names, sizes and modification times of everything below `dir`: any write shows.
QStringList listing(const QString& dir) {
  QStringList out;
  QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo fi(it.next());
    out << QDir(dir).relativeFilePath(fi.filePath()) + " " + QString::number(fi.size()) + " " +
               QString::number(fi.lastModified().toMSecsSinceEpoch());
  }
  out.sort();
  return out;
}

void copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (fi.isDir()) copyTree(fi.filePath(), to + "/" + fi.fileName());
    else QFile::copy(fi.filePath(), to + "/" + fi.fileName());
  }
}

// Starts the program, waits until it answers on its channel, then ends it as the system would.
void runOnce(const QString& program, const QProcessEnvironment& env, const QString& userDir) {
  QProcess p;
  p.setProgram(program);
  p.setProcessEnvironment(env);
  p.start();
  QVERIFY(p.waitForStarted());
  const QString name = vd::instanceServerName(userDir);
  const bool running = QTest::qWaitFor([&] {
    bool answered = false;
    vd::SingleInstance(name).sendToRunning("ping", 500, &answered);
    return answered;
  }, 180000);
  QVERIFY2(running, p.readAllStandardError().constData());
  ::kill(pid_t(p.processId()), SIGTERM);
  QVERIFY(p.waitForFinished(30000));
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 0);
}

}  // namespace

class TestPackaged : public QObject {
  Q_OBJECT
 private slots:
  void runFromItsOwnFolderKeepsIt();
  void installedProgramUsesTheUsersFolder();
};

void TestPackaged::runFromItsOwnFolderKeepsIt() {
  QTemporaryDir dir;
  QVERIFY(!vd::installedByPackage(dir.path()));
  QCOMPARE(vd::resolveProgramDir(dir.path()), dir.path() + "/");
  QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestPackaged::installedProgramUsesTheUsersFolder() {
  QTemporaryDir installed, home;
  const QString prog = installed.path() + "/";
  copyTree(VD_DIST_DIR, prog);
  QVERIFY(QFile::copy(VERDISCA_BIN, prog + "verdisca"));
  QFile marker(prog + vd::PackageMarker);
  QVERIFY(marker.open(QIODevice::WriteOnly));
  marker.close();
  const QStringList before = listing(prog);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const QString userDir = home.path() + "/.local/share/Verdisca/";

  runOnce(prog + "verdisca", env, userDir);
  if (QTest::currentTestFailed()) return;
  for (const char* f : {"vddb.ini", "data/Verdisca.ini", "data_demo/Verdisca.ini", "photos_demo/fleur-rose.jpg"})
    QVERIFY2(QFileInfo::exists(userDir + f), f);
  QVERIFY(QFileInfo(userDir + "photos").isDir());
  QVERIFY(QFileInfo(userDir + "data_demo/plantes").isDir());

  // A second start reuses the folder as the user left it.
  QFile ini(userDir + "vddb.ini");
  QVERIFY(ini.open(QIODevice::Append));
  ini.write("\n[Essai]\ngarde=1\n");
  ini.close();
  runOnce(prog + "verdisca", env, userDir);
  if (QTest::currentTestFailed()) return;
  QFile again(userDir + "vddb.ini");
  QVERIFY(again.open(QIODevice::ReadOnly));
  QVERIFY(again.readAll().contains("garde=1"));

  QCOMPARE(listing(prog), before);

  // The demonstration collection is there, in the user's folder.
  vd::test::TestServices ts;
  vd::Settings s;
  s.DirAppli = userDir;
  s.DirData = "data_demo/";
  TData data(s, ts.services);
  data.Connect();
  QVERIFY(data.connection().scalar("select count(*) from plante").toInt() > 0);
}

QTEST_GUILESS_MAIN(TestPackaged)
#include "test_packaged.moc"
