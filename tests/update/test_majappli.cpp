// The updater's run against a published folder on loopback: what it installs, what it refuses,
// and that the program beside it is closed and started again only when it should be.
#include <QBuffer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "config.h"
#include "inifile.h"
#include "singleinstance.h"
#include "testservices.h"
#include "updatesite.h"

using namespace vd;
using namespace vd::test;

namespace {

// The tests compare whole lists of shown messages with these texts, so a change of wording in the
// updater makes them fail.
const QString kUpToDate = "Votre version de Verdisca est à jour";
const QString kUpdated = "Verdisca a été correctement mis à jour";
const QString kQuestion = "Une mise à jour est disponible, souhaitez-vous l'installer";

// Stands for the running program: counts the close requests it receives and then goes away.
struct RunningProgram {
  // The channel is owned here until the first close request; after that request the pointer is
  // released and the object is deleted later.
  std::unique_ptr<SingleInstance> channel;
  int closeRequests = 0;
  explicit RunningProgram(const QString& programDir)
      : channel(std::make_unique<SingleInstance>(instanceServerName(programDir))) {
    channel->listen();
    // The context object is the channel itself, so the connection ends when the channel is
    // deleted. deleteLater is used rather than delete because the signal is still being emitted
    // from that object.
    QObject::connect(channel.get(), &SingleInstance::closeRequested, channel.get(), [this] {
      ++closeRequests;
      channel.release()->deleteLater();
    });
  }
};

// The program entry carries mode 0100755, a regular file executable by all; the full run checks
// that it is still executable after installation.
QByteArray newProgramArchive(const QString& version) {
  return makeZip({{"verdisca", programText(version, "new"), 0100755}, {"lib/module.txt", "module"}});
}

// The services live outside the TfUpd, so the recorded dialogs, clock and launches can still be
// read after the form is destroyed at the end of operator(). ended is copied before that
// destruction.
struct Run {
  TestServices s;
  bool ended = false;
  void operator()(const UpdateConfig& config) {
    TfUpd f(config, s.services, TfUpd::Role::Updater);
    f.FormCreate({"UPG"});
    ended = f.endRequested();
  }
};

UpdateSite& publishNewer(UpdateSite& site) {
  site.setVersions("1.7.0.0", "1.5.0.0");
  site.publish("verdisca.zip", newProgramArchive("1.7.0.0"));
  return site;
}

// An empty result means no check was recorded; withoutUpgNothingHappens relies on this.
QString checkDate(const ProgramDir& dir) { return IniFile(dir.path() + "vddb.ini").read("MAJ", "date"); }

}  // namespace

class TestMajAppli : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  // Every test starts with nothing published; unreachableVersionFileEndsButRestarts depends on it.
  void init() { site_->clear(); }
  void fullRunReplacesProgramAndRestartsIt();
  void refusedDownloadInstallsNothing_data();
  void refusedDownloadInstallsNothing();
  void notNewerRecordsCheckAndRestarts_data();
  void notNewerRecordsCheckAndRestarts();
  void answeringNoLeavesEverything();
  void unreachableVersionFileEndsButRestarts();
  void withoutUpgNothingHappens();
  void cancelStopsRunningDownload();

 private:
  // The site is created in initTestCase, so one server serves every test, and a failed start is
  // reported through QVERIFY2.
  std::unique_ptr<UpdateSite> site_;
};

void TestMajAppli::initTestCase() {
  site_ = std::make_unique<UpdateSite>();
  QVERIFY2(site_->running(), "python3 http.server did not start");
}

void TestMajAppli::fullRunReplacesProgramAndRestartsIt() {
  UpdateSite& site = publishNewer(*site_);
  ProgramDir dir;
  RunningProgram running(dir.path());
  Run run;
  // The one queued answer, Yes, goes to the installation question.
  run.s.dialogs.answers << mbYes;
  run(dir.config(site));

  // There is exactly one close request, although the program's channel is gone after the first.
  QCOMPARE(running.closeRequests, 1);
  QCOMPARE(run.s.dialogs.texts("message"), QStringList({kQuestion, kUpdated}));
  QCOMPARE(dir.read("verdisca"), programText("1.7.0.0", "new"));
  QVERIFY(QFileInfo(dir.path() + "verdisca").isExecutable());
  QCOMPARE(dir.read("lib/module.txt"), QByteArray("module"));
  QCOMPARE(dir.read("notes.txt"), QByteArray("à garder"));
  QCOMPARE(NoVersion(dir.path() + "verdisca"), QString("1.7.0.0"));
  QVERIFY(!dir.exists("temp"));
  // The check date is today on the test clock, at midnight, in the ini file's format.
  QCOMPARE(checkDate(dir), iniValueFromDate(QDateTime(run.s.clock.today(), QTime(0, 0))));
  QCOMPARE(run.s.desktop.started.size(), 1);
  QCOMPARE(run.s.desktop.started[0].first, dir.path() + "verdisca");
  QVERIFY(run.ended);
}

// Each row gives a kind of fault and a fragment that exactly one shown message must contain.
void TestMajAppli::refusedDownloadInstallsNothing_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("error");
  QTest::newRow("tampered archive") << "tampered" << "a été altéré";
  QTest::newRow("signed with another key") << "wrong key" << "a été altéré";
  QTest::newRow("missing signature") << "no signature" << "Erreur durant le téléchargement";
  QTest::newRow("older program inside") << "older" << "n'est pas plus récente";
  QTest::newRow("oversized download") << "oversized" << "dépasse la taille autorisée";
  QTest::newRow("entry outside the folder") << "traversal" << "Nom de fichier refusé";
}

void TestMajAppli::refusedDownloadInstallsNothing() {
  QFETCH(QString, kind);
  QFETCH(QString, error);
  UpdateSite& site = *site_;
  ProgramDir dir;
  site.setVersions("1.7.0.0", "1.5.0.0");
  const QByteArray good = newProgramArchive("1.7.0.0");
  UpdateConfig config = dir.config(site);
  if (kind == "tampered") {
    QByteArray bad = good;
    // One bit (0x20) of the middle byte is flipped; for a 400-byte archive, byte 200 changes.
    bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x20);
    site.publish("verdisca.zip", bad, good);
  } else if (kind == "wrong key") {
    const KeyPair other;
    // The archive is signed with a new KeyPair, whose public key is not the one in the config.
    site.publish("verdisca.zip", good, {}, &other);
  } else if (kind == "no signature") {
    // write, unlike publish, places the archive with no signature; the expected text is then a
    // plain download error.
    site.write("verdisca.zip", good);
  } else if (kind == "older") {
    site.publish("verdisca.zip", newProgramArchive("1.4.0.0"));
  } else if (kind == "oversized") {
    site.publish("verdisca.zip", good);
    // The limit is one byte below the archive's size, so a 2048-byte archive meets a limit of
    // 2047.
    config.maxDownload = good.size() - 1;
  } else if (kind == "traversal") {
    site.publish("verdisca.zip", makeZip({{"verdisca", programText("1.7.0.0")}, {"../evil", "x"}}));
  }
  const auto before = dir.snapshot();
  RunningProgram running(dir.path());
  Run run;
  run.s.dialogs.answers << mbYes;
  run(config);

  const QStringList errors = run.s.dialogs.texts("message").filter(error);
  QVERIFY2(errors.size() == 1, qPrintable(run.s.dialogs.texts("message").join(" | ")));
  QCOMPARE(dir.snapshot(), before);
  QVERIFY(!QFileInfo::exists(dir.path() + "../evil"));
  QVERIFY(run.s.desktop.started.isEmpty());
  QVERIFY(!run.s.dialogs.texts("message").contains(kUpdated));
  QVERIFY(run.ended);
}

// "1.5.0" must count as equal to the installed 1.5.0.0.
void TestMajAppli::notNewerRecordsCheckAndRestarts_data() {
  QTest::addColumn<QString>("published");
  QTest::newRow("same version, shorter") << "1.5.0";
  QTest::newRow("same version") << "1.5.0.0";
  QTest::newRow("older") << "1.4.9.9";
}

void TestMajAppli::notNewerRecordsCheckAndRestarts() {
  QFETCH(QString, published);
  UpdateSite& site = *site_;
  ProgramDir dir;
  site.setVersions(published, "1.5.0.0");
  site.publish("verdisca.zip", newProgramArchive(published));
  const auto before = dir.read("verdisca");
  RunningProgram running(dir.path());
  Run run;
  // No answer is queued, since no question may be asked when nothing newer is published.
  run(dir.config(site));

  QCOMPARE(run.s.dialogs.texts("message"), QStringList{kUpToDate});
  QCOMPARE(running.closeRequests, 0);
  QCOMPARE(dir.read("verdisca"), before);
  QCOMPARE(checkDate(dir), iniValueFromDate(QDateTime(run.s.clock.today(), QTime(0, 0))));
  QCOMPARE(run.s.desktop.started.size(), 1);
}

void TestMajAppli::answeringNoLeavesEverything() {
  UpdateSite& site = publishNewer(*site_);
  ProgramDir dir;
  const auto before = dir.snapshot();
  RunningProgram running(dir.path());
  Run run;
  run.s.dialogs.answers << mbNo;
  run(dir.config(site));

  QCOMPARE(run.s.dialogs.texts("message"), QStringList{kQuestion});
  // The question's default button is Yes, even though No is the answer given.
  QCOMPARE(run.s.dialogs.calls[0].defaultButton, int(mbYes));
  QCOMPARE(running.closeRequests, 0);
  QCOMPARE(dir.snapshot(), before);
  QVERIFY(run.s.desktop.started.isEmpty());
  QVERIFY(run.ended);
}

void TestMajAppli::unreachableVersionFileEndsButRestarts() {
  // With nothing published, fetching the version file fails.
  UpdateSite& site = *site_;  // publishes nothing
  ProgramDir dir;
  Run run;
  run(dir.config(site));

  // The error is seen; the box saying the version is up to date closes unseen, as the end was asked.
  const QStringList shown = run.s.dialogs.texts("message");
  QCOMPARE(shown.size(), 1);
  QVERIFY2(shown[0].startsWith("Erreur durant le téléchargement : "), qPrintable(shown[0]));
  QVERIFY(run.ended);
  QCOMPARE(checkDate(dir), iniValueFromDate(QDateTime(run.s.clock.today(), QTime(0, 0))));
  QCOMPARE(run.s.desktop.started.size(), 1);
}

void TestMajAppli::withoutUpgNothingHappens() {
  UpdateSite& site = *site_;
  ProgramDir dir;
  site.setVersions("1.7.0.0", "1.5.0.0");
  TestServices s;
  TfUpd f(dir.config(site), s.services, TfUpd::Role::Updater);
  // Lowercase "upg" is not taken as the argument: the form ends without dialogs, launches or a
  // recorded check.
  f.FormCreate({"upg"});
  QVERIFY(f.endRequested());
  QVERIFY(!f.isVisible());
  QVERIFY(s.dialogs.calls.isEmpty());
  QVERIFY(s.desktop.started.isEmpty());
  QCOMPARE(checkDate(dir), QString());
}

void TestMajAppli::cancelStopsRunningDownload() {
  // A server that announces a large file and then sends nothing more.
  QTcpServer stalled;
  QVERIFY(stalled.listen(QHostAddress::LocalHost));
  QList<QTcpSocket*> clients;
  connect(&stalled, &QTcpServer::newConnection, this, [&] {
    QTcpSocket* c = stalled.nextPendingConnection();
    clients << c;
    // The reply announces 1,000,000 bytes and sends only 10, so the download waits with no end.
    c->write("HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\n0123456789");
  });
  ProgramDir dir;
  UpdateConfig config;
  config.programDir = dir.path();
  config.folderUrl = QString("http://127.0.0.1:%1/dmdocuments/update/").arg(stalled.serverPort());
  TestServices s;
  TfUpd f(config, s.services, TfUpd::Role::Updater);
  f.show();
  QTimer::singleShot(300, &f, [&] {
    QVERIFY(f.bAnnul->isEnabled());
    s.dialogs.answers << mbYes;
    QTest::mouseClick(f.bAnnul, Qt::LeftButton);
  });
  QBuffer sink;
  sink.open(QIODevice::WriteOnly);
  // A cancelled download makes GetFichier return false.
  QVERIFY(!f.GetFichier(config.folderUrl + "verdisca.zip", sink, config.maxDownload));
  QVERIFY(f.endRequested());
  QCOMPARE(s.dialogs.texts("message"), QStringList{"Souhaitez-vous réellement abandonner la mise à jour"});
  // Once the cancellation has been confirmed, the cancel button stays disabled.
  QVERIFY(!f.bAnnul->isEnabled());
  // The accepted sockets are deleted here, before the server goes out of scope.
  qDeleteAll(clients);
}

QTEST_MAIN(TestMajAppli)
#include "test_majappli.moc"
