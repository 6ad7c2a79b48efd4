#pragma once
// A date field that can be empty: an empty field stands for a NULL column.
#include <QDateEdit>
#include <QVariant>

namespace vd {

class DateEdit : public QDateEdit {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent = nullptr);

  bool isNull() const;
  // The date, or a null QVariant when the field is empty.
  QVariant value() const;
  // A null, invalid or zero date empties the field. Does not emit valueEdited().
  void setValue(const QVariant& v);
  void setNull();

 signals:
  // The user typed, picked or cleared a date.
  void valueEdited();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void startFromToday();

  bool loading_ = false;
};

}  // namespace vd
