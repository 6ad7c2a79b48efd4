#pragma once
// A date field that can be empty (an empty field stands for a NULL column), typed as dd/MM/yyyy:
// "31022024", "31/02/2024" and "1/2/24" all read; the slashes are put in while typing. A date
// that does not exist is refused with a message naming the field. The button at the right (or
// Alt+Down, F4) opens a French calendar on the field's date, or on today when it is empty.
#include <QDate>
#include <QVariant>

#include "checkededit.h"

class QCalendarWidget;

namespace vd {

class DateEdit : public CheckedEdit {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent = nullptr);

  bool isNull() const { return value_.isNull(); }
  // The date, or a null QVariant when the field is empty. While the user types it stays the last
  // date taken; a date typed in full (or an emptied field) is taken at once.
  QVariant value() const { return value_.isValid() ? QVariant(value_) : QVariant(); }
  QDate date() const { return value_; }
  // A null, invalid or zero date empties the field. Does not emit valueEdited().
  void setValue(const QVariant& v);
  void setNull() { setValue(QVariant()); }
  // As a date picked in the calendar: emits valueEdited() when it changes.
  void setDate(const QDate& d) { setDateValue(d, true); }

  bool readsAsValue() const override;
  // The date a text reads as (dd/MM/yyyy, d/M/yy, ddMMyyyy); invalid when it reads as none.
  static QDate readDate(const QString& text);

  // Opens the calendar below the field.
  void showCalendar();
  QCalendarWidget* calendar() const { return calendar_; }

 signals:
  // The user typed, picked or cleared a date.
  void valueEdited();

 protected:
  QString refusalMessage(const QString& label) const override;
  void acceptEntry() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void typed(const QString& text);
  void picked(QDate d);
  void setDateValue(const QDate& d, bool byUser);

  QDate value_;
  QWidget* popup_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
};

}  // namespace vd
