// What the five reference editors share, driven as a user drives them: the record cycle, the
// required name, duplicates refused by the server, the keys that must not act.
#include "referencefixture.h"

using namespace vd;
using namespace vd::test;

namespace {

// The name field, the table and the column it fills, and where a new row of the window goes.
struct Editor {
  // nameField is the object name of the line edit, table and column are where that name is stored,
  // and parent is an SQL condition added to counts so that only rows in the window's new-row
  // location match; "true" adds no restriction.
  QString nameField, table, column, parent;
};
// Any form name not listed falls through to the labels mapping.
Editor editorOf(const QString& form) {
  if (form == "fFamille") return {"cFamille", "famille", "lib_fam", "true"};
  if (form == "fGenre") return {"cGenre", "genre", "lib_genr", "idfamille = 1"};
  if (form == "fSGenre") return {"cSGenre", "sousgenre", "lib_sg", "idfamille = 1 and idgenre = 1"};
  if (form == "fProduct") return {"cNom", "product", "nom", "true"};
  return {"cNom", "libculture", "libcult", "true"};
}

// Builds, for example, "lib_genr = :n and idfamille = 1" for the genus window and binds the name
// to :n.
int rowsNamed(const QString& form, const QString& name) {
  const Editor e = editorOf(form);
  return db->count(e.table, e.column + " = :n and " + e.parent, {{"n", name}});
}
}  // namespace

class TestEditors : public ReferenceTest {
  Q_OBJECT
 private slots:

  void recordCycle_data();
  void recordCycle();
  void emptyNameRefused_data();
  void emptyNameRefused();
  void duplicateRefusedRowStaysInEditing_data();
  void duplicateRefusedRowStaysInEditing();
  void keysThatMustNotAct_data();
  void keysThatMustNotAct();
  void newPutsFocusInFirstField_data();
  void newPutsFocusInFirstField();
  void closeAsksToSave_data();
  void closeAsksToSave();
  void closingGivesNavigationBack_data();
  void closingGivesNavigationBack();
  void singleInstance();
};

// typed is what the user keys in and stored is what the field and table must hold. The
// classification names get a capital initial, a typed double quote becomes an apostrophe, and
// sources and labels stay as typed.
void TestEditors::recordCycle_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  QTest::newRow("families") << "fFamille" << "rosaceae" << "Rosaceae";
  QTest::newRow("genera") << "fGenre" << "philo\"dendron" << "Philo'dendron";
  QTest::newRow("subgenera") << "fSGenre" << "primaire" << "Primaire";
  QTest::newRow("sources") << "fProduct" << "Serre du Midi" << "Serre du Midi";
  QTest::newRow("labels") << "fLibCult" << "Mi-ombre" << "Mi-ombre";
}

// Runs one full cycle on each editor: new, save, edit, cancel, then delete after a confirmation
// that is first refused and then accepted.
void TestEditors::recordCycle() {
  QFETCH(QString, form);
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  QWidget* w = db->openAny(form);
  QVERIFY(w);
  auto* name = control<QLineEdit>(w, editorOf(form).nameField);

  // New: only Save and Cancel are offered, the tree and the navigation bar wait.
  click(w, "bNew");
  QVERIFY(control(w, "bSave")->isEnabled() && control(w, "bCancel")->isEnabled());
  QVERIFY(!control(w, "bNew")->isEnabled() && !control(w, "bSup")->isEnabled());
  QVERIFY(!control(w, "Panel2")->isEnabled());
  QVERIFY(!db->shell.navigationEnabled());
  QTest::keyClicks(name, typed);
  // The conversion to the stored form happens while typing, before any save.
  QCOMPARE(name->text(), stored);
  QTest::keyClick(name, Qt::Key_F8);
  QCOMPARE(rowsNamed(form, stored), 1);
  // QVERIFY2 prints any unexpected dialog texts, joined with "|", when the check fails.
  QVERIFY2(db->ts.dialogs.calls.isEmpty(), qPrintable(db->ts.dialogs.texts().join("|")));
  QVERIFY(db->shell.navigationEnabled());
  QVERIFY(control(w, "Panel2")->isEnabled());
  QVERIFY(!control(w, "bSave")->isEnabled() && control(w, "bSup")->isEnabled() && control(w, "bNew")->isEnabled());

  // Typing edits the row; Esc gives it up.
  QTest::keyClicks(name, "zz");
  // The first keystroke on a browsed row puts it in editing, which takes navigation away until the
  // edit ends.
  QVERIFY(!db->shell.navigationEnabled());
  QTest::keyClick(name, Qt::Key_Escape);
  QCOMPARE(name->text(), stored);
  QCOMPARE(rowsNamed(form, stored), 1);
  QVERIFY(db->shell.navigationEnabled());
  QVERIFY(!control(w, "bSave")->isEnabled());

  // Ctrl+Del asks first; No keeps the row, Yes deletes it.
  QTest::keyClick(name, Qt::Key_Delete, Qt::ControlModifier);
  // The delete question defaults to No, and with no answer queued the row stays.
  QCOMPARE(db->ts.dialogs.count("message"), 1);
  QCOMPARE(db->ts.dialogs.calls.last().defaultButton, int(mbNo));
  QCOMPARE(rowsNamed(form, stored), 1);
  db->ts.dialogs.answers.enqueue(mbYes);
  // The second delete goes through the button, with Yes queued for its question.
  QTest::mouseClick(control<QToolButton>(w, "bSup"), Qt::LeftButton);
  QCOMPARE(rowsNamed(form, stored), 0);
  // After the delete the field shows some other row, never the deleted name.
  QVERIFY(name->text() != stored);
}

void TestEditors::emptyNameRefused_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<QString>("message");
  QTest::newRow("families") << "fFamille" << "Famille obligatoire";
  QTest::newRow("genera") << "fGenre" << "Genre obligatoire";
  QTest::newRow("subgenera") << "fSGenre" << "Sous-genre obligatoire";
  QTest::newRow("sources") << "fProduct" << "Nom obligatoire";
  QTest::newRow("labels") << "fLibCult" << "Libellé obligatoire";
}

// Three spaces count as an empty name. The error names the missing field, nothing is written and
// the row stays new.
void TestEditors::emptyNameRefused() {
  QFETCH(QString, form);
  QFETCH(QString, message);
  QWidget* w = db->openAny(form);
  auto* name = control<QLineEdit>(w, editorOf(form).nameField);
  const auto before = db->snapshot();
  click(w, "bNew");
  QTest::keyClicks(name, "   ");
  click(w, "bSave");
  QCOMPARE(db->ts.dialogs.texts(), QStringList{message});
  QCOMPARE(db->ts.dialogs.calls.first().type, MsgType::Error);
  QCOMPARE(db->snapshot(), before);
  // The row stays new, Save still offered, the name field has the focus again.
  auto* editor = qobject_cast<RecordEditor*>(w);
  QCOMPARE(editor->editedDataSet()->state(), DataSetState::Insert);
  QVERIFY(control(w, "bSave")->isEnabled());
  QVERIFY(!db->shell.navigationEnabled());
  // QTRY_VERIFY keeps retrying until the focus arrives, since the field gets the focus back only
  // after the error box.
  QTRY_VERIFY(name->hasFocus());
  // Typed afterwards, it is stored.
  QTest::keyClicks(name, "valable");
  QTest::keyClick(name, Qt::Key_F8);
  // The later save raises no second message, and the row returns to browsing.
  QCOMPARE(db->ts.dialogs.count("message"), 1);
  QCOMPARE(editor->editedDataSet()->state(), DataSetState::Browse);
}

void TestEditors::duplicateRefusedRowStaysInEditing_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("box");
  // The genus window shows the error in its own box after rolling back; the others leave it to
  // the default error box. Sources have no unique name.
  QTest::newRow("families") << "fFamille" << "araceae" << "error";
  // The genus window uses a "message" box kind where the others use "error".
  QTest::newRow("genera") << "fGenre" << "monstera" << "message";
  QTest::newRow("subgenera") << "fSGenre" << "hybride" << "error";
  QTest::newRow("labels") << "fLibCult" << "PLEIN SOLEIL" << "error";
}

// Checks that a name the server refuses as a duplicate leaves one dialog starting "Duplicata du
// champ" and no change in the database. The row stays in insertion with the typed text, ready to
// be corrected.
void TestEditors::duplicateRefusedRowStaysInEditing() {
  QFETCH(QString, form);
  QFETCH(QString, typed);
  QFETCH(QString, box);
  QWidget* w = db->openAny(form);
  // Labels are checked inside the Lumière category, so the new row goes where "Plein soleil"
  // already exists.
  if (form == "fLibCult") QVERIFY(pickNode(w, "Lumière"));
  auto* name = control<QLineEdit>(w, editorOf(form).nameField);
  const auto before = db->snapshot();
  click(w, "bNew");
  QTest::keyClicks(name, typed);
  QTest::keyClick(name, Qt::Key_F8);
  QCOMPARE(db->ts.dialogs.calls.size(), 1);
  QCOMPARE(db->ts.dialogs.calls.first().kind, box);
  QVERIFY2(db->ts.dialogs.calls.first().text.startsWith("Duplicata du champ"),
           qPrintable(db->ts.dialogs.calls.first().text));
  QCOMPARE(db->snapshot(), before);
  auto* editor = qobject_cast<RecordEditor*>(w);
  QCOMPARE(editor->editedDataSet()->state(), DataSetState::Insert);
  QVERIFY(control(w, "bSave")->isEnabled() && control(w, "bCancel")->isEnabled());
  QVERIFY(!db->shell.navigationEnabled());
  // Compared in lower case, because the field may change the case of what was typed.
  QCOMPARE(name->text().toLower(), typed.toLower());
  // The user corrects the name and saves.
  QTest::keyClicks(name, " bis");
  QTest::keyClick(name, Qt::Key_F8);
  QCOMPARE(editor->editedDataSet()->state(), DataSetState::Browse);
  QVERIFY(db->shell.navigationEnabled());
}

void TestEditors::keysThatMustNotAct_data() {
  QTest::addColumn<QString>("form");
  for (const char* f : {"fFamille", "fGenre", "fSGenre", "fProduct", "fLibCult"}) QTest::newRow(f) << f;
}

// With a browsed row, none of these keys may act on either the name field or the tree. The
// statement counter proves that no SQL ran at all, not only that the tables kept their rows.
void TestEditors::keysThatMustNotAct() {
  QFETCH(QString, form);
  QWidget* w = db->openAny(form);
  auto* name = control<QLineEdit>(w, editorOf(form).nameField);
  auto* tree = control(w, "DBTreeView1");
  QVERIFY(control(w, "bSup")->isEnabled());
  QVERIFY(!control(w, "bSave")->isEnabled());
  const auto before = db->snapshot();
  const quint64 statements = db->db().statementCount();
  // The same four keys go to both widgets: F8, Escape, Ctrl+Shift+Del and Alt+Del.
  for (QWidget* target : {static_cast<QWidget*>(name), tree}) {
    QTest::keyClick(target, Qt::Key_F8);
    QTest::keyClick(target, Qt::Key_Escape);
    QTest::keyClick(target, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(target, Qt::Key_Delete, Qt::AltModifier);
  }
  // Del alone edits the text of the field, never the table.
  QTest::keyClick(tree, Qt::Key_Delete);
  QVERIFY2(db->ts.dialogs.calls.isEmpty(), qPrintable(db->ts.dialogs.texts().join("|")));
  QCOMPARE(db->db().statementCount(), statements);
  QCOMPARE(db->snapshot(), before);
}

void TestEditors::newPutsFocusInFirstField_data() {
  QTest::addColumn<QString>("form");
  for (const char* f : {"fFamille", "fGenre", "fSGenre", "fProduct", "fLibCult"}) QTest::newRow(f) << f;
}

// Checks that Ins from the tree and the New button both put the focus in the name field at once.
void TestEditors::newPutsFocusInFirstField() {
  QFETCH(QString, form);
  QWidget* w = db->openAny(form);
  auto* name = control<QLineEdit>(w, editorOf(form).nameField);
  auto* tree = control(w, "DBTreeView1");
  tree->setFocus();
  QTRY_VERIFY(tree->hasFocus());
  // Ins from the tree: the user types the new name at once.
  QTest::keyClick(tree, Qt::Key_Insert);
  QTRY_VERIFY(name->hasFocus());
  // The text goes to whatever widget has the focus, so the comparison below proves the focus
  // really is in the name field.
  QTest::keyClicks(QApplication::focusWidget(), "neuve");
  QCOMPARE(name->text().toLower(), QString("neuve"));
  // Escape gives up the row before the button is tried.
  QTest::keyClick(name, Qt::Key_Escape);
  // The button does the same.
  tree->setFocus();
  click(w, "bNew");
  QTRY_VERIFY(name->hasFocus());
}

// Each row gives what to type, how to close (button, Ctrl+F4 or closing all subwindows from the
// main window), the queued answer, whether the window must close, whether Rosaceae must be stored,
// and the dialog texts expected in order.
void TestEditors::closeAsksToSave_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("how");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<bool>("stored");
  QTest::addColumn<QStringList>("messages");
  const QString q = "Enregistrer les modifications ?";
  QTest::newRow("Oui saves and closes") << "rosaceae" << "button" << int(mbYes) << true << true << QStringList{q};
  // Yes on a blank name runs the empty-name refusal, so the window stays open and a second message
  // follows the question.
  QTest::newRow("Oui with a refused row stays open")
      << "   " << "Ctrl+F4" << int(mbYes) << false << false << QStringList{q, "Famille obligatoire"};
  QTest::newRow("Non drops the row and closes") << "rosaceae" << "main window" << int(mbNo) << true << false
                                                << QStringList{q};
  QTest::newRow("Annuler keeps the window") << "rosaceae" << "Ctrl+F4" << int(mbCancel) << false << false
                                            << QStringList{q};
}

// The answer is queued before the close request so that the save question receives it. Pending
// deferred deletions are then processed so that isOpen reflects the close.
void TestEditors::closeAsksToSave() {
  QFETCH(QString, typed);
  QFETCH(QString, how);
  QFETCH(int, answer);
  QFETCH(bool, closed);
  QFETCH(bool, stored);
  QFETCH(QStringList, messages);
  QWidget* w = db->openAny("fFamille");
  auto* name = control<QLineEdit>(w, "cFamille");
  click(w, "bNew");
  QTest::keyClicks(name, typed);
  db->ts.dialogs.answers.enqueue(answer);
  if (how == "button") click(w, "bexit");
  else if (how == "Ctrl+F4") QTest::keyClick(name, Qt::Key_F4, Qt::ControlModifier);
  else db->shell.area.closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(db->ts.dialogs.texts(), messages);
  const DialogCall question = db->ts.dialogs.calls.first();
  // The question offers Yes, No and Cancel, in that order.
  QCOMPARE(question.buttons, (QList<int>{mbYes, mbNo, mbCancel}));
  QCOMPARE(db->isOpen("fFamille"), !closed);
  QCOMPARE(db->count("famille", "lib_fam = 'Rosaceae'"), stored ? 1 : 0);
  if (closed) {
    QVERIFY(db->shell.navigationEnabled());
    return;
  }
  // Still open: the new row waits in insertion, Save offered.
  QCOMPARE(qobject_cast<RecordEditor*>(w)->editedDataSet()->state(), DataSetState::Insert);
  QVERIFY(control(w, "bSave")->isEnabled());
}

// affichBrowser is the shell value expected after the window closes: 1 for families, genera and
// labels, and 0 for subgenera and sources.
void TestEditors::closingGivesNavigationBack_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<int>("affichBrowser");
  QTest::newRow("families") << "fFamille" << 1;
  QTest::newRow("genera") << "fGenre" << 1;
  QTest::newRow("subgenera") << "fSGenre" << 0;
  QTest::newRow("sources") << "fProduct" << 0;
  QTest::newRow("labels") << "fLibCult" << 1;
}

// The editor opens in a maximized subwindow. Typing one "x" starts an edit, and answering No to
// the save question must close the window and give navigation back.
void TestEditors::closingGivesNavigationBack() {
  QFETCH(QString, form);
  QFETCH(int, affichBrowser);
  QWidget* w = db->openAny(form);
  QCOMPARE(w->parentWidget()->isMaximized(), true);
  QTest::keyClicks(control<QLineEdit>(w, editorOf(form).nameField), "x");
  QVERIFY(!db->shell.navigationEnabled());
  db->ts.dialogs.answers.enqueue(mbNo);
  click(w, "bexit");
  QCOMPARE(db->ts.dialogs.texts(), QStringList{"Enregistrer les modifications ?"});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!db->isOpen(form));
  QVERIFY(db->shell.navigationEnabled());
  QCOMPARE(db->shell.affichBrowser, affichBrowser);
  // No value ending in "x" may have been written by the refused save.
  QCOMPARE(db->count(editorOf(form).table, editorOf(form).column + " like '%x'"), 0);
}

// Asking for fGenre again returns the first instance, keeps two subwindows and makes that window
// active.
void TestEditors::singleInstance() {
  QWidget* first = db->openAny("fGenre");
  db->openAny("fFamille");
  QCOMPARE(db->openAny("fGenre"), first);
  QCOMPARE(db->shell.area.subWindowList().size(), 2);
  QCOMPARE(db->shell.area.activeSubWindow()->widget(), first);
}

QTEST_MAIN(TestEditors)
#include "test_editors.moc"
