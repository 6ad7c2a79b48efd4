/*
 * A read-only table of plants from a DataSet, shown through PlantProdModel, an identity proxy. The
 * proxy blanks a family name that repeats the row above, writes dates as dd/MM/yyyy and paints a
 * row red when its STK field is false. PlantProdGrid shows one row at a time as selected and
 * rebuilds its columns from kColumns on every reset of the data set. It widens the columns to fill
 * the viewport on resize and emits plantChosen with the row's IDPLANTE on a double-click or Enter.
 */
#include "plantprodgrid.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "dataset.h"
#include "handlers.h"
#include "referenceparts.h"

namespace vd {

namespace {
struct GridColumn {
  // Width is counted in average character widths of the grid's font.
  const char* field;
  int width;
  const char* title;
};
const GridColumn kColumns[] = {{"LIB_FAM", 10, "Famille"},        {"LIB_GENR", 12, "Genre"},
                               {"LIB_SG", 12, "Sous-genre"},      {"ESP", 13, "Espèce"},
                               {"VAR", 10, "Variété"},            {"NUMPL", 2, "N°"},
                               {"DACQ", 13, "Date acquisition"}, {"STK", 1, "Collect."}};
}  // namespace

PlantProdModel::PlantProdModel(DataSet* plants, QObject* parent) : QIdentityProxyModel(parent), plants_(plants) {
  setSourceModel(plants);
}

QVariant PlantProdModel::field(int row, const char* name) const {
  const int f = plants_->fieldIndex(QString::fromLatin1(name));
  // An unknown field name gives an invalid QVariant instead of reading a column.
  return f < 0 ? QVariant() : plants_->rowValue(row, f);
}

QVariant PlantProdModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // When LIB_FAM is absent, fieldIndex gives -1, which matches no column, so no cell is blanked.
  const int famille = plants_->fieldIndex("LIB_FAM");
  if (role == Qt::DisplayRole) {
    // Rows are grouped by family: the family shows on the first row of its group only.
    if (index.column() == famille && index.row() > 0 && field(index.row() - 1, "LIB_FAM") == field(index.row(), "LIB_FAM"))
      return QString();
    const QVariant v = QIdentityProxyModel::data(index, role);
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v;
  }
  // Any row whose STK is false or null is red, in every column.
  if (role == Qt::ForegroundRole && !field(index.row(), "STK").toBool()) return kRed;
  return QIdentityProxyModel::data(index, role);
}

PlantProdGrid::PlantProdGrid(DataSet* plants, QWidget* parent)
    : QTableView(parent), plants_(plants), model_(new PlantProdModel(plants, this)) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is a fixed height of one text line plus 6 px.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setWordWrap(false);
  QPalette p = palette();
  // Selected text stays white even when the grid has lost focus.
  for (auto group : {QPalette::Active, QPalette::Inactive}) p.setColor(group, QPalette::HighlightedText, Qt::white);
  setPalette(p);
  // The columns are rebuilt on each reset, since the field indexes may change with the query.
  connectHandler(plants, &DataSet::modelReset, this, &PlantProdGrid::setColumns);
  connectHandler(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (const int id = plantOfRow(i.row())) emit plantChosen(id);
  });
}

void PlantProdGrid::setColumns() {
  const int charWidth = fontMetrics().averageCharWidth();
  // Every column is hidden first; only the fields of kColumns found in the data set come back,
  // moved into kColumns order.
  for (int c = 0; c < plants_->columnCount(); ++c) setColumnHidden(c, true);
  int visual = 0;
  for (const GridColumn& col : kColumns) {
    const int f = plants_->fieldIndex(QString::fromLatin1(col.field));
    if (f < 0) continue;
    plants_->setDisplayLabel(QString::fromLatin1(col.field), QString::fromUtf8(col.title));
    setColumnHidden(f, false);
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(f), visual++);
    const int titleWidth = horizontalHeader()->fontMetrics().horizontalAdvance(QString::fromUtf8(col.title)) + 16;
    // Example: with a 7 px character, NUMPL (2 characters) gives 26 px, so a title wider than 10
    // px plus 16 px padding wins instead.
    baseWidths_.insert(f, std::max(col.width * charWidth + 12, titleWidth));
  }
  horizontalHeader()->setStretchLastSection(false);
  fitColumns();
}

void PlantProdGrid::fitColumns() {
  int total = 0;
  for (int w : std::as_const(baseWidths_)) total += w;
  const int room = viewport()->width();
  // Columns only grow. With total 800 and viewport 1000, scale is 1.25; with a viewport of 600,
  // widths stay at their base and the grid scrolls.
  const double scale = total > 0 && room > total ? double(room) / total : 1.0;
  for (auto it = baseWidths_.cbegin(); it != baseWidths_.cend(); ++it) setColumnWidth(it.key(), int(it.value() * scale));
}

void PlantProdGrid::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  fitColumns();
}

int PlantProdGrid::plantOfRow(int row) const {
  const int f = plants_->fieldIndex("IDPLANTE");
  // A negative row or a missing IDPLANTE gives 0, and callers emit nothing for 0.
  return row < 0 || f < 0 ? 0 : plants_->rowValue(row, f).toInt();
}

void PlantProdGrid::keyPressEvent(QKeyEvent* e) {
  // Enter is taken only on a valid current row; any other key, or Enter with no current row, goes
  // to the default handling.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
    if (const int id = plantOfRow(currentIndex().row())) emit plantChosen(id);
    return;
  }
  QTableView::keyPressEvent(e);
}

}  // namespace vd
