#pragma once
// Keeps a grid's current row and a data set's current row together, in both directions.
#include <QItemSelectionModel>
#include <QPointer>

#include "dataset.h"

namespace vd {

class CurrentRowLink : public QObject {
  Q_OBJECT
 public:
  // The selection model must be over the data set itself.
  CurrentRowLink(DataSet* dataSet, QItemSelectionModel* selection, QObject* parent = nullptr);

 private:
  void gridMoved(const QModelIndex& current, const QModelIndex& previous);
  void dataSetMoved(int row);

  QPointer<DataSet> dataSet_;
  QPointer<QItemSelectionModel> selection_;
  bool syncing_ = false;
};

}  // namespace vd
