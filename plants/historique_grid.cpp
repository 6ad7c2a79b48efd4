#include "historique_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "dataset.h"
#include "dateedit.h"
#include "handlers.h"
#include "services.h"
#include "shell.h"

namespace vd {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

}  // namespace

QString DateDelegate::displayText(const QVariant& value, const QLocale& locale) const {
  if (value.typeId() == QMetaType::QDate) return value.toDate().toString(kDateFormat);
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date().toString(kDateFormat);
  return QStyledItemDelegate::displayText(value, locale);
}

QWidget* DateDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* e = new DateEdit(parent);
  e->setObjectName("dateEditor");
  // A refusal names the column the user sees.
  e->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
  e->setFrame(false);
  // In a cell the editor covers the whole cell, not a form field's width.
  e->setMaximumWidth(QWIDGETSIZE_MAX);
  return e;
}

bool DateDelegate::eventFilter(QObject* o, QEvent* e) {
  // Leaving a cell whose text is no date shows the refusal and keeps the editor open on the
  // typed text, to be corrected; the view would otherwise close it and drop the text.
  auto* edit = qobject_cast<DateEdit*>(o);
  if (edit && !edit->isReadOnly() && !edit->readsAsValue()) {
    bool leaving = false;
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      leaving = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
    } else if (e->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
      leaving = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
      // The refusal's own box (or a menu) over the cell: the view would close the editor under it.
      if (!leaving) return false;
    }
    if (leaving) {
      edit->checkEntry();
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(o, e);
}

void DateDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* e = static_cast<DateEdit*>(editor);
  // The editor keeps what is being typed when the row reports back.
  if (e->text().isEmpty() || DateEdit::readDate(e->text()) != index.data(Qt::EditRole).toDate())
    e->setValue(index.data(Qt::EditRole));
}

void DateDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QString text = static_cast<DateEdit*>(editor)->text();
  const QDate d = DateEdit::readDate(text);
  // Text that is no date leaves the cell as it was.
  if (text.trimmed().isEmpty()) model->setData(index, QVariant());
  else if (d.isValid()) model->setData(index, d);
}

QWidget* MemoDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* e = new QPlainTextEdit(parent);
  e->setObjectName("memoEditor");
  e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  e->setTabChangesFocus(true);
  return e;
}

void MemoDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* e = static_cast<QPlainTextEdit*>(editor);
  if (e->toPlainText() != index.data(Qt::EditRole).toString()) e->setPlainText(index.data(Qt::EditRole).toString());
}

void MemoDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QString text = static_cast<QPlainTextEdit*>(editor)->toPlainText();
  if (text != index.data(Qt::EditRole).toString()) model->setData(index, text);
}

DatedGrid::DatedGrid(const AppContext& ctx, DataSet& ds, const QList<GridColumn>& columns, QWidget* parent)
    : QTableView(parent), ctx_(ctx), ds_(ds), columns_(columns) {
  setModel(&ds_);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(true);
  setAlternatingRowColors(true);
  setToolTip(QStringLiteral("Clic droit pour obtenir les options"));
  setContextMenuPolicy(Qt::CustomContextMenu);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  dates_ = new DateDelegate(this);
  memos_ = new MemoDelegate(this);
  applyColumns();
  connectHandler(&ds_, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); followDataSet(); });
  connectHandler(&ds_, &DataSet::currentChanged, this, [this] { followDataSet(); });
  // The row marker of a new row goes once the row is stored or given up.
  connectHandler(&ds_, &DataSet::stateChanged, this, [this] {
    if (ds_.rowCount() > 0) verticalHeader()->headerDataChanged(Qt::Vertical, 0, ds_.rowCount() - 1);
  });
  connectHandler(&ds_, &DataSet::modelError, this, [this](const QString& m) { errorBox(*ctx_.services->dialogs, m); });
  connectHandler(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // A message box taking the focus is not the user leaving the grid. The widget losing the focus
    // is not looked at: another grid's leave may already have shown a box and deleted its editor.
    if (!now || now->window() != window()) return;
    // A refused cell takes the focus back while it is being left: the focus now is what counts.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : now;
    const bool inside = focus == this || isAncestorOf(focus);
    if (focusInside_ && !inside) leaveGrid();
    focusInside_ = inside;
  });
  connectHandler(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!proportional_) fitColumns();
  });
  // A grid made over rows read already stands on their current row, as it would have on reading them.
  followDataSet();
}

int DatedGrid::fieldColumn(const QString& field) const { return ds_.fieldIndex(field); }

void DatedGrid::applyColumns() {
  if (ds_.fieldCount() == 0) return;
  // The columns are known once the query is open: only then can their editors be chosen.
  for (const GridColumn& c : columns_) {
    const QString f = c.field.toLower();
    const int col = fieldColumn(c.field);
    if (col < 0) continue;
    if (f.startsWith('d') && !f.startsWith("dur")) setItemDelegateForColumn(col, dates_);
    if (f.startsWith("obs")) setItemDelegateForColumn(col, memos_);
  }
  for (int i = 0; i < ds_.fieldCount(); ++i) setColumnHidden(i, true);
  int visual = 0;
  for (const GridColumn& c : columns_) {
    const int col = fieldColumn(c.field);
    if (col < 0) continue;
    ds_.setDisplayLabel(ds_.column(col).name, c.title);
    setColumnHidden(col, false);
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(col), visual++);
    setColumnWidth(col, widthOf(c));
  }
  fitColumns();
}

int DatedGrid::widthOf(const GridColumn& c) const {
  // Measured once: the columns are laid out again each time the rows are re-read.
  const QString key = c.title + QLatin1Char('/') + QString::number(c.chars);
  if (const auto it = widths_.constFind(key); it != widths_.cend()) return *it;
  // Titles are bold: a column is never narrower than its title.
  QFont bold = horizontalHeader()->font();
  bold.setBold(true);
  const int width =
      std::max(fontMetrics().averageCharWidth() * c.chars, QFontMetrics(bold).horizontalAdvance(c.title) + 16);
  widths_.insert(key, width);
  return width;
}

void DatedGrid::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) widths_.clear();
  QTableView::changeEvent(e);
}

void DatedGrid::showEvent(QShowEvent* e) {
  QTableView::showEvent(e);
  // The window's colours and fonts are applied after the columns were laid out.
  if (shown_) return;
  shown_ = true;
  widths_.clear();
  for (const GridColumn& c : columns_)
    if (fieldColumn(c.field) >= 0) setColumnWidth(fieldColumn(c.field), widthOf(c));
  fitColumns();
}

void DatedGrid::fitColumns() {
  const int width = viewport()->width();
  if (width <= 0 || columns_.isEmpty()) return;
  QList<int> cols;
  for (const GridColumn& c : columns_)
    if (fieldColumn(c.field) >= 0) cols << fieldColumn(c.field);
  if (cols.isEmpty()) return;
  QSignalBlocker block(horizontalHeader());
  if (proportional_) {
    int total = 0;
    for (const GridColumn& c : columns_) total += c.chars;
    int used = 0;
    for (int i = 0; i < cols.size(); ++i) {
      const int w = i + 1 == cols.size() ? width - used : width * columns_[i].chars / total;
      setColumnWidth(cols[i], w);
      used += w;
    }
    return;
  }
  // Sizes are free; the last column takes what remains.
  int used = 0;
  for (int i = 0; i + 1 < cols.size(); ++i) used += columnWidth(cols[i]);
  setColumnWidth(cols.last(), std::max(width - used, fontMetrics().averageCharWidth() * 10));
}

void DatedGrid::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  fitColumns();
}

void DatedGrid::followDataSet() {
  if (syncing_ || !ds_.isActive() || ds_.recNo() < 0) return;
  syncing_ = true;
  const int col = columns_.isEmpty() ? 0 : std::max(0, fieldColumn(columns_.first().field));
  const int keep = currentIndex().isValid() ? currentIndex().column() : col;
  if (currentIndex().row() != ds_.recNo())
    selectionModel()->setCurrentIndex(ds_.index(ds_.recNo(), keep), QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
}

void DatedGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (syncing_ || !current.isValid() || current.row() == ds_.recNo()) return;
  syncing_ = true;
  try {
    ds_.moveTo(current.row());
  } catch (const DbError& e) {
    errorBox(*ctx_.services->dialogs, e.message());
  }
  syncing_ = false;
  if (current.row() != ds_.recNo()) QMetaObject::invokeMethod(this, [this] { followDataSet(); }, Qt::QueuedConnection);
}

void DatedGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Finishing a cell never posts the row: leaving the row or the grid does.
  if (hint == QAbstractItemDelegate::SubmitModelCache) hint = QAbstractItemDelegate::NoHint;
  QTableView::closeEditor(editor, hint);
}

QList<QWidget*> DatedGrid::openEditors() const {
  QList<QWidget*> out;
  // Cell editors are the viewport's children; closed ones linger hidden until deleted.
  for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden()) out << w;
  return out;
}

void DatedGrid::commitEditor() {
  for (QWidget* w : openEditors()) {
    commitData(w);
    QTableView::closeEditor(w, QAbstractItemDelegate::NoHint);
  }
}

void DatedGrid::discardEditor() {
  for (QWidget* w : openEditors()) QTableView::closeEditor(w, QAbstractItemDelegate::RevertModelCache);
}

bool DatedGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool editable = index.isValid() && (model()->flags(index) & Qt::ItemIsEditable);
  const bool starts = editable && state() != QAbstractItemView::EditingState &&
                      (editTriggers() & trigger || trigger == QAbstractItemView::AllEditTriggers);
  // Typing starts editing the row at once, as the menu's state and the old date need.
  if (starts && ds_.state() == DataSetState::Browse && index.row() == ds_.recNo()) {
    try {
      if (!ds_.edit()) return false;
    } catch (const DbError& e) {
      errorBox(*ctx_.services->dialogs, e.message());
      return false;
    }
  }
  return QTableView::edit(index, trigger, event);
}

void DatedGrid::leaveGrid() {
  if (leaving_) return;
  leaving_ = true;
  commitEditor();
  if (ds_.isEditing()) {
    try {
      ds_.post();
    } catch (const DbError& e) {
      errorBox(*ctx_.services->dialogs, e.message());
    }
  }
  leaving_ = false;
}

void DatedGrid::insertRow() {
  if (!ds_.isActive() || ds_.state() != DataSetState::Browse) return;
  try {
    ds_.insert();
  } catch (const DbError& e) {
    errorBox(*ctx_.services->dialogs, e.message());
  }
}

void DatedGrid::deleteRowOnly() {
  if (!ds_.isActive() || ds_.isEmpty()) return;
  if (!confirm(*ctx_.services->dialogs, QStringLiteral("Supprimer l'enregistrement ?"))) return;
  try {
    ds_.remove();
  } catch (const DbError& e) {
    errorBox(*ctx_.services->dialogs, e.message());
  }
}

void DatedGrid::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ControlModifier) {
    deleteRowOnly();
    return;
  }
  if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
    insertRow();
    return;
  }
  if (e->key() == Qt::Key_Tab && currentIndex().isValid() && !columns_.isEmpty() &&
      currentIndex().column() == fieldColumn(columns_.last().field)) {
    // The view's own Tab handling would send the key back here.
    QAbstractScrollArea::focusNextPrevChild(true);
    return;
  }
  QTableView::keyPressEvent(e);
}

}  // namespace vd
