// The updater killed at seeded moments while it installs a signed update served on loopback:
// afterwards every file is the old or the new one and the program starts; the next start
// finishes (or undoes) the installation, leaving one version; a second run ends on the new one.
//   test_installkill [--kills N] (105 by default)
#include <QtTest>
#include <csignal>

#include "installjournal.h"
#include "testservices.h"
#include "updatesite.h"

using namespace vd;
using namespace vd::test;

namespace {

using Files = QMap<QString, QByteArray>;

// Files of the program directory that an installation may change.
const Files kOld{{"verdisca", programText("1.5.0.0", "old")},
                 {"vd_upd", programText("1.5.0.0", "old")},
                 {"lib/a.txt", "ancien a"},
                 {"lib/b.txt", "ancien b"},
                 {"share/aide.txt", "ancienne aide"}};
const Files kNew{{"verdisca", programText("1.7.0.0", "new")},
                 {"vd_upd", programText("1.7.0.0", "new")},
                 {"lib/a.txt", "nouveau a"},
                 {"lib/b.txt", "nouveau b"},
                 {"lib/ajout.txt", "fichier ajouté"},
                 {"share/aide.txt", "nouvelle aide"}};

QByteArray newArchive() {
  QList<ZipItem> items;
  for (auto it = kNew.cbegin(); it != kNew.cend(); ++it)
    items << ZipItem{it.key(), it.value(), it.key().contains('/') ? 0100644u : 0100755u};
  return makeZip(items);
}

void installOld(const ProgramDir& dir) {
  QDir().mkpath(dir.path() + "lib");
  QDir().mkpath(dir.path() + "share");
  for (auto it = kOld.cbegin(); it != kOld.cend(); ++it) dir.write(it.key(), it.value());
  QFile::setPermissions(dir.path() + "verdisca", QFile::permissions(dir.path() + "verdisca") | QFile::ExeOwner);
}

// The program's files as they are now (the user's files and the updater's temp folder aside).
Files programFiles(const ProgramDir& dir) {
  Files out;
  for (auto it = kNew.cbegin(); it != kNew.cend(); ++it)
    if (dir.exists(it.key())) out.insert(it.key(), dir.read(it.key()));
  for (auto it = kOld.cbegin(); it != kOld.cend(); ++it)
    if (dir.exists(it.key())) out.insert(it.key(), dir.read(it.key()));
  return out;
}

// What the stand-in program prints when started: "old" or "new".
QByteArray startProgram(const ProgramDir& dir) {
  QProcess p;
  p.start("/bin/sh", {dir.path() + "verdisca"});
  p.waitForFinished(5000);
  return p.readAllStandardOutput().trimmed();
}

UpdateConfig childConfig() {
  UpdateConfig c;
  c.programDir = qEnvironmentVariable("VD_INSTALL_DIR");
  c.folderUrl = qEnvironmentVariable("VD_INSTALL_URL");
  c.publicKey = qEnvironmentVariable("VD_INSTALL_KEY");
  c.closeWaitMs = 0;
  return c;
}

// The updater's run, killed by itself at the installation step it is given (or by the parent).
int installChild(int argc, char** argv) {
  QApplication app(argc, argv);
  TestServices ts;
  TfUpd f(childConfig(), ts.services, TfUpd::Role::Updater);
  const int killAt = qEnvironmentVariableIntValue("VD_INSTALL_STEP");
  f.setInstallStep([killAt](int step) {
    if (step == killAt) ::raise(SIGKILL);
  });
  f.FormCreate({"UPG"});
  return 0;
}

}  // namespace

class TestInstallKill : public QObject {
  Q_OBJECT
 public:
  int kills = 105;

 private slots:
  void initTestCase() {
    QVERIFY2(site_.running(), "python3 http.server did not start");
    site_.setVersions("1.7.0.0", "1.5.0.0");
    site_.publish("verdisca.zip", newArchive());
  }
  void killedInstallationsEndOnOneVersion();

 private:
  // Runs the updater here, as a second start would; the number of installation steps it took.
  int runUpdater(const ProgramDir& dir) {
    TestServices ts;
    TfUpd f(dir.config(site_), ts.services, TfUpd::Role::Updater);
    int steps = 0;
    f.setInstallStep([&steps](int) { ++steps; });
    f.FormCreate({"UPG"});
    return steps;
  }
  // Starts the updater in a child process; `killAt` >= 0 makes it kill itself at that step,
  // `waitMs` >= 0 kills it after that long.
  bool runChild(const ProgramDir& dir, int killAt, int waitMs) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VD_INSTALL_DIR", dir.path());
    env.insert("VD_INSTALL_URL", site_.url());
    env.insert("VD_INSTALL_KEY", site_.key.publicBase64());
    env.insert("VD_INSTALL_STEP", QString::number(killAt));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted()) return false;
    if (waitMs >= 0) {
      QTest::qWait(waitMs);
      child.kill();
    }
    child.waitForFinished(30000);
    return child.exitStatus() == QProcess::CrashExit;
  }

  UpdateSite site_;
};

void TestInstallKill::killedInstallationsEndOnOneVersion() {
  // One whole run, timed, tells how many steps an installation has and how long a run lasts.
  ProgramDir probe;
  installOld(probe);
  const int steps = runUpdater(probe);
  QCOMPARE(programFiles(probe), kNew);
  QVERIFY(steps > int(kNew.size()));
  ProgramDir timed;
  installOld(timed);
  QElapsedTimer clock;
  clock.start();
  QVERIFY(!runChild(timed, -1, -1));
  const int runMs = int(clock.elapsed());
  QCOMPARE(programFiles(timed), kNew);

  QRandomGenerator rng(29);
  int killed = 0, atStep = 0, finished = 0, rolledBack = 0;
  for (int i = 0; killed < kills && i < kills * 2; ++i) {
    ProgramDir dir;
    installOld(dir);
    // Two kills in three at an installation step, the third at any moment of the run.
    const bool stepKill = i % 3 != 2;
    const int step = stepKill ? int(rng.bounded(steps)) : -1;
    if (runChild(dir, step, stepKill ? -1 : int(rng.bounded(runMs + 1)))) {
      ++killed;
      atStep += stepKill ? 1 : 0;
    }
    const QByteArray tag = startProgram(dir);
    const Files now = programFiles(dir);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
      QVERIFY2(it.value() == kOld.value(it.key()) || it.value() == kNew.value(it.key()), qPrintable(it.key()));
    QVERIFY2(tag == "old" || tag == "new", tag.constData());
    QCOMPARE(dir.read("notes.txt"), QByteArray("à garder"));

    // The next start of either program.
    const InstallRecovery recovery = finishInterruptedInstall(dir.path());
    QVERIFY(recovery != InstallRecovery::Failed);
    finished += recovery == InstallRecovery::Finished ? 1 : 0;
    rolledBack += recovery == InstallRecovery::RolledBack ? 1 : 0;
    const Files after = programFiles(dir);
    QVERIFY2(after == kOld || after == kNew, qPrintable(QStringList(after.keys()).join(' ')));
    QCOMPARE(startProgram(dir), QByteArray(after == kNew ? "new" : "old"));
    QVERIFY(!QFileInfo::exists(installJournalPath(dir.path())));

    runUpdater(dir);
    QCOMPARE(programFiles(dir), kNew);
  }
  qInfo("%d kills (%d at an installation step), %d installations finished at the next start, %d undone", killed,
        atStep, finished, rolledBack);
  QVERIFY(killed >= kills);
  QVERIFY(finished > 0);
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet("VD_INSTALL_DIR")) return installChild(argc, argv);
  QApplication app(argc, argv);
  TestInstallKill test;
  QStringList args = app.arguments();
  if (const qsizetype at = args.indexOf("--kills"); at > 0 && at + 1 < args.size()) {
    test.kills = args[at + 1].toInt();
    args.remove(at, 2);
  }
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, args);
}

#include "test_installkill.moc"
