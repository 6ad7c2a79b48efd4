#pragma once
// How the searches are opened: modally, with the navigation target cleared first; what they
// choose is left in IdPlanteCible.
class QWidget;

namespace vd {

struct AppContext;

// The search by any name; true when a plant was chosen.
bool RechercherFiche(AppContext& ctx, QWidget* parent);
// The plant-name index search; true when a plant was chosen.
bool RechercherIpni(AppContext& ctx, QWidget* parent);

// From the navigation bar: the search, then the plant sheet on the chosen plant.
void RechercherFicheEtAfficher(AppContext& ctx, QWidget* parent);
void RechercherIpniEtAfficher(AppContext& ctx, QWidget* parent);

}  // namespace vd
