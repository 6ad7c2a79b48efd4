// The month calendar as a user sees it: which cells show, how events are drawn, which events are
// hidden, how little it reads, and the editors it opens.
#include <QtTest>
#include <QtWidgets>

#include "calendardb.h"
#include "eventboxlines.h"
#include "fctdiv.h"
#include "query.h"
#include "tfagenda_imp.h"
#include "tfcalendar.h"
#include "tfajtache.h"
#include "tfcalendar_jour.h"

using namespace vd;
using namespace vd::calendar;
using namespace vd::test;

namespace {

// Only the selected day's cell is expected to have this background; the tests check that other
// cells differ from it.
const QColor kPickedDay(0xDF, 0xDF, 0xFF);  // $FFDFDF in blue-green-red order

}  // namespace

// Each test builds its window with open(). QPointer clears itself if the window deletes itself on
// closing, which cleanup() and closingGivesTheNavigationBack both depend on.
class TestTfCalendar : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { db_.open(); }
  void init() { db_.reset(); }
  // Deleting a QPointer that is already null does nothing, so tests that never opened a window or
  // that closed it are fine.
  void cleanup() { delete window_; }

  void monthIsLaidOut();
  void dayEventsDrawn_data();
  void dayEventsDrawn();
  void monthEventsDrawn_data();
  void monthEventsDrawn();
  void eventsOfPlantsOutOfTheCollectionHidden();
  void eventsOfADayInTimeOrder();
  void aFullDayScrollsLineByLine();
  void aDayScrollsFromItsFirstTouch_data();
  void aDayScrollsFromItsFirstTouch();
  void pickingADayOfTheMonthReadsNothing();
  void pickerKeysMoveTheDay_data();
  void pickerKeysMoveTheDay();
  void pickerMouseTurnsThePages();
  void editorsOpenOnDoubleClickAndEnter();
  void tabWalksTheDaysAndHintsNameThem();
  void savedTaskShowsAfterTheEditorCloses();
  void printButtonWaitsForTheAgenda();
  void closingGivesTheNavigationBack();
  void screenshot();

 private:
  TfCalendar* open(const QDate& day = QDate());
  DayCell boxOf(const QDate& day) const;

  CalendarDb db_;
  QPointer<TfCalendar> window_;
};

TfCalendar* TestTfCalendar::open(const QDate& day) {
  // Only one calendar window exists at a time: any earlier one is deleted before the new one is
  // made.
  delete window_;
  window_ = new TfCalendar(db_.ctx);
  // A fixed size keeps the cell geometry comparable, such as the QRect checked for cell 36.
  window_->resize(1280, 800);
  window_->show();
  // With no date given, the calendar keeps the day it opens on.
  if (day.isValid()) window_->Calendar1->setSelectedDate(day);
  return window_;
}

DayCell TestTfCalendar::boxOf(const QDate& day) const { return dayCell(window_->pAgMois, day); }

void TestTfCalendar::monthIsLaidOut() {
  // March 2025 starts on a Saturday and reaches the sixth row.
  TfCalendar* w = open(QDate(2025, 3, 15));
  QCOMPARE(w->windowTitle(), QString("Calendrier"));
  // The grid has 42 cells and starts on Monday. March 2025 begins on a Saturday, so the 1st is
  // cell 6 and the 31st is cell 6 + 30 = 36.
  for (int cell = 1; cell <= 42; ++cell)
    QCOMPARE(w->pAgMois->cellShown(cell), cell >= 6 && cell <= 36);
  QCOMPARE(w->pAgMois->cellTitle(6), QString("Samedi 1"));
  QCOMPARE(w->pAgMois->cellTitle(7), QString("Dimanche 2"));
  QCOMPARE(w->pAgMois->cellTitle(36), QString("Lundi 31"));
  // Cell 36 opens the sixth row, in the first column.
  QCOMPARE(w->pAgMois->cellRect(36), QRect(10, 545, 100, 105));
  // The picked day is highlighted, and only that one.
  QCOMPARE(boxOf(QDate(2025, 3, 15)).background(), kPickedDay);
  QVERIFY(boxOf(QDate(2025, 3, 14)).background() != kPickedDay);
  QCOMPARE(boxOf(QDate(2025, 3, 14)).day(), QDate(2025, 3, 14));

  // Back to a month of 28 days starting on Monday: the cells of the longer month go.
  w->Calendar1->setSelectedDate(QDate(2021, 2, 10));
  // February 2021 begins on a Monday and has 28 days, so it fills cells 1 to 28 exactly.
  for (int cell = 1; cell <= 42; ++cell) QCOMPARE(w->pAgMois->cellShown(cell), cell <= 28);
  QCOMPARE(w->pAgMois->cellTitle(28), QString("Dimanche 28"));
}

void TestTfCalendar::dayEventsDrawn_data() {
  QTest::addColumn<int>("offset");  // days from today
  QTest::addColumn<QVariant>("typ");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<bool>("bold");
  // Past repotting events use one colour; events of today or later use another and are drawn bold.
  const QColor repotPast(0xAE, 0, 0), repotNext(0, 0x80, 0x40);
  QTest::newRow("repotting yesterday") << -1 << QVariant(1) << repotPast << false;
  QTest::newRow("repotting today") << 0 << QVariant(1) << repotNext << true;
  // An event with no type is expected to be drawn like a repotting event of today.
  QTest::newRow("no kind today") << 0 << QVariant() << repotNext << true;
  QTest::newRow("history yesterday") << -1 << QVariant(2) << QColor(0xFF, 0x80, 0) << false;
  QTest::newRow("history tomorrow") << 1 << QVariant(2) << QColor(0, 0x80, 0xFF) << true;
  QTest::newRow("task last week") << -7 << QVariant(3) << QColor(0xFF, 0x09, 0xFF) << false;
  QTest::newRow("task today") << 0 << QVariant(3) << QColor(0x98, 0x3A, 0xA3) << true;
}

void TestTfCalendar::dayEventsDrawn() {
  QFETCH(int, offset);
  QFETCH(QVariant, typ);
  QFETCH(QColor, colour);
  QFETCH(bool, bold);
  const QDate day = db_.today().addDays(offset);
  db_.dayEvent(day, typ, "Cattleya");
  open(day);
  const QList<ShownLine> lines = shownLines(boxOf(day));
  QCOMPARE(lines.size(), 1);
  QCOMPARE(lines[0].text, QString("- Cattleya"));
  QCOMPARE(lines[0].colour, colour);
  QCOMPARE(lines[0].bold, bold);
}

void TestTfCalendar::monthEventsDrawn_data() {
  QTest::addColumn<int>("months");  // from today's month
  QTest::addColumn<QVariant>("typ");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<bool>("bold");
  QTest::newRow("repotting reminder this month") << 0 << QVariant(1) << QColor(0, 0x80, 0x40) << true;
  // Months before the current one use the past colour and are not bold; the current month and
  // later ones use the bold, upcoming colour.
  QTest::newRow("repotting reminder last month") << -1 << QVariant(1) << QColor(0xAE, 0, 0) << false;
  QTest::newRow("task this month") << 0 << QVariant(3) << QColor(0x98, 0x3A, 0xA3) << true;
  QTest::newRow("task of last year's December") << -5 << QVariant(3) << QColor(0xFF, 0x09, 0xFF) << false;
  QTest::newRow("task next January") << 8 << QVariant(3) << QColor(0x98, 0x3A, 0xA3) << true;
}

void TestTfCalendar::monthEventsDrawn() {
  QFETCH(int, months);
  QFETCH(QVariant, typ);
  QFETCH(QColor, colour);
  QFETCH(bool, bold);
  const QDate month = db_.today().addMonths(months);
  db_.monthEvent(month.year(), month.month(), typ, "Rempoter");
  // The same month one year later holds another event, so a single line proves the list filters on
  // the year as well as the month.
  db_.monthEvent(month.year() + 1, month.month(), typ, "Autre année");
  TfCalendar* w = open();
  // Browsing there from today's month.
  w->Calendar1->setSelectedDate(month);
  const QList<ShownLine> lines = shownLines(w->cMois);
  QCOMPARE(lines.size(), 1);
  QCOMPARE(lines[0].text, QString("- Rempoter"));
  QCOMPARE(lines[0].colour, colour);
  QCOMPARE(lines[0].bold, bold);
}

void TestTfCalendar::eventsOfPlantsOutOfTheCollectionHidden() {
  const QDate day = db_.today();
  const int gone = db_.plant(false), kept = db_.plant(true);
  db_.dayEvent(day, 1, "Plante sortie", gone);
  db_.dayEvent(day, 1, "Plante présente", kept);
  // Plant 99999 has no row, and its event is still expected to show; only a plant that left the
  // collection hides its events.
  db_.dayEvent(day, 2, "Plante supprimée", 99999);
  db_.dayEvent(day, 3, "Sans plante", 0);
  db_.monthEvent(day.year(), day.month(), 1, "Rappel sortie", gone);
  db_.monthEvent(day.year(), day.month(), 1, "Rappel présente", kept);
  TfCalendar* w = open();
  QCOMPARE(shownTexts(boxOf(day)),
           QStringList({"- Plante présente", "- Plante supprimée", "- Sans plante"}));
  QCOMPARE(shownTexts(w->cMois), QStringList({"- Rappel présente"}));
}

void TestTfCalendar::eventsOfADayInTimeOrder() {
  const QDate day = db_.today().addDays(1);
  // The event with an empty time keeps no time at all. It is expected first, before 09:30 and then
  // 14:00.
  for (const char* heure : {"14:00", "09:30", ""}) {
    const int id = db_.dayEvent(day, 3, QString("Tâche ") + heure);
    if (*heure) db_.db().exec("update calendrier set heure = :h where idcalendrier = :id", {{"h", heure}, {"id", id}});
  }
  // The next day's event must not appear in this day's box.
  db_.dayEvent(day.addDays(1), 3, "Lendemain");
  open();
  QCOMPARE(shownTexts(boxOf(day)), QStringList({"- Tâche ", "- Tâche 09:30", "- Tâche 14:00"}));
}

void TestTfCalendar::aFullDayScrollsLineByLine() {
  const QDate day = db_.today();
  for (int i = 0; i < 20; ++i) db_.dayEvent(day, 3, QString("Tâche %1 : diviser la touffe").arg(i, 2, 10, QChar('0')));
  open();
  const DayCell box = boxOf(day);
  QCOMPARE(box.lines().size(), 20);
  // The neighbouring day is the previous day unless today is the 1st. It has no events, so it has
  // no scroll bar.
  QVERIFY(!boxOf(day.day() > 1 ? day.addDays(-1) : day.addDays(1)).verticalScrollBar());
  QScrollBar* bar = box.verticalScrollBar();
  QVERIFY(bar && bar->isVisible());
  // The bar counts lines. For example, a box that shows 6 lines gives a page step of 6 and a
  // maximum of 14, which adds up to 20.
  QCOMPARE(bar->maximum() + bar->pageStep(), 20);
  box.focus();
  // Three PageDowns are enough to reach the end of 20 lines.
  for (int page = 0; page < 3; ++page) box.keyClick(Qt::Key_PageDown);
  QCOMPARE(bar->value(), bar->maximum());
  // Picking another day leaves the box where it was scrolled to.
  window_->Calendar1->setSelectedDate(day.day() > 1 ? day.addDays(-1) : day.addDays(1));
  QCOMPARE(bar->value(), bar->maximum());
}

// The wheel, the keys or a click on the day's scroll bar move its lines the first time already, as
// they move them later.
void TestTfCalendar::aDayScrollsFromItsFirstTouch_data() {
  QTest::addColumn<QString>("touch");
  QTest::addColumn<int>("firstLine");
  // One wheel notch moves by the application's wheelScrollLines setting.
  QTest::newRow("wheel a notch down") << "wheel" << QApplication::wheelScrollLines();
  QTest::newRow("arrow key down") << "down" << 1;
  // -1 stands for one page: the test then expects the bar's pageStep.
  QTest::newRow("page key down") << "page" << -1;  // a box of lines
  QTest::newRow("click on the bar's lower arrow") << "arrow" << 1;
  QTest::newRow("click on the bar below its slider") << "groove" << -1;
}

void TestTfCalendar::aDayScrollsFromItsFirstTouch() {
  QFETCH(QString, touch);
  QFETCH(int, firstLine);
  const QDate day = db_.today();
  // Thirty events are enough for the day's box to overflow.
  for (int i = 0; i < 30; ++i) db_.dayEvent(day, 3, QString("Tâche %1").arg(i, 2, 10, QChar('0')));
  TfCalendar* w = open();
  // The window must be exposed before the scroll bar rectangle reported by pAgMois can be trusted.
  QVERIFY(QTest::qWaitForWindowExposed(w));
  const DayCell box = boxOf(day);
  // The rectangle is read before any touch, and the check at the end requires the real bar to
  // appear exactly there.
  const QRect barRect = w->pAgMois->scrollBarRect(box.cell);
  QVERIFY(!barRect.isEmpty());
  if (touch == "wheel") {
    // An angle delta of -120 is one notch downward.
    QWheelEvent wheel(box.centre(), w->pAgMois->mapToGlobal(box.centre()), {}, {0, -120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->pAgMois, &wheel);
  } else if (touch == "down" || touch == "page") {
    box.focus();
    box.keyClick(touch == "down" ? Qt::Key_Down : Qt::Key_PageDown);
  } else {
    // A point 3 px above the bar's bottom falls on the lower arrow; 25 px above it falls in the
    // groove below the slider, as the row names say.
    const QPoint at(barRect.center().x(), touch == "arrow" ? barRect.bottom() - 3 : barRect.bottom() - 25);
    QTest::mouseClick(w->pAgMois, Qt::LeftButton, {}, at);
  }
  QScrollBar* bar = box.verticalScrollBar();
  QVERIFY(bar && bar->isVisible());
  QCOMPARE(bar->value(), firstLine < 0 ? bar->pageStep() : firstLine);
  QCOMPARE(bar->geometry(), barRect);
}

void TestTfCalendar::pickingADayOfTheMonthReadsNothing() {
  const QDate today = db_.today();
  db_.dayEvent(today.addDays(3), 3, "Arroser");
  TfCalendar* w = open();
  // The spy counts only statements sent after the window has opened and loaded its month.
  QSignalSpy statements(&db_.db(), &Connection::statementSent);

  w->Calendar1->setSelectedDate(today.addDays(3));
  // Selecting another day of the shown month sends no statement.
  QCOMPARE(statements.count(), 0);
  // The highlight moved and the events are still shown.
  QCOMPARE(boxOf(today.addDays(3)).background(), kPickedDay);
  QVERIFY(boxOf(today).background() != kPickedDay);
  QCOMPARE(shownTexts(boxOf(today.addDays(3))), QStringList({"- Arroser"}));

  // Another month reads its day events and its month events, once each.
  w->Calendar1->setSelectedDate(today.addMonths(1));
  // A new month costs exactly two statements: one for its day events and one for its month events.
  // Another day in that month then adds none.
  QCOMPARE(statements.count(), 2);
  w->Calendar1->setSelectedDate(today.addMonths(1).addDays(1));
  QCOMPARE(statements.count(), 2);
}

// The month picker's keys, from the day picked: the grid follows into another month.
void TestTfCalendar::pickerKeysMoveTheDay_data() {
  QTest::addColumn<QDate>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<QDate>("to");
  const QDate last(2026, 5, 31);  // a Sunday
  QTest::newRow("right into the next month") << last << int(Qt::Key_Right) << QDate(2026, 6, 1);
  QTest::newRow("left") << last << int(Qt::Key_Left) << QDate(2026, 5, 30);
  QTest::newRow("down a week") << last << int(Qt::Key_Down) << QDate(2026, 6, 7);
  QTest::newRow("up a week") << last << int(Qt::Key_Up) << QDate(2026, 5, 24);
  // From 31 May, the next month has only 30 days, so the day is clamped to 30 June.
  QTest::newRow("page down to a shorter month") << last << int(Qt::Key_PageDown) << QDate(2026, 6, 30);
  QTest::newRow("page up over the year") << QDate(2026, 1, 15) << int(Qt::Key_PageUp) << QDate(2025, 12, 15);
  QTest::newRow("home") << QDate(2026, 5, 15) << int(Qt::Key_Home) << QDate(2026, 5, 1);
  QTest::newRow("end") << QDate(2026, 2, 3) << int(Qt::Key_End) << QDate(2026, 2, 28);
}

void TestTfCalendar::pickerKeysMoveTheDay() {
  QFETCH(QDate, from);
  QFETCH(int, key);
  QFETCH(QDate, to);
  TfCalendar* w = open(from);
  w->Calendar1->setFocus();
  QTest::keyClick(w->Calendar1, Qt::Key(key));
  QCOMPARE(w->Calendar1->selectedDate(), to);
  QCOMPARE(w->Calendar1->monthShown(), to.month());
  QCOMPARE(boxOf(to).background(), kPickedDay);
  // The cell title is the day's name from NomJour followed by the day number.
  QCOMPARE(w->pAgMois->cellTitle(boxOf(to).cell), NomJour(to.dayOfWeek()) + " " + QString::number(to.day()));
}

// Days, arrows, the month menu, the year field and the wheel: each turn of the page picks the same
// day number in the month it shows, and the grid follows.
void TestTfCalendar::pickerMouseTurnsThePages() {
  TfCalendar* w = open(QDate(2026, 5, 20));
  MonthPicker* picker = w->Calendar1;
  // A day counts as shown only when the picker and the grid's highlight agree on it.
  const auto shows = [&](const QDate& day) {
    return picker->selectedDate() == day && boxOf(day).background() == kPickedDay;
  };
  QTest::mouseClick(picker, Qt::LeftButton, {}, picker->dateRect(QDate(2026, 5, 12)).center());
  QVERIFY(shows(QDate(2026, 5, 12)));
  // A greyed day of the next month, in the last row.
  QTest::mouseClick(picker, Qt::LeftButton, {}, picker->dateRect(QDate(2026, 6, 3)).center());
  QVERIFY(shows(QDate(2026, 6, 3)));

  // Turning the page keeps the day number: 3 June becomes 3 July, and two steps back give 3 May.
  QTest::mouseClick(picker->findChild<QToolButton*>("bMoisSuivant"), Qt::LeftButton);
  QVERIFY(shows(QDate(2026, 7, 3)));
  QTest::mouseClick(picker->findChild<QToolButton*>("bMoisPrecedent"), Qt::LeftButton);
  QTest::mouseClick(picker->findChild<QToolButton*>("bMoisPrecedent"), Qt::LeftButton);
  QVERIFY(shows(QDate(2026, 5, 3)));

  // The year field takes the focus, and with it the look of a field that has it.
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w));
  QTest::mouseClick(picker->findChild<QToolButton*>("bAnnee"), Qt::LeftButton);
  QSpinBox* year = picker->yearEdit();
  QVERIFY(year && year->hasFocus());
  // The focused year field takes its colour from the ChpFocusCoul setting.
  QCOMPARE(year->palette().color(QPalette::Base), winColor(db_.settings.ChpFocusCoul));
  QTest::keyClicks(year, "2027");
  // Return applies 2027 and hides the field, keeping 3 May.
  QTest::keyClick(year, Qt::Key_Return);
  QVERIFY(!year->isVisible());
  QVERIFY(shows(QDate(2027, 5, 3)));

  auto* month = picker->findChild<QToolButton*>("bMois");
  QCOMPARE(month->text(), QString("mai"));
  QStringList months;
  // The queued call runs from the event loop while the menu is open. It reads the twelve actions,
  // triggers index 7 (August, counting from 0) and closes the menu.
  QTimer::singleShot(0, month->menu(), [&] {
    for (QAction* a : month->menu()->actions()) months << a->text();
    month->menu()->actions().value(7)->trigger();
    month->menu()->close();
  });
  QTest::mouseClick(month, Qt::LeftButton);
  QCOMPARE(months.size(), 12);
  QCOMPARE(months.first(), QString("janvier"));
  QVERIFY(shows(QDate(2027, 8, 3)));

  // One notch down on the picker moves a month forward, from 3 August to 3 September.
  QWheelEvent notch(QPointF(100, 100), picker->mapToGlobal(QPointF(100, 100)), {}, {0, -120}, Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(picker, &notch);
  QVERIFY(shows(QDate(2027, 9, 3)));
}

void TestTfCalendar::editorsOpenOnDoubleClickAndEnter() {
  QStringList captions;
  // The hook only records each editor's caption; returning 0 closes it without showing it.
  db_.ts.dialogs.onExec = [&](QWidget* dialog) {
    captions << dialog->windowTitle();
    return 0;
  };
  const QDate day(2026, 5, 20);
  TfCalendar* w = open(day);
  // The check below requires each of the four gestures here to open an editor: a double-click on a
  // day, Return on another focused day, a double-click on the month list, and Enter on it.
  boxOf(day).doubleClick();
  boxOf(day.addDays(1)).focus();
  boxOf(day.addDays(1)).keyClick(Qt::Key_Return);
  QTest::mouseDClick(w->cMois->viewport(), Qt::LeftButton);
  QTest::keyClick(w->cMois, Qt::Key_Enter);
  const QString day1 = QLocale().toString(day, QLocale::ShortFormat);
  const QString day2 = QLocale().toString(day.addDays(1), QLocale::ShortFormat);
  QCOMPARE(captions, QStringList({"Détail de la journée du " + day1, "Détail de la journée du " + day2,
                                  "Détail du mois : Mai 2026", "Détail du mois : Mai 2026"}));
}

// The days share one control: Tab goes from day to day, and each day's box names its date.
void TestTfCalendar::tabWalksTheDaysAndHintsNameThem() {
  QStringList captions;
  // The comma expression appends the caption, then returns 0 as the exec result.
  db_.ts.dialogs.onExec = [&](QWidget* dialog) { return captions << dialog->windowTitle(), 0; };
  const QDate day(2026, 5, 31);  // the last day: Tab leaves the grid after it
  TfCalendar* w = open(day.addDays(-1));
  // Tab moves focus from 30 May to 31 May within the single control, and Return then opens 31
  // May's editor.
  boxOf(day.addDays(-1)).focus();
  QTest::keyClick(w->pAgMois, Qt::Key_Tab);
  QTest::keyClick(w->pAgMois, Qt::Key_Return);
  QCOMPARE(captions, QStringList({"Détail de la journée du " + QLocale().toString(day, QLocale::ShortFormat)}));
  // After the last day of the month, Tab leaves the grid.
  QTest::keyClick(w->pAgMois, Qt::Key_Tab);
  QVERIFY(!w->pAgMois->hasFocus());

  // Sends a tooltip event and reads the visible tooltip, or the widget's own toolTip if none is
  // showing.
  const auto hintAt = [&](const QPoint& pos) {
    QHelpEvent help(QEvent::ToolTip, pos, w->pAgMois->mapToGlobal(pos));
    QApplication::sendEvent(w->pAgMois, &help);
    return QToolTip::isVisible() ? QToolTip::text() : w->pAgMois->toolTip();
  };
  QCOMPARE(hintAt(boxOf(day).centre()), QLocale().toString(day, QLocale::ShortFormat));
  QToolTip::hideText();
  // May 2026 begins on a Friday, so cell 1 holds no day, and the hint there is the generic one.
  QCOMPARE(hintAt(w->pAgMois->cellRect(1).center()), QString("Double clic ou [Entrée] pour modifier la journée"));
}

void TestTfCalendar::savedTaskShowsAfterTheEditorCloses() {
  const QDate day = db_.today().addDays(2);
  TfCalendar* w = open(day);
  // The editor adds and saves a task while it is open; after it returns, the day's box must show
  // the new title.
  db_.ts.dialogs.onExec = [&](QWidget* dialog) {
    auto* editor = qobject_cast<TfCalendar_jour*>(dialog);
    editor->bNewClick();
    QTest::keyClicks(editor->cTitre, "Traiter");
    editor->bSaveClick();
    return 0;
  };
  boxOf(day).doubleClick();
  QCOMPARE(shownTexts(boxOf(day)), QStringList({"- Traiter"}));

  db_.ts.dialogs.onExec = [&](QWidget* dialog) {
    auto* editor = qobject_cast<TfCalendar_jour*>(dialog);
    editor->bNewClick();
    QTest::keyClicks(editor->cTitre, "Diviser");
    editor->bSaveClick();
    return 0;
  };
  // The month editor opened from cMois stores a month event, and the database holds exactly one
  // for that year and month.
  QTest::mouseDClick(w->cMois->viewport(), Qt::LeftButton);
  QCOMPARE(shownTexts(w->cMois), QStringList({"- Diviser"}));
  QCOMPARE(db_.rows("ev_mois = 1 and annee = :a and mois = :m", {{"a", day.year()}, {"m", day.month()}}).rows.size(), 1);
}

void TestTfCalendar::printButtonWaitsForTheAgenda() {
  // The agenda is there from the start: the button opens its dialog on the selected day.
  QStringList opened;
  // The dialog is recorded by its object name and closed at once.
  db_.ts.dialogs.onExec = [&](QWidget* d) { return opened << d->objectName(), 0; };
  TfCalendar* w = open(QDate(2026, 6, 3));
  QVERIFY(w->bImp->isEnabled());
  QTest::mouseClick(w->bImp, Qt::LeftButton);
  QCOMPARE(opened, QStringList({"fagenda_imp"}));

  QList<QDate> printed;
  // With a printer function set, the button passes it the selected day instead of opening the
  // dialog.
  TfCalendar::setAgendaPrinter([&](AppContext&, const QDate& day, QWidget*) { printed << day; });
  QTest::mouseClick(w->bImp, Qt::LeftButton);
  TfCalendar::setAgendaPrinter(nullptr);
  QCOMPARE(printed, QList<QDate>({QDate(2026, 6, 3)}));
  // A window opened while no printer is set has the button disabled. The default printAgenda is
  // restored afterwards so other tests still print.
  QVERIFY(!open()->bImp->isEnabled());
  TfCalendar::setAgendaPrinter(printAgenda);
}

void TestTfCalendar::closingGivesTheNavigationBack() {
  TfCalendar* w = open();
  QTest::mouseClick(w->bexit, Qt::LeftButton);
  // The window deletes itself after closing, so window_ becomes null. Navigation is handed back
  // once, with true, and the browser is called once.
  QTRY_VERIFY(window_.isNull());
  QCOMPARE(db_.shell.navigation, QList<bool>({true}));
  QCOMPARE(db_.shell.browserCalls, 1);
}

// VD_SCREENSHOT=<file.png> saves a month holding events of every kind, and beside it the day
// editor (<file>-jour.png) and the task dialog (<file>-tache.png).
void TestTfCalendar::screenshot() {
  const QString file = qEnvironmentVariable("VD_SCREENSHOT");
  // Without the variable the test is skipped, so normal runs write no image.
  if (file.isEmpty()) QSKIP("VD_SCREENSHOT not set");
  const QDate today = db_.today();
  const int kept = db_.plant(true);
  db_.dayEvent(today.addDays(-10), 1, "Rempotage Cattleya", kept);
  db_.dayEvent(today.addDays(-10), 2, "Floraison Dendrobium", kept);
  db_.dayEvent(today.addDays(-3), 3, "Engrais");
  // An event with no type, dated yesterday, for the screenshot's past colour.
  db_.dayEvent(today.addDays(-1), QVariant(), "Ancien rempotage");
  db_.dayEvent(today, 1, "Rempotage Vanda", kept);
  db_.dayEvent(today, 2, "Bouture Phalaenopsis", kept);
  db_.dayEvent(today, 3, "Arrosage");
  // Eight tasks on one day give the screenshot a box that overflows.
  for (int i = 0; i < 8; ++i) db_.dayEvent(today.addDays(4), 3, QString("Tâche %1").arg(i + 1));
  db_.dayEvent(today.addDays(6), 2, "Nouvelle pousse", kept);
  db_.monthEvent(today.year(), today.month(), 1, "Rempoter Oncidium", kept);
  db_.monthEvent(today.year(), today.month(), 3, "Nettoyer la serre");
  TfCalendar* w = open();
  w->resize(1280, 760);
  QVERIFY(QTest::qWaitForWindowExposed(w));
  QVERIFY(w->grab().save(file));

  // chopped(4) drops the ".png" so the other two images are named beside the first.
  const QString base = file.chopped(4);
  db_.dayEvent(today, 3, "Annulé", 0, true);
  db_.ts.dialogs.onExec = [&](QWidget* dialog) {
    dialog->show();
    if (QTest::qWaitForWindowExposed(dialog)) dialog->grab().save(base + "-jour.png");
    return 0;
  };
  boxOf(today).doubleClick();
  db_.ts.dialogs.onExec = [&](QWidget* dialog) {
    dialog->show();
    if (QTest::qWaitForWindowExposed(dialog)) dialog->grab().save(base + "-tache.png");
    return 0;
  };
  // The task dialog is run directly. Nouv_Tache goes through the hook above, which saves its
  // image.
  TfAjTache task(db_.ctx);
  task.SetId(kept);
  task.Nouv_Tache();
}

QTEST_MAIN(TestTfCalendar)
#include "test_tfcalendar.moc"
