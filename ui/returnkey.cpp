/*
 * Lets Return and Enter press a form's button from anywhere inside it. The button is looked up
 * again at each press, so focus and default changes made after installation count.
 */
#include "returnkey.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>

#include "handlers.h"

namespace vd {

namespace {

QPushButton* buttonForReturn(QWidget* form) {
  if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      focused && form->isAncestorOf(focused) && focused->autoDefault())
    return focused;
  // Fallback: the first default button among all of the form's descendants, nested ones included.
  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (b->isDefault()) return b;
  return nullptr;
}

}  // namespace

void returnPressesDefault(QWidget* form) {
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    // WidgetWithChildrenShortcut makes the key fire whenever the focus is on the form or any
    // widget inside it.
    auto* press = new QShortcut(QKeySequence(key), form, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connectHandler(press, &QShortcut::activated, form, [form] {
      QPushButton* b = buttonForReturn(form);
      if (b && b->isEnabled() && b->isVisible()) b->click();
    });
  }
}

}  // namespace vd
