// The record-editor frame: editing keys, toolbar hand-over, navigation bar, activation, closing.
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "fakeshell.h"
#include "fieldlink.h"
#include "memtable.h"
#include "recordeditor.h"
#include "settings.h"
#include "testservices.h"

using namespace vd;

namespace {

// A record editor over a one-row in-memory table. Its toolbar overrides only log their names in
// calls, and new and cancel also act on the table, so tests can see which handler a key or click
// reached.
class Editor : public RecordEditor {
 public:
  MemTable table;
  QLineEdit* cNom;
  QStringList calls;
  int activations = 0;
  std::function<void()> onSave;

  // The table's edit and insert hooks call editStarted, and its post and cancel hooks call
  // editEnded. These calls are what switch the toolbar buttons and the shell's navigation in the
  // tests below. The table is opened before it is handed to setEditedDataSet.
  explicit Editor(AppContext& ctx) : RecordEditor(ctx, "fEssai") {
    table.addField("id", FieldKind::Integer);
    table.addField("nom", FieldKind::String, 20);
    table.appendRow({1, "Echange"});
    table.open();
    table.beforeEdit = table.beforeInsert = [this](DataSet&) { editStarted(); };
    table.afterPost = table.afterCancel = [this](DataSet&) { editEnded(); };
    setEditedDataSet(&table);
    cNom = new QLineEdit;
    cNom->setObjectName("cNom");
    bindField(cNom, &table, "nom");
    setRecordPanel(cNom);
  }

 protected:
  void onActivate() override { ++activations; }
  void bNewClick() override { calls << "new"; table.append(); }
  void bCancelClick() override { calls << "cancel"; table.cancel(); }
  void bSaveClick() override {
    calls << "save";
    // onSave runs before post, so a throw from it leaves the table in Edit with nothing posted.
    if (onSave) onSave();
    table.post();
  }
  void bSupClick() override { calls << "sup"; }
};

// ctx takes the addresses of ts, shell and settings, so those members must stay declared before
// it. editor is a QPointer because closing the window deletes the editor. The pointer then reads
// null, and the destructor's delete of null does nothing.
struct Fixture {
  test::TestServices ts;
  test::FakeShell shell;
  Settings settings;
  AppContext ctx{&settings, &ts.services, nullptr, &shell, nullptr};
  QPointer<Editor> editor;
  Fixture() {
    editor = new Editor(ctx);
    // shell.show places the editor in an MDI subwindow, which becomes its parentWidget.
    shell.show(editor);
  }
  ~Fixture() { delete editor; }
};

}  // namespace

class TestRecordEditor : public QObject {
  Q_OBJECT
 private slots:
  void keys_data();
  void keys();
  void toolbarAndNavigationFollowEditing();
  void closingGivesNavigationBack();
  void activationMaximisesAndRestoresCursor();
  void errorsEndInTheDefaultBox();
};

void TestRecordEditor::keys_data() {
  QTest::addColumn<bool>("editing");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("handler");
  // The modifiers are stored as int so that the row columns stay plain types.
  const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
  // An empty handler means no override may run. F8 and Esc act only while editing, and Ins and
  // Ctrl+Del only while not editing. Delete needs exactly Ctrl: adding Shift blocks it, and so
  // does pressing it alone.
  QTest::newRow("F8 while Save is disabled") << false << int(Qt::Key_F8) << none << "";
  QTest::newRow("Esc while Save is disabled") << false << int(Qt::Key_Escape) << none << "";
  QTest::newRow("F8 saves") << true << int(Qt::Key_F8) << none << "save";
  QTest::newRow("Esc cancels") << true << int(Qt::Key_Escape) << none << "cancel";
  QTest::newRow("Shift+F8 does nothing") << true << int(Qt::Key_F8) << shift << "";
  QTest::newRow("Ins adds") << false << int(Qt::Key_Insert) << none << "new";
  QTest::newRow("Ins while editing") << true << int(Qt::Key_Insert) << none << "";
  QTest::newRow("Ctrl+Del deletes") << false << int(Qt::Key_Delete) << ctrl << "sup";
  QTest::newRow("Del alone never deletes") << false << int(Qt::Key_Delete) << none << "";
  QTest::newRow("Ctrl+Shift+Del never deletes") << false << int(Qt::Key_Delete) << (ctrl | shift) << "";
  QTest::newRow("Ctrl+Del while editing") << true << int(Qt::Key_Delete) << ctrl << "";
}

void TestRecordEditor::keys() {
  QFETCH(bool, editing);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, handler);
  Fixture f;
  f.editor->cNom->setFocus();
  // Typing one character puts the table in Edit through beforeEdit, which is what enables Save.
  if (editing) QTest::keyClicks(f.editor->cNom, "s");
  QCOMPARE(f.editor->bSave->isEnabled(), editing);
  // The window sees the key before the field that has the focus.
  QTest::keyClick(f.editor->cNom, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(f.editor->calls.join(","), handler);
}

void TestRecordEditor::toolbarAndNavigationFollowEditing() {
  Fixture f;
  Editor& e = *f.editor;
  QVERIFY(!e.bSave->isEnabled() && !e.bCancel->isEnabled());
  QTest::keyClicks(e.cNom, "x");
  QVERIFY(e.bSave->isEnabled() && e.bCancel->isEnabled());
  QVERIFY(!e.bNew->isEnabled() && !e.bSup->isEnabled() && !e.Panel2->isEnabled());
  QVERIFY(!f.shell.navigationEnabled());
  QTest::mouseClick(e.bSave, Qt::LeftButton);
  // The typed "x" is appended to the stored "Echange" and posted.
  QCOMPARE(e.table.value("nom").toString(), QString("Echangex"));
  QVERIFY(f.shell.navigationEnabled());
  QVERIFY(e.bNew->isEnabled() && e.Panel2->isEnabled() && !e.bSave->isEnabled());
  QTest::mouseClick(e.bNew, Qt::LeftButton);
  QCOMPARE(e.table.state(), DataSetState::Insert);
  QVERIFY(!f.shell.navigationEnabled());
  QTest::mouseClick(e.bCancel, Qt::LeftButton);
  // Cancelling the inserted row drops it, leaving the single original row.
  QCOMPARE(e.table.recordCount(), 1);
  QVERIFY(f.shell.navigationEnabled());
}

void TestRecordEditor::closingGivesNavigationBack() {
  Fixture f;
  QTest::keyClicks(f.editor->cNom, "x");
  QVERIFY(!f.shell.navigationEnabled());
  QTest::mouseClick(f.editor->bexit, Qt::LeftButton);
  // QTRY_VERIFY keeps processing events until the editor has been deleted, which happens after the
  // click.
  QTRY_VERIFY(f.editor.isNull());
  QVERIFY(f.shell.area.subWindowList().isEmpty());
  QVERIFY(f.shell.navigationEnabled());
  // affichBrowser counts the shell calls made on close: one by default, none after
  // setAffichBrowserOnClose(false).
  QCOMPARE(f.shell.affichBrowser, 1);

  Fixture g;
  g.editor->setAffichBrowserOnClose(false);
  g.editor->parentWidget()->close();
  QTRY_VERIFY(g.editor.isNull());
  QCOMPARE(g.shell.affichBrowser, 0);
}

void TestRecordEditor::activationMaximisesAndRestoresCursor() {
  Fixture f;
  QVERIFY(f.editor->activations >= 1);
  QVERIFY(f.editor->parentWidget()->isMaximized());
  // Another window comes forward, then this one again: maximised, normal cursor.
  auto* other = new QWidget;
  f.shell.show(other);
  // The subwindow is restored first so that activation has to maximise it again.
  f.editor->parentWidget()->showNormal();
  const int before = f.editor->activations;
  // The wait cursor is set before activation, and activation must remove it.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  f.shell.area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f.editor->parentWidget()));
  QCOMPARE(f.editor->activations, before + 1);
  QVERIFY(f.editor->parentWidget()->isMaximized());
  QVERIFY(!QApplication::overrideCursor());
  QCOMPARE(f.editor->objectName(), QString("fEssai"));
}

void TestRecordEditor::errorsEndInTheDefaultBox() {
  Fixture f;
  QTest::keyClicks(f.editor->cNom, "x");
  f.editor->onSave = [] { throw DbError("Duplicata du champ 'x' pour la clef 'nom'"); };
  QTest::keyClick(f.editor->cNom, Qt::Key_F8);
  // The DbError thrown before post ends in one error box with its text, and the table stays in
  // Edit so the user can correct the value.
  QCOMPARE(f.ts.dialogs.texts("error"), QStringList({"Duplicata du champ 'x' pour la clef 'nom'"}));
  QCOMPARE(f.editor->table.state(), DataSetState::Edit);
  // An abandon says nothing.
  f.editor->onSave = [] { throw Abort(); };
  QTest::mouseClick(f.editor->bSave, Qt::LeftButton);
  QCOMPARE(f.ts.dialogs.count("error"), 1);
}

QTEST_MAIN(TestRecordEditor)
#include "test_recordeditor.moc"
