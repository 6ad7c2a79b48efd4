#include "checkededit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QToolBar>

#include "application.h"
#include "services.h"

namespace vd {

CheckedEdit::CheckedEdit(QWidget* parent) : QLineEdit(parent) {}

bool CheckedEdit::checkEntry() {
  if (checking_ || isReadOnly()) return true;
  if (readsAsValue()) {
    acceptEntry();
    return true;
  }
  checking_ = true;
  const QString message = refusalMessage(labelOf(this));
  // The box runs its own event loop, in which the field's owner may close it (a grid's cell).
  const QPointer<CheckedEdit> self(this);
  if (DialogService* d = dialogsFor(this)) errorBox(*d, message);
  if (!self) return false;
  setFocus(Qt::OtherFocusReason);
  selectAll();
  checking_ = false;
  return false;
}

void CheckedEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // A message box or a popup taking the focus is not the user leaving the field.
  const bool leaving = e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
  // A button clicked from the field checks it itself when it saves (one message, not two);
  // Cancel has nothing to check. A toolbar takes the focus for the buttons on it. Tab onto a
  // button is leaving the field.
  QWidget* now = QApplication::focusWidget();
  const bool toButton = e->reason() == Qt::MouseFocusReason &&
                        (qobject_cast<QAbstractButton*>(now) != nullptr || qobject_cast<QToolBar*>(now) != nullptr);
  if (leaving && !toButton && isVisible()) checkEntry();
}

void CheckedEdit::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !checkEntry()) return;
  QLineEdit::keyPressEvent(e);
}

QString labelOf(const QWidget* field) {
  QString text;
  if (field) {
    for (const QLabel* l : field->window()->findChildren<QLabel*>())
      if (l->buddy() == field) {
        text = l->text();
        break;
      }
    if (text.isEmpty()) text = field->accessibleName();
    if (text.isEmpty()) text = field->objectName();
  }
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  text = text.trimmed();
  while (text.endsWith(':')) text.chop(1);
  return text.trimmed();
}

DialogService* dialogsFor(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (auto* host = dynamic_cast<const DialogHost*>(p))
      if (DialogService* d = host->hostDialogs()) return d;
  auto* app = dynamic_cast<Application*>(QCoreApplication::instance());
  return app ? app->dialogs() : nullptr;
}

bool fieldsAcceptable(QWidget* root) {
  if (!root) return true;
  for (QLineEdit* e : root->findChildren<QLineEdit*>()) {
    if (!e->isEnabled() || e->isReadOnly()) continue;
    if (auto* checked = qobject_cast<CheckedEdit*>(e)) {
      if (!checked->checkEntry()) return false;
      continue;
    }
    // A picture left half typed (an address without its domain) is not saved.
    if (!e->validator() || e->text().isEmpty() || e->hasAcceptableInput()) continue;
    const QString message = QStringLiteral("La saisie « %1 » de « %2 » est incomplète ou incorrecte.")
                                .arg(e->text(), labelOf(e));
    if (DialogService* d = dialogsFor(e)) errorBox(*d, message);
    e->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

}  // namespace vd
