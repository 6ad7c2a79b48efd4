// vd_upd: brings the program beside it to the newest published version, when started with "UPG".
#include <QDir>

#include "application.h"
#include "installjournal.h"
#include "qtservices.h"
#include "singleinstance.h"
#include "tfupd.h"

int main(int argc, char** argv) {
  vd::Application app(argc, argv);
  const QString programDir = QCoreApplication::applicationDirPath() + "/";

  vd::SingleInstance instance(vd::instanceServerName(programDir) + "-upd");
  if (instance.sendToRunning(vd::SingleInstance::ComeForward)) return 0;
  // An installation that a kill interrupted is finished first, whatever the start; it shows
  // nothing unless it fails.
  const vd::InstallRecovery recovered = vd::finishInterruptedInstall(programDir);
  const QStringList args = app.arguments().mid(1);
  // Any start but "UPG" ends here, before anything shows.
  if (args.value(0) != "UPG") return 0;
  instance.listen();

  app.setApplicationDisplayName("Mise à jour Verdisca");
  app.installFrenchTranslation();
  QDir::setCurrent(programDir);
  vd::QtServices qt(app);
  vd::Services& services = qt.services();
  vd::DialogService& dialogs = qt.dialogs();
  if (recovered == vd::InstallRecovery::Failed)
    vd::errorBox(dialogs, vd::recoveryFailedMessage(programDir));

  vd::TfUpd fUpd(vd::updateConfigFromIni(programDir), services, vd::TfUpd::Role::Updater);
  QObject::connect(&instance, &vd::SingleInstance::comeForwardRequested, &fUpd, [&fUpd] {
    fUpd.raise();
    fUpd.activateWindow();
  });
  fUpd.FormCreate(args);
  return 0;
}
