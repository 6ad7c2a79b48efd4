#pragma once
// Puts the picture strip, the synonym list and the history tab into the plant sheet.
class TfDetailPl;

namespace vd {

void installPlantPages(TfDetailPl& sheet);
// The history tab's grids, which the sheet builds when the tab is first shown.
void installHistoryPage(TfDetailPl& sheet);

}  // namespace vd
