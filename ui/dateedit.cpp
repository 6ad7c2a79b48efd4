#include "dateedit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace vd {

namespace {
// The field is empty when it holds this date; it shows the special (blank) text then.
const QDate emptyDate(1752, 9, 14);
}  // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
  setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  setMinimumDate(emptyDate);
  setSpecialValueText(QStringLiteral(" "));
  setCalendarPopup(true);
  setNull();
  connect(this, &QDateEdit::dateChanged, this, [this] {
    if (!loading_) emit valueEdited();
  });
}

bool DateEdit::isNull() const { return date() <= emptyDate; }

QVariant DateEdit::value() const { return isNull() ? QVariant() : QVariant(date()); }

void DateEdit::setValue(const QVariant& v) {
  QDate d;
  if (v.typeId() == QMetaType::QDate) d = v.toDate();
  else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
  else if (!v.isNull()) d = QDate::fromString(v.toString(), Qt::ISODate);
  loading_ = true;
  setDate(d.isValid() && d > emptyDate ? d : emptyDate);
  loading_ = false;
}

void DateEdit::setNull() { setValue(QVariant()); }

void DateEdit::startFromToday() {
  setDate(QDate::currentDate());
  setCurrentSectionIndex(0);
  lineEdit()->selectAll();
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
  const bool erase = e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace;
  if (erase && !isNull() && lineEdit()->selectedText() == lineEdit()->text() && e->modifiers() == Qt::NoModifier) {
    setDate(emptyDate);  // emits valueEdited
    return;
  }
  if (isNull() && !isReadOnly()) {
    if (erase) return;
    const bool digit = !e->text().isEmpty() && e->text().at(0).isDigit();
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp ||
        e->key() == Qt::Key_PageDown) {
      startFromToday();
      return;
    }
    if (digit) {
      // Typing into an empty field starts from today's date, the first section selected.
      startFromToday();
      setSelectedSection(QDateTimeEdit::DaySection);
    }
  }
  QDateEdit::keyPressEvent(e);
}

void DateEdit::mousePressEvent(QMouseEvent* e) {
  QDateEdit::mousePressEvent(e);
  // An empty field opens its calendar on the current month.
  if (isNull() && calendarWidget())
    calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
}

}  // namespace vd
