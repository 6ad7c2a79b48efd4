// The program's update action: it refreshes the updater when a newer one is published and signed,
// and hands over to it unless the version file could not be had; every download failure is told
// once, in French.
#include <QTcpServer>
#include <QtTest>

#include "settings.h"
#include "shell.h"
#include "testservices.h"
#include "updatesite.h"
#include "updatevd.h"

using namespace vd;
using namespace vd::test;

namespace {

// ctx holds pointers to this object's own members, so a copy of a Program would point at the
// original's settings and services.
struct Program {
  Settings settings;
  TestServices s;
  AppContext ctx;
  Program(const ProgramDir& dir, const UpdateSite& site) {
    settings.DirAppli = dir.path();
    settings.updateUrl = site.url();
    settings.updateKey = site.key.publicBase64();
    ctx.settings = &settings;
    ctx.services = &s.services;
  }
  // Exactly one launch is expected: vd_upd with the single argument "UPG", the argument the
  // updater acts on.
  void startedUpdaterOnce(const ProgramDir& dir) const {
    QCOMPARE(s.desktop.started.size(), 1);
    QCOMPARE(s.desktop.started[0].first, dir.path() + "vd_upd");
    QCOMPARE(s.desktop.started[0].second, QStringList{"UPG"});
  }
};

QByteArray updaterArchive(const QString& version) {
  return makeZip({{"vd_upd", programText(version, "new"), 0100755}});
}

// The folder path ends in /dmdocuments/update/, as defaultsCarryTheUpdateFolderPath expects of the
// defaults.
QString folderAt(quint16 port) { return QString("http://127.0.0.1:%1/dmdocuments/update/").arg(port); }

// An update folder on a loopback port where nothing listens.
QString refusingFolder() {
  // Listening on any free port, reading that port and closing it leaves a port where a connection
  // is refused, unless another process takes it in the meantime.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return folderAt(port);
}

}  // namespace

class TestUpdateVD : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    site_ = std::make_unique<UpdateSite>();
    QVERIFY(site_->running());
  }
  void init() { site_->clear(); }
  void newerUpdaterIsInstalledThenStarted();
  void updaterKeptWhenRefusedOrCurrent_data();
  void updaterKeptWhenRefusedOrCurrent();
  void downloadFailuresAreToldInFrench_data();
  void downloadFailuresAreToldInFrench();
  void defaultsCarryTheUpdateFolderPath();
  void packagedInstallLeavesUpdatesToThePackageManager();

 private:
  std::unique_ptr<UpdateSite> site_;
};

void TestUpdateVD::newerUpdaterIsInstalledThenStarted() {
  UpdateSite& site = *site_;
  ProgramDir dir;
  site.setVersions("1.7.0.0", "1.6.0.0");
  site.publish("vd_upd.zip", updaterArchive("1.6.0.0"));
  Program p(dir, site);
  UpdateVD(p.ctx, true);

  // No dialog of any kind is shown when the updater is refreshed.
  QVERIFY2(p.s.dialogs.calls.isEmpty(), qPrintable(p.s.dialogs.texts().join(" | ")));
  QCOMPARE(NoVersion(dir.path() + "vd_upd"), QString("1.6.0.0"));
  QVERIFY(QFileInfo(dir.path() + "vd_upd").isExecutable());
  QCOMPARE(dir.read("verdisca"), programText("1.5.0.0"));
  QVERIFY(!dir.exists("temp"));
  p.startedUpdaterOnce(dir);
}

void TestUpdateVD::updaterKeptWhenRefusedOrCurrent_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("error");  // empty: nothing is shown
  // handsOver tells whether vd_upd is started afterwards.
  QTest::addColumn<bool>("handsOver");
  QTest::newRow("same version") << "current" << "" << true;
  QTest::newRow("version key missing: 1.0.0.0") << "no key" << "" << true;
  QTest::newRow("tampered") << "tampered" << "a été altéré" << true;
  QTest::newRow("older inside") << "older" << "n'est pas plus récente" << true;
  // The updater would meet the same failure and show it again.
  QTest::newRow("version file missing") << "unreachable" << "Erreur durant le téléchargement" << false;
  QTest::newRow("site refuses connections") << "refused" << "Erreur de connexion au site 127.0.0.1" << false;
}

void TestUpdateVD::updaterKeptWhenRefusedOrCurrent() {
  QFETCH(QString, kind);
  QFETCH(QString, error);
  QFETCH(bool, handsOver);
  UpdateSite& site = *site_;
  ProgramDir dir;
  const QByteArray archive = updaterArchive("1.6.0.0");
  if (kind == "current") site.setVersions("1.7.0.0", "1.5.0");
  if (kind == "no key") site.write("vd_upd", "[Version]\r\nver=1.7.0.0\r\n");
  if (kind == "tampered" || kind == "older") site.setVersions("1.7.0.0", "1.6.0.0");
  // One byte is appended to the archive, and the unchanged archive is also passed to publish.
  if (kind == "tampered") site.publish("vd_upd.zip", archive + "x", archive);
  else if (kind == "older") site.publish("vd_upd.zip", updaterArchive("1.4.0.0"));
  else if (kind != "unreachable") site.publish("vd_upd.zip", archive);
  const auto before = dir.snapshot();
  Program p(dir, site);
  // The URL is replaced after Program is built, because the constructor copies the site's URL.
  if (kind == "refused") p.settings.updateUrl = refusingFolder();
  UpdateVD(p.ctx, false);

  const QStringList shown = p.s.dialogs.texts("message");
  if (error.isEmpty()) QCOMPARE(shown, QStringList());
  else QVERIFY2(shown.size() == 1 && shown[0].contains(error), qPrintable(shown.join(" | ")));
  // In every row the program folder ends unchanged.
  QCOMPARE(dir.snapshot(), before);
  if (handsOver) p.startedUpdaterOnce(dir);
  else QCOMPARE(p.s.desktop.started.size(), 0);
}

void TestUpdateVD::downloadFailuresAreToldInFrench_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("expected");  // %1: the site as the message names it
  const QString connection = "Erreur de connexion au site %1 : ";
  const QString transfer = "Erreur durant le téléchargement : ";
  QTest::newRow("host not found") << "no host" << connection + "site introuvable";
  QTest::newRow("connection refused") << "refused" << connection + "connexion refusée";
  QTest::newRow("404") << "missing" << transfer + "le fichier vd_upd est introuvable sur le site (erreur 404)";
  QTest::newRow("time-out") << "silent" << connection + "le site ne répond pas (délai dépassé)";
  QTest::newRow("too large")
      << "too large" << transfer + "le fichier vd_upd dépasse la taille autorisée (65536 octets)";
  QTest::newRow("bad signature")
      << "tampered" << "Le fichier vd_upd.zip ne provient pas du site de Verdisca ou a été altéré : il ne sera pas installé";
}

void TestUpdateVD::downloadFailuresAreToldInFrench() {
  QFETCH(QString, kind);
  QFETCH(QString, expected);
  UpdateSite& site = *site_;
  ProgramDir dir;
  UpdateConfig config = dir.config(site);
  // The silent server's time-out comes after half a second.
  config.silenceMs = 500;
  QString siteName = "127.0.0.1";
  // It is declared outside the branch so it keeps the connection open through the whole fetch.
  QTcpServer silent;  // takes the connection and never answers
  if (kind == "no host") {
    // A name longer than a DNS label is refused before any lookup: no resolver is asked.
    config.folderUrl = "http://" + QString(70, 'v') + ".invalid/dmdocuments/update/";
    // For this row the message names the whole folder URL rather than an address.
    siteName = config.folderUrl;
  } else if (kind == "refused") {
    config.folderUrl = refusingFolder();
  } else if (kind == "silent") {
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    config.folderUrl = folderAt(silent.serverPort());
  } else if (kind == "too large") {
    site.write("vd_upd", "[Version]\r\n" + QByteArray(int(config.maxSmallFile), ';'));
  } else if (kind == "tampered") {
    const QByteArray archive = updaterArchive("1.6.0.0");
    site.publish("vd_upd.zip", archive + "x", archive);
  }
  TestServices s;
  TfUpd fUpd(config, s.services, TfUpd::Role::Program);
  // Only the tampered row goes through Maj_Upd; the others fetch the version file alone and must
  // report that it was not fetched.
  if (kind == "tampered") {
    fUpd.Maj_Upd();
  } else {
    fUpd.GetVd_upd();
    QVERIFY(!fUpd.versionFileFetched());
  }

  QCOMPARE(s.dialogs.texts("message"), QStringList{QString(expected).replace("%1", siteName)});
  QCOMPARE(s.dialogs.calls[0].type, MsgType::Error);
  // In every row the local updater stays at 1.5.0.0.
  QCOMPARE(NoVersion(dir.path() + "vd_upd"), QString("1.5.0.0"));
}

void TestUpdateVD::defaultsCarryTheUpdateFolderPath() {
  // The config built from default Settings carries a public key that is 32 raw bytes once base64
  // is decoded.
  const UpdateConfig c = updateConfig(Settings());
  QVERIFY2(c.folderUrl.endsWith("/dmdocuments/update/"), qPrintable(c.folderUrl));
  QCOMPARE(QByteArray::fromBase64(c.publicKey.toLatin1()).size(), 32);
}

void TestUpdateVD::packagedInstallLeavesUpdatesToThePackageManager() {
  UpdateSite& site = *site_;
  ProgramDir dir;
  // The published versions are the same in both places.
  site.setVersions("1.7.0.0", "1.7.0.0");
  site.publish("vd_upd.zip", updaterArchive("1.7.0.0"));
  const auto before = dir.snapshot();
  Program p(dir, site);
  p.settings.installedByPackage = true;

  // With true nothing is shown; with false the user is told once about the package manager. In
  // both cases nothing is launched or changed.
  UpdateVD(p.ctx, true);
  QCOMPARE(p.s.dialogs.calls.size(), 0);
  UpdateVD(p.ctx, false);
  const QStringList shown = p.s.dialogs.texts("message");
  QVERIFY2(shown.size() == 1 && shown[0].contains("gestionnaire de paquets"), qPrintable(shown.join(" | ")));
  QVERIFY(p.s.desktop.started.isEmpty());
  QCOMPARE(dir.snapshot(), before);
}

QTEST_MAIN(TestUpdateVD)
#include "test_updatevd.moc"
