#pragma once
// Client-side order of many rows: the values of the sort keys are read once per row, then
// compared as compareValues compares them.
#include <QList>
#include <QVector>

#include "rowfilter.h"

namespace vd {

// Orders `view` (indexes into `rows`) by `keys`, stable: the order rowLess gives.
void sortRows(QVector<int>& view, const QList<Row>& rows, const QList<SortKey>& keys);

}  // namespace vd
