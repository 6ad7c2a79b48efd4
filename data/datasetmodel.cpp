// The data set as a table model: one column per field, one row per visible row.
#include "dataset.h"

namespace vd {

namespace {

bool isCell(const DataSet* model, const QModelIndex& index) {
  return index.isValid() && index.model() == model && !index.parent().isValid() &&
         index.row() < model->rowCount() && index.column() < model->columnCount();
}

}  // namespace

int DataSet::rowCount(const QModelIndex& parent) const { return parent.isValid() || !isActive() ? 0 : int(view_.size()); }

int DataSet::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant DataSet::data(const QModelIndex& index, int role) const {
  if (!isCell(this, index)) return {};
  const QVariant v = rowValue(index.row(), index.column());
  const bool boolean = columns_[index.column()].kind == FieldKind::Boolean;
  switch (role) {
    case Qt::DisplayRole:
      if (boolean || isZeroDate(v)) return {};
      return v;
    case Qt::EditRole:
      return v;
    case Qt::CheckStateRole:
      if (!boolean) return {};
      return v.toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
      const FieldKind k = columns_[index.column()].kind;
      if (k == FieldKind::Integer || k == FieldKind::Float) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    }
    default:
      return {};
  }
}

bool DataSet::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!isCell(this, index)) return false;
  if (!autoEdit_ || !isFieldWritable(index.column())) return false;
  QVariant v = value;
  if (role == Qt::CheckStateRole) v = value.toInt() == Qt::Checked;
  else if (role != Qt::EditRole) return false;
  try {
    if (index.row() != current_ && !moveTo(index.row())) return false;
    if (!isEditing() && !edit()) return false;
    setValue(index.column(), v);
  } catch (const DbError& e) {
    emit modelError(e.message());
    return false;
  }
  return true;
}

QVariant DataSet::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) {
    if (section < 0 || section >= view_.size()) return {};
    return (section == current_ && state_ == DataSetState::Insert) ? QVariant(QStringLiteral("*")) : QVariant(section + 1);
  }
  if (section < 0 || section >= columns_.size()) return {};
  const QString name = columns_[section].name;
  return labelsByName_.value(name.toLower(), name);
}

Qt::ItemFlags DataSet::flags(const QModelIndex& index) const {
  if (!isCell(this, index)) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (autoEdit_ && isFieldWritable(index.column())) {
    f |= Qt::ItemIsEditable;
    if (columns_[index.column()].kind == FieldKind::Boolean) f |= Qt::ItemIsUserCheckable;
  }
  return f;
}

// A grid calls this when an editor closes; the row is stored when the current row changes or
// when the window saves it, as with the record editors, so that a row can be typed column by
// column before its checks run.
bool DataSet::submit() { return true; }

void DataSet::revert() { cancel(); }

}  // namespace vd
