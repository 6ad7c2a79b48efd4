// The main window's update paths with the real update client: "Mise à jour" in the navigation bar
// and the automatic check hand over to the updater (refreshed first when a newer one is
// published); the automatic check waits until the start-up has opened the collection and runs
// once; with MajJour = 0 nothing is checked automatically.
#include <QTcpServer>
#include <QtTest>
#include <QtWidgets>

#include "activation.h"
#include "config.h"
#include "statuspanels.h"
#include "tdata.h"
#include "testservices.h"
#include "tmain.h"
#include "updatesite.h"

using namespace vd;
using vd::test::TempProgramDir;
using vd::test::TestServices;
using vd::test::UpdateSite;

class TestUpdateNav : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    dir_ = std::make_unique<TempProgramDir>("data\\", "[Param]\nver_bd=1.6\n");
    QVERIFY(site_.running());
    site_.setVersions("1.9.0.0", "1.6.0.0");
    site_.publish("vd_upd.zip", test::makeZip({{"vd_upd", test::programText("1.6.0.0", "new"), 0100755}}));
  }
  void init() { dir_->writeFile("vd_upd", QString::fromUtf8(test::programText("1.5.0.0"))); }
  // First: its start-up is the one that creates the database.
  void automaticCheckWaitsForTheCollection();
  void automaticCheck_data();
  void automaticCheck();
  void updateItemHandsOverToUpdater();

 private:
  void writeVddb(const QString& maj, const QString& folder = QString()) const {
    dir_->writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\n" + maj + "\n[Web]\nmaj=" +
                                    (folder.isEmpty() ? site_.url() : folder) +
                                    "\nmajcle=" + site_.key.publicBase64() + "\n");
  }
  QString updater() const { return dir_->path() + "vd_upd"; }
  std::unique_ptr<TempProgramDir> dir_;
  UpdateSite site_;
};

void TestUpdateNav::automaticCheckWaitsForTheCollection() {
  QTcpServer probe;
  QVERIFY(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();
  writeVddb("jour=7\ndate=", QString("http://127.0.0.1:%1/dmdocuments/update/").arg(port));
  TestServices t;
  QStringList events;
  // The window shows while the server starts, as the program starts.
  TMain main(dir_->path(), t.services, nullptr, TMain::StartOrder::WindowFirst);
  t.dialogs.onMessage = [&](const test::DialogCall& call) {
    events << QString("message, collection %1: %2").arg(main.data()->isConnected() ? "open" : "closed", call.text);
  };
  auto* databasePanel = main.findChild<StatusPanels*>("fcStatusBar1")->panel(5);
  QCOMPARE(databasePanel->text(), QString("Création de la collection en cours..."));
  main.showAsConfigured();
  QVERIFY(QTest::qWaitForWindowActive(&main));
  QCOMPARE(databasePanel->text(), QString("Création de la collection en cours..."));
  main.finishStartup();
  events << "start-up finished";
  QVERIFY(main.data()->databaseCreated());
  QCOMPARE(databasePanel->text(), QString());

  QTRY_COMPARE(t.dialogs.count("message"), 1);
  QCOMPARE(events, QStringList({"start-up finished",
                                QString("message, collection open: Erreur de connexion au site 127.0.0.1 : "
                                        "connexion refusée")}));
  // The one failure is not shown a second time by the updater, nor at a later activation.
  QVERIFY(t.desktop.started.isEmpty());
  QVERIFY(test::activateAgain(main));
  QTest::qWait(100);
  QCOMPARE(t.dialogs.count("message"), 1);
}

void TestUpdateNav::automaticCheck_data() {
  QTest::addColumn<QString>("maj");
  QTest::addColumn<bool>("checks");
  QTest::newRow("never checked") << "jour=7\ndate=" << true;
  QTest::newRow("MajJour = 0, never checked") << "jour=0\ndate=" << false;
}

void TestUpdateNav::automaticCheck() {
  QFETCH(QString, maj);
  QFETCH(bool, checks);
  writeVddb(maj);
  TestServices t;
  TMain main(dir_->path(), t.services);
  main.show();
  if (checks) {
    QTRY_COMPARE(t.desktop.started.size(), 1);
    QCOMPARE(t.desktop.started[0], qMakePair(updater(), QStringList{"UPG"}));
    QCOMPARE(NoVersion(updater()), QString("1.6.0.0"));
  } else {
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QVERIFY(t.desktop.started.isEmpty());
    QCOMPARE(NoVersion(updater()), QString("1.5.0.0"));
  }
  QVERIFY(t.dialogs.texts("message").isEmpty());
}

void TestUpdateNav::updateItemHandsOverToUpdater() {
  writeVddb("jour=0\ndate=");
  TestServices t;
  TMain main(dir_->path(), t.services);
  main.show();
  QTest::mouseClick(main.findChild<QToolButton*>("fcBar1BtnOutils"), Qt::LeftButton);
  auto* item = main.findChild<QToolButton*>("btnActMaj");
  QVERIFY(item && item->isVisible() && item->isEnabled());
  QTest::mouseClick(item, Qt::LeftButton);
  QCOMPARE(t.desktop.started.size(), 1);
  QCOMPARE(t.desktop.started[0], qMakePair(updater(), QStringList{"UPG"}));
  QCOMPARE(NoVersion(updater()), QString("1.6.0.0"));
  QVERIFY(!QFileInfo::exists(dir_->path() + "temp"));
}

QTEST_MAIN(TestUpdateNav)
#include "test_update_nav.moc"
