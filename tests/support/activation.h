#pragma once
// Takes the activation away from a window and gives it back, as a user switching windows does.
#include <QtTest>
#include <QWidget>

namespace vd::test {

inline bool activateAgain(QWidget& window) {
  QWidget other;
  other.show();
  other.activateWindow();
  if (!QTest::qWaitForWindowActive(&other)) return false;
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

}  // namespace vd::test
