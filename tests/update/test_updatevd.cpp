// The program's update action: it refreshes the updater when a newer one is published and signed,
// and hands over to it in every case.
#include <QtTest>

#include "settings.h"
#include "shell.h"
#include "testservices.h"
#include "updatesite.h"
#include "updatevd.h"

using namespace vd;
using namespace vd::test;

namespace {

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
  void startedUpdaterOnce(const ProgramDir& dir) const {
    QCOMPARE(s.desktop.started.size(), 1);
    QCOMPARE(s.desktop.started[0].first, dir.path() + "vd_upd");
    QCOMPARE(s.desktop.started[0].second, QStringList{"UPG"});
  }
};

QByteArray updaterArchive(const QString& version) {
  return makeZip({{"vd_upd", programText(version, "new"), 0100755}});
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
  QTest::newRow("same version") << "current" << "";
  QTest::newRow("version key missing: 1.0.0.0") << "no key" << "";
  QTest::newRow("tampered") << "tampered" << "a été altéré";
  QTest::newRow("older inside") << "older" << "n'est pas plus récente";
  QTest::newRow("version file missing") << "unreachable" << "Erreur durant le téléchargement";
}

void TestUpdateVD::updaterKeptWhenRefusedOrCurrent() {
  QFETCH(QString, kind);
  QFETCH(QString, error);
  UpdateSite& site = *site_;
  ProgramDir dir;
  const QByteArray archive = updaterArchive("1.6.0.0");
  if (kind == "current") site.setVersions("1.7.0.0", "1.5.0");
  if (kind == "no key") site.write("vd_upd", "[Version]\r\nver=1.7.0.0\r\n");
  if (kind == "tampered" || kind == "older") site.setVersions("1.7.0.0", "1.6.0.0");
  if (kind == "tampered") site.publish("vd_upd.zip", archive + "x", archive);
  else if (kind == "older") site.publish("vd_upd.zip", updaterArchive("1.4.0.0"));
  else if (kind != "unreachable") site.publish("vd_upd.zip", archive);
  const auto before = dir.snapshot();
  Program p(dir, site);
  UpdateVD(p.ctx, false);

  const QStringList shown = p.s.dialogs.texts("message");
  if (error.isEmpty()) QCOMPARE(shown, QStringList());
  else QVERIFY2(shown.size() == 1 && shown[0].contains(error), qPrintable(shown.join(" | ")));
  QCOMPARE(dir.snapshot(), before);
  p.startedUpdaterOnce(dir);
}

void TestUpdateVD::defaultsCarryTheUpdateFolderPath() {
  const UpdateConfig c = updateConfig(Settings());
  QVERIFY2(c.folderUrl.endsWith("/dmdocuments/update/"), qPrintable(c.folderUrl));
  QCOMPARE(QByteArray::fromBase64(c.publicKey.toLatin1()).size(), 32);
}

void TestUpdateVD::packagedInstallLeavesUpdatesToThePackageManager() {
  UpdateSite& site = *site_;
  ProgramDir dir;
  site.setVersions("1.7.0.0", "1.7.0.0");
  site.publish("vd_upd.zip", updaterArchive("1.7.0.0"));
  const auto before = dir.snapshot();
  Program p(dir, site);
  p.settings.installedByPackage = true;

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
