/*
 * Mirrors moves in both directions. A new current row in the grid calls moveTo on the data set,
 * and currentChanged from the data set moves the selection. syncing_ is set while this object
 * moves the selection, so the currentRowChanged it causes is not echoed back as another move.
 */
#include "rowlink.h"

namespace vd {

CurrentRowLink::CurrentRowLink(DataSet* dataSet, QItemSelectionModel* selection, QObject* parent)
    : QObject(parent), dataSet_(dataSet), selection_(selection) {
  connect(selection, &QItemSelectionModel::currentRowChanged, this, &CurrentRowLink::gridMoved);
  connect(dataSet, &DataSet::currentChanged, this, &CurrentRowLink::dataSetMoved);
  // Brings the grid to the data set's current row at once.
  dataSetMoved(dataSet->recNo());
}

void CurrentRowLink::gridMoved(const QModelIndex& current, const QModelIndex&) {
  if (syncing_ || !dataSet_ || !dataSet_->isActive() || !current.isValid()) return;
  if (current.row() == dataSet_->recNo()) return;
  bool moved = false;
  try {
    moved = dataSet_->moveTo(current.row());
  } catch (const DbError& e) {
    emit dataSet_->modelError(e.message());
  }
  // A refused move (a pending row that could not be posted) puts the grid back.
  if (!moved) dataSetMoved(dataSet_->recNo());
}

void CurrentRowLink::dataSetMoved(int row) {
  if (!selection_ || !dataSet_) return;
  syncing_ = true;
  if (row < 0) {
    // A negative row means there is no current record, so the grid loses its current index.
    selection_->clearCurrentIndex();
  } else {
    // Keeps the column the user was on. With no current index the column is -1, so 0 is used.
    const int col = std::max(0, selection_->currentIndex().column());
    selection_->setCurrentIndex(dataSet_->index(row, col),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  syncing_ = false;
}

}  // namespace vd
