/*
 * Keeps the rows read by fetchRows in rows_, with a parallel rowIds_ list, and shows them through
 * view_, a list of base indexes after the client-side filter and order; current_ and every model
 * row are positions in view_. Editing copies the current row into pending_, marks set fields in
 * assigned_, and post hands the row to writeInsert or writeUpdate before storing it back. A
 * pending insert occupies base row insertedBase_ and stays visible whatever the filter says.
 * Before-handlers can abandon an operation through fire, and every move or re-read first posts
 * pending edits of this set and its details through checkBrowseMode.
 */
#include "dataset.h"

#include "refusedvalue.h"
#include "rowsort.h"

#include <algorithm>

namespace vd {

DataSet::DataSet(QObject* parent) : QAbstractTableModel(parent) {}
DataSet::~DataSet() = default;

// ---- events and state ----

bool DataSet::fire(const DataSetEvent& handler) {
  // An unset handler has nothing to abandon, so the operation goes on.
  if (!handler) return true;
  try {
    handler(*this);
  } catch (const Abort&) {
    return false;
  }
  return true;
}

void DataSet::fireAfter(const DataSetEvent& handler) {
  // An after-handler has nothing left to abandon.
  fire(handler);
}

void DataSet::setState(DataSetState s) {
  // stateChanged is emitted only for a real change of state.
  if (state_ == s) return;
  state_ = s;
  emit stateChanged(s);
}

void DataSet::requireActive() const {
  if (!isActive()) throw DbError(QStringLiteral("Opération impossible sur un ensemble de données fermé"));
}

void DataSet::requireField(int field, const QString& name) const {
  if (field < 0 || field >= columns_.size()) throw DbError(QStringLiteral("Champ '%1' non trouvé").arg(name));
}

void DataSet::announceCurrent() { emit currentChanged(current_); }

namespace {

bool sameColumns(const QList<Column>& a, const QList<Column>& b) {
  // std::equal over both ranges is false when the lists differ in length, so an added or dropped
  // column counts as a change.
  return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const Column& x, const Column& y) {
    return x.name == y.name && x.orgTable == y.orgTable && x.orgName == y.orgName && x.type == y.type &&
           x.flags == y.flags && x.length == y.length && x.decimals == y.decimals && x.kind == y.kind;
  });
}

bool sameRows(const QList<Row>& a, const QList<Row>& b) {
  return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const Row& x, const Row& y) {
    return std::equal(x.cbegin(), x.cend(), y.cbegin(), y.cend(), [](const QVariant& u, const QVariant& v) {
      // Type and nullness are compared besides ==, so a value re-read as another type, or turning
      // null, counts as a change even where == alone would call the two equal.
      return u.metaType() == v.metaType() && u.isNull() == v.isNull() && u == v;
    });
  });
}

// Each row read gets an id of its own, for bookmarks on data sets without a key.
void numberRows(QList<quint64>& ids, qsizetype count, quint64& next) {
  // Ids continue from next across reads: three rows with next at 5 get 5, 6 and 7, and next
  // becomes 8. As next starts at 1, no row gets 0, which Bookmark treats as no row id.
  ids.clear();
  ids.reserve(count);
  for (qsizetype i = 0; i < count; ++i) ids.append(next++);
}

bool sameRead(const QList<Column>& columns, const QList<Row>& rows, const Rows& read) {
  return sameColumns(columns, read.columns) && sameRows(rows, read.rows);
}

}  // namespace

// ---- life ----

bool DataSet::open() {
  // An open set is not read again.
  if (isActive()) return true;
  if (!fire(beforeOpen)) return false;
  // The read happens before beginResetModel, so a read that throws leaves the model and its views
  // untouched.
  Rows r = fetchRows();
  beginResetModel();
  setColumns(r.columns);
  rows_ = std::move(r.rows);
  numberRows(rowIds_, rows_.size(), nextRowId_);
  insertedBase_ = -1;
  // The state is set directly rather than through setState, so stateChanged is emitted once, after
  // the reset ends.
  state_ = DataSetState::Browse;
  try {
    // Building the view can throw DbError for a bad filter or order; the set then goes back to
    // Inactive and the reset is closed before rethrowing, so views never stay inside an open
    // reset.
    rebuildView();
  } catch (const DbError&) {
    state_ = DataSetState::Inactive;
    rows_.clear();
    rowIds_.clear();
    view_.clear();
    endResetModel();
    throw;
  }
  current_ = view_.isEmpty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.isEmpty();
  endResetModel();
  rowsLoaded();
  emit stateChanged(state_);
  fireAfter(afterOpen);
  fireAfter(afterScroll);
  announceCurrent();
  return true;
}

void DataSet::close() {
  if (!isActive()) return;
  if (!fire(beforeClose)) return;
  // A pending edit is dropped, not stored.
  if (isEditing()) cancel();
  beginResetModel();
  // A set that keeps its rows when closed loses only its view.
  if (!keepsRowsWhenClosed()) {
    rows_.clear();
    rowIds_.clear();
  }
  view_.clear();
  current_ = -1;
  eof_ = bof_ = true;
  state_ = DataSetState::Inactive;
  endResetModel();
  emit stateChanged(state_);
  fireAfter(afterClose);
  announceCurrent();
}

bool DataSet::refresh() {
  if (!isActive()) return open();
  // A pending edit is posted first; a refused post leaves everything as it was and refresh returns
  // false.
  if (!checkBrowseMode()) return false;
  const Bookmark mark = bookmark();
  const int oldRow = current_;
  Rows fresh = fetchRows();
  // Computed before loadRows replaces rows_; a pending insert always counts as a change.
  const bool unchanged = insertedBase_ < 0 && sameRead(columns_, rows_, fresh);
  loadRows(std::move(fresh));
  int row = -1;
  // The bookmarked row is searched by key when the set has one, else by row id. Row ids match only
  // when loadRows found the rows unchanged, since a real reload renumbers every row.
  for (int i = 0; i < view_.size() && mark.isValid(); ++i) {
    const Row& r = rows_[view_[i]];
    if (!mark.key.isEmpty() ? keyOf(r) == mark.key : rowIds_[view_[i]] == mark.rowId) { row = i; break; }
  }
  // A lost row falls back to the old position, clamped: old row 7 in a view now of 5 rows gives
  // row 4, and an empty view gives -1.
  if (row < 0) row = view_.isEmpty() ? -1 : std::clamp(oldRow, 0, int(view_.size()) - 1);
  current_ = row;
  bof_ = false;
  eof_ = view_.isEmpty();
  fireAfter(afterRefresh);
  fireAfter(afterScroll);
  // The same row read again as it was: bound controls and details already show it.
  if (!unchanged || row != oldRow) announceCurrent();
  return true;
}

void DataSet::setColumns(const QList<Column>& columns) {
  columns_ = columns;
  // Key columns, filter and sort keys refer to column positions, so they are dropped here and
  // rebuilt from the new columns when next needed.
  keys_.reset();
  rowFilter_.reset();
  sortKeys_.clear();
}


void DataSet::loadRows(Rows r) {
  // Rows read again as they were (a detail that stays empty, a plant re-read on its own) change
  // nothing a view shows: grids, trees and bound controls are left as they are.
  if (isActive() && insertedBase_ < 0 && sameRead(columns_, rows_, r)) {
    // Rows and their ids stay; only the current row is made sound, -1 becoming 0 when rows exist.
    current_ = view_.isEmpty() ? -1 : std::max(0, current_);
    bof_ = current_ <= 0;
    eof_ = view_.isEmpty();
    return;
  }
  // Views and bound controls that look at the current row while the rows are replaced see the
  // row they showed, not the first one for an instant.
  const QVector<QVariant> kept = isActive() ? bookmark().key : QVector<QVariant>();
  beginResetModel();
  setColumns(r.columns);
  rows_ = std::move(r.rows);
  numberRows(rowIds_, rows_.size(), nextRowId_);
  insertedBase_ = -1;
  // A closed set keeps the rows but shows none.
  if (isActive()) rebuildView();
  else view_.clear();
  current_ = view_.isEmpty() ? -1 : 0;
  // keys() is worked out again for the new columns and used only when its width matches the kept
  // key: a kept key (3) found at view row 2 makes row 2 current.
  if (const QList<int>& k = keys(); !kept.isEmpty() && k.size() == kept.size()) {
    for (int i = 0; i < view_.size(); ++i) {
      const Row& row = rows_[view_[i]];
      bool same = true;
      // Plain QVariant equality here, unlike the stricter comparison used in sameRows.
      for (int j = 0; j < k.size() && same; ++j) same = row.value(k[j]) == kept[j];
      if (same) {
        current_ = i;
        break;
      }
    }
  }
  bof_ = current_ <= 0;
  eof_ = view_.isEmpty();
  endResetModel();
}

void DataSet::appendStoredRow(const Row& row) {
  rows_.append(row);
  rowIds_.append(nextRowId_++);
  if (!isActive()) return;
  const int base = int(rows_.size()) - 1;
  // With no order and a row the filter accepts (or no filter in use), the row is appended at the
  // end with an insert notification instead of a rebuild.
  if (sortKeys_.isEmpty() && !(filtered_ && rowFilter_ && !rowFilter_->accepts(row))) {
    const int at = int(view_.size());
    beginInsertRows({}, at, at);
    view_.append(base);
    endInsertRows();
    // The first row of an empty view becomes current.
    if (current_ < 0) {
      current_ = 0;
      eof_ = bof_ = false;
      announceCurrent();
    }
    return;
  }
  // Otherwise the view is rebuilt, keeping the current row's base row current.
  applyViewChange(baseIndexOf(current_));
}

// ---- view: filter and order ----

void DataSet::rebuildView() {
  // The filter and the sort keys are built lazily, after setColumns, setFilter or setFiltered
  // dropped them.
  if (filtered_ && !filterText_.trimmed().isEmpty() && !rowFilter_) rowFilter_.emplace(filterText_, columns_);
  if (!indexFieldNames_.isEmpty() && sortKeys_.isEmpty()) sortKeys_ = parseSortKeys(indexFieldNames_, columns_);
  view_.clear();
  view_.reserve(rows_.size());
  const bool useFilter = filtered_ && rowFilter_.has_value();
  for (int i = 0; i < rows_.size(); ++i)
    if (i == insertedBase_ || !useFilter || rowFilter_->accepts(rows_[i])) view_ << i;
  sortRows(view_, rows_, sortKeys_);
}

// A linear search; -1 when the base row is not in the view.
int DataSet::viewRowOfBase(int base) const { return base < 0 ? -1 : int(view_.indexOf(base)); }

// Re-filters and re-sorts after a change, keeping the grid's indexes on their rows.
void DataSet::applyViewChange(int keepBase) {
  const QVector<int> old = view_;
  QVector<int> sortedOld = old;
  rebuildView();
  // Same rows in the same order: no signal and no scroll event.
  if (view_ == old) return;
  QVector<int> sortedNew = view_;
  std::sort(sortedOld.begin(), sortedOld.end());
  std::sort(sortedNew.begin(), sortedNew.end());
  // Same rows in a new order become a layout change that moves persistent indexes; a change in
  // which rows are shown needs a full reset.
  if (sortedOld == sortedNew) {
    const QVector<int> fresh = view_;
    // view_ holds the old order while layoutAboutToBeChanged is emitted, so views reading the
    // model during that signal still see the old layout; the same holds around beginResetModel
    // below.
    view_ = old;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    view_ = fresh;
    QModelIndexList from = persistentIndexList(), to;
    for (const QModelIndex& i : from) {
      // Each persistent index goes from its old view row to its base row and on to that base row's
      // new position; a base row filtered out gives an invalid index.
      const int row = viewRowOfBase(old.value(i.row(), -1));
      to << (row < 0 ? QModelIndex() : index(row, i.column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  } else {
    const QVector<int> fresh = view_;
    view_ = old;
    beginResetModel();
    view_ = fresh;
    endResetModel();
  }
  int row = viewRowOfBase(keepBase);
  // When the kept row is gone, the current position is kept, clamped to the new view.
  if (row < 0 && !view_.isEmpty()) row = std::clamp(current_, 0, int(view_.size()) - 1);
  if (view_.isEmpty()) row = -1;
  // Moved also when the position holds another base row: current row 2 holding base 9, then
  // re-sorted so base 9 sits at 0, gives row 0 and so a move.
  const bool moved = row != current_ || keepBase != baseIndexOf(row);
  current_ = row;
  eof_ = view_.isEmpty();
  if (moved) {
    fireAfter(afterScroll);
    announceCurrent();
  }
}

void DataSet::setIndexFieldNames(const QString& names) {
  if (names == indexFieldNames_) return;
  if (isActive()) {
    if (!checkBrowseMode()) return;
    // The parsed keys are thrown away; sortKeys_ is rebuilt from the names in rebuildView.
    parseSortKeys(names, columns_);  // refuse an unknown field before changing anything
  }
  indexFieldNames_ = names;
  sortKeys_.clear();
  if (isActive()) applyViewChange(baseIndexOf(current_));
}

void DataSet::setFilter(const QString& expression) {
  if (expression == filterText_) return;
  // The filter is built here only so a bad expression throws before anything changes, and only
  // when it would be applied.
  if (isActive() && filtered_ && !expression.trimmed().isEmpty()) RowFilter(expression, columns_);
  if (isActive() && !checkBrowseMode()) return;
  filterText_ = expression;
  rowFilter_.reset();
  // While filtering is off, a new expression is stored without touching the view.
  if (isActive() && filtered_) applyViewChange(baseIndexOf(current_));
}

void DataSet::setFiltered(bool on) {
  if (on == filtered_) return;
  if (isActive() && !checkBrowseMode()) return;
  filtered_ = on;
  rowFilter_.reset();
  if (isActive()) applyViewChange(baseIndexOf(current_));
}

// ---- navigation ----

bool DataSet::moveCurrent(int row, bool scrollEvents) {
  // Staying on the same row neither posts nor fires events.
  if (row == current_) return true;
  // Leaving a row posts pending edits; a refused post keeps the current row.
  if (!checkBrowseMode()) return false;
  if (row < 0 || row >= view_.size()) return false;
  if (scrollEvents && !fire(beforeScroll)) return false;
  current_ = row;
  if (scrollEvents) fireAfter(afterScroll);
  announceCurrent();
  return true;
}

bool DataSet::moveTo(int row) {
  requireActive();
  const bool ok = moveCurrent(row);
  // Both flags are cleared even when the move failed, and set again only for an empty view.
  bof_ = eof_ = false;
  if (view_.isEmpty()) bof_ = eof_ = true;
  return ok;
}

bool DataSet::first() {
  requireActive();
  // An empty view still posts pending edits; the current row stays -1.
  const bool ok = view_.isEmpty() ? checkBrowseMode() : moveCurrent(0);
  bof_ = true;
  eof_ = view_.isEmpty();
  return ok;
}

bool DataSet::last() {
  requireActive();
  const bool ok = view_.isEmpty() ? checkBrowseMode() : moveCurrent(int(view_.size()) - 1);
  eof_ = true;
  bof_ = view_.isEmpty();
  return ok;
}

bool DataSet::next() {
  requireActive();
  // Past the end nothing moves: with 3 rows and row 2 current, eof is set and false returned.
  if (current_ + 1 >= view_.size()) {
    if (!checkBrowseMode()) return false;
    eof_ = true;
    return false;
  }
  const bool ok = moveCurrent(current_ + 1);
  bof_ = false;
  eof_ = false;
  return ok;
}

bool DataSet::prior() {
  requireActive();
  // A current row of -1 also counts as the start.
  if (current_ <= 0) {
    if (!checkBrowseMode()) return false;
    bof_ = true;
    return false;
  }
  const bool ok = moveCurrent(current_ - 1);
  bof_ = eof_ = false;
  return ok;
}

// ---- fields ----

int DataSet::fieldIndex(const QString& name) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QStringList DataSet::fieldNames() const {
  QStringList names;
  for (const Column& c : columns_) names << c.name;
  return names;
}

const Row& DataSet::currentRow() const {
  // With no current row every field reads as a null QVariant.
  static const Row empty;
  // While editing, values come from the pending copy, so unposted values show.
  if (isEditing()) return pending_;
  const int base = baseIndexOf(current_);
  return base < 0 ? empty : rows_[base];
}

QVariant DataSet::value(int field) const {
  requireField(field, QString::number(field));
  return currentRow().value(field);
}

QVariant DataSet::value(const QString& name) const {
  const int f = fieldIndex(name);
  requireField(f, name);
  return currentRow().value(f);
}

bool DataSet::isNull(const QString& name) const {
  const QVariant v = value(name);
  // A value isZeroDate accepts is null in QVariant terms but is not reported as null.
  return v.isNull() && !isZeroDate(v);
}

QVariant DataSet::rowValue(int row, int field) const {
  // Pending values apply to the current row only; other rows show what is stored.
  if (row == current_ && isEditing()) return pending_.value(field);
  const int base = baseIndexOf(row);
  return base < 0 ? QVariant() : rows_[base].value(field);
}

QVariant DataSet::coerce(int field, const QVariant& v) const {
  const Column& c = columns_[field];
  // A null gives null, except values isZeroDate accepts, which go on to their field's conversion.
  if (v.isNull() && !isZeroDate(v)) return QVariant();
  const bool isText = v.typeId() == QMetaType::QString;
  const QString s = isText ? v.toString().trimmed() : QString();
  // The lambda always throws; its QVariant return type only lets "return bad()" compile.
  auto bad = [&]() -> QVariant {
    // The user sees the field's label, never the column's name.
    const QString label = labelsByName_.value(c.name.toLower(), fieldLabel(c.name));
    throw DbError(QStringLiteral("« %1 » n'est pas une valeur correcte pour le champ « %2 ».").arg(v.toString(), label));
  };
  bool ok = true;
  switch (c.kind) {
    case FieldKind::Integer: {
      if (isText && s.isEmpty()) return QVariant();
      // Only this column type keeps a 64-bit value; other integer columns get int or uint.
      const bool wide = c.type == 8 /* MYSQL_TYPE_LONGLONG */;
      if (c.isUnsigned()) {
        const qulonglong u = isText ? s.toULongLong(&ok) : v.toULongLong(&ok);
        if (!ok) return bad();
        return wide ? QVariant(u) : QVariant(uint(u));
      }
      const qlonglong i = isText ? s.toLongLong(&ok) : v.toLongLong(&ok);
      if (!ok) return bad();
      return wide ? QVariant(i) : QVariant(int(i));
    }
    case FieldKind::Boolean:
      if (isText && s.isEmpty()) return QVariant();
      return QVariant(v.toBool());
    case FieldKind::Float: {
      if (isText && s.isEmpty()) return QVariant();
      // A decimal comma is accepted: "3,5" becomes 3.5.
      const double d = isText ? QString(s).replace(u',', u'.').toDouble(&ok) : v.toDouble(&ok);
      if (!ok) return bad();
      return QVariant(d);
    }
    case FieldKind::Date: {
      if (v.typeId() == QMetaType::QDate) return v;
      if (v.typeId() == QMetaType::QDateTime) return QVariant(v.toDateTime().date());
      if (s.isEmpty()) return QVariant();
      QDate d = QDate::fromString(s, Qt::ISODate);
      // The ISO form is tried first, then the day/month/year form with slashes.
      if (!d.isValid()) d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
      if (!d.isValid()) return bad();
      return QVariant(d);
    }
    case FieldKind::DateTime: {
      if (v.typeId() == QMetaType::QDateTime) return v;
      if (v.typeId() == QMetaType::QDate) return QVariant(v.toDate().startOfDay());
      if (s.isEmpty()) return QVariant();
      const QDateTime d = QDateTime::fromString(s, Qt::ISODate);
      if (!d.isValid()) return bad();
      return QVariant(d);
    }
    case FieldKind::Time:
      if (v.typeId() == QMetaType::QTime) return v;
      return s.isEmpty() ? QVariant() : QVariant(QTime::fromString(s));
    case FieldKind::Blob:
      return QVariant(v.toByteArray());
    default:
      // Every other kind is stored as text.
      return QVariant(v.toString());
  }
}

void DataSet::setValue(const QString& name, const QVariant& v) {
  const int f = fieldIndex(name);
  requireField(f, name);
  setValue(f, v);
}

void DataSet::setValue(int field, const QVariant& v) {
  requireActive();
  requireField(field, QString::number(field));
  if (state_ == DataSetState::Browse) {
    // An edit abandoned by its before-handler drops the value silently.
    if (!autoEdit_) throw DbError(QStringLiteral("L'ensemble de données n'est pas en mode édition ou insertion"));
    if (!edit()) return;
  }
  // coerce throws before pending_ or assigned_ change, so a refused value leaves the edit as it
  // was.
  pending_[field] = coerce(field, v);
  assigned_[field] = true;
  if (current_ >= 0) emit dataChanged(index(current_, field), index(current_, field));
  emit fieldChanged(field);
}

void DataSet::setDisplayLabel(const QString& field, const QString& label) {
  labelsByName_.insert(field.toLower(), label);
  // Labels are kept by field name, so every header is announced as changed.
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, int(columns_.size()) - 1));
}

// ---- editing ----

bool DataSet::checkBrowseMode() {
  // Details are posted first: a detail row that cannot be stored keeps this set's edit pending
  // too.
  if (!postDetails()) return false;
  if (!isEditing()) return true;
  return post();
}

void DataSet::addDetail(DataSet* detail) {
  if (detail && !details_.contains(detail)) details_.append(detail);
}

void DataSet::removeDetail(DataSet* detail) { details_.removeAll(detail); }

bool DataSet::postDetails() {
  // QPointer turns a destroyed detail into null; those entries are dropped here.
  details_.removeAll(nullptr);
  // The detail row belongs to this row: it is stored, or everything stays where it is.
  for (const QPointer<DataSet>& d : std::as_const(details_))
    if (d && d->isActive() && d->isEditing() && !d->checkBrowseMode()) return false;
  return true;
}

bool DataSet::startInsert(int viewRow) {
  requireActive();
  if (!checkBrowseMode()) return false;
  if (!fire(beforeInsert)) return false;
  if (!fire(beforeScroll)) return false;
  const int n = int(columns_.size());
  // beginInsertRows comes before rows_ and view_ change, as the model protocol needs.
  beginInsertRows({}, viewRow, viewRow);
  rows_.append(Row(n));
  rowIds_.append(nextRowId_++);
  // The new row goes at the end of rows_ but at viewRow in the view, which puts it before the
  // current row for insert.
  insertedBase_ = int(rows_.size()) - 1;
  view_.insert(viewRow, insertedBase_);
  pending_ = Row(n);
  assigned_ = QVector<bool>(n, false);
  current_ = viewRow;
  bof_ = eof_ = false;
  endInsertRows();
  setState(DataSetState::Insert);
  fireAfter(afterInsert);
  fireAfter(afterScroll);
  announceCurrent();
  return true;
}

// An empty view inserts at 0.
bool DataSet::insert() { return startInsert(std::max(0, current_)); }
bool DataSet::append() { return startInsert(int(view_.size())); }

bool DataSet::edit() {
  requireActive();
  if (isEditing()) return true;
  // Editing an empty set inserts a row instead.
  if (view_.isEmpty()) return insert();
  if (!fire(beforeEdit)) return false;
  // The pending copy starts from the stored row, with no field marked as set, so post writes only
  // fields set since.
  pending_ = rows_[baseIndexOf(current_)];
  assigned_ = QVector<bool>(columns_.size(), false);
  setState(DataSetState::Edit);
  fireAfter(afterEdit);
  return true;
}

bool DataSet::isModified() const {
  return isEditing() && std::any_of(assigned_.begin(), assigned_.end(), [](bool b) { return b; });
}

bool DataSet::post() {
  requireActive();
  if (!isEditing()) return true;
  // beginRemoveRows in cancel makes views close their editors, which can call post; that call is
  // refused.
  if (cancelling_) return false;
  if (!fire(beforePost)) return false;
  if (!isEditing()) return true;  // the handler stored or cancelled the row itself
  const int base = baseIndexOf(current_);
  Row row = pending_;
  if (state_ == DataSetState::Insert) {
    // writeInsert may fill in the key and defaults, which are stored in rows_ below.
    writeInsert(row, assigned_);
    insertedBase_ = -1;
  } else {
    QVector<bool> changed(columns_.size(), false);
    for (int i = 0; i < columns_.size(); ++i)
      changed[i] = assigned_[i] && (row[i] != rows_[base][i] || row[i].isNull() != rows_[base][i].isNull());
    if (std::any_of(changed.begin(), changed.end(), [](bool b) { return b; })) writeUpdate(rows_[base], row, changed);
  }
  // Reached only when the write did not throw; a refused row stays pending, in its edit or insert
  // state.
  rows_[base] = row;
  pending_.clear();
  assigned_.clear();
  setState(DataSetState::Browse);
  emit dataChanged(index(current_, 0), index(current_, std::max(0, int(columns_.size()) - 1)));
  // The posted base row stays current after the filter and order apply to its new values.
  applyViewChange(base);
  fireAfter(afterPost);
  announceCurrent();
  return true;
}

void DataSet::cancel() {
  if (!isEditing()) return;
  if (!fire(beforeCancel)) return;
  if (state_ == DataSetState::Insert) {
    const int row = current_;
    cancelling_ = true;
    beginRemoveRows({}, row, row);
    cancelling_ = false;
    view_.remove(row);
    rows_.removeAt(insertedBase_);
    rowIds_.removeAt(insertedBase_);
    insertedBase_ = -1;
    pending_.clear();
    assigned_.clear();
    // The same view position stays current, clamped to the shorter view.
    current_ = view_.isEmpty() ? -1 : std::min(row, int(view_.size()) - 1);
    eof_ = bof_ = view_.isEmpty();
    state_ = DataSetState::Browse;
    endRemoveRows();
    emit stateChanged(state_);
    fireAfter(afterCancel);
    fireAfter(afterScroll);
    announceCurrent();
    return;
  }
  pending_.clear();
  assigned_.clear();
  setState(DataSetState::Browse);
  emit dataChanged(index(current_, 0), index(current_, std::max(0, int(columns_.size()) - 1)));
  fireAfter(afterCancel);
  announceCurrent();
}

bool DataSet::remove() {
  requireActive();
  if (state_ == DataSetState::Insert) {
    cancel();
    return true;
  }
  if (view_.isEmpty()) throw DbError(QStringLiteral("Aucun enregistrement à supprimer"));
  if (!fire(beforeDelete)) return false;
  const bool wasEditing = state_ == DataSetState::Edit;
  const int row = current_;
  const int base = view_[row];
  // The delete is written before any local change, so a refused delete leaves the row in place.
  writeDelete(rows_[base]);
  if (wasEditing) {
    pending_.clear();
    assigned_.clear();
    state_ = DataSetState::Browse;
  }
  beginRemoveRows({}, row, row);
  view_.remove(row);
  rows_.removeAt(base);
  rowIds_.removeAt(base);
  // Base indexes above the removed one shift down: removing base 3 turns base 5 into 4.
  for (int& b : view_)
    if (b > base) --b;
  current_ = view_.isEmpty() ? -1 : std::min(row, int(view_.size()) - 1);
  eof_ = bof_ = view_.isEmpty();
  endRemoveRows();
  if (wasEditing) emit stateChanged(state_);
  fireAfter(afterDelete);
  fireAfter(afterScroll);
  announceCurrent();
  return true;
}

// ---- finding ----

const QList<int>& DataSet::keys() const {
  // Cached until setColumns resets it.
  if (!keys_) keys_ = keyColumns();
  return *keys_;
}

QVector<QVariant> DataSet::keyOf(const Row& row) const {
  QVector<QVariant> key;
  key.reserve(keys().size());
  for (int c : keys()) key << row.value(c);
  return key;
}

Bookmark DataSet::bookmark() const {
  Bookmark b;
  const int base = baseIndexOf(current_);
  // The pending insert's row gives an invalid bookmark.
  if (base < 0 || base == insertedBase_) return b;
  b.key = keyOf(rows_[base]);
  b.rowId = rowIds_[base];
  return b;
}

bool DataSet::bookmarkValid(const Bookmark& mark) const {
  if (!mark.isValid() || !isActive()) return false;
  for (int i = 0; i < view_.size(); ++i) {
    const int base = view_[i];
    // Unlike gotoBookmark, the pending insert's row is not skipped here.
    if (!mark.key.isEmpty() ? keyOf(rows_[base]) == mark.key : rowIds_[base] == mark.rowId) return true;
  }
  return false;
}

bool DataSet::gotoBookmark(const Bookmark& mark) {
  if (!mark.isValid() || !isActive()) return false;
  for (int i = 0; i < view_.size(); ++i) {
    const int base = view_[i];
    // The pending insert's row is never a bookmark's target.
    if (base == insertedBase_) continue;
    if (!mark.key.isEmpty() ? keyOf(rows_[base]) == mark.key : rowIds_[base] == mark.rowId) {
      if (!moveCurrent(i)) return false;
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

bool DataSet::rowMatches(const Row& row, const QList<int>& fields, const QVariantList& values, LocateOptions o) const {
  const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int i = 0; i < fields.size(); ++i) {
    const QVariant& have = row[fields[i]];
    const QVariant want = values.value(i);
    if (o.partialKey && want.typeId() == QMetaType::QString) {
      // Only text values match by their beginning: "abc" finds "abcd"; a null stored value never
      // matches.
      if (have.isNull() || !have.toString().startsWith(want.toString(), cs)) return false;
    } else if ((have.isNull() && !isZeroDate(have)) != (want.isNull() && !isZeroDate(want))) {
      return false;
    } else if (!have.isNull() && !sameValue(have, want, cs)) {
      return false;
    }
  }
  return true;
}

bool DataSet::locate(const QString& field, const QVariant& value, LocateOptions options) {
  return locate(QStringList{field}, QVariantList{value}, options);
}

bool DataSet::locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
  requireActive();
  QList<int> idx;
  for (const QString& f : fields) {
    const int i = fieldIndex(f);
    requireField(i, f);
    idx << i;
  }
  // Unknown fields throw before any pending edit is posted.
  if (!checkBrowseMode()) return false;
  // Rows are searched in view order and the first match wins; rows hidden by the filter are not
  // found.
  for (int row = 0; row < view_.size(); ++row) {
    if (!rowMatches(rows_[view_[row]], idx, values, options)) continue;
    if (!moveCurrent(row)) return false;
    bof_ = eof_ = false;
    return true;
  }
  return false;
}

}  // namespace vd
