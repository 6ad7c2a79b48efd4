/*
 * Checks that a colour value passed through winColor and then toWinColor comes back unchanged.
 */
#include <QtTest>
#include "settings.h"
class TestSmoke : public QObject { Q_OBJECT
 private slots:
  void colours() { QCOMPARE(vd::toWinColor(vd::winColor(16120570)), 16120570); }
};
QTEST_MAIN(TestSmoke)
#include "test_smoke.moc"
