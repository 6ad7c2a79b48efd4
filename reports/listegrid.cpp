/*
 * Shows a DataSet in a read-only table with one row selected at a time. An identity proxy sits
 * between the table and the DataSet, so view rows and columns keep the DataSet's numbering and
 * dates display as dd/MM/yyyy. Every reset of the DataSet reruns setColumns, which hides every
 * column and then shows the configured ones in the configured order. A click on a column title
 * emits that field's name in lower case. A double-click emits the row under the pointer, and
 * plantOfRow turns that row into its idplante value.
 */
#include "listegrid.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "columnwidth.h"
#include "dataset.h"
#include "handlers.h"

namespace vd {

namespace {
// Changes only display-role QDate values; QDateTime values and every other role pass through
// unchanged.
class DateProxy : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const QVariant v = QIdentityProxyModel::data(index, role);
    if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v;
  }
};
}  // namespace

ListeGrid::ListeGrid(DataSet* rows, QList<ListeColumn> columns, QWidget* parent)
    : QTableView(parent), rows_(rows), columns_(std::move(columns)) {
  // Because the proxy neither sorts nor filters, a view column equals a DataSet field index and a
  // view row equals a record number, which setColumns and plantOfRow rely on.
  auto* proxy = new DateProxy(this);
  proxy->setSourceModel(rows);
  setModel(proxy);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(true);
  // A reset can bring a different set of fields, so visibility, order and widths are rebuilt each
  // time.
  connectHandler(rows, &DataSet::modelReset, this, &ListeGrid::setColumns);
  connectHandler(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (section >= 0 && section < rows_->fieldCount()) emit titleClicked(rows_->column(section).name.toLower());
  });
}

void ListeGrid::setColumns() {
  // Hiding everything first keeps fields that are not in columns_ out of view.
  for (int c = 0; c < rows_->columnCount(); ++c) setColumnHidden(c, true);
  int visual = 0;
  for (const ListeColumn& col : std::as_const(columns_)) {
    // A configured field missing from the result is skipped without leaving a gap: with A, B, C
    // configured and B absent, A goes to position 0 and C to position 1.
    const int f = rows_->fieldIndex(QString::fromLatin1(col.field));
    if (f < 0) continue;
    rows_->setDisplayLabel(QString::fromLatin1(col.field), QString::fromUtf8(col.title));
    setColumnHidden(f, false);
    // The current visual position is looked up again each time because earlier moves shift it.
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(f), visual++);
    setColumnWidth(f, columnWidthInChars(*this, col.width, QString::fromUtf8(col.title)));
  }
}

void ListeGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  QTableView::mouseDoubleClickEvent(e);
  // Over empty space indexAt gives an invalid index, whose row is -1.
  emit rowDoubleClicked(indexAt(e->position().toPoint()).row());
}

int ListeGrid::plantOfRow(int row) const {
  const int f = rows_->fieldIndex("idplante");
  // Gives 0 for a negative or too-large row and when the result has no idplante field; a NULL
  // value also becomes 0.
  return row < 0 || f < 0 || row >= rows_->recordCount() ? 0 : rows_->rowValue(row, f).toInt();
}

}  // namespace vd
