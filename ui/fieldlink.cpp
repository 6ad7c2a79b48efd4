/*
 * Binds one control to one field of a data set's row in both directions. The constructor links the
 * control's user-edit signals to userChanged(), which stores the value through store(), and links
 * the data set's row, state and data signals to refresh(), which writes the row's value through
 * showValue(). Both directions set loading_ while they work. Change signals raised by the
 * program's own writes then do not loop back into the other direction.
 */
#include "fieldlink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "dataset.h"
#include "dateedit.h"
#include "handlers.h"
#include "lookupcombo.h"
#include "numberedit.h"
#include "richmemo.h"

namespace vd {

// Example: QDate(2024, 3, 5) reads "05/03/2024". A null value, or one isZeroDate() accepts, reads
// as an empty string.
QString displayText(const QVariant& v) {
  if (v.isNull() || isZeroDate(v)) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
  return v.toString();
}

FieldLink* bindField(QWidget* control, DataSet* dataSet, const QString& field) {
  return new FieldLink(control, dataSet, field);
}

FieldLink* FieldLink::of(const QWidget* control) {
  // Only direct children are searched, because the link is created as a child of its control; a
  // link bound to a nested widget is not returned for its parent.
  return control ? control->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

FieldLink::FieldLink(QWidget* control, DataSet* dataSet, const QString& field)
    : QObject(control), control_(control), dataSet_(dataSet), field_(field), display_(displayText) {
  auto changed = [this] { userChanged(); };
  // LookupCombo is tested before QComboBox, and DateEdit and NumberEdit before QLineEdit, because
  // each derives from the later class and would otherwise get its generic handling.
  if (auto* memo = qobject_cast<RichMemo*>(control)) {
    connectHandler(memo, &RichMemo::changed, this, changed);
  } else if (auto* lookup = qobject_cast<LookupCombo*>(control)) {
    connectHandler(lookup, &LookupCombo::keyEdited, this, changed);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // activated is raised only by the user's choice, not by setCurrentIndex(), so showing a row's
    // value never stores it back.
    connectHandler(combo, &QComboBox::activated, this, changed);
    if (combo->lineEdit()) connectHandler(combo->lineEdit(), &QLineEdit::textEdited, this, changed);
  } else if (auto* date = qobject_cast<DateEdit*>(control)) {
    // Typing starts editing; the row takes the date once the text reads as one.
    connectHandler(date, &QLineEdit::textEdited, this, changed);
    connectHandler(date, &DateEdit::valueEdited, this, changed);
  } else if (auto* number = qobject_cast<NumberEdit*>(control)) {
    connectHandler(number, &QLineEdit::textEdited, this, changed);
    connectHandler(number, &NumberEdit::valueEdited, this, changed);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    connectHandler(edit, &QLineEdit::textEdited, this, changed);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
    connectHandler(plain, &QPlainTextEdit::textChanged, this, changed);
  } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
    connectHandler(check, &QCheckBox::clicked, this, changed);
  } else if (auto* qdate = qobject_cast<QDateEdit*>(control)) {
    // These signals also fire when showValue() sets the value, which it does under loading_.
    connectHandler(qdate, &QDateEdit::dateChanged, this, [this] { if (!loading_) userChanged(); });
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    connectHandler(spin, &QSpinBox::valueChanged, this, [this] { if (!loading_) userChanged(); });
  } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(control)) {
    connectHandler(dspin, &QDoubleSpinBox::valueChanged, this, [this] { if (!loading_) userChanged(); });
  }
  // The control follows the row: moves, re-reads, values set by the program, cancel.
  connectHandler(dataSet, &DataSet::currentChanged, this, &FieldLink::refresh);
  connectHandler(dataSet, &DataSet::stateChanged, this, &FieldLink::refresh);
  connectHandler(dataSet, &DataSet::modelReset, this, &FieldLink::refresh);
  connectHandler(dataSet, &DataSet::fieldChanged, this, [this](int f) {
    if (f == fieldIndex()) refresh();
  });
  connectHandler(dataSet, &DataSet::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    // Refreshes only when the changed range covers the current row. Rows 3 to 7 with recNo 5
    // refresh; with recNo 8 they do not.
    if (dataSet_ && from.row() <= dataSet_->recNo() && to.row() >= dataSet_->recNo()) refresh();
  });
  control->installEventFilter(this);
  refresh();
}

bool FieldLink::eventFilter(QObject* watched, QEvent* e) {
  // Only combo boxes, LookupCombo included, and only an unmodified Delete or Backspace are
  // handled. The key is consumed so the combo does not act on it as well.
  if (clearable_ && watched == control_ && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace) && k->modifiers() == Qt::NoModifier &&
        qobject_cast<QComboBox*>(control_.data())) {
      clear();
      return true;
    }
  }
  return QObject::eventFilter(watched, e);
}

void FieldLink::clear() {
  if (!control_ || !dataSet_ || fieldIndex() < 0) return;
  // loading_ makes the data set's signals during edit() and setValue() skip refresh(). The single
  // refresh() after it shows the emptied row, and edited() fires only when a value was stored.
  loading_ = true;
  const bool editing = ensureEditing();
  if (editing) dataSet_->setValue(field_, QVariant());
  loading_ = false;
  refresh();
  if (editing) emit edited();
}

void FieldLink::setDisplay(std::function<QString(const QVariant&)> display) {
  // An empty function puts the default displayText back.
  display_ = display ? std::move(display) : displayText;
  refresh();
}

int FieldLink::fieldIndex() const { return dataSet_ ? dataSet_->fieldIndex(field_) : -1; }

void FieldLink::refresh() {
  // While store() runs, the data set's own signals are ignored, so the text being typed is not
  // replaced by the row's value.
  if (!control_ || !dataSet_ || loading_) return;
  const int f = fieldIndex();
  // A data set in edit state shows its value even when recNo is below 0. Without a row, the
  // control is shown a null value.
  const bool hasRow = dataSet_->isActive() && f >= 0 && (dataSet_->recNo() >= 0 || dataSet_->isEditing());
  if (auto* edit = qobject_cast<QLineEdit*>(control_.data()); edit && f >= 0) {
    const Column& c = dataSet_->column(f);
    // Setting the length lays the text out again, even the same length.
    if (c.isText() && c.size > 0 && edit->maxLength() != c.size) edit->setMaxLength(c.size);
  }
  showValue(hasRow ? dataSet_->value(f) : QVariant());
  updateReadOnly();
}

void FieldLink::showValue(const QVariant& v) {
  // Set while writing, so that the control's change signals do not store the value back into the
  // row.
  loading_ = true;
  QWidget* w = control_.data();
  if (auto* memo = qobject_cast<RichMemo*>(w)) {
    const QString text = v.toString();
    if (memo->rtf() != text) memo->setRtf(text);
  } else if (auto* lookup = qobject_cast<LookupCombo*>(w)) {
    lookup->setKeyValue(v);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Matches by item data, then by data compared as text without case, then by item text without
    // case. Example: a stored "abc" selects an item whose data is "ABC". A null value selects no
    // item.
    int i = v.isNull() ? -1 : combo->findData(v);
    // Stored codes compare as the database does, without regard to case.
    if (i < 0 && !v.isNull()) i = combo->findData(v.toString(), Qt::UserRole, Qt::MatchFixedString);
    if (i < 0 && !v.isNull()) i = combo->findText(v.toString(), Qt::MatchFixedString);
    if (combo->currentIndex() != i) combo->setCurrentIndex(i);
    // An editable combo whose value matches no item shows the value's display text, so a typed
    // free text stays visible.
    if (combo->isEditable() && i < 0)
      if (const QString text = display_(v); combo->currentText() != text) combo->setEditText(text);
  } else if (auto* date = qobject_cast<DateEdit*>(w)) {
    date->setValue(v);
  } else if (auto* number = qobject_cast<NumberEdit*>(w)) {
    number->setValue(v);
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    const QString text = display_(v);
    // Compared first because setting the same text again would still move the cursor and clear the
    // undo history.
    if (edit->text() != text) edit->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    const QString text = display_(v);
    if (plain->toPlainText() != text) plain->setPlainText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    const QString text = display_(v);
    if (label->text() != text) label->setText(text);
  } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
    check->setChecked(v.toBool());
  } else if (auto* qdate = qobject_cast<QDateEdit*>(w)) {
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    // A QDateEdit cannot be empty, so a null or invalid date shows the control's minimum date.
    const QDate shown = d.isValid() ? d : qdate->minimumDate();
    if (qdate->date() != shown) qdate->setDate(shown);
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    // A null value shows the spin box's minimum.
    const int value = v.isNull() ? spin->minimum() : v.toInt();
    if (spin->value() != value) spin->setValue(value);
  } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
    const double value = v.isNull() ? dspin->minimum() : v.toDouble();
    if (dspin->value() != value) dspin->setValue(value);
  }
  loading_ = false;
}

QVariant FieldLink::controlValue() const {
  QWidget* w = control_.data();
  if (auto* memo = qobject_cast<RichMemo*>(w)) return memo->rtf();
  if (auto* lookup = qobject_cast<LookupCombo*>(w)) return lookup->keyValue();
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Text typed in an editable combo that matches no item's text, ignoring case, is stored as
    // typed. Otherwise the item's data is stored, or its text when it has none.
    if (combo->isEditable() && combo->findText(combo->currentText(), Qt::MatchFixedString) < 0)
      return combo->currentText();
    const QVariant data = combo->currentData();
    return data.isValid() ? data : QVariant(combo->currentText());
  }
  if (auto* date = qobject_cast<DateEdit*>(w)) return date->value();
  if (auto* number = qobject_cast<NumberEdit*>(w)) return number->value();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText();
  if (auto* check = qobject_cast<QCheckBox*>(w)) return check->isChecked();
  if (auto* qdate = qobject_cast<QDateEdit*>(w)) return qdate->date();
  if (auto* spin = qobject_cast<QSpinBox*>(w)) return spin->value();
  if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) return dspin->value();
  // Labels and other controls read as a null value.
  return {};
}

void FieldLink::updateReadOnly() {
  if (!dataSet_) return;
  const bool readOnly = !dataSet_->autoEdit() && !dataSet_->isEditing();
  // The link unlocks only what it locked, so a field the window locks itself stays locked.
  if (int(readOnly) == shownReadOnly_ || (!readOnly && shownReadOnly_ < 0)) {
    shownReadOnly_ = int(readOnly);
    return;
  }
  shownReadOnly_ = int(readOnly);
  QWidget* w = control_.data();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setReadOnly(readOnly);
  else if (auto* text = qobject_cast<QTextEdit*>(w)) text->setReadOnly(readOnly);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setReadOnly(readOnly);
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) spin->setReadOnly(readOnly);
  else if (auto* box = qobject_cast<QCheckBox*>(w)) box->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
}

bool FieldLink::ensureEditing() {
  if (dataSet_->isEditing()) return true;
  // Editing starts only on an active data set with auto-edit on; otherwise the caller reads false.
  if (!dataSet_->isActive() || !dataSet_->autoEdit()) return false;
  return dataSet_->edit();
}

bool FieldLink::store() {
  if (!control_ || !dataSet_ || fieldIndex() < 0) return false;
  // While the row starts editing and takes the value, the control keeps what the user typed.
  loading_ = true;
  const bool editing = ensureEditing();
  // The result says whether the row is editable, not whether the value was taken: a refused value
  // still returns true.
  if (editing) {
    try {
      dataSet_->setValue(field_, controlValue());
    } catch (const DbError&) {
      // A value that does not read yet (a number being typed) is stored once it does.
    }
  }
  loading_ = false;
  return editing;
}

void FieldLink::userChanged() {
  if (loading_ || !dataSet_ || !control_) return;
  if (!store()) {
    // The data set would not start editing (read-only, or a handler abandoned it): show the row again.
    refresh();
    return;
  }
  // Emitted only after the row has taken the value.
  emit edited();
}

}  // namespace vd
