#pragma once
// Input fields bound to a field of a data set's current row: the field shows the row's value and
// follows row changes; what the user types goes into the row. With the data set's auto-edit on,
// typing puts a browsing data set into edit state; with it off the field is read-only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

#include "dataset.h"

namespace vd {

class FieldLink : public QObject {
  Q_OBJECT
 public:
  // Supported controls: QLineEdit, QComboBox (items with user data store that data, others their
  // text; an editable combo stores what is typed), vd::LookupCombo (stores the key), QCheckBox,
  // QDateEdit and vd::DateEdit (empty = NULL), vd::NumberEdit (empty = NULL; the row takes the
  // number once the text reads as one), QSpinBox, QDoubleSpinBox, vd::RichMemo,
  // QPlainTextEdit, QLabel (display only). The link is a child of the control and lives as long
  // as it does.
  FieldLink(QWidget* control, DataSet* dataSet, const QString& field);

  QWidget* control() const { return control_; }
  DataSet* dataSet() const { return dataSet_; }
  QString field() const { return field_; }

  // How a value is written in a line edit, plain text edit or label (default: text of the value,
  // dates dd/MM/yyyy).
  void setDisplay(std::function<QString(const QVariant&)> display);
  // Reads the current row's value into the control.
  void refresh();
  // Writes what the control shows into the row (a partial number typed in a line edit is stored
  // only once it reads as a number). False when the data set refused to start editing.
  bool store();
  // With `on`, Delete or Backspace in a drop-down list empties the field (NULL).
  void setClearable(bool on) { clearable_ = on; }
  // Stores NULL and shows the emptied row, as the Delete key of a clearable list does.
  void clear();

  // The link of a bound control, or null.
  static FieldLink* of(const QWidget* control);

 signals:
  // The user changed the control and the row now holds the new value.
  void edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void userChanged();
  QVariant controlValue() const;
  void showValue(const QVariant& v);
  void updateReadOnly();
  bool ensureEditing();
  int fieldIndex() const;

  QPointer<QWidget> control_;
  QPointer<DataSet> dataSet_;
  QString field_;
  std::function<QString(const QVariant&)> display_;
  bool loading_ = false;
  bool clearable_ = false;
  int shownReadOnly_ = -1;  // what updateReadOnly() last set: -1 none yet, else 0/1
};

// Binds `control` to `field` of `dataSet`; returns the link.
FieldLink* bindField(QWidget* control, DataSet* dataSet, const QString& field);

// The text a line edit or label shows for a value by default.
QString displayText(const QVariant& v);

}  // namespace vd
