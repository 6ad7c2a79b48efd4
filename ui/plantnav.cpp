#include "plantnav.h"

#include <QMetaObject>
#include <QWidget>

#include "formhelpers.h"
#include "shell.h"

namespace vd {

void AfficherFicheCible(AppContext& ctx) {
  Shell* shell = ctx.shell;
  if (!shell) return;
  const bool wasOpen = FormOuverte(shell->mdiArea(), "fDetailPl");
  QWidget* sheet = shell->openForm("fDetailPl");
  // A sheet opened now goes to the target when it first activates; one already open is asked.
  if (sheet && wasOpen) QMetaObject::invokeMethod(sheet, "startNavigation");
}

void AfficherFiche(AppContext& ctx, int idplante) {
  if (idplante <= 0 || !ctx.nav) return;
  ctx.nav->IdPlanteCible = idplante;
  AfficherFicheCible(ctx);
}

}  // namespace vd
