#pragma once
// The printed plant list and flowering list: bands built from a result's rows in its order.
#include <QImage>

#include "reportengine.h"

namespace vd {
class DataSet;
}

namespace vd::liste {

// What the printed lists take besides their rows.
struct PrintInfo {
  QImage logo;
  QString devise = QStringLiteral("€");
};

// A4 landscape, a new page for each family, the total of the prices when one is positive.
report::Report TfImp_ListPlante(const DataSet& rows, const PrintInfo& info);

// A4 portrait, a new page for each family; `titre` heads every page.
report::Report TfImp_ListeFlor(const DataSet& rows, const QString& titre, const PrintInfo& info);

}  // namespace vd::liste
