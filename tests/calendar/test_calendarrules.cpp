// Which cell holds which day, where the cells lie, and how each kind of event is drawn.
#include <QtTest>

#include "calendarrules.h"

using namespace vd::calendar;

class TestCalendarRules : public QObject {
  Q_OBJECT
 private slots:
  void monthCells_data();
  void monthCells();
  void cellGeometry_data();
  void cellGeometry();
  void eventStyles_data();
  void eventStyles();
  void pastRules_data();
  void pastRules();
};

void TestCalendarRules::monthCells_data() {
  QTest::addColumn<QDate>("day");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::addColumn<int>("lastRow");
  QTest::newRow("starts on Monday") << QDate(2024, 1, 17) << 1 << 31 << 5;
  QTest::newRow("starts on Sunday") << QDate(2023, 10, 2) << 7 << 37 << 6;
  QTest::newRow("February of a common year on Monday") << QDate(2021, 2, 28) << 1 << 28 << 4;
  QTest::newRow("February of a leap year on Thursday") << QDate(2024, 2, 29) << 4 << 32 << 5;
  QTest::newRow("31 days starting on Saturday") << QDate(2025, 3, 31) << 6 << 36 << 6;
  QTest::newRow("30 days starting on Sunday") << QDate(2024, 9, 1) << 7 << 36 << 6;
}

void TestCalendarRules::monthCells() {
  QFETCH(QDate, day);
  QFETCH(int, first);
  QFETCH(int, last);
  QFETCH(int, lastRow);
  const MonthCells cells = vd::calendar::monthCells(day);
  QCOMPARE(cells.first, first);
  QCOMPARE(cells.last, last);
  QCOMPARE((cells.last - 1) / 7 + 1, lastRow);
  // Every day lies between the two, one cell after the other.
  QCOMPARE(cellOfDay(day, day.day()), first + day.day() - 1);
}

void TestCalendarRules::cellGeometry_data() {
  QTest::addColumn<int>("cell");
  QTest::addColumn<QRect>("rect");
  QTest::newRow("first") << 1 << QRect(10, 20, 100, 105);
  QTest::newRow("end of the first row") << 7 << QRect(610, 20, 100, 105);
  QTest::newRow("start of the second row") << 8 << QRect(10, 125, 100, 105);
  QTest::newRow("last") << 42 << QRect(610, 545, 100, 105);
}

void TestCalendarRules::cellGeometry() {
  QFETCH(int, cell);
  QFETCH(QRect, rect);
  QCOMPARE(vd::calendar::cellGeometry(cell), rect);
  QVERIFY(QRect(QPoint(0, 0), gridSize()).contains(vd::calendar::cellGeometry(42)));
}

void TestCalendarRules::eventStyles_data() {
  QTest::addColumn<QVariant>("typ");
  QTest::addColumn<bool>("past");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<bool>("bold");
  const QVariant none;
  QTest::newRow("no kind, past") << none << true << QColor(0xAE, 0, 0) << false;
  QTest::newRow("no kind, coming") << none << false << QColor(0, 0x80, 0x40) << true;
  QTest::newRow("kind 0, past") << QVariant(0) << true << QColor(0xAE, 0, 0) << false;
  QTest::newRow("repotting, past") << QVariant(1) << true << QColor(0xAE, 0, 0) << false;
  QTest::newRow("repotting, coming") << QVariant(1) << false << QColor(0, 0x80, 0x40) << true;
  QTest::newRow("history, past") << QVariant(2) << true << QColor(0xFF, 0x80, 0) << false;
  QTest::newRow("history, coming") << QVariant(2) << false << QColor(0, 0x80, 0xFF) << true;
  QTest::newRow("task, past") << QVariant(3) << true << QColor(0xFF, 0x09, 0xFF) << false;
  QTest::newRow("task, coming") << QVariant(3) << false << QColor(0x98, 0x3A, 0xA3) << true;
}

void TestCalendarRules::eventStyles() {
  QFETCH(QVariant, typ);
  QFETCH(bool, past);
  QFETCH(QColor, colour);
  QFETCH(bool, bold);
  const EventStyle s = eventStyle(kindOf(typ), past);
  QCOMPARE(s.colour, colour);
  QCOMPARE(s.bold, bold);
}

void TestCalendarRules::pastRules_data() {
  QTest::addColumn<QDate>("event");
  QTest::addColumn<bool>("dayPast");
  QTest::addColumn<bool>("monthPast");
  // Today is 15 May 2026.
  QTest::newRow("yesterday") << QDate(2026, 5, 14) << true << false;
  QTest::newRow("today") << QDate(2026, 5, 15) << false << false;
  QTest::newRow("tomorrow") << QDate(2026, 5, 16) << false << false;
  QTest::newRow("last day of last month") << QDate(2026, 4, 30) << true << true;
  QTest::newRow("later month of last year") << QDate(2025, 12, 1) << true << true;
  QTest::newRow("earlier month of next year") << QDate(2027, 1, 1) << false << false;
}

void TestCalendarRules::pastRules() {
  QFETCH(QDate, event);
  QFETCH(bool, dayPast);
  QFETCH(bool, monthPast);
  const QDate today(2026, 5, 15);
  QCOMPARE(dayEventPast(event, today), dayPast);
  QCOMPARE(monthEventPast(event.year(), event.month(), today), monthPast);
}

QTEST_GUILESS_MAIN(TestCalendarRules)
#include "test_calendarrules.moc"
