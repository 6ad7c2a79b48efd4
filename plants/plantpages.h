#pragma once
// Puts the history tab, the picture strip and the synonym list into the plant sheet.
class TfDetailPl;

namespace vd {

void installPlantPages(TfDetailPl& sheet);

}  // namespace vd
