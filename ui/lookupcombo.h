#pragma once
// A drop-down list over the rows of a data set: it shows one field of each row and stands for
// the key of another, which a field link stores into the bound field.
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QVariant>

#include "dataset.h"

namespace vd {

class LookupCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit LookupCombo(QWidget* parent = nullptr);

  // The list: the rows of `list`, showing `listField`, standing for `keyField`.
  void setLookup(DataSet* list, const QString& keyField, const QString& listField);
  DataSet* list() const { return list_; }

  // The key of the shown item, or a null QVariant when none is shown.
  QVariant keyValue() const;
  // Shows the item of that key; nothing is shown for a null or unknown key.
  void setKeyValue(const QVariant& key);

  // A client filter put on the list while the combo has the focus, so that the drop-down offers
  // only those rows; leaving the combo puts the list's filter back to empty, so that every combo
  // over the same list can show the text of its key.
  void setFocusFilter(const QString& expression);
  QString focusFilter() const { return focusFilter_; }

 signals:
  // The user picked an item (its key).
  void keyEdited(const QVariant& key);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void listChanged();
  void applyFilter(const QString& expression);

  QPointer<DataSet> list_;
  QString keyField_;
  QString listField_;
  QString focusFilter_;
  QVariant key_;
  bool showing_ = false;
  QString search_;  // letters typed in one burst while no item was shown
  QElapsedTimer searchTimer_;
};

}  // namespace vd
