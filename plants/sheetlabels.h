#pragma once
// Pot labels on the plant sheet: the "Étiquettes" button (the plant shown, or the plants of the
// family, genus or subgenus chosen in the tree) and the "Fiche n°" box, into which a scanned
// label opens its plant's sheet.
class TfDetailPl;

namespace vd {

void installSheetLabels(TfDetailPl& sheet);

}  // namespace vd
