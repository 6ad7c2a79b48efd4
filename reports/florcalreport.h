#pragma once
// The flowering calendar on paper: A4 landscape, the month header repeated on every page, at most
// forty plants a page, the legend at the foot of each page.
#include "florcalsql.h"
#include "listereport.h"
#include "reportengine.h"

namespace vd::florcal {

constexpr int kPlantesParPage = 40;

// `criteres` is printed under the title (the filters in words; empty for none).
report::Report TfImp_CalFlor(const QList<Plante>& plantes, const QList<Ligne>& lignes, const QString& criteres,
                             const liste::PrintInfo& info);

}  // namespace vd::florcal
