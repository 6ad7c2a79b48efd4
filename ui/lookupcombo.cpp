#include "lookupcombo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QIdentityProxyModel>
#include <QKeyEvent>

#include "dataset.h"
#include "handlers.h"
#include "rowfilter.h"

namespace vd {

namespace {

// The list with its shown field in the first column. The combo then keeps its first model column:
// changing that column makes a combo build its drop-down at once, which most lists of a window
// are never asked for.
class ShownFieldModel : public QIdentityProxyModel {
 public:
  ShownFieldModel(DataSet* list, const QString& field, QObject* parent)
      : QIdentityProxyModel(parent), list_(list), field_(field) {
    // The field's column is looked up again once the list is read again.
    connectHandler(list, &DataSet::modelAboutToBeReset, this, [this] { column_ = -1; });
    setSourceModel(list);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.column() == 0 && list_) {
      if (column_ < 0) column_ = list_->fieldIndex(field_);
      if (column_ > 0) return list_->index(index.row(), column_).data(role);
    }
    return QIdentityProxyModel::data(index, role);
  }
  // The searches and role maps of the proxy go to the list's own columns: these read data() above.
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                        Qt::MatchFlags flags) const override {
    return QAbstractItemModel::match(start, role, value, hits, flags);
  }
  QMap<int, QVariant> itemData(const QModelIndex& index) const override {
    return QAbstractItemModel::itemData(index);
  }

 private:
  QPointer<DataSet> list_;
  QString field_;
  mutable int column_ = -1;
};

}  // namespace

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  connectHandler(this, &QComboBox::activated, this, [this](int index) {
    if (!list_ || index < 0) return;
    key_ = list_->rowValue(index, list_->fieldIndex(keyField_));
    emit keyEdited(key_);
  });
}

void LookupCombo::setLookup(DataSet* list, const QString& keyField, const QString& listField) {
  if (list_) disconnect(list_, nullptr, this, nullptr);
  list_ = list;
  keyField_ = keyField;
  listField_ = listField;
  setModel(new ShownFieldModel(list, listField, this));
  // Runs after the combo's own handlers of the same signals, so the shown item is set last.
  connectHandler(list, &DataSet::modelReset, this, &LookupCombo::listChanged);
  connectHandler(list, &DataSet::layoutChanged, this, &LookupCombo::listChanged);
  connectHandler(list, &DataSet::rowsInserted, this, &LookupCombo::listChanged);
  connectHandler(list, &DataSet::rowsRemoved, this, &LookupCombo::listChanged);
  connectHandler(list, &DataSet::dataChanged, this, &LookupCombo::listChanged);
  listChanged();
}

void LookupCombo::listChanged() {
  if (!list_ || showing_) return;
  setKeyValue(key_);
}

QVariant LookupCombo::keyValue() const {
  if (!list_ || currentIndex() < 0) return {};
  return list_->rowValue(currentIndex(), list_->fieldIndex(keyField_));
}

void LookupCombo::setKeyValue(const QVariant& key) {
  key_ = key;
  if (!list_) return;
  const int keyColumn = list_->fieldIndex(keyField_);
  int found = -1;
  if (keyColumn >= 0 && !key.isNull())
    for (int row = 0; row < list_->rowCount() && found < 0; ++row)
      if (sameValue(list_->rowValue(row, keyColumn), key)) found = row;
  showing_ = true;
  setCurrentIndex(found);
  showing_ = false;
}

void LookupCombo::setFocusFilter(const QString& expression) { focusFilter_ = expression; }

void LookupCombo::applyFilter(const QString& expression) {
  if (!list_ || !list_->isActive()) return;
  list_->setFilter(expression);
  list_->setFiltered(true);
}

void LookupCombo::focusInEvent(QFocusEvent* e) {
  if (!focusFilter_.isEmpty() && e->reason() != Qt::PopupFocusReason) applyFilter(focusFilter_);
  QComboBox::focusInEvent(e);
}

void LookupCombo::focusOutEvent(QFocusEvent* e) {
  if (!focusFilter_.isEmpty() && e->reason() != Qt::PopupFocusReason) applyFilter(QString());
  QComboBox::focusOutEvent(e);
}

void LookupCombo::keyPressEvent(QKeyEvent* e) {
  // Qt's type-ahead starts from the shown item's column, or from the first column (the key) when
  // nothing is shown: the first letters typed into an empty combo are matched against the shown
  // texts here, and the rest of that burst with them.
  const QString t = e->text();
  const bool burst = searchTimer_.isValid() && searchTimer_.elapsed() <= QApplication::keyboardInputInterval();
  if (!burst) search_.clear();
  const bool letter = !t.isEmpty() && t.at(0).isPrint() && !(t == " " && search_.isEmpty()) &&
                      (e->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
  if (!isEditable() && letter && (currentIndex() < 0 || !search_.isEmpty())) {
    search_ += t;
    searchTimer_.start();
    const QModelIndexList found =
        model()->match(model()->index(0, modelColumn()), Qt::DisplayRole, search_, 1, Qt::MatchStartsWith);
    if (!found.isEmpty() && found.first().row() != currentIndex()) {
      setCurrentIndex(found.first().row());
      emit activated(found.first().row());
    }
    e->accept();
    return;
  }
  QComboBox::keyPressEvent(e);
}

}  // namespace vd
