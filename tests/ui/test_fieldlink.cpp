// Fields bound to a data set: what they show, what typing does to the row, lookups, pictures.
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include "dateedit.h"
#include "fieldlink.h"
#include "lookupcombo.h"
#include "memtable.h"
#include "numberedit.h"
#include "picturevalidator.h"
#include "richmemo.h"
#include "rtf.h"

using namespace vd;

namespace {

// The control kinds the data-driven tests build, one for each branch of makeControl.
enum class Kind { Line, Check, Combo, Lookup, Date, Number, Spin, Memo, Text };

// Two rows of a plant-like table, and a list of sources for the lookup.
struct Fixture {
  MemTable table;
  MemTable sources;
  Fixture() {
    table.addField("idplante", FieldKind::Integer);
    table.addField("esp", FieldKind::String, 10);
    table.addField("prix", FieldKind::Float);
    table.addField("stk", FieldKind::Boolean);
    table.addField("dacq", FieldKind::Date);
    table.addField("typ", FieldKind::String, 1);
    table.addField("idprod", FieldKind::Integer);
    table.addField("numpl", FieldKind::Integer);
    table.addField("obs", FieldKind::Text);
    // The first row fills every field; obs holds RTF, so the memo must render it as the plain
    // words "Fleur rose".
    table.appendRow({1, "labiata", 25.5, true, QDate(2020, 4, 12), "B", 2, 1, "{\\rtf1 Fleur rose}"});
    // The second row leaves prix, dacq, idprod and obs NULL, which the tests expect to show as
    // empty.
    table.appendRow({2, "nobile", QVariant(), false, QVariant(), "H", QVariant(), 3, QVariant()});
    table.open();
    sources.addField("idprod", FieldKind::Integer);
    sources.addField("nom", FieldKind::String, 30);
    sources.addField("cat", FieldKind::Integer);
    // The cat values feed the focus filter "cat = 2", which leaves only Ami.
    sources.appendRow({1, "Echange", 1});
    sources.appendRow({2, "Jardinerie", 1});
    sources.appendRow({3, "Ami", 2});
    sources.open();
  }
};

// Returns a new widget with no parent that the caller owns; the lookup combo reads rows.sources,
// so the fixture has to outlive it.
QWidget* makeControl(Kind kind, Fixture& rows) {
  switch (kind) {
    case Kind::Line: return new QLineEdit;
    case Kind::Check: return new QCheckBox;
    case Kind::Combo: {
      auto* c = new QComboBox;
      // The item data holds the stored code and the item text is what shows, so code B shows as
      // Botanique.
      c->addItem("Botanique", "B");
      c->addItem("Hybride", "H");
      c->addItem("Hybride primaire", "P");
      return c;
    }
    case Kind::Lookup: {
      auto* c = new LookupCombo;
      c->setLookup(&rows.sources, "idprod", "nom");
      return c;
    }
    case Kind::Date: return new DateEdit;
    case Kind::Number: return new NumberEdit;
    case Kind::Spin: return new QSpinBox;
    case Kind::Memo: return new RichMemo;
    case Kind::Text: return new QPlainTextEdit;
  }
  // Reached only for a value outside the enum.
  return nullptr;
}

// Reads what the user sees as one string: a checkbox reads oui or non, and a lookup combo is read
// through the QComboBox branch; an unknown widget gives an empty string.
QString shown(QWidget* w) {
  // RichMemo is tried before the plain text editor, so a memo is read through its own class.
  if (auto* memo = qobject_cast<RichMemo*>(w)) return memo->toPlainText();
  if (auto* text = qobject_cast<QPlainTextEdit*>(w)) return text->toPlainText();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? "oui" : "non";
  if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
  return {};
}

// What a user does to change the control.
void userChanges(QWidget* w, const QString& input) {
  // Focus first, so the keys that follow reach the control.
  w->setFocus();
  if (auto* memo = qobject_cast<RichMemo*>(w)) {
    // Everything is selected first, so the typed text replaces the current value instead of being
    // added to it.
    memo->selectAll();
    QTest::keyClicks(memo, input);
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
    text->selectAll();
    QTest::keyClicks(text, input);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // "down" moves one item down and anything else moves up: from Hybride the combo goes to
    // Hybride primaire, and the lookup goes from Jardinerie to Ami.
    QTest::keyClick(c, input == "down" ? Qt::Key_Down : Qt::Key_Up);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->selectAll();
    // Empty input deletes the selection, leaving the field empty.
    if (input.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    else QTest::keyClicks(e, input);
    // A date or a number is handed on once the user is done with it.
    if (qobject_cast<CheckedEdit*>(e)) QTest::keyClick(e, Qt::Key_Return);
  } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
    // The click lands 5 pixels from the left edge, on the box itself rather than beside it.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
  } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
    // As with the text editors, the selection is replaced, so typing 7 stores 7 and not 17.
    s->selectAll();
    QTest::keyClicks(s, input);
  }
}

}  // namespace

// Lets Kind be used as a QTest data column.
Q_DECLARE_METATYPE(Kind)

class TestFieldLink : public QObject {
  Q_OBJECT
 private slots:
  void followsRows_data();
  void followsRows();
  void typingEditsRow_data();
  void typingEditsRow();
  void noAutoEditIsReadOnly();
  void abandonedEditShowsRowAgain();
  void lineEditTakesColumnWidth();
  void lookupShowsListTextOfKey();
  void lookupFilterOnlyWhileFocused();
  void lookupSearchesItsShownTexts();
  void dateEditEmptyIsNull();
  void clearableListEmptiesOnDelete_data();
  void clearableListEmptiesOnDelete();
  void comboCodesIgnoreCase();
  void windowLockOutlivesStateChanges();
  void pictures_data();
  void pictures();
};

void TestFieldLink::followsRows_data() {
  QTest::addColumn<Kind>("kind");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("row1");
  QTest::addColumn<QString>("row2");
  QTest::newRow("text") << Kind::Line << "esp" << "labiata" << "nobile";
  // A number in a QLineEdit shows with a point, while NumberEdit shows a decimal comma (25,5).
  QTest::newRow("number, then NULL") << Kind::Line << "prix" << "25.5" << "";
  QTest::newRow("check") << Kind::Check << "stk" << "oui" << "non";
  QTest::newRow("combo by item data") << Kind::Combo << "typ" << "Botanique" << "Hybride";
  QTest::newRow("lookup, then NULL key") << Kind::Lookup << "idprod" << "Jardinerie" << "";
  // Dates show as day/month/year.
  QTest::newRow("date, then NULL") << Kind::Date << "dacq" << "12/04/2020" << "";
  QTest::newRow("number with a decimal comma, then NULL") << Kind::Number << "prix" << "25,5" << "";
  QTest::newRow("spin") << Kind::Spin << "numpl" << "1" << "3";
  QTest::newRow("rich text, then NULL") << Kind::Memo << "obs" << "Fleur rose" << "";
  QTest::newRow("plain text, then NULL") << Kind::Text << "esp" << "labiata" << "nobile";
}

void TestFieldLink::followsRows() {
  QFETCH(Kind, kind);
  QFETCH(QString, field);
  QFETCH(QString, row1);
  QFETCH(QString, row2);
  Fixture rows;
  std::unique_ptr<QWidget> w(makeControl(kind, rows));
  // Binding shows the current row at once, with no move needed.
  bindField(w.get(), &rows.table, field);
  QCOMPARE(shown(w.get()), row1);
  rows.table.next();
  QCOMPARE(shown(w.get()), row2);
  rows.table.first();
  QCOMPARE(shown(w.get()), row1);
  // A value set by the program shows too.
  rows.table.close();
  // A closed data set shows nothing: an unchecked box for the checkbox, 0 for the spin box, and
  // empty text elsewhere.
  QCOMPARE(shown(w.get()), kind == Kind::Check ? "non" : kind == Kind::Spin ? "0" : "");
}

void TestFieldLink::typingEditsRow_data() {
  QTest::addColumn<Kind>("kind");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QVariant>("stored");
  QTest::newRow("text") << Kind::Line << "esp" << "walkeriana" << QVariant("walkeriana");
  QTest::newRow("number") << Kind::Line << "prix" << "12.75" << QVariant(12.75);
  QTest::newRow("number emptied") << Kind::Line << "prix" << "" << QVariant();
  // Row 1 stores true, so one click stores false.
  QTest::newRow("check") << Kind::Check << "stk" << "" << QVariant(false);
  QTest::newRow("combo stores item data") << Kind::Combo << "typ" << "down" << QVariant("H");
  QTest::newRow("lookup stores key") << Kind::Lookup << "idprod" << "down" << QVariant(3);
  // Digits typed without separators read as day, month, year.
  QTest::newRow("date typed") << Kind::Date << "dacq" << "03052021" << QVariant(QDate(2021, 5, 3));
  QTest::newRow("date typed with slashes") << Kind::Date << "dacq" << "3/5/2021" << QVariant(QDate(2021, 5, 3));
  QTest::newRow("date cleared") << Kind::Date << "dacq" << "" << QVariant();
  QTest::newRow("number typed with a comma") << Kind::Number << "prix" << "12,75" << QVariant(12.75);
  QTest::newRow("negative number") << Kind::Number << "prix" << "-3" << QVariant(-3.0);
  QTest::newRow("number emptied in its field") << Kind::Number << "prix" << "" << QVariant();
  QTest::newRow("spin") << Kind::Spin << "numpl" << "7" << QVariant(7);
  QTest::newRow("rich text") << Kind::Memo << "obs" << "Odorante" << QVariant("Odorante");
  QTest::newRow("plain text") << Kind::Text << "esp" << "Andes" << QVariant("Andes");
}

void TestFieldLink::typingEditsRow() {
  QFETCH(Kind, kind);
  QFETCH(QString, field);
  QFETCH(QString, input);
  QFETCH(QVariant, stored);
  Fixture rows;
  // The control gets a shown parent window, so it can take focus and keys.
  QWidget window;
  QWidget* w = makeControl(kind, rows);
  w->setParent(&window);
  window.show();
  FieldLink* link = bindField(w, &rows.table, field);
  // The spy is set up before typing, so the edit signal is caught.
  QSignalSpy edited(link, &FieldLink::edited);
  // The text before typing, checked again after cancel.
  const QString before = shown(w);

  userChanges(w, input);

  // Typing alone puts the table into Edit, as auto-edit is on by default.
  QCOMPARE(rows.table.state(), DataSetState::Edit);
  QVERIFY(!edited.isEmpty());
  const QVariant v = rows.table.value(field);
  // The memo stores RTF, so its stored text is converted to plain text and trimmed before
  // comparing.
  if (kind == Kind::Memo) QCOMPARE(rtfToPlainText(v.toString()).trimmed(), stored.toString());
  else if (stored.isNull()) QVERIFY2(v.isNull(), qPrintable(v.toString()));
  else QCOMPARE(v, stored);

  // Cancelling shows the stored row again.
  rows.table.cancel();
  QCOMPARE(shown(w), before);
}

void TestFieldLink::noAutoEditIsReadOnly() {
  Fixture rows;
  // With auto-edit off, the bound line edit turns read-only and typing must not start an edit.
  rows.table.setAutoEdit(false);
  QLineEdit edit;
  edit.show();
  bindField(&edit, &rows.table, "esp");
  QVERIFY(edit.isReadOnly());
  QTest::keyClicks(&edit, "x");
  QCOMPARE(rows.table.state(), DataSetState::Browse);
  QCOMPARE(edit.text(), QString("labiata"));
  // The program may still edit the row; the field follows it.
  rows.table.edit();
  // An edit started by the program unlocks the field, and cancel locks it again.
  QVERIFY(!edit.isReadOnly());
  rows.table.cancel();
  QVERIFY(edit.isReadOnly());
}

void TestFieldLink::abandonedEditShowsRowAgain() {
  Fixture rows;
  // A beforeEdit hook that throws Abort refuses the edit that typing would start.
  rows.table.beforeEdit = [](DataSet&) { throw Abort(); };
  QLineEdit edit;
  edit.show();
  bindField(&edit, &rows.table, "esp");
  // The cursor goes to the end with no selection, so "x" would be added after "labiata".
  edit.end(false);
  QTest::keyClicks(&edit, "x");
  QCOMPARE(rows.table.state(), DataSetState::Browse);
  // The refused edit puts back the row's text.
  QCOMPARE(edit.text(), QString("labiata"));
}

void TestFieldLink::lineEditTakesColumnWidth() {
  Fixture rows;
  QLineEdit edit;
  bindField(&edit, &rows.table, "esp");
  // The maximum length comes from the field's size of 10.
  QCOMPARE(edit.maxLength(), 10);
  // The row shown again as it was leaves the cursor where the user put it.
  edit.setCursorPosition(2);
  // Showing the same value again must not move the cursor.
  FieldLink::of(&edit)->refresh();
  QCOMPARE(edit.cursorPosition(), 2);
  QCOMPARE(edit.maxLength(), 10);
}

void TestFieldLink::lookupShowsListTextOfKey() {
  Fixture rows;
  LookupCombo combo;
  combo.setLookup(&rows.sources, "idprod", "nom");
  bindField(&combo, &rows.table, "idprod");
  QCOMPARE(combo.currentText(), QString("Jardinerie"));
  QCOMPARE(combo.count(), 3);
  // A key missing from the list shows nothing; the list read again shows it once it is there.
  rows.table.edit();
  // Key 9 is not in the list, so no item is current.
  rows.table.setValue("idprod", 9);
  QCOMPARE(combo.currentIndex(), -1);
  // Adding a row to the open source list is enough for the combo to find the key.
  rows.sources.appendRow({9, "Pépinière", 2});
  QCOMPARE(combo.currentText(), QString("Pépinière"));
  // Re-sorting the list keeps the shown item.
  rows.sources.setIndexFieldNames("nom");
  QCOMPARE(combo.currentText(), QString("Pépinière"));
  // Sorted by nom, Ami comes first.
  QCOMPARE(combo.itemText(0), QString("Ami"));
}

void TestFieldLink::lookupFilterOnlyWhileFocused() {
  Fixture rows;
  QWidget window;
  auto* combo = new LookupCombo(&window);
  auto* other = new QLineEdit(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(combo);
  layout->addWidget(other);
  combo->setLookup(&rows.sources, "idprod", "nom");
  combo->setFocusFilter("cat = 2");
  bindField(combo, &rows.table, "idprod");
  window.show();
  // The window must be active before focus changes are real focus events.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  // Focus goes elsewhere first, so that the combo then gains focus.
  other->setFocus();
  combo->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(combo->hasFocus());
  // While focused, the filter leaves only the one source with cat 2.
  QCOMPARE(combo->count(), 1);
  QCOMPARE(combo->itemText(0), QString("Ami"));
  // The row's source is not in the filtered list: nothing is shown while the combo has the focus.
  QCOMPARE(combo->currentIndex(), -1);
  other->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(other->hasFocus());
  // Leaving the combo restores all three items and the row's text, and the table stays in Browse.
  QCOMPARE(combo->count(), 3);
  QCOMPARE(combo->currentText(), QString("Jardinerie"));
  QCOMPARE(rows.table.state(), DataSetState::Browse);
}

// The drop-down, the searches and the type-ahead read the list's shown field, never its key, also
// for a list read only after the combo was set on it.
void TestFieldLink::lookupSearchesItsShownTexts() {
  Fixture rows;
  // The source list is closed before setLookup, so the combo must cope with a list read later.
  rows.sources.close();
  QWidget window;
  auto* combo = new LookupCombo(&window);
  (new QVBoxLayout(&window))->addWidget(combo);
  combo->setLookup(&rows.sources, "idprod", "nom");
  bindField(combo, &rows.table, "idprod");
  rows.sources.open();
  QCOMPARE(combo->currentText(), QString("Jardinerie"));
  // The list keeps its row order (Echange, Jardinerie, Ami), so Ami is at index 2.
  QCOMPARE(combo->findText("Ami"), 2);
  // "3" is Ami's key, not a shown text, so the search finds nothing.
  QCOMPARE(combo->findText("3"), -1);
  // The drop-down's view shows the nom column, not the key.
  QCOMPARE(combo->view()->model()->index(0, combo->modelColumn()).data().toString(), QString("Echange"));
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  combo->setFocus();
  QTRY_VERIFY(combo->hasFocus());
  // Typing E picks Echange by its shown text and stores its key, 1.
  QTest::keyClicks(combo, "E");
  QCOMPARE(combo->currentText(), QString("Echange"));
  QCOMPARE(rows.table.value("idprod").toInt(), 1);
}

void TestFieldLink::dateEditEmptyIsNull() {
  DateEdit d;
  // A new DateEdit starts empty, and its value is a null QVariant.
  QVERIFY(d.isNull());
  QVERIFY(d.value().isNull());
  d.setValue(QDate(2021, 2, 3));
  QCOMPARE(d.value(), QVariant(QDate(2021, 2, 3)));
  // The zero date of the database reads as empty.
  d.setValue(QVariant(QDate()));
  QVERIFY(d.isNull());
  d.setValue(QDate(2021, 2, 3));
  QSignalSpy edited(&d, &DateEdit::valueEdited);
  // Emptying the field from the program must not send valueEdited, which is kept for user edits.
  d.setNull();
  QVERIFY(edited.isEmpty());
}

void TestFieldLink::clearableListEmptiesOnDelete_data() {
  QTest::addColumn<Kind>("kind");
  QTest::addColumn<QString>("field");
  QTest::addColumn<bool>("clearable");
  QTest::newRow("list of codes") << Kind::Combo << "typ" << true;
  QTest::newRow("lookup") << Kind::Lookup << "idprod" << true;
  QTest::newRow("lookup, not clearable") << Kind::Lookup << "idprod" << false;
}

void TestFieldLink::clearableListEmptiesOnDelete() {
  QFETCH(Kind, kind);
  QFETCH(QString, field);
  QFETCH(bool, clearable);
  Fixture rows;
  QWidget window;
  QWidget* w = makeControl(kind, rows);
  w->setParent(&window);
  window.show();
  FieldLink* link = bindField(w, &rows.table, field);
  // Clearability is set before the key is pressed.
  link->setClearable(clearable);
  QSignalSpy edited(link, &FieldLink::edited);
  w->setFocus();
  QTest::keyClick(w, Qt::Key_Delete);
  // When the list is not clearable, Delete neither starts an edit nor empties the shown text.
  if (!clearable) {
    QCOMPARE(rows.table.state(), DataSetState::Browse);
    QVERIFY(!shown(w).isEmpty());
    return;
  }
  QCOMPARE(rows.table.state(), DataSetState::Edit);
  QVERIFY(rows.table.isNull(field));
  QCOMPARE(shown(w), QString());
  // Exactly one edited signal for the one Delete.
  QCOMPARE(edited.size(), 1);
}

void TestFieldLink::comboCodesIgnoreCase() {
  Fixture rows;
  rows.table.edit();
  // The code is stored in lower case; the combo still finds item data "H" and shows Hybride.
  rows.table.setValue("typ", "h");
  std::unique_ptr<QWidget> w(makeControl(Kind::Combo, rows));
  bindField(w.get(), &rows.table, "typ");
  QCOMPARE(shown(w.get()), QString("Hybride"));
}

void TestFieldLink::windowLockOutlivesStateChanges() {
  Fixture rows;
  QLineEdit edit;
  // The read-only state is set before binding and must survive edit, cancel and a move to the next
  // row.
  edit.setReadOnly(true);
  bindField(&edit, &rows.table, "esp");
  rows.table.edit();
  rows.table.cancel();
  rows.table.next();
  QVERIFY(edit.isReadOnly());
  QCOMPARE(edit.text(), QString("nobile"));
}

void TestFieldLink::pictures_data() {
  QTest::addColumn<QString>("picture");
  QTest::addColumn<int>("letterCase");
  QTest::addColumn<QString>("input");
  QTest::addColumn<int>("state");
  QTest::addColumn<QString>("result");
  // The case modes go in as ints because the column is declared as int.
  const int first = int(PictureValidator::Case::FirstUpper), lower = int(PictureValidator::Case::Lower);
  const int upper = int(PictureValidator::Case::Upper), as = int(PictureValidator::Case::AsTyped);
  const QString name = "&*@";
  QTest::newRow("name: first letter upper") << name << first << "rosa canina" << int(QValidator::Acceptable) << "Rosa canina";
  QTest::newRow("name: digit first refused") << name << first << "1rosa" << int(QValidator::Invalid) << "1rosa";
  // With the name picture, a typed double quote is stored as an apostrophe, and the first letter
  // is raised to upper case.
  QTest::newRow("name: double quote becomes apostrophe") << name << first << "l\"ami" << int(QValidator::Acceptable) << "L'ami";
  // An empty name is not refused outright but reported as Intermediate.
  QTest::newRow("name: empty is incomplete") << name << first << "" << int(QValidator::Intermediate) << "";
  QTest::newRow("upper") << "" << upper << "lyon" << int(QValidator::Acceptable) << "LYON";
  QTest::newRow("digits") << "*#" << as << "12a" << int(QValidator::Invalid) << "12a";
  // The part in brackets is optional, so "ad" is accepted without it.
  QTest::newRow("optional part") << "a[bc]d" << as << "ad" << int(QValidator::Acceptable) << "ad";
  // "*3#" wants three digits, so two digits are still Intermediate.
  QTest::newRow("repeat count") << "*3#" << as << "12" << int(QValidator::Intermediate) << "12";
  // The character after ";" is literal, so "*" matches only a star.
  QTest::newRow("literal after ;") << "#;*#" << as << "1*2" << int(QValidator::Acceptable) << "1*2";
  const QString mail =
      "*{?,.,#};@*{?,#}.{a{c,d,e[ro],f,g,i,l,m,n,o,q,r,s,t,u,z},b{a,b,d,e,f,g,h,i[z],j,m,n,o,r,s,t,v,w,y,z},"
      "c{a,c,d,f,g,h,i,k,l,m,n,o[m,op],r,s,u,v,x,y,z},d{e,j,k,m,o,z},e{c,du,e,g,h,r,s,t},f{i,j,k,m,o,r,x},"
      "g{a,b,d,e,f,g,h,i,l,m,n,ov,p,q,r,s,t,u,w,y},h{k,m,n,r,t,u},i{d,e,l,m,n[fo,t],o,q,r,s,t},j{e,m,o,p},"
      "k{e,g,h,i,m,n,p,r,w,y,z},l{a,b,c,i,k,r,s,t,u,v,y},m{a,c,d,g,h,il,k,l,m,n,o,p,q,r,s,t,u[seum],v,w,x,y,z},"
      "n{a[me],c,e[t],f,g,i,l,o,p,r,t,u,z},o{m,rg},p{a,e,f,g,h,k,l,m,n,r[o],t,w,y},qa,r{e,o,u,w},"
      "s{a,b,c,d,e,g,h,i,j,k,l,m,n,o,r,t,u,v,y},t{c,d,f,g,h,j,k,m,n,o,p,r,t,v,w,z},u{a,g,k,m,s,y,z},"
      "v{a,c,e,g,i,n,u},w{f,s},y{e,t,u},z{a,m,r,w}}";
  // With the Lower case mode, the whole address is folded to lower case while being accepted.
  QTest::newRow("mail: country domain") << mail << lower << "Jean.Dupont@Orange.FR" << int(QValidator::Acceptable) << "jean.dupont@orange.fr";
  QTest::newRow("mail: museum") << mail << lower << "a@b.museum" << int(QValidator::Acceptable) << "a@b.museum";
  // An address still being typed, before its domain ending, is Intermediate.
  QTest::newRow("mail: being typed") << mail << lower << "jean@orange" << int(QValidator::Intermediate) << "jean@orange";
  QTest::newRow("mail: unknown domain") << mail << lower << "jean@orange.qq" << int(QValidator::Invalid) << "jean@orange.qq";
  QTest::newRow("mail: hyphen refused") << mail << lower << "jean-paul@x.fr" << int(QValidator::Invalid) << "jean-paul@x.fr";
  QTest::newRow("mail: two at signs") << mail << lower << "a@b@c.fr" << int(QValidator::Invalid) << "a@b@c.fr";
}

void TestFieldLink::pictures() {
  QFETCH(QString, picture);
  QFETCH(int, letterCase);
  QFETCH(QString, input);
  QFETCH(int, state);
  QFETCH(QString, result);
  // The name picture is the one the editors use, double quotes included.
  std::unique_ptr<PictureValidator> v(picture == "&*@" ? nameValidator(nullptr)
                                                       : new PictureValidator(picture, PictureValidator::Case(letterCase)));
  // validate needs a cursor position; starting at 0 is enough for these checks.
  int pos = 0;
  // validate may rewrite input in place, so the next line checks the rewritten text.
  QCOMPARE(int(v->validate(input, pos)), state);
  QCOMPARE(input, result);
}

QTEST_MAIN(TestFieldLink)
#include "test_fieldlink.moc"
