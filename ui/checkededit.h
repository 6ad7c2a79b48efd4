#pragma once
// A line edit whose text must read as a value (a date, a number) once the user is done with it.
// Leaving the field (Tab, a click elsewhere, Enter) or saving the row with text that does not
// read shows one French message naming the field's label and gives the focus back, so a
// half-typed value is never stored as something else nor silently dropped.
#include <QLineEdit>

namespace vd {

class DialogService;

// A window that knows the dialog service its fields should use for their refusals.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual DialogService* hostDialogs() const = 0;
};

class CheckedEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CheckedEdit(QWidget* parent = nullptr);

  // Whether the text reads as a value (an empty text does: it stands for NULL).
  virtual bool readsAsValue() const = 0;
  // Checks the text; on a refusal shows the message, selects the text and keeps the focus.
  bool checkEntry();

 signals:
  // The text was read as a value when the user finished typing it.
  void entryAccepted();

 protected:
  // The message for a text that does not read, e.g. "« Prix » : … n'est pas un nombre valide.".
  virtual QString refusalMessage(const QString& label) const = 0;
  // The text is accepted: normalise it and hand the value on.
  virtual void acceptEntry() = 0;

  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool checking_ = false;
};

// The label the user sees for a field: a label whose buddy it is, else its accessible name, else
// its object name; without "&" and the trailing colon.
QString labelOf(const QWidget* field);
// The dialog service of the nearest window that is a DialogHost, else the application's.
DialogService* dialogsFor(const QWidget* w);
// Checks every checked field under `root` (before a save); false after the first refusal.
bool fieldsAcceptable(QWidget* root);

}  // namespace vd
