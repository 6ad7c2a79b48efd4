// The built program started twice on one program directory: the second start asks the first to
// come forward and ends at once with exit code 0; another program directory is another instance.
#include <QtTest>

#include "singleinstance.h"
#include "testservices.h"

using vd::SingleInstance;
using vd::test::TempProgramDir;

namespace {

// A program directory holding a copy of the built program beside its files.
struct ProgramCopy {
  TempProgramDir dir;
  QString program;
  ProgramCopy() : program(dir.path() + "verdisca") { QFile::copy(VERDISCA_BIN, program); }
  QString serverName() const { return vd::instanceServerName(dir.path()); }
};

// Waits until the instance of `name` answers requests (its start-up done).
bool waitUntilRunning(const QString& name) {
  return QTest::qWaitFor([&] {
    bool answered = false;
    SingleInstance(name).sendToRunning("ping", 500, &answered);
    return answered;
  }, 120000);
}

void stop(QProcess& p, const QString& name) {
  SingleInstance(name).sendToRunning(SingleInstance::Close);
  if (!p.waitForFinished(15000)) p.kill();
  p.waitForFinished(5000);
}

}  // namespace

class TestInstance : public QObject {
  Q_OBJECT
 private slots:
  void secondStartBringsFirstForward();
};

void TestInstance::secondStartBringsFirstForward() {
  ProgramCopy a;
  QVERIFY(QFileInfo(a.program).isExecutable());
  QProcess first;
  first.setProgram(a.program);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_FORCE_STDERR_LOGGING", "1");  // what the first instance reports, on its stderr
  first.setProcessEnvironment(env);
  first.start();
  QVERIFY(first.waitForStarted());
  QVERIFY2(waitUntilRunning(a.serverName()), first.readAllStandardError().constData());
  const QString settingsBefore = a.dir.readFile("data/Verdisca.ini");

  QProcess second;
  second.setProgram(a.program);
  second.start();
  QVERIFY(second.waitForFinished(20000));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QByteArray firstErr;
  QTRY_VERIFY_WITH_TIMEOUT((firstErr += first.readAllStandardError()).contains("premier plan"), 10000);
  QCOMPARE(first.state(), QProcess::Running);
  QCOMPARE(a.dir.readFile("data/Verdisca.ini"), settingsBefore);

  // The same program in another folder is an instance of its own.
  ProgramCopy b;
  QVERIFY(b.serverName() != a.serverName());
  QProcess other;
  other.setProgram(b.program);
  other.start();
  QVERIFY(other.waitForStarted());
  QVERIFY(waitUntilRunning(b.serverName()));
  QCOMPARE(other.state(), QProcess::Running);

  stop(other, b.serverName());
  stop(first, a.serverName());
  QCOMPARE(first.exitStatus(), QProcess::NormalExit);
  QCOMPARE(first.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestInstance)
#include "test_instance.moc"
