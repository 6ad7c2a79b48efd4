#pragma once
// Asking the plant sheet to show a plant, from any window.
namespace vd {

struct AppContext;

// Opens the plant sheet (or brings it forward) on the plant `idplante`.
void AfficherFiche(AppContext& ctx, int idplante);
// The same for the plant already left in IdPlanteCible.
void AfficherFicheCible(AppContext& ctx);

}  // namespace vd
