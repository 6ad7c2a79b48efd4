#pragma once
// The program's side of an update: refresh the updater when a newer one is published, then hand
// over to it. A version file that cannot be had ends the check after its one error box.
namespace vd {

struct AppContext;

// The main window's "Mise à jour" action (automatic = false) and its check once the collection is
// open (automatic = true) behave the same.
void UpdateVD(AppContext& ctx, bool automatic);

}  // namespace vd
