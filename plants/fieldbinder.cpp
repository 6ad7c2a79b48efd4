/*
 * Keeps widgets and the fields of one DataSet in step, both ways. Each bind method registers a
 * show closure that copies the field into the widget, and connects the widget's signal to write,
 * which sets the field and then calls afterWrite with the widget. refresh runs every show when the
 * current record, the state or the model changes. updating_ guards both directions: set during
 * refresh so that a widget's change signal does not write back, and set during write so that the
 * dataset's fieldChanged does not refresh every widget.
 */
#include "fieldbinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "dataset.h"
#include "richmemo.h"

namespace vd {

namespace {

// The Delete key empties a clearable list.
class ClearKeyFilter : public QObject {
 public:
  ClearKeyFilter(QObject* parent, std::function<void()> clear) : QObject(parent), clear_(std::move(clear)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Delete or Backspace with no modifier clears the list; the key is consumed so the combo
      // does not handle it.
      if ((k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace) && k->modifiers() == Qt::NoModifier) {
        clear_();
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> clear_;
};

// The lowest date the date editors accept, shown blank; it stands for a null field in both
// directions.
const QDate kNoDate(1900, 1, 1);

}  // namespace

FieldBinder::FieldBinder(DataSet& ds, QObject* parent) : QObject(parent), ds_(ds) {
  connect(&ds_, &DataSet::currentChanged, this, &FieldBinder::refresh);
  connect(&ds_, &DataSet::stateChanged, this, &FieldBinder::refresh);
  connect(&ds_, &DataSet::modelReset, this, &FieldBinder::refresh);
  // fieldChanged caused by this binder's own write is ignored, so the widget being edited is not
  // reset.
  connect(&ds_, &DataSet::fieldChanged, this, [this] {
    if (!updating_) refresh();
  });
}

QVariant FieldBinder::current(const QString& field) const {
  // An empty QVariant when the dataset is inactive, has no current record, or lacks the field.
  if (!ds_.isActive() || ds_.recNo() < 0 || !ds_.hasField(field)) return {};
  return ds_.value(field);
}

bool FieldBinder::write(const QString& field, const QVariant& value) {
  // Refused during a refresh or another write, on an inactive dataset, and with no current record
  // unless already editing. Outside editing, autoEdit must be on. A refusal returns false so
  // callers skip afterWrite.
  if (updating_ || !ds_.isActive() || (ds_.recNo() < 0 && !ds_.isEditing())) return false;
  if (!ds_.isEditing() && !ds_.autoEdit()) return false;
  updating_ = true;
  // updating_ is cleared before rethrowing, so a failed set does not leave every binding blocked.
  try {
    ds_.setValue(field, value);
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
  return true;
}

void FieldBinder::add(QWidget* w, const QString& field, std::function<void()> show) {
  bindings_.append({w, field, std::move(show)});
}

void FieldBinder::refresh() {
  if (updating_) return;
  updating_ = true;
  for (const Binding& b : bindings_)
    if (b.w) b.show();
  updating_ = false;
}

void FieldBinder::refreshLookups() {
  if (updating_) return;
  updating_ = true;
  // Only the lookup combos are re-shown, for when their lists change.
  for (const auto& show : lookupShows_) show();
  updating_ = false;
}

void FieldBinder::bindEdit(QLineEdit* e, const QString& field) {
  add(e, field, [this, e, field] {
    const QVariant v = current(field);
    // A double is printed with up to 15 significant digits, so 1.0 shows as "1".
    const QString t = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    // setText only on a difference, so an unchanged field does not move the cursor.
    if (e->text() != t) e->setText(t);
  });
  // textEdited fires only on the grower's typing, so the show closure's setText never writes back.
  connect(e, &QLineEdit::textEdited, this, [this, e, field](const QString& t) {
    if (write(field, t) && afterWrite) afterWrite(e);
  });
}

void FieldBinder::bindText(QPlainTextEdit* e, const QString& field) {
  add(e, field, [this, e, field] {
    const QString t = current(field).toString();
    if (e->toPlainText() != t) e->setPlainText(t);
  });
  // textChanged also fires on setPlainText, hence the check of updating_.
  connect(e, &QPlainTextEdit::textChanged, this, [this, e, field] {
    if (!updating_ && write(field, e->toPlainText()) && afterWrite) afterWrite(e);
  });
}

void FieldBinder::bindChoice(QComboBox* c, const QString& field, const QList<QPair<QString, QVariant>>& items,
                             bool clearable) {
  c->clear();
  for (const auto& [text, value] : items) c->addItem(text, value);
  add(c, field, [this, c, field] {
    const QVariant v = current(field);
    int i = -1;
    // Matches item data to the field as case-insensitive text; the last match wins, and a null
    // field leaves no selection (-1).
    if (!v.isNull())
      for (int k = 0; k < c->count(); ++k)
        if (c->itemData(k).toString().compare(v.toString(), Qt::CaseInsensitive) == 0) i = k;
    c->setCurrentIndex(i);
  });
  connect(c, &QComboBox::activated, this, [this, c, field](int i) {
    if (write(field, c->itemData(i)) && afterWrite) afterWrite(c);
  });
  if (clearable)
    c->installEventFilter(new ClearKeyFilter(c, [this, c, field] {
      c->setCurrentIndex(-1);
      if (write(field, QVariant()) && afterWrite) afterWrite(c);
    }));
}

void FieldBinder::bindFreeText(QComboBox* c, const QString& field, const QStringList& items) {
  // The items are only suggestions; any typed text is written.
  c->setEditable(true);
  c->addItems(items);
  add(c, field, [this, c, field] {
    const QString t = current(field).toString();
    if (c->currentText() != t) c->setEditText(t);
  });
  // currentTextChanged also fires on setEditText from the show closure, hence the guard.
  connect(c, &QComboBox::currentTextChanged, this, [this, c, field](const QString& t) {
    if (!updating_ && write(field, t) && afterWrite) afterWrite(c);
  });
}

void FieldBinder::bindLookup(QComboBox* c, const QString& field, DataSet& list, const QString& display,
                             const QString& key, bool clearable) {
  // The combo lists the rows of the lookup dataset itself.
  c->setModel(&list);
  auto show = [this, c, field, &list, display, key] {
    const QVariant v = current(field);
    const int keyField = list.fieldIndex(key);
    // The display column is set only while the list is active; a missing display field falls back
    // to column 0.
    if (list.isActive()) c->setModelColumn(std::max(0, list.fieldIndex(display)));
    int found = -1;
    // Keys are compared as integers; the first row with the field's value is selected, and none
    // gives -1.
    if (!v.isNull() && keyField >= 0)
      for (int r = 0; r < list.recordCount(); ++r)
        if (list.rowValue(r, keyField).toLongLong() == v.toLongLong()) {
          found = r;
          break;
        }
    c->setCurrentIndex(found);
  };
  add(c, field, show);
  lookupShows_ << show;
  // The row holding the key moves when the list reloads or reorders, so the selection is shown
  // again; guarded like refresh.
  auto reshow = [this, show] {
    if (updating_) return;
    updating_ = true;
    show();
    updating_ = false;
  };
  connect(&list, &DataSet::modelReset, c, reshow);
  connect(&list, &DataSet::layoutChanged, c, reshow);
  // The key of the chosen row, not its displayed text, is written.
  connect(c, &QComboBox::activated, this, [this, c, field, &list, key](int r) {
    const QVariant v = list.rowValue(r, list.fieldIndex(key));
    if (write(field, v) && afterWrite) afterWrite(c);
  });
  if (clearable)
    c->installEventFilter(new ClearKeyFilter(c, [this, c, field] {
      c->setCurrentIndex(-1);
      if (write(field, QVariant()) && afterWrite) afterWrite(c);
    }));
}

void FieldBinder::bindDate(QDateEdit* d, const QString& field) {
  d->setCalendarPopup(true);
  d->setDisplayFormat("dd/MM/yyyy");
  d->setMinimumDate(kNoDate);
  // At the minimum date the editor shows this text, so kNoDate looks blank.
  d->setSpecialValueText(" ");
  add(d, field, [this, d, field] {
    const QVariant v = current(field);
    const QDate date = v.toDate();
    // A null or invalid date becomes kNoDate and so shows blank.
    d->setDate(date.isValid() ? date : kNoDate);
  });
  connect(d, &QDateEdit::dateChanged, this, [this, d, field](const QDate& date) {
    // setDate in the show closure emits dateChanged, hence the guard.
    if (updating_) return;
    if (write(field, date == kNoDate ? QVariant() : QVariant(date)) && afterWrite) afterWrite(d);
  });
}

void FieldBinder::bindCheck(QCheckBox* c, const QString& field) {
  add(c, field, [this, c, field] { c->setChecked(current(field).toBool()); });
  // clicked fires only on the grower's action, so setChecked in the show closure does not write.
  connect(c, &QCheckBox::clicked, this, [this, c, field](bool on) {
    if (write(field, on) && afterWrite) afterWrite(c);
  });
}

void FieldBinder::bindMemo(RichMemo* m, const QString& field) {
  add(m, field, [this, m, field] {
    const QString t = current(field).toString();
    // The RTF text is replaced only when it differs from the field's.
    if (m->rtf() != t) m->setRtf(t);
  });
  connect(m, &RichMemo::changed, this, [this, m, field] {
    if (write(field, m->rtf()) && afterWrite) afterWrite(m);
  });
}

}  // namespace vd
