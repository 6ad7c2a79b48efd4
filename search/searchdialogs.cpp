#include "searchdialogs.h"

#include <QMetaObject>

#include "formhelpers.h"
#include "services.h"
#include "shell.h"
#include "tfrechipni.h"
#include "tfrechpl.h"

namespace vd {

namespace {

void showChosenPlant(AppContext& ctx) {
  Shell* shell = ctx.shell;
  if (!shell) return;
  const bool wasOpen = FormOuverte(shell->mdiArea(), "fDetailPl");
  QWidget* sheet = shell->openForm("fDetailPl");
  // A sheet opened now goes to the target when it first activates; one already open is asked.
  if (sheet && wasOpen) QMetaObject::invokeMethod(sheet, "startNavigation");
}

}  // namespace

bool RechercherFiche(AppContext& ctx, QWidget* parent) {
  Navigation& nav = *ctx.nav;
  nav.IdPlanteCible = nav.IdGenreCible = nav.IdSGenreCible = 0;
  TfRechPl dialog(ctx, parent);
  ctx.services->dialogs->execDialog(&dialog);
  return nav.IdPlanteCible > 0;
}

bool RechercherIpni(AppContext& ctx, QWidget* parent) {
  Navigation& nav = *ctx.nav;
  nav.IdPlanteCible = nav.IdFamilleCible = nav.IdGenreCible = nav.IdSGenreCible = 0;
  TfRechIpni dialog(ctx, parent);
  ctx.services->dialogs->execDialog(&dialog);
  return nav.IdPlanteCible > 0;
}

void RechercherFicheEtAfficher(AppContext& ctx, QWidget* parent) {
  if (RechercherFiche(ctx, parent)) showChosenPlant(ctx);
}

void RechercherIpniEtAfficher(AppContext& ctx, QWidget* parent) {
  if (RechercherIpni(ctx, parent)) showChosenPlant(ctx);
}

}  // namespace vd
