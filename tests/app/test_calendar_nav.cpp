// The navigation bar's "Calendrier" item opens the month calendar as a maximised child window of
// the main window, once; closing it gives the welcome panel back.
#include <QtTest>
#include <QtWidgets>

#include "testservices.h"
#include "tfcalendar.h"
#include "tmain.h"

using vd::test::TempProgramDir;
using vd::test::TestServices;

class TestCalendarNav : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    dir_ = std::make_unique<TempProgramDir>("data\\", "[Param]\nver_bd=1.6\n");
    dir_->writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\njour=0\ndate=\n");
  }
  void calendarItemOpensTheCalendar();

 private:
  std::unique_ptr<TempProgramDir> dir_;
};

void TestCalendarNav::calendarItemOpensTheCalendar() {
  TestServices t;
  TMain main(dir_->path(), t.services);
  main.resize(1280, 900);
  main.show();
  QAction* item = main.action("ActCalendar");
  QVERIFY(item && item->isEnabled());
  item->trigger();
  item->trigger();
  QList<TfCalendar*> windows = main.findChildren<TfCalendar*>();
  QCOMPARE(windows.size(), 1);
  auto* sub = qobject_cast<QMdiSubWindow*>(windows.first()->parentWidget());
  QVERIFY(sub && sub->isMaximized());
  QCOMPARE(windows.first()->objectName(), QString("fCalendar"));

  // VD_SCREENSHOT=<file.png> saves the main window showing the calendar.
  if (const QString file = qEnvironmentVariable("VD_SCREENSHOT"); !file.isEmpty()) {
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(main.grab().save(file));
  }

  QTest::mouseClick(windows.first()->bexit, Qt::LeftButton);
  QTRY_VERIFY(main.findChildren<TfCalendar*>().isEmpty());
}

QTEST_MAIN(TestCalendarNav)
#include "test_calendar_nav.moc"
