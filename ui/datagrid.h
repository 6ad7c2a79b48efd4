#pragma once
// A read-only grid over the rows of a data set, one row a line: the selected line follows the
// data set's current row, and picking a line moves the data set to that row (a move the data set
// refuses leaves the selection on its current row).
#include <QPointer>
#include <QTableView>

#include "dataset.h"

class QAbstractProxyModel;

namespace vd {


class DataGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DataGrid(DataSet* rows, QWidget* parent = nullptr);

  DataSet* dataSet() const { return rows_; }
  // Shows the rows through `proxy` (its source the data set), for chosen columns or their looks.
  void setRowModel(QAbstractProxyModel* proxy);
  // The line showing a row of the data set, and the other way round; -1 when there is none.
  int lineOfRow(int row) const;
  int rowOfLine(int line) const;

 private:
  void followDataSet();
  void lineChanged(const QModelIndex& current);

  QPointer<DataSet> rows_;
  QAbstractProxyModel* proxy_ = nullptr;
  bool following_ = false;
};

}  // namespace vd
