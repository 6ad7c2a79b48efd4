#include "updatevd.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "services.h"
#include "settings.h"
#include "shell.h"
#include "tfupd.h"

namespace vd {

void UpdateVD(AppContext& ctx, bool automatic) {
  if (ctx.settings->installedByPackage) {
    if (!automatic)
      ctx.services->dialogs->messageDlg(
          "Verdisca a été installé par le gestionnaire de paquets du système : ses mises à jour "
          "arrivent par celui-ci.", MsgType::Information, {mbOK}, mbOK);
    return;
  }
  const UpdateConfig config = updateConfig(*ctx.settings);
  const QString updater = config.programDir + programFileName("vd_upd");
  {
    TfUpd fUpd(config, *ctx.services, TfUpd::Role::Program);
    // Cancelling closes the program's windows the ordinary way, so a record being edited is not
    // lost.
    fUpd.setEndHandler([] { QTimer::singleShot(0, qApp, &QApplication::closeAllWindows); });
    fUpd.FormCreate({});
    const VersionFile versions = fUpd.GetVd_upd();
    // The updater would fail on the same version file and show the same error a second time.
    if (!fUpd.versionFileFetched()) return;
    if (CompareNoVersion(NoVersion(updater), versions.read("Version", "ver_upd", "1.0.0.0"))) {
      fUpd.Label1->setText("Mise à jour du module verdisca_update...");
      fUpd.show();
      fUpd.Maj_Upd();
    }
  }
  ctx.services->desktop->startProgram(updater, {"UPG"});
}

}  // namespace vd
