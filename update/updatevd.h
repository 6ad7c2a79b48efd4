#pragma once
// The program's side of an update: refresh the updater when a newer one is published, then hand
// over to it.
namespace vd {

struct AppContext;

// The main window's "Mise à jour" action (automatic = false) and its check at the first
// activation (automatic = true) behave the same.
void UpdateVD(AppContext& ctx, bool automatic);

}  // namespace vd
