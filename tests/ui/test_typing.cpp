// Typing dates and numbers into bound fields as a user does: what reads, what is refused (once,
// naming the field's label), what reaches the row, and the French calendar of a date field.
#include <QCalendarWidget>
#include <QClipboard>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "application.h"
#include "dateedit.h"
#include "fieldlink.h"
#include "memtable.h"
#include "numberedit.h"
#include "testservices.h"

using namespace vd;
using namespace vd::test;

namespace {

// A small record window: labelled fields over one row, refusals answered by scripted dialogs.
class Form : public QWidget, public DialogHost {
 public:
  ScriptedDialogs dialogs;
  MemTable table;
  // The layout built in the constructor reparents these widgets to the form, so the form deletes
  // them; the raw pointers stay valid for the whole test.
  DateEdit* cDacq = new DateEdit;
  NumberEdit* cPrix = new NumberEdit;
  NumberEdit* cTempmini = new NumberEdit;
  QLineEdit* cEsp = new QLineEdit;

  Form() {
    // Fields are declared before the row is appended, and the row's values follow the same order:
    // date, price, minimum temperature, species.
    table.addField("dacq", FieldKind::Date);
    table.addField("prix", FieldKind::Float);
    table.addField("temp_mini", FieldKind::Integer);
    table.addField("esp", FieldKind::String, 40);
    // The tests compare back against these starting values (12 April 2020 and 25.5) to prove that
    // a refused entry leaves the row alone.
    table.appendRow({QDate(2020, 4, 12), 25.5, 5, "labiata"});
    table.open();
    // With no decimals allowed, the minimum temperature is read as a whole number, so "3,5" typed
    // into it is refused.
    cTempmini->setDecimals(0);
    auto* l = new QFormLayout(this);
    // The '&' marks a shortcut letter; the refusal text is expected to quote this label without
    // it, as "« Date d'acquisition »".
    l->addRow("Date d'&acquisition :", cDacq);
    l->addRow("Prix d'achat", cPrix);
    l->addRow("Température mini", cTempmini);
    l->addRow("Espèce", cEsp);
    // The fields are bound after their labelled rows exist; the tests expect refusals to name the
    // visible label and never the column name.
    bindField(cDacq, &table, "dacq");
    bindField(cPrix, &table, "prix");
    bindField(cTempmini, &table, "temp_mini");
    bindField(cEsp, &table, "esp");
    // The window must be shown and active for focus changes and the Tab key to reach the fields;
    // the wait's result is ignored.
    show();
    activateWindow();
    (void)QTest::qWaitForWindowActive(this);
  }
  // The interface method is const but hands out a mutable service, hence the const_cast on the
  // form's own recorder.
  DialogService* hostDialogs() const override { return const_cast<ScriptedDialogs*>(&dialogs); }
};

// Types over the field's text as a user does (Delete empties it), then leaves it with Tab.
void typeAndLeave(QLineEdit* e, const QString& input) {
  // Focus can arrive asynchronously, so the next line polls until the field really holds it before
  // any key is sent.
  e->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(e->hasFocus());
  // Selecting everything makes typed keys replace the old text rather than append to it; with
  // empty input, Delete clears the selection and leaves an empty field.
  e->selectAll();
  if (input.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
  else QTest::keyClicks(e, input);
  // Tab is the act of leaving the field, which is what triggers the check and, if accepted, the
  // write to the row.
  QTest::keyClick(e, Qt::Key_Tab);
}

}  // namespace

class TestTyping : public QObject {
  Q_OBJECT
 private slots:
  // The French locale is installed once for every test: decimal comma, dd/MM/yyyy dates and French
  // calendar names.
  void initTestCase() { useFrenchLocale(); }
  void dates_data();
  void dates();
  void numbers_data();
  void numbers();
  void pastedTextIsRefusedNotEmptied();
  void saveChecksFieldsStillBeingTyped();
  void tabToAButtonStillChecks();
  void calendarOpensOnTodayInFrench();
  void calendarOpensOnTheFieldsDate();
};

void TestTyping::dates_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QDate>("stored");  // invalid: refused
  QTest::addColumn<QString>("shown");
  // Eight bare digits read as day, month, year; 2024 is a leap year, so 29 February is accepted.
  QTest::newRow("digits only") << "29022024" << QDate(2024, 2, 29) << "29/02/2024";
  QTest::newRow("with slashes") << "31/12/2024" << QDate(2024, 12, 31) << "31/12/2024";
  // A two-digit year becomes 2024, and the shown text is rewritten zero-padded as 01/02/2024.
  QTest::newRow("short form") << "1/2/24" << QDate(2024, 2, 1) << "01/02/2024";
  // Digits are still laid out with slashes, but a date that does not exist is refused.
  QTest::newRow("31 February") << "31022024" << QDate() << "31/02/2024";
  // A month of 13 is refused, and the text stays exactly as typed.
  QTest::newRow("month 13") << "12/13/2024" << QDate() << "12/13/2024";
  QTest::newRow("incomplete") << "12/0" << QDate() << "12/0";
}

void TestTyping::dates() {
  QFETCH(QString, typed);
  QFETCH(QDate, stored);
  QFETCH(QString, shown);
  Form f;
  typeAndLeave(f.cDacq, typed);
  QCOMPARE(f.cDacq->text(), shown);
  // On acceptance there is no dialog, the row holds the date, and Tab has moved focus on to the
  // next field, the price.
  if (stored.isValid()) {
    QVERIFY2(f.dialogs.calls.isEmpty(), qPrintable(f.dialogs.texts().join('|')));
    QCOMPARE(f.table.value("dacq").toDate(), stored);
    QTRY_VERIFY(f.cPrix->hasFocus());
    return;
  }
  // Refused once, in French, naming the label the user sees; the row keeps its date and the
  // field keeps the focus for a correction.
  QCOMPARE(f.dialogs.calls.size(), 1);
  QCOMPARE(f.dialogs.calls.first().type, MsgType::Error);
  const QString message = f.dialogs.calls.first().text;
  QVERIFY2(message.contains("« Date d'acquisition »") && message.contains(shown), qPrintable(message));
  QVERIFY(!message.contains("dacq"));
  QCOMPARE(f.table.value("dacq").toDate(), QDate(2020, 4, 12));
  QTRY_VERIFY(f.cDacq->hasFocus());
  // Corrected, it is taken.
  typeAndLeave(f.cDacq, "28022024");
  QCOMPARE(f.dialogs.calls.size(), 1);
  QCOMPARE(f.table.value("dacq").toDate(), QDate(2024, 2, 28));
}

void TestTyping::numbers_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  // An invalid QVariant marks a refusal; a valid but null double marks an emptied field that
  // should store null.
  QTest::addColumn<QVariant>("stored");  // invalid QVariant: refused
  QTest::addColumn<QString>("label");
  QTest::newRow("negative") << "temp_mini" << "-3" << QVariant(-3) << "";
  QTest::newRow("decimal comma") << "prix" << "12,5" << QVariant(12.5) << "";
  QTest::newRow("decimal point") << "prix" << "12.5" << QVariant(12.5) << "";
  // A trailing comma with no decimals after it still reads as 12.
  QTest::newRow("trailing comma") << "prix" << "12," << QVariant(12.0) << "";
  // Typing nothing empties the field; the row should then hold null rather than zero.
  QTest::newRow("emptied") << "prix" << "" << QVariant(QMetaType(QMetaType::Double)) << "";
  QTest::newRow("with a unit") << "prix" << "12 euros" << QVariant() << "Prix d'achat";
  QTest::newRow("sign alone") << "temp_mini" << "-" << QVariant() << "Température mini";
  // This is refused only because the constructor set this field to zero decimals.
  QTest::newRow("decimals in a whole number") << "temp_mini" << "3,5" << QVariant() << "Température mini";
}

void TestTyping::numbers() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QVariant, stored);
  QFETCH(QString, label);
  Form f;
  NumberEdit* edit = field == "prix" ? f.cPrix : f.cTempmini;
  // The row value before typing is kept so that a refusal can be shown to leave it unchanged.
  const QVariant before = f.table.value(field);
  typeAndLeave(edit, typed);
  if (stored.isValid()) {
    QVERIFY2(f.dialogs.calls.isEmpty(), qPrintable(f.dialogs.texts().join('|')));
    // A null expectation checks for null in the row; any other is compared as a double.
    if (stored.isNull()) QVERIFY(f.table.value(field).isNull());
    else QCOMPARE(f.table.value(field).toDouble(), stored.toDouble());
    return;
  }
  QCOMPARE(f.dialogs.calls.size(), 1);
  const QString message = f.dialogs.calls.first().text;
  QVERIFY2(message.contains("« " + label + " »"), qPrintable(message));
  QVERIFY(!message.contains(field));
  // After a refusal the row keeps its old value and the field keeps the rejected text for
  // correction rather than clearing it.
  QCOMPARE(f.table.value(field), before);
  QCOMPARE(edit->text(), typed);
  QTRY_VERIFY(edit->hasFocus());
}

void TestTyping::pastedTextIsRefusedNotEmptied() {
  Form f;
  QGuiApplication::clipboard()->setText("environ douze");
  // On platforms whose clipboard does not round-trip text, pasting cannot be exercised, so the
  // test is skipped.
  if (QGuiApplication::clipboard()->text() != "environ douze") QSKIP("no clipboard on this platform");
  f.cPrix->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(f.cPrix->hasFocus());
  f.cPrix->selectAll();
  // Ctrl+V pastes over the selected text, going around the per-key typing path.
  QTest::keyClick(f.cPrix, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(f.cPrix, Qt::Key_Tab);
  QCOMPARE(f.dialogs.count("message"), 1);
  QCOMPARE(f.table.value("prix").toDouble(), 25.5);
}

void TestTyping::saveChecksFieldsStillBeingTyped() {
  Form f;
  f.cPrix->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(f.cPrix->hasFocus());
  f.cPrix->selectAll();
  // The text is typed but the field is never left, so no check has run yet.
  QTest::keyClicks(f.cPrix, "12 euros");
  // The row started editing, but holds no number read from that text.
  QCOMPARE(f.table.state(), DataSetState::Edit);
  QCOMPARE(f.table.value("prix").toDouble(), 25.5);
  // The save-time check must look at the field still being typed: it refuses once and hands focus
  // back to that field.
  QVERIFY(!fieldsAcceptable(&f));
  QCOMPARE(f.dialogs.calls.size(), 1);
  QTRY_VERIFY(f.cPrix->hasFocus());
  QTest::keyClick(f.cPrix, Qt::Key_End);
  // Six backspaces from the end remove " euros" (space plus five letters), leaving "12".
  for (int i = 0; i < 6; ++i) QTest::keyClick(f.cPrix, Qt::Key_Backspace);
  // Now acceptable: the check writes 12 into the row without another dialog.
  QVERIFY(fieldsAcceptable(&f));
  QCOMPARE(f.dialogs.calls.size(), 1);
  QCOMPARE(f.table.value("prix").toDouble(), 12.0);
}

// Tab onto a button beside the field (the sheet's "new source" button) is leaving the field.
void TestTyping::tabToAButtonStillChecks() {
  Form f;
  auto* add = new QPushButton("+", &f);
  add->show();
  // Tab now lands on the button instead of the next field, which must still count as leaving the
  // date field.
  QWidget::setTabOrder(f.cDacq, add);
  typeAndLeave(f.cDacq, "31022024");
  QCOMPARE(f.dialogs.texts().size(), 1);
  QTRY_VERIFY(f.cDacq->hasFocus());
  QCOMPARE(f.table.value("dacq").toDate(), QDate(2020, 4, 12));
}

void TestTyping::calendarOpensOnTodayInFrench() {
  Form f;
  // Emptying the field first stores null, so the calendar has no date of its own to open on.
  typeAndLeave(f.cDacq, "");
  QVERIFY(f.table.value("dacq").isNull());
  f.cDacq->setFocus(Qt::TabFocusReason);
  // Clicking the field's tool button opens the calendar popup.
  QTest::mouseClick(f.cDacq->findChild<QToolButton*>(), Qt::LeftButton);
  QCalendarWidget* cal = f.cDacq->calendar();
  QVERIFY(cal);
  QTRY_VERIFY(cal->isVisible());
  const QDate today = QDate::currentDate();
  // With an empty field the calendar selects today and shows today's month and year.
  QCOMPARE(cal->selectedDate(), today);
  QCOMPARE(cal->yearShown(), today.year());
  QCOMPARE(cal->monthShown(), today.month());
  // French month and day names, weeks from Monday, whatever the system's language.
  const QLocale fr(QLocale::French, QLocale::France);
  auto* month = cal->findChild<QToolButton*>("qt_calendar_monthbutton");
  QVERIFY(month);
  // Compared in lower case because the month button may capitalise the name while the locale
  // returns it in lower case.
  QCOMPARE(month->text().toLower(), fr.standaloneMonthName(today.month()).toLower());
  QCOMPARE(cal->firstDayOfWeek(), Qt::Monday);
  // The application's default locale is French here, so day 1 is "lundi".
  QCOMPARE(QLocale().dayName(1), QString("lundi"));
  // Enter picks the day; the field and the row take it.
  auto* view = cal->findChild<QTableView*>("qt_calendar_calendarview");
  // Right moves the selection one day forward, and Return picks it and closes the popup.
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Return);
  QTRY_VERIFY(!cal->isVisible());
  QCOMPARE(f.cDacq->text(), today.addDays(1).toString("dd/MM/yyyy"));
  QCOMPARE(f.table.value("dacq").toDate(), today.addDays(1));
  QVERIFY(f.dialogs.calls.isEmpty());
}

void TestTyping::calendarOpensOnTheFieldsDate() {
  Form f;
  f.cDacq->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(f.cDacq->hasFocus());
  // Alt+Down opens the calendar from the keyboard while focus stays in the field.
  QTest::keyClick(f.cDacq, Qt::Key_Down, Qt::AltModifier);
  QTRY_VERIFY(f.cDacq->calendar() && f.cDacq->calendar()->isVisible());
  // With a date already in the field, the calendar opens on that date, 12 April 2020.
  QCOMPARE(f.cDacq->calendar()->selectedDate(), QDate(2020, 4, 12));
  // Opening the calendar is not leaving the field: nothing is checked or refused.
  QVERIFY(f.dialogs.calls.isEmpty());
}

QTEST_MAIN(TestTyping)
#include "test_typing.moc"
