/*
 * A table view over a DataSet that shows only the configured columns, in their configured order
 * and width. It keeps its current row in step with the data set's record. A click on a row moves
 * the record, and a reset or reorder of the data set moves the view back onto the record.
 */
#include "resultgrid.h"

#include <QHeaderView>

#include "columnwidth.h"
#include "dataset.h"
#include "handlers.h"

namespace vd {

ResultGrid::ResultGrid(DataSet* rows, QList<GridColumn> columns, QWidget* parent)
    : QTableView(parent), rows_(rows), columns_(std::move(columns)) {
  setModel(rows);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setAlternatingRowColors(true);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(true);
  QFont bold = horizontalHeader()->font();
  bold.setBold(true);
  horizontalHeader()->setFont(bold);
  // A reset can bring new fields, so hiding, order, titles and widths are redone each time.
  connectHandler(rows, &DataSet::modelReset, this, &ResultGrid::layoutColumns);
  // A new order moves the record after the view's rows have moved: follow the record, not its old row.
  connectHandler(rows, &DataSet::currentChanged, this, &ResultGrid::followCurrentRow);
  connectHandler(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    // The signal carries the field's name, not the section number, and ignores sections past the
    // data set's fields.
    if (section >= 0 && section < rows_->fieldCount()) emit titleClicked(rows_->column(section).name);
  });
  connectHandler(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit rowDoubleClicked(i.row()); });
  connectHandler(this, &QTableView::clicked, this, [this](const QModelIndex& i) { rows_->moveTo(i.row()); });
  layoutColumns();
}

QVariant ResultGrid::value(int row, const QString& field) const {
  const int f = rows_->fieldIndex(field);
  // An unknown field or an out-of-range row gives a null QVariant.
  if (f < 0 || row < 0 || row >= rows_->rowCount()) return {};
  return rows_->rowValue(row, f);
}

void ResultGrid::goToRow(int row) {
  rows_->moveTo(row);
  // The current column is kept when there is one, so changing rows does not jump back to the first
  // column.
  setCurrentIndex(model()->index(row, currentIndex().isValid() ? currentIndex().column() : 0));
}

void ResultGrid::layoutColumns() {
  // Every column is hidden first. A configured field missing from the data set is skipped without
  // leaving a gap in the visual order.
  for (int c = 0; c < rows_->columnCount(); ++c) setColumnHidden(c, true);
  int visual = 0;
  for (const GridColumn& col : columns_) {
    const int f = rows_->fieldIndex(col.field);
    if (f < 0) continue;
    rows_->setDisplayLabel(col.field, col.title);
    setColumnHidden(f, false);
    // Moving each section in turn to visual position 0, 1, … sets the order of columns_, whatever
    // the data set's own order.
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(f), visual++);
    setColumnWidth(f, columnWidthInChars(*this, col.width, col.title));
  }
  followCurrentRow();
}

void ResultGrid::followCurrentRow() {
  // A record number of -1 or an empty set leaves the current index as it is.
  if (rows_->recNo() >= 0 && rows_->rowCount() > 0) setCurrentIndex(model()->index(rows_->recNo(), 0));
}

}  // namespace vd
