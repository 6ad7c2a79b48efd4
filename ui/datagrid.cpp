#include "datagrid.h"

#include <QAbstractProxyModel>
#include <QHeaderView>

#include "dataset.h"
#include "handlers.h"

namespace vd {

DataGrid::DataGrid(DataSet* rows, QWidget* parent) : QTableView(parent), rows_(rows) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setWordWrap(false);
  setModel(rows);
  connectHandler(rows, &DataSet::currentChanged, this, &DataGrid::followDataSet);
  // After a reset the view has no current line: it takes the data set's again (connected after
  // the view's own reset, so it runs last).
  connectHandler(rows, &DataSet::modelReset, this, &DataGrid::followDataSet);
  connectHandler(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::lineChanged);
}

void DataGrid::setRowModel(QAbstractProxyModel* proxy) {
  proxy_ = proxy;
  QItemSelectionModel* old = selectionModel();
  setModel(proxy);
  delete old;
  // The view left rows_ for the proxy: what still listens to rows_ here is ours alone.
  disconnect(rows_, &DataSet::modelReset, this, nullptr);
  connectHandler(proxy, &QAbstractItemModel::modelReset, this, &DataGrid::followDataSet);
  connectHandler(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::lineChanged);
  followDataSet();
}

int DataGrid::lineOfRow(int row) const {
  if (!rows_ || row < 0 || row >= rows_->rowCount()) return -1;
  return proxy_ ? proxy_->mapFromSource(rows_->index(row, 0)).row() : row;
}

int DataGrid::rowOfLine(int line) const {
  if (line < 0 || line >= model()->rowCount()) return -1;
  return proxy_ ? proxy_->mapToSource(model()->index(line, 0)).row() : line;
}

void DataGrid::followDataSet() {
  if (!rows_ || !rows_->isActive()) return;
  const int line = lineOfRow(rows_->recNo());
  if (line < 0 || currentIndex().row() == line) return;
  following_ = true;
  selectRow(line);
  following_ = false;
}

void DataGrid::lineChanged(const QModelIndex& current) {
  if (following_ || !current.isValid() || !rows_ || !rows_->isActive()) return;
  const int row = rowOfLine(current.row());
  if (row < 0 || row == rows_->recNo()) return;
  if (!rows_->moveTo(row)) followDataSet();
}

}  // namespace vd
