#pragma once
// A number field that can be empty (NULL): takes what is typed on the way to a number ("-",
// "12,") without complaint, reads "," or "." as the decimal mark, and refuses, once the user is
// done with it, a text that is no number ("12 euros") with a message naming the field.
#include <QVariant>

#include "checkededit.h"

namespace vd {

class NumberEdit : public CheckedEdit {
  Q_OBJECT
 public:
  explicit NumberEdit(QWidget* parent = nullptr);

  // 0: whole numbers only.
  void setDecimals(int decimals) { decimals_ = decimals; }
  int decimals() const { return decimals_; }

  // The number, or a null QVariant when the field is empty. While the user types it stays the
  // last number taken: "12" on the way to "12 euros" is never handed on.
  QVariant value() const { return value_; }
  // Shows a number with the French decimal comma. Does not emit valueEdited().
  void setValue(const QVariant& v);

  bool readsAsValue() const override;
  // The number a text reads as, or a null QVariant (also for an empty text).
  QVariant readNumber(const QString& text) const;

 signals:
  // The user finished typing (left the field, Enter, a save) a number or an empty field.
  void valueEdited();

 protected:
  QString refusalMessage(const QString& label) const override;
  void acceptEntry() override;

 private:
  QString shown(const QVariant& v) const;

  int decimals_ = 2;
  QVariant value_;
};

}  // namespace vd
