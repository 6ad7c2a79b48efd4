/*
 * Opens the two searches modally after clearing the navigation targets. A choice is known by a
 * positive IdPlanteCible left by the dialog, and the …EtAfficher variants then show that plant.
 */
#include "searchdialogs.h"

#include "plantnav.h"
#include "services.h"
#include "shell.h"
#include "tfrechipni.h"
#include "tfrechpl.h"

namespace vd {

bool RechercherFiche(AppContext& ctx, QWidget* parent) {
  Navigation& nav = *ctx.nav;
  // Cleared first, so a target from an earlier search is never taken for a new choice.
  nav.IdPlanteCible = nav.IdGenreCible = nav.IdSGenreCible = 0;
  TfRechPl dialog(ctx, parent);
  ctx.services->dialogs->execDialog(&dialog);
  return nav.IdPlanteCible > 0;
}

bool RechercherIpni(AppContext& ctx, QWidget* parent) {
  Navigation& nav = *ctx.nav;
  // Unlike the name search, this one also clears IdFamilleCible.
  nav.IdPlanteCible = nav.IdFamilleCible = nav.IdGenreCible = nav.IdSGenreCible = 0;
  TfRechIpni dialog(ctx, parent);
  ctx.services->dialogs->execDialog(&dialog);
  return nav.IdPlanteCible > 0;
}

void RechercherFicheEtAfficher(AppContext& ctx, QWidget* parent) {
  if (RechercherFiche(ctx, parent)) AfficherFicheCible(ctx);
}

void RechercherIpniEtAfficher(AppContext& ctx, QWidget* parent) {
  if (RechercherIpni(ctx, parent)) AfficherFicheCible(ctx);
}

}  // namespace vd
