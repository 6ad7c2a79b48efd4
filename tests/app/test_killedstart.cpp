// The built program on new program directories: killed at several moments of
// its first start, it opens the whole demonstration collection at the next; a
// termination request while a start-up box is shown ends it with exit code 0;
// an update site that cannot be reached waits until the collection is open and
// is told once.
#include <QTcpServer>
#include <QThread>
#include <QtTest>
#include <csignal>

#include "singleinstance.h"
#include "tdata.h"
#include "testservices.h"

using vd::SingleInstance;
using vd::test::TempProgramDir;

namespace {

// Child mode: what the data directory holds, read by a start of the data module
// of its own.
int countChild(const QString& programDir, const QString& dataDir) {
  vd::test::TestServices ts;
  vd::Settings settings;
  settings.DirAppli = programDir;
  settings.DirData = dataDir;
  TData data(settings, ts.services);
  try {
    data.Connect();
  } catch (const vd::DbError& e) {
    QTextStream(stdout) << "error " << e.message();
    return 1;
  }
  auto count = [&](const char* t) {
    return data.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt();
  };
  QTextStream(stdout) << "created=" << data.databaseCreated() << " famille=" << count("famille")
                      << " plante=" << count("plante") << " calendrier=" << count("calendrier")
                      << " asked=" << ts.dialogs.calls.size();
  return 0;
}

QString counts(const QString& programDir, const QString& dataDir) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VD_COUNT_PROGRAM_DIR", programDir);
  env.insert("VD_COUNT_DATA_DIR", dataDir);
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(), {});
  if (!p.waitForFinished(120000)) p.kill();
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A program directory holding a copy of the built program beside its files.
struct ProgramCopy {
  TempProgramDir dir;
  QString program;
  explicit ProgramCopy(const QString& dataDir = "data_demo\\") : dir(dataDir), program(dir.path() + "verdisca") {
    QFile::copy(VERDISCA_BIN, program);
  }
  void start(QProcess& p) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(program, {});
    p.waitForStarted();
  }
  // Asks the running program to close until it has ended.
  bool closeRunning(QProcess& p) const {
    const QString name = vd::instanceServerName(dir.path());
    return QTest::qWaitFor(
        [&] {
          SingleInstance(name).sendToRunning(SingleInstance::Close, 500);
          return p.waitForFinished(500);
        },
        120000);
  }
};

}  // namespace

class TestKilledStart : public QObject {
  Q_OBJECT
 private slots:
  void killedFirstStartOpensTheDemonstration_data();
  void killedFirstStartOpensTheDemonstration();
  void terminationDuringStartupBoxEndsTheProgram();
  void unreachableUpdateSiteWaitsForTheCollection();
};

void TestKilledStart::killedFirstStartOpensTheDemonstration_data() {
  QTest::addColumn<int>("killAfterMs");
  for (int ms : {200, 700, 1500, 3000}) QTest::addRow("killed after %d ms", ms) << ms;
}

void TestKilledStart::killedFirstStartOpensTheDemonstration() {
  QFETCH(int, killAfterMs);
  ProgramCopy copy;
  QProcess first;
  copy.start(first);
  QThread::msleep(killAfterMs);
  first.kill();
  QVERIFY(first.waitForFinished(10000));

  QProcess second;
  copy.start(second);
  if (!copy.closeRunning(second)) {
    second.kill();
    second.waitForFinished(10000);
    QFAIL(qPrintable("the start after the kill did not come up:\n" +
                     QString::fromUtf8(second.readAllStandardError()).right(2000)));
  }
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  // The second start made (or kept) the whole collection; a start after it
  // finds it there.
  QCOMPARE(counts(copy.dir.path(), "data_demo/"), QString("created=0 famille=4 plante=34 calendrier=29 asked=0"));
}

void TestKilledStart::terminationDuringStartupBoxEndsTheProgram() {
  // A database server that is not there: the start-up shows its error box and
  // waits.
  QTcpServer closed;
  QVERIFY(closed.listen(QHostAddress::LocalHost));
  const quint16 port = closed.serverPort();
  closed.close();
  ProgramCopy copy("data\\");
  copy.dir.writeFile("vddb.ini", QStringLiteral("[Database]\ndatadir=data\\\n[MAJ]\njour=0\ndate=\n"
                                                "[Serveur]\nhost=127.0.0.1\nport=%1\nuser=u\n")
                                     .arg(port));
  QProcess p;
  copy.start(p);
  // The box is up once the program answers while its start-up has not ended.
  QVERIFY(QTest::qWaitFor(
      [&] {
        bool answered = false;
        SingleInstance(vd::instanceServerName(copy.dir.path())).sendToRunning("ping", 500, &answered);
        return answered;
      },
      60000));
  QThread::msleep(1500);
  QCOMPARE(p.state(), QProcess::Running);
  ::kill(pid_t(p.processId()), SIGTERM);
  QVERIFY2(p.waitForFinished(15000), "still running after SIGTERM");
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 0);
}

void TestKilledStart::unreachableUpdateSiteWaitsForTheCollection() {
  QTcpServer probe;
  QVERIFY(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();
  ProgramCopy copy;
  copy.dir.writeFile("vddb.ini", QStringLiteral("[Database]\ndatadir=data_demo\\\n[MAJ]\njour=7\ndate=\n"
                                                "[Web]\nmaj=http://127.0.0.1:%1/dmdocuments/update/\n")
                                     .arg(port));
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  copy.start(p);
  // Every box the program shows is written to its output; none is answered here.
  QString output;
  const QString box = "Verdisca: message « ";
  auto read = [&] {
    p.waitForReadyRead(100);
    output += QString::fromUtf8(p.readAll());
  };
  const bool boxShown = QTest::qWaitFor([&] {
    read();
    return output.contains(box);
  }, 120000);
  // What the data directory holds while the box waits: the whole collection, made.
  const bool collectionMade = QFileInfo(copy.dir.dataPath() + "plantes").isDir() &&
                              !QFileInfo::exists(copy.dir.dataPath() + "creation-base.en-cours");
  QTest::qWait(2000);
  read();
  ::kill(pid_t(p.processId()), SIGTERM);
  QVERIFY2(p.waitForFinished(30000), "still running after SIGTERM");
  read();
  QVERIFY2(boxShown, qPrintable(output.right(2000)));
  QVERIFY(collectionMade);
  const qsizetype opened = output.indexOf("Verdisca: collection ouverte");
  QVERIFY2(opened >= 0 && opened < output.indexOf(box), qPrintable(output));
  QCOMPARE(output.count(box), 1);
  QVERIFY2(output.contains(box + "Erreur de connexion au site 127.0.0.1 : connexion refusée »"), qPrintable(output));
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 0);
  QCOMPARE(counts(copy.dir.path(), "data_demo/"), QString("created=0 famille=4 plante=34 calendrier=29 asked=0"));
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString child = qEnvironmentVariable("VD_COUNT_PROGRAM_DIR");
  if (!child.isEmpty()) return countChild(child, qEnvironmentVariable("VD_COUNT_DATA_DIR"));
  TestKilledStart test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_killedstart.moc"
