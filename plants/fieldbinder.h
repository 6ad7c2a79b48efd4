#pragma once
// Binds the plant sheet's fields to the current row of a data set: a field shows the row's value
// and typing into it writes the value back, which starts editing (auto-edit).
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vd {

class DataSet;
class RichMemo;

class FieldBinder : public QObject {
  Q_OBJECT
 public:
  FieldBinder(DataSet& ds, QObject* parent = nullptr);

  void bindEdit(QLineEdit* e, const QString& field);
  void bindText(QPlainTextEdit* e, const QString& field);
  // Display/value pairs; the Delete key clears the value when `clearable`.
  void bindChoice(QComboBox* c, const QString& field, const QList<QPair<QString, QVariant>>& items, bool clearable);
  // An editable list storing its text.
  void bindFreeText(QComboBox* c, const QString& field, const QStringList& items);
  // A list over another data set showing `display` and storing `key`.
  void bindLookup(QComboBox* c, const QString& field, DataSet& list, const QString& display, const QString& key,
                  bool clearable);
  void bindDate(QDateEdit* d, const QString& field);
  void bindCheck(QCheckBox* c, const QString& field);
  void bindMemo(RichMemo* m, const QString& field);

  // Shows the current row in every bound field.
  void refresh();
  void refreshLookups();
  bool updating() const { return updating_; }

  // Writes a control's value to the row; false when there is no row to write to.
  bool write(const QString& field, const QVariant& value);

  // Hook run after a bound control wrote its value (name of the control).
  std::function<void(QWidget*)> afterWrite;

 private:
  struct Binding {
    QPointer<QWidget> w;
    QString field;
    std::function<void()> show;
  };
  void add(QWidget* w, const QString& field, std::function<void()> show);
  QVariant current(const QString& field) const;

  DataSet& ds_;
  QList<Binding> bindings_;
  QList<std::function<void()>> lookupShows_;
  bool updating_ = false;
};

}  // namespace vd
