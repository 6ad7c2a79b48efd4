// The built updater: without "UPG" it ends at once, showing nothing and fetching nothing; it
// carries the version the program reads before refreshing it.
#include <QTcpServer>
#include <QtTest>

#include "installjournal.h"
#include "updversion.h"
#include "testservices.h"

using vd::test::TempProgramDir;

class TestVdUpd : public QObject {
  Q_OBJECT
 private slots:
  void carriesItsVersion();
  void withoutUpgEndsAtOnce_data();
  void withoutUpgEndsAtOnce();
  void startFinishesAnInterruptedInstallation();
};

void TestVdUpd::carriesItsVersion() { QCOMPARE(vd::NoVersion(VD_UPD_BIN), QString(VD_EXPECTED_VERSION)); }

void TestVdUpd::withoutUpgEndsAtOnce_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("no argument") << QStringList();
  QTest::newRow("lower case") << QStringList{"upg"};
  QTest::newRow("other") << QStringList{"/S"};
}

void TestVdUpd::withoutUpgEndsAtOnce() {
  QFETCH(QStringList, args);
  // The update folder the updater would ask: any connection shows it did.
  QTcpServer site;
  QVERIFY(site.listen(QHostAddress::LocalHost));
  TempProgramDir dir;
  dir.writeFile("vddb.ini", QString("[MAJ]\njour=7\ndate=\n[Web]\nmaj=http://127.0.0.1:%1/dmdocuments/update/\n")
                                .arg(site.serverPort()));
  const QString ini = dir.readFile("vddb.ini");
  const QString program = dir.path() + "vd_upd";
  QVERIFY(QFile::copy(VD_UPD_BIN, program));

  QProcess p;
  p.start(program, args);
  QVERIFY(p.waitForFinished(10000));
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 0);
  QCoreApplication::processEvents();
  QVERIFY(!site.hasPendingConnections());
  QCOMPARE(dir.readFile("vddb.ini"), ini);
  QVERIFY(!QFileInfo::exists(dir.path() + "temp"));
}

// An installation stopped half-way (here by a step that throws, as a kill would stop it) is
// finished by the next start of the updater, whatever its arguments, before it ends.
void TestVdUpd::startFinishesAnInterruptedInstallation() {
  TempProgramDir dir;
  dir.writeFile("vddb.ini", "[MAJ]\njour=0\n");
  dir.writeFile("lib/a.txt", "ancien");
  dir.writeFile("temp/new/lib/a.txt", "nouveau");
  dir.writeFile("temp/new/lib/b.txt", "ajouté");
  const QString program = dir.path() + "vd_upd";
  QVERIFY(QFile::copy(VD_UPD_BIN, program));
  struct Stop {};
  try {
    vd::installJournaled(dir.path(), dir.path() + "temp/new", [](int step) {
      if (step == 4) throw Stop{};  // before the second file
    });
    QFAIL("the installation was not stopped");
  } catch (const Stop&) {
  }
  QVERIFY(QFileInfo::exists(vd::installJournalPath(dir.path())));
  QCOMPARE(dir.readFile("lib/a.txt"), QString("nouveau"));
  QVERIFY(!QFileInfo::exists(dir.path() + "lib/b.txt"));

  QProcess p;
  p.start(program, {});
  QVERIFY(p.waitForFinished(10000));
  QCOMPARE(p.exitCode(), 0);
  QCOMPARE(dir.readFile("lib/a.txt"), QString("nouveau"));
  QCOMPARE(dir.readFile("lib/b.txt"), QString("ajouté"));
  QVERIFY(!QFileInfo::exists(vd::installJournalPath(dir.path())));
  QVERIFY(!QFileInfo::exists(dir.path() + "temp/new"));
}

QTEST_GUILESS_MAIN(TestVdUpd)
#include "test_vdupd.moc"
