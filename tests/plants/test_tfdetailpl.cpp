// The plant sheet driven as a user drives it: new plants, checks, numbering, the record rules,
// saving, refusals by the database and deletion.
#include <QCheckBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>
#include <QTableView>
#include <QTabWidget>

#include "dateedit.h"
#include "elidedlabel.h"
#include "sheetfixture.h"

using namespace vd;
using namespace vd::test;

// Drives one plant sheet through the SheetFixture member f, as a user would, with keys, clicks and
// menus. Each private slot is one test, and each *_data slot supplies its rows. The fixture opens
// once in initTestCase and is reset before every test, so no test depends on what an earlier one
// saved. Dialog calls are recorded in f.ts.dialogs. Tests queue answers there or install onMessage
// and onExec hooks, then check the recorded texts and the database.
class TestTfDetailPl : public QObject {
  Q_OBJECT
  SheetFixture f;

  // New plant in the Botanique subgenus of Cattleya, with the species typed.
  void newPlant(const QString& subgenus, const QString& esp, const QString& var = QString()) {
    // QVERIFY inside a void helper returns only from the helper. The calling test carries on after
    // a failed pick, and its own later checks then fail.
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", subgenus}));
    QTest::keyClick(f.tree(), Qt::Key_Insert);
    QCOMPARE(f.qPlante().state(), DataSetState::Insert);
    // The insert may already have set the type from the subgenus (Hybride gives "H", Botanique
    // gives "B"). A type is chosen by hand only when that left it empty.
    if (f.qPlante().value("typ").toString().isEmpty()) f.choose("cType", "Botanique");
    f.type("cEsp", esp);
    if (!var.isEmpty()) f.type("cVar", var);
  }

  // A message box takes the focus while it is shown and gives it back when closed, as a real one does.
  void boxesTakeTheFocus() {
    // Replaces the sheet's message box with a real widget that is shown and activated, so focus
    // leaves the sheet exactly while the message is up. The widget is destroyed at the end of the
    // inner block.
    f.ts.dialogs.onMessage = [](const DialogCall&) {
      QPointer<QWidget> owner = QApplication::activeWindow();
      {
        QWidget box;
        box.show();
        box.activateWindow();
        (void)QTest::qWaitForWindowActive(&box);
      }
      // The QPointer goes null if the previously active window was destroyed while the box was up,
      // so focus is handed back only to a window that still exists.
      if (owner) {
        owner->activateWindow();
        (void)QTest::qWaitForWindowActive(owner);
      }
    };
  }

  // The history tab of the shown plant, opened as a user opens it.
  QTableView* historyGrid(const QString& name) {
    // Switches to the history tab with a real click at the centre of its tab, so the sheet builds
    // and fills the page the way it does for a user.
    auto* tabs = f.find<QTabWidget>("PageControl1");
    const int i = tabs->indexOf(f.widget("TabSoins"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
    auto* grid = f.find<QTableView>(name);
    // qWaitFor polls until the grid is visible or its default timeout runs out. It returns nullptr
    // on timeout, and callers check for that.
    if (!QTest::qWaitFor([grid] { return grid->isVisible(); })) return nullptr;
    return grid;
  }
  // A context-menu item, as the menu runs it once opened.
  bool menuItem(QWidget* grid, const QString& menuName, const QString& item) {
    // Emitting aboutToShow lets the sheet set each action's enabled state as it does before the
    // popup opens. The action is found by the concatenated object name: "PopupHisto" and "Nouveau"
    // give "PopupHistoNouveau". A disabled or missing action returns false.
    auto* menu = grid->findChild<QMenu*>(menuName);
    if (!menu) return false;
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
      if (a->objectName() == menuName + item && a->isEnabled()) {
        a->trigger();
        return true;
      }
    return false;
  }
  // Types into a cell, whose editor stays open.
  QWidget* typeCell(QTableView* grid, const QString& field, const QString& text) {
    // Assumes the grid's model is a DataSet. The target cell is the column of the named field in
    // the current record's row.
    auto& ds = static_cast<DataSet&>(*grid->model());
    const QModelIndex i = ds.index(ds.recNo(), ds.fieldIndex(field));
    grid->setFocus();
    grid->setCurrentIndex(i);
    // Only the first character goes to the grid, which opens the cell's editor. Every later
    // character goes to that editor. For "Division", "D" starts editing and "ivision" is typed
    // into the editor.
    QTest::keyClicks(grid, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    // An editor is accepted only if it is a child of the viewport. That way a focus widget
    // elsewhere on the sheet is never mistaken for the cell's editor.
    if (!editor || editor->parentWidget() != grid->viewport()) return nullptr;
    QTest::keyClicks(editor, text.mid(1));
    return editor;
  }

 private slots:
  // The fixture is opened once for the whole run.
  void initTestCase() { f.open(); }
  // Puts the fixture back into its starting state before each test function and each data row.
  void init() { f.reset(); }

  // The type a new plant gets from its subgenus, and where the focus lands. A subgenus with no
  // type rule leaves typ empty and sends the focus to cType so it can be chosen.
  void newPlantTakesTypeFromSubgenus_data() {
    QTest::addColumn<QString>("subgenus");
    QTest::addColumn<QString>("typ");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Hybride") << "Hybride" << "H" << "cEsp";
    QTest::newRow("Botanique") << "Botanique" << "B" << "cEsp";
    QTest::newRow("other name") << "Especes" << "" << "cType";
  }
  void newPlantTakesTypeFromSubgenus() {
    QFETCH(QString, subgenus);
    QFETCH(QString, typ);
    QFETCH(QString, focus);
    f.showEmptyLevels();
    // The "Especes" subgenus lives under Bromeliaceae/Tillandsia. The other rows use Cattleya.
    const QStringList path = subgenus == "Especes" ? QStringList{"Bromeliaceae", "Tillandsia", "Especes"}
                                                   : QStringList{"Orchidaceae", "Cattleya", subgenus};
    QVERIFY(f.pick(path));
    QVERIFY(f.enabled("bNew"));
    QTest::keyClick(f.tree(), Qt::Key_Insert);
    QCOMPARE(f.qPlante().state(), DataSetState::Insert);
    QCOMPARE(f.qPlante().value("typ").toString(), typ);
    // Defaults of a new row: dormancy "Non" and plant size in centimetres.
    QCOMPARE(f.qPlante().value("REPOS").toString(), QString("Non"));
    QCOMPARE(f.qPlante().value("unit_plante").toString(), QString("cm"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // While inserting nothing else can be picked or opened.
    QVERIFY(f.enabled("bSave") && f.enabled("bCancel"));
    // During an insert the sheet allows only Save and Cancel. New, Delete, the tree panel, the
    // list filter and the shell's navigation are all locked until the insert ends.
    QVERIFY(!f.enabled("bNew") && !f.enabled("bSup") && !f.enabled("Panel2") && !f.enabled("cListeChoix"));
    QVERIFY(!f.shell.navigationEnabled);
    QCOMPARE(f.find<QTabWidget>("PageControl1")->currentWidget()->objectName(), QString("TabDescript"));
    QVERIFY(f.find<DateEdit>("cDatSep")->isReadOnly());

    // Escape from the focused field cancels the insert, which unlocks the navigation and the tree
    // panel again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
    QVERIFY(f.shell.navigationEnabled);
    QVERIFY(f.enabled("Panel2"));
  }

  // Each row leaves out one required field: the type in the first, the species in the second. The
  // message and the focus must name the field that is missing.
  void requiredFieldsKeepTheRow_data() {
    QTest::addColumn<bool>("withType");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no type") << false << "Type obligatoire" << "cType";
    QTest::newRow("no species") << true << "Espèce obligatoire" << "cEsp";
  }
  void requiredFieldsKeepTheRow() {
    QFETCH(bool, withType);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    f.showEmptyLevels();
    QVERIFY(f.pick({"Bromeliaceae", "Tillandsia", "Especes"}));
    QTest::keyClick(f.tree(), Qt::Key_Insert);
    if (withType) f.choose("cType", "Hybride");
    else f.type("cEsp", "Usneoides");
    // A variety is typed as well, to check that the refused save keeps what was typed both in the
    // record and in its field.
    f.type("cVar", "Grise");
    const int before = f.value("select count(*) from plante").toInt();
    f.save();
    QCOMPARE(f.ts.dialogs.texts("message"), QStringList{message});
    QCOMPARE(f.qPlante().state(), DataSetState::Insert);
    QCOMPARE(f.qPlante().value("var").toString(), QString("Grise"));
    QCOMPARE(f.find<QLineEdit>("cVar")->text(), QString("Grise"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // The row count is unchanged, so the refused save wrote nothing.
    QCOMPARE(f.value("select count(*) from plante").toInt(), before);
  }

  // An invalid stored value means the input must be refused. Dates are typed as ddmmyyyy digits:
  // "15032024" is 15 March 2024, and "31022024" does not exist. A decimal comma is accepted
  // ("12,5" gives 12.5), but a unit or words are refused, and the message names the field by its
  // label.
  void typedDatesAndNumbers_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");  // invalid: refused
    QTest::addColumn<QString>("label");
    QTest::newRow("acquisition date in digits") << "cDacq" << "15032024" << "dacq" << QVariant(QDate(2024, 3, 15)) << "";
    QTest::newRow("31 February") << "cDacq" << "31022024" << "dacq" << QVariant() << "Date d'acquisition";
    QTest::newRow("negative temperature") << "cTempmini" << "-3" << "temp_mini" << QVariant(-3.0) << "";
    QTest::newRow("price with a comma") << "cPrix" << "12,5" << "prix" << QVariant(12.5) << "";
    QTest::newRow("price with a unit") << "cPrix" << "12 euros" << "prix" << QVariant() << "Prix d'achat";
    QTest::newRow("interval in letters") << "cIntRempot" << "six" << "intrempot" << QVariant() << "Interval rempotage";
  }
  void typedDatesAndNumbers() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, label);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    // The column comes from the data table, and the plant id from the fixture, which is alba.
    const QString sql = "select " + column + " from plante where idplante = " + QString::number(f.ids.alba);
    const QVariant before = f.value(sql);
    // A field of the Culture tab is reached by that tab, which the sheet makes when first shown.
    auto* e = f.form->findChild<QLineEdit*>(field);
    if (!e || !e->isVisible()) {
      f.openTab("TabCult");
      e = f.find<QLineEdit>(field);
      QTRY_VERIFY(e->isVisible());
    }
    e->setFocus();
    QTRY_VERIFY(e->hasFocus());
    const QString shownBefore = e->text();
    // Everything is selected so that the typed text replaces the shown value.
    e->selectAll();
    QTest::keyClicks(e, typed);
    // F8 saves from inside the field.
    QTest::keyClick(e, Qt::Key_F8);
    if (stored.isValid()) {
      // On a failure, the texts of any dialogs shown are printed, to make the unexpected message
      // visible.
      QVERIFY2(f.ts.dialogs.calls.isEmpty(), qPrintable(f.ts.dialogs.texts().join('|')));
      QCOMPARE(f.qPlante().state(), DataSetState::Browse);
      // Date columns are compared as dates and the others as doubles, so -3 and -3.0 compare
      // equal.
      if (stored.typeId() == QMetaType::QDate) QCOMPARE(f.value(sql).toDate(), stored.toDate());
      else QCOMPARE(f.value(sql).toDouble(), stored.toDouble());
      return;
    }
    // One message naming the label, never the column; nothing stored, the row still in editing.
    QCOMPARE(f.ts.dialogs.calls.size(), 1);
    const QString message = f.ts.dialogs.calls.first().text;
    // The label appears inside French quotation marks, and the raw column name must not appear
    // anywhere in the message.
    QVERIFY2(message.contains("« " + label + " »") && !message.contains(column), qPrintable(message));
    QCOMPARE(f.qPlante().state(), DataSetState::Edit);
    QCOMPARE(f.value(sql), before);
    QTRY_VERIFY(e->hasFocus());
    // Cancelling with the mouse gives the refused text up without a second message.
    QTest::mouseClick(f.find<QToolButton>("bCancel"), Qt::LeftButton);
    QCOMPARE(f.ts.dialogs.calls.size(), 1);
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
    QCOMPARE(e->text(), shownBefore);
    QCOMPARE(f.value(sql), before);
  }

  // Both menu items are run while the date cell's editor is still open. Enregistrer must store the
  // typed date, and Annuler must store nothing.
  void historyCellStillOpen_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("saved by Enregistrer") << "Enregistrer";
    QTest::newRow("dropped by Annuler") << "Annuler";
  }
  void historyCellStillOpen() {
    QFETCH(QString, item);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    QTableView* grid = historyGrid("lHisto");
    QVERIFY(grid);
    QVERIFY(menuItem(grid, "PopupHisto", "Nouveau"));
    QWidget* obs = typeCell(grid, "obshisto", "Division");
    // An observation cell opens the memo editor.
    QVERIFY2(obs && obs->objectName() == "memoEditor", obs ? qPrintable(obs->objectName()) : "no editor");
    // The date is typed into its own editor, which is still open when the menu runs.
    QWidget* date = typeCell(grid, "dhisto", "15032024");
    // A date cell opens a DateEdit. On failure the class name of whatever editor opened is
    // reported.
    QVERIFY2(qobject_cast<DateEdit*>(date), date ? qPrintable(date->metaObject()->className()) : "no editor");
    QVERIFY(date->isVisible());
    QVERIFY(menuItem(grid, "PopupHisto", item));
    const QString sql = "select count(*) from histo where idplante = " + QString::number(f.ids.alba);
    QVERIFY2(f.ts.dialogs.calls.isEmpty(), qPrintable(f.ts.dialogs.texts().join('|')));
    // Exactly one history row is expected after Enregistrer and none after Annuler. In both cases
    // the history dataset ends in Browse.
    QCOMPARE(f.value(sql).toInt(), item == "Enregistrer" ? 1 : 0);
    QCOMPARE(f.form->qHisto().state(), DataSetState::Browse);
    if (item == "Enregistrer")
      QCOMPARE(f.value("select dhisto from histo where obshisto = 'Division'").toDate(), QDate(2024, 3, 15));
  }

  void historyRefusalShownOnce() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    QTableView* grid = historyGrid("lHisto");
    QVERIFY(grid);
    // The message box takes the focus away. That focus change must not cause the refusal to be
    // shown a second time.
    boxesTakeTheFocus();
    QVERIFY(menuItem(grid, "PopupHisto", "Nouveau"));
    QWidget* obs = typeCell(grid, "obshisto", "Sans date");
    QVERIFY(obs);
    // Leaving the grid posts the row, which is refused for want of a date: one message.
    QTest::mouseClick(f.find<QTableView>("lRempot")->viewport(), Qt::LeftButton);
    QTRY_COMPARE(f.ts.dialogs.texts(), QStringList{"Date obligatoire"});
    // The short wait gives a second message time to appear if focus moves trigger one. After that
    // the hook is removed and the count is checked again.
    QTest::qWait(50);
    f.ts.dialogs.onMessage = nullptr;
    QCOMPARE(f.ts.dialogs.texts(), QStringList{"Date obligatoire"});
    // The refused row stays in Insert for correction.
    QCOMPARE(f.form->qHisto().state(), DataSetState::Insert);
  }

  void historyDateRefusalNamesTheColumn_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("leave");
    // Each row names a grid, its popup menu, a date column, and the column title the message must
    // quote. The leave key is Tab or Return.
    QTest::newRow("repotting, Tab") << "lRempot" << "PopupRempot" << "drempot" << "Date" << int(Qt::Key_Tab);
    QTest::newRow("event, Return") << "lHisto" << "PopupHisto" << "dhisto" << "Date" << int(Qt::Key_Return);
    QTest::newRow("flowering, Tab") << "lFloraison" << "PopupFloraison" << "ddeb" << "Début floraison"
                                    << int(Qt::Key_Tab);
    QTest::newRow("flower spike, Return") << "lFloraison" << "PopupFloraison" << "dhampe" << "Début hampe"
                                          << int(Qt::Key_Return);
  }
  // A date that does not exist is named by its column, and stays typed for correction; the new
  // row's marker goes once the row is stored.
  void historyDateRefusalNamesTheColumn() {
    QFETCH(QString, grid);
    QFETCH(QString, menu);
    QFETCH(QString, field);
    QFETCH(QString, title);
    QFETCH(int, leave);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    QTableView* g = historyGrid(grid);
    QVERIFY(g);
    auto& ds = static_cast<DataSet&>(*g->model());
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    QCOMPARE(ds.state(), DataSetState::Insert);
    // The events grid gets an observation first, so the only thing wrong with the row is the date.
    if (grid == "lHisto") QVERIFY(typeCell(g, "obshisto", "Division"));
    // The QPointer goes null if the editor is destroyed, which the check after the refusal relies
    // on.
    QPointer<QWidget> editor = typeCell(g, field, "31022024");
    QVERIFY(editor);
    // The box that refuses the date takes the focus: the cell's editor must outlive it.
    boxesTakeTheFocus();
    // With the focus-stealing box installed, leaving the cell triggers the refusal. The editor
    // must survive the box taking and giving back the focus.
    QTest::keyClick(editor, Qt::Key(leave));
    f.ts.dialogs.onMessage = nullptr;
    QVERIFY(editor);
    // The typed "31022024" is quoted in the message as "31/02/2024", together with the column
    // title.
    QCOMPARE(f.ts.dialogs.texts(), QStringList{"La date « 31/02/2024 » saisie dans « " + title +
                                               " » n'existe pas ou n'est pas au format jj/mm/aaaa."});
    // Focus comes back to the same editor, which still shows the refused text so it can be
    // corrected.
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(static_cast<QLineEdit*>(editor.data())->text(), QString("31/02/2024"));
    static_cast<QLineEdit*>(editor.data())->selectAll();
    // After the date is corrected to 28 February, leaving and then Enregistrer add no message, and
    // the row is stored.
    QTest::keyClicks(editor, "28022024");
    QTest::keyClick(editor, Qt::Key(leave));
    QCOMPARE(f.ts.dialogs.calls.size(), 1);
    QVERIFY(menuItem(g, menu, "Enregistrer"));
    QCOMPARE(f.ts.dialogs.calls.size(), 1);
    QCOMPARE(ds.state(), DataSetState::Browse);
    const QString table = grid == "lRempot" ? "rempotage" : grid == "lHisto" ? "histo" : "floraison";
    QCOMPARE(f.value("select " + field + " from " + table).toDate(), QDate(2024, 2, 28));
    // What the screen shows of the row header is what it would draw afresh: no "*" left.
    // The repaint is queued: on a slow run it lands later, so wait for it rather than a fixed time.
    QHeaderView* header = g->verticalHeader();
    // The header's rectangle in window coordinates, used to grab the same pixels from the screen.
    const QRect area(header->mapTo(g->window(), QPoint(0, 0)), header->size());
    // The screen grab shows what is actually displayed. The header's own grab renders it afresh.
    // They match only once any stale new-row marker has been repainted away.
    auto onScreen = [&] {
      return g->screen()
          ->grabWindow(g->window()->winId(), area.x(), area.y(), area.width(), area.height())
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
    };
    const QImage drawn = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // QTRY_COMPARE keeps grabbing until the two images match or its timeout runs out.
    QTRY_COMPARE(onScreen(), drawn);
  }

  // Copy numbers count plants with the same species and variety. The existing alba is number 1, so
  // two new albas get 2 and 3. "alba nova" is a different name and starts again at 1.
  void copyNumbersFollowTheName() {
    QList<int> numbers;
    for (int i = 0; i < 2; ++i) {
      newPlant("Botanique", "alba");
      f.save();
      QCOMPARE(f.qPlante().state(), DataSetState::Browse);
      numbers << f.qPlante().value("numpl").toInt();
    }
    newPlant("Botanique", "alba", "nova");
    f.save();
    numbers << f.qPlante().value("numpl").toInt();
    QCOMPARE(numbers, (QList<int>{2, 3, 1}));
    // Four albas in Botanique: the fixture's one plus the three saved here.
    QCOMPARE(f.value("select count(*) from plante where esp = 'alba' and idsgenre = :s", {{"s", f.ids.botanique}}),
             QVariant(4));
    // The saved plant has its own-name synonym, and the header shows its copy number.
    const int id = f.qPlante().value("idplante").toInt();
    // The plant saved last must have exactly one active synonym.
    QCOMPARE(f.value("select count(*) from synonyme where idplante = :p and act = 1", {{"p", id}}).toInt(), 1);
    // The tree line and the header both carry the copy number. The double space is where the empty
    // variety goes.
    f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba  - 3"});
    QCOMPARE(f.find<QLabel>("lNom")->text(), QString("Cattleya alba  (3)"));
    // The file number field shows the plant's id.
    QCOMPARE(f.find<QLineEdit>("cNumFich")->text(), f.qPlante().value("idplante").toString());
  }

  // The species is typed under the first type, and then the type is changed. Botanique lowercases
  // the whole name and disables the parents field. Hybride capitalises only the first letter
  // ("alba magna" gives "Alba magna"). Hybride primaire keeps the text as typed.
  void typeRuleOnSpecies_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("parentsEnabled");
    QTest::newRow("botanical lowers, empties parents") << "Hybride" << "Alba Magna" << "Botanique" << "alba magna" << false;
    QTest::newRow("hybrid capitalises") << "Botanique" << "alba magna" << "Hybride" << "Alba magna" << true;
    QTest::newRow("primary keeps") << "Hybride primaire" << "aLBa" << "Hybride primaire" << "aLBa" << true;
  }
  void typeRuleOnSpecies() {
    QFETCH(QString, first);
    QFETCH(QString, typed);
    QFETCH(QString, type);
    QFETCH(QString, stored);
    QFETCH(bool, parentsEnabled);
    f.showEmptyLevels();
    QVERIFY(f.pick({"Bromeliaceae", "Tillandsia", "Especes"}));
    QTest::keyClick(f.tree(), Qt::Key_Insert);
    f.choose("cType", first);
    // Parents are typed only if the first type enables the field.
    const bool parentsTyped = f.enabled("cParents");
    if (parentsTyped) f.type("cParents", "x");
    f.type("cEsp", typed);
    f.choose("cType", type);
    QCOMPARE(f.find<QLineEdit>("cEsp")->text(), stored);
    QCOMPARE(f.enabled("cParents"), parentsEnabled);
    f.save();
    const Params where{{"s", f.ids.especes}};
    QCOMPARE(f.value("select esp from plante where idsgenre = :s", where).toString(), stored);
    // Parents are stored only if they were typed and the field is still enabled under the final
    // type. Otherwise the column is null.
    QCOMPARE(f.value("select parents from plante where idsgenre = :s", where).isNull(),
             !(parentsTyped && parentsEnabled));
  }

  // The queued answer to "Enregistrer les modifications ?" decides the outcome. Oui saves the
  // variety, Non drops it, and in both cases the sheet closes. Annuler keeps the sheet open and
  // the row in Edit.
  void closeAsksToSave_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Oui saves and closes") << int(mbYes) << true << "rubra";
    QTest::newRow("Non drops the change and closes") << int(mbNo) << true << "";
    QTest::newRow("Annuler keeps the sheet") << int(mbCancel) << false << "";
  }
  void closeAsksToSave() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.type("cVar", "rubra");
    QCOMPARE(f.qPlante().state(), DataSetState::Edit);
    // The dialog stub takes its answer from this queue.
    f.ts.dialogs.answers.enqueue(answer);
    // close() returns whether the sheet actually closed.
    QCOMPARE(f.form->close(), closed);
    QCOMPARE(f.ts.dialogs.texts(), QStringList{"Enregistrer les modifications ?"});
    QCOMPARE(f.ts.dialogs.calls.first().buttons, (QList<int>{mbYes, mbNo, mbCancel}));
    // coalesce turns a null variety into "", so an unsaved change reads as "".
    QCOMPARE(f.value("select coalesce(var, '') from plante where idplante = :p", {{"p", f.ids.alba}}).toString(),
             stored);
    QCOMPARE(f.form->isVisible(), !closed);
    if (!closed) QCOMPARE(f.qPlante().state(), DataSetState::Edit);
  }

  // Hybrid capitalisation also applies when the save comes straight from the field with F8,
  // without leaving it first.
  void hybridSpeciesSavedFromItsField() {
    f.showEmptyLevels();
    QVERIFY(f.pick({"Bromeliaceae", "Tillandsia", "Especes"}));
    QTest::keyClick(f.tree(), Qt::Key_Insert);
    f.choose("cType", "Hybride");
    // Typed, then saved with F8 without leaving the field.
    f.type("cEsp", "peace lily");
    f.save();
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
    QCOMPARE(f.value("select esp from plante where idsgenre = :s", {{"s", f.ids.especes}}).toString(),
             QString("Peace lily"));
  }

  void filterLeavingNoPlantDisablesPlantActions() {
    // Setting stk = 1 on the plant that had gone leaves no plant for "Plantes sorties" to list.
    f.db().exec("update plante set stk = 1 where idplante = :p", {{"p", f.ids.gone}});
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    QVERIFY(f.enabled("bSup") && f.enabled("bTache"));
    // No plant has left the collection: the list of those shows none.
    f.choose("cListeChoix", "Plantes sorties");
    // Once the filter has emptied the sheet, every action that needs a current plant is disabled.
    QTRY_VERIFY(f.find<QLineEdit>("cEsp")->text().isEmpty());
    for (const char* name : {"bSup", "bCopier", "bDeplacer", "bExport", "bMail", "bTache", "bImp", "bRechWeb"})
      QVERIFY2(!f.enabled(name), name);
  }

  void longNameKeepsTheToolbar() {
    // An 80-character species name, long enough to overflow the title label.
    const QString esp = "alba" + QString("x").repeated(76);
    f.db().exec("update plante set esp = :e where idplante = :p", {{"e", esp}, {"p", f.ids.alba}});
    f.form->resize(1024, 700);
    // FormActivate makes the sheet re-read the changed name and lay itself out at the new size.
    f.form->FormActivate();
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    auto* title = f.find<ElidedLabel>("lNom");
    QTRY_VERIFY(title->text().contains(esp));
    // The shown text ends with an ellipsis (U+2026), so the label elides rather than widening the
    // sheet.
    QVERIFY(title->shownText().endsWith(QChar(0x2026)));
    // Save and Delete stay on the toolbar, in sight; no overflow menu.
    QWidget* header = f.widget("BarHeader");
    for (const char* name : {"bSave", "bSup", "bNew", "bCancel", "bTache", "bexit"}) {
      QWidget* b = f.widget(name);
      QVERIFY2(b->isVisible(), name);
      // Each button's rectangle, mapped into the header, must lie inside the header.
      const QRect r(b->mapTo(header, QPoint(0, 0)), b->size());
      QVERIFY2(header->rect().contains(r), name);
    }
    // Qt's toolbar extension button appears only when actions overflow. Hidden means every button
    // fits.
    for (QWidget* ext : header->findChildren<QWidget*>("qt_toolbar_ext_button")) QVERIFY(!ext->isVisible());
    // Every button has its action and is offered; Export has its own picture.
    for (const char* name : {"bCopier", "bDeplacer", "bExport", "bMail", "bImp", "bRech", "bIPNI", "bNewXML"})
      QVERIFY2(f.widget(name)->isVisible(), name);
    // The Export and Save icons are compared as 24-pixel images.
    QVERIFY(f.find<QToolButton>("bExport")->icon().pixmap(24).toImage() !=
            f.find<QToolButton>("bSave")->icon().pixmap(24).toImage());
  }

  void laterTabsShowThePickedPlant_data() {
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("tabs clicked") << false;
    QTest::newRow("Ctrl+Tab") << true;
  }
  // The Culture and Historique tabs, first opened after other plants were picked, show the plant
  // picked now and follow the next one, dormancy box and grid's current row included.
  void laterTabsShowThePickedPlant() {
    QFETCH(bool, byKeys);
    f.db().exec("update plante set repos = 'Non', temp_mini = 7 where idplante = :p", {{"p", f.ids.alba}});
    f.db().exec("update plante set repos = 'Hiver', temp_mini = 12 where idplante = :p", {{"p", f.ids.bicolor}});
    f.insert("rempotage", {{"idplante", f.ids.alba}, {"drempot", QDate(2024, 5, 1)}, {"obsrempot", "écorce"}});
    auto* tabs = f.find<QTabWidget>("PageControl1");
    auto open = [&](const QString& page) {
      // Ctrl+Tab is pressed on the tree until the wanted page is current.
      if (!byKeys) return f.openTab(page);
      f.tree()->setFocus();
      while (tabs->currentWidget()->objectName() != page) QTest::keyClick(f.tree(), Qt::Key_Tab, Qt::ControlModifier);
    };
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    open("TabCult");
    auto* tmin = f.find<QLineEdit>("cTempmini");
    QTRY_VERIFY(tmin->isVisible());
    QCOMPARE(tmin->text(), QString("7"));
    QCOMPARE(f.find<QComboBox>("cRepos")->currentText(), QString("Non"));
    // Dormancy "Non" disables the dormancy group, and "Hiver" enables it.
    QVERIFY(!f.find<QGroupBox>("GroupBoxRepos")->isEnabled());
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
    QCOMPARE(tmin->text(), QString("12"));
    QVERIFY(f.find<QGroupBox>("GroupBoxRepos")->isEnabled());

    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    open("TabSoins");
    auto* grid = f.find<QTableView>("lRempot");
    QTRY_VERIFY(grid->isVisible());
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->currentIndex().row(), 0);
    QVERIFY(grid->isEnabled());
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
    // The repotting grid follows the plant: one row for alba, none for bicolor. Picking a plant
    // does not put the plant row into editing.
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
  }

  // From the culture notes, Tab reaches bEtiquettes. From the dormancy list, Shift+Tab reaches
  // sbCulture. Both are neighbours outside the Culture page.
  void laterTabKeepsItsPlaceInTheTabOrder_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("reached");
    QTest::newRow("Tab from the culture notes") << "cObsCult" << false << "bEtiquettes";
    QTest::newRow("Shift+Tab from the dormancy list") << "cRepos" << true << "sbCulture";
  }
  // The Culture tab, made when first shown, sits in the tab order where its page is: the keys
  // leave it for the same neighbours as the other tabs' fields.
  void laterTabKeepsItsPlaceInTheTabOrder() {
    QFETCH(QString, start);
    QFETCH(bool, back);
    QFETCH(QString, reached);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.openTab("TabCult");
    QWidget* field = f.widget(start);
    field->setFocus();
    // The focus can land on a child of the field, such as a combo box's line edit, so that counts
    // too.
    QTRY_VERIFY(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), reached);
  }

  void noDormancyEmptiesTheDormancyNeeds() {
    // Every dormancy need is filled in for alba, plus tempa, which is not a dormancy column.
    f.db().exec("update plante set repos = 'Hiver', tempr = 8, lumr = 2, airr = 20, hygror = 14, arrosr = 17, "
                "engr = 24, tempa = 9 where idplante = :p",
                {{"p", f.ids.alba}});
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.openTab("TabCult");
    auto* repos = f.find<QComboBox>("cRepos");
    QVERIFY(f.find<QGroupBox>("GroupBoxRepos")->isEnabled());
    repos->setFocus();
    repos->lineEdit()->selectAll();
    QTest::keyClicks(repos->lineEdit(), "Non");
    // The group is disabled as soon as "Non" is typed, before any save.
    QVERIFY(!f.find<QGroupBox>("GroupBoxRepos")->isEnabled());
    f.save();
    // concat_ws skips nulls, so "Non,9" means every dormancy column is null after the save and
    // only repos and tempa are still stored.
    QCOMPARE(f.value("select concat_ws(',', repos, tempr, lumr, airr, hygror, arrosr, engr, tempa) from plante "
                     "where idplante = :p",
                     {{"p", f.ids.alba}})
                 .toString(),
             QString("Non,9"));
    repos->lineEdit()->selectAll();
    QTest::keyClicks(repos->lineEdit(), "Sous abri");
    QVERIFY(f.find<QGroupBox>("GroupBoxRepos")->isEnabled());
  }

  void collectionStatusUntickAndRetick() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    auto* stk = f.find<QCheckBox>("cStk");
    QVERIFY(stk->isChecked());
    QVERIFY(f.find<DateEdit>("cDatSep")->isReadOnly());
    QVERIFY(f.find<QLineEdit>("cCauseSep")->isReadOnly());
    // The click at x = 5, mid-height, lands on the check box indicator. Unticking puts the plant
    // into Edit and unlocks the departure fields.
    QTest::mouseClick(stk, Qt::LeftButton, {}, QPoint(5, stk->height() / 2));
    QCOMPARE(f.qPlante().state(), DataSetState::Edit);
    QVERIFY(!f.find<DateEdit>("cDatSep")->isReadOnly());
    QVERIFY(!f.find<QLineEdit>("cCauseSep")->isReadOnly());
    QVERIFY(f.enabled("cRaisonsep") && !f.find<QLineEdit>("cPrixsep")->isReadOnly());
    f.type("cDatSep", "01032026");
    f.type("cCauseSep", "Pourriture");
    f.type("cPrixsep", "4");
    f.choose("cRaisonsep", "Plante perdue");
    // "Plante perdue" is stored as raisonsep 1.
    QCOMPARE(f.qPlante().value("raisonsep").toInt(), 1);
    QTest::mouseClick(stk, Qt::LeftButton, {}, QPoint(5, stk->height() / 2));
    // Ticking again nulls all four departure columns and locks and empties their fields.
    for (const char* col : {"CAUSESEP", "RAISONSEP", "PRIXSEP", "DATSEP"}) QVERIFY2(f.qPlante().isNull(col), col);
    QVERIFY(f.find<QLineEdit>("cCauseSep")->isReadOnly());
    QVERIFY(f.find<QLineEdit>("cCauseSep")->text().isEmpty());
  }

  // Typed characters are filtered before they are stored: a decimal comma becomes a dot, and a
  // double quote becomes a single quote.
  void typingFilters_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("price comma") << "cPrix" << "12,5" << "prix" << "12.5";
    QTest::newRow("sale price comma") << "cPrixsep" << "3,25" << "prixsep" << "3.25";
    QTest::newRow("species quote") << "cEsp" << "d\"or" << "esp" << "d'or";
    QTest::newRow("variety quote") << "cVar" << "\"rosa\"" << "var" << "'rosa'";
  }
  void typingFilters() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    // The sale price is read-only while the collection box is ticked, so the box is unticked
    // first.
    if (control == "cPrixsep") {
      auto* stk = f.find<QCheckBox>("cStk");
      QTest::mouseClick(stk, Qt::LeftButton, {}, QPoint(5, stk->height() / 2));
    }
    f.type(control, typed);
    f.save();
    QCOMPARE(f.ts.dialogs.texts("message"), QStringList());
    QCOMPARE(f.value("select " + column + " from plante where idplante = :p", {{"p", f.ids.alba}}).toString(), stored);
  }

  // A species of 26 characters gets its full text as a hint, while 25 characters gets none. The
  // variety's hint stays empty either way.
  void longSpeciesShowsInItsHint_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("hint");
    QTest::newRow("26") << 26 << true;
    QTest::newRow("25") << 25 << false;
  }
  void longSpeciesShowsInItsHint() {
    QFETCH(int, length);
    QFETCH(bool, hint);
    const QString esp = QString("a").repeated(length);
    f.db().exec("update plante set esp = :e where idplante = :p", {{"e", esp}, {"p", f.ids.alba}});
    // Activation makes the sheet re-read the renamed species.
    f.form->FormActivate();
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "aaaa"}));
    QCOMPARE(f.find<QLineEdit>("cEsp")->toolTip(), hint ? esp : QString());
    QVERIFY(f.find<QLineEdit>("cVar")->toolTip().isEmpty());
  }

  void duplicateNameRefusedByTheDatabase() {
    // bicolor rubra n°1 renamed alba rubra while an alba rubra n°1 exists.
    f.plant(f.ids.orchid, f.ids.cattleya, f.ids.botanique, "alba", "rubra", 1, true);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
    f.type("cEsp", "alba");
    f.save();
    const QStringList messages = f.ts.dialogs.texts("message");
    QCOMPARE(messages.size(), 1);
    // The database refusal reaches the user as a single message containing "Duplicata". The row
    // stays in Edit with the typed name, and the stored name is unchanged.
    QVERIFY2(messages.first().contains("Duplicata"), qPrintable(messages.first()));
    QCOMPARE(f.qPlante().state(), DataSetState::Edit);
    QCOMPARE(f.find<QLineEdit>("cEsp")->text(), QString("alba"));
    QCOMPARE(f.value("select esp from plante where idplante = :p", {{"p", f.ids.bicolor}}).toString(),
             QString("bicolor"));
    // The failed save must not leave a transaction open. Otherwise the next save would run inside
    // it.
    QVERIFY(!f.db().inTransaction());
    // Fixing the name saves.
    f.type("cEsp", "albata");
    f.save();
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
    QCOMPARE(f.value("select esp from plante where idplante = :p", {{"p", f.ids.bicolor}}).toString(),
             QString("albata"));
  }

  // A value the tables cannot hold is refused with the field's name; nothing is stored and the
  // row stays as typed.
  void refusedValuesKeepTheRow_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString cannot = "Le champ « %1 » contient des caractères qui ne peuvent pas être enregistrés : %2.";
    QTest::newRow("species") << "cEsp" << "ωmega 🌸" << cannot.arg("Espèce", "ω 🌸");
    QTest::newRow("variety") << "cVar" << "alba ✿" << cannot.arg("Variété", "✿");
  }
  void refusedValuesKeepTheRow() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    newPlant("Botanique", "nova");
    // keyClicks knows only Latin-1: the other characters come as an input method sends them.
    auto* edit = f.find<QLineEdit>(field);
    edit->setFocus();
    edit->selectAll();
    for (int i = 0; i < text.size();) {
      // A character outside the basic plane is two UTF-16 units. Both are sent in one key event,
      // so the emoji arrives whole.
      const int n = text[i].isHighSurrogate() ? 2 : 1;
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, n));
      QApplication::sendEvent(edit, &key);
      i += n;
    }
    const int before = f.value("select count(*) from plante").toInt();
    f.save();
    QCOMPARE(f.ts.dialogs.texts("message"), QStringList{message});
    // The refused new row stays in Insert with the text as typed. No row is added and no
    // transaction is left open.
    QCOMPARE(f.qPlante().state(), DataSetState::Insert);
    QCOMPARE(f.find<QLineEdit>(field)->text(), text);
    QCOMPARE(f.value("select count(*) from plante").toInt(), before);
    QVERIFY(!f.db().inTransaction());
  }

  // The plant's own name among its synonyms fails to be written: the plant is not saved either.
  void failedSynonymUpdateSavesNothing_data() {
    // Both a new plant and a renamed plant write their own name as a synonym. When that write
    // fails, the plant row must not be saved either.
    QTest::addColumn<bool>("newPlant");
    QTest::newRow("new plant") << true;
    QTest::newRow("renamed plant") << false;
  }
  void failedSynonymUpdateSavesNothing() {
    QFETCH(bool, newPlant);
    // These MySQL-style triggers reject every insert and update on synonyme with the message
    // "synonyme refusé".
    f.db().execText("create trigger vd_refuse_syn before insert on synonyme for each row"
                    " signal sqlstate '45000' set message_text = 'synonyme refusé'");
    f.db().execText("create trigger vd_refuse_synu before update on synonyme for each row"
                    " signal sqlstate '45000' set message_text = 'synonyme refusé'");
    const int before = f.value("select count(*) from plante").toInt();
    if (newPlant) {
      // "this->" is needed because the local bool newPlant hides the member function.
      this->newPlant("Botanique", "nova");
    } else {
      QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
      f.type("cEsp", "bicolorata");
    }
    f.save();
    // The triggers are dropped right after the save and before any check, so a failed check cannot
    // leave them in place for later tests.
    f.db().execText("drop trigger vd_refuse_syn");
    f.db().execText("drop trigger vd_refuse_synu");
    QCOMPARE(f.ts.dialogs.texts("message"), QStringList{"synonyme refusé"});
    QCOMPARE(f.value("select count(*) from plante").toInt(), before);
    // Neither the new species nor the renamed one reached the plant table.
    QCOMPARE(f.value("select count(*) from plante where esp in ('nova', 'bicolorata')").toInt(), 0);
    QVERIFY(!f.db().inTransaction());
  }

  // Ctrl+Del asks once, with Non as the default button. Only Oui deletes the plant, and once
  // deleted it no longer shows in the tree.
  void deleteAfterOneConfirmation_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("no") << int(mbNo) << false;
    QTest::newRow("yes") << int(mbYes) << true;
  }
  void deleteAfterOneConfirmation() {
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.ts.dialogs.answers.enqueue(answer);
    QTest::keyClick(f.tree(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.ts.dialogs.calls.size(), 1);
    QCOMPARE(f.ts.dialogs.calls.first().defaultButton, int(mbNo));
    QCOMPARE(f.ts.dialogs.calls.first().text,
             QString("Cette opération supprimera définitivement toutes les informations concernant cette plante, "
                     "confirmez-vous ?"));
    QCOMPARE(f.value("select count(*) from plante where idplante = :p", {{"p", f.ids.alba}}).toInt(), deleted ? 0 : 1);
    QCOMPARE(f.tree()->shownLines().join("|").contains("alba"), !deleted);
  }

  void keysFollowTheRules() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    // Del alone and Ctrl+Shift+Del never delete.
    QTest::keyClick(f.tree(), Qt::Key_Delete);
    QTest::keyClick(f.tree(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.ts.dialogs.calls.size(), 0);
    // Nothing on the history tab.
    auto* tabs = f.find<QTabWidget>("PageControl1");
    // Tab index 2 is the history tab. There, Insert, F8 and Escape do not act on the plant row.
    tabs->setCurrentIndex(2);
    QTest::keyClick(f.tree(), Qt::Key_Insert);
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
    tabs->setCurrentIndex(0);
    f.type("cVar", "x");
    tabs->setCurrentIndex(2);
    // F8 and Escape are sent to cEsp while the history tab is current, and the plant row stays in
    // Edit.
    QTest::keyClick(f.find<QWidget>("cEsp"), Qt::Key_F8);
    QTest::keyClick(f.find<QWidget>("cEsp"), Qt::Key_Escape);
    QCOMPARE(f.qPlante().state(), DataSetState::Edit);
    tabs->setCurrentIndex(0);
    // Back on the first tab, Escape cancels the edit and the typed variety is gone.
    QTest::keyClick(f.find<QWidget>("cEsp"), Qt::Key_Escape);
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
    QVERIFY(f.qPlante().isNull("var"));
  }

  void formKeys_data() {
    QTest::addColumn<QString>("start");  // the field that has the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("tab");    // the sheet's tab afterwards
    QTest::addColumn<bool>("leaves");    // the focus left the field
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("Tab leaves Habitat") << "cHabit" << int(Qt::Key_Tab) << 0 << "TabDescript" << true;
    QTest::newRow("Shift+Tab leaves Habitat") << "cHabit" << int(Qt::Key_Backtab) << shift << "TabDescript" << true;
    QTest::newRow("Tab leaves the observations") << "cObsPl" << int(Qt::Key_Tab) << 0 << "TabDescript" << true;
    QTest::newRow("Tab leaves the culture notes") << "cObsCult" << int(Qt::Key_Tab) << 0 << "TabCult" << true;
    QTest::newRow("Ctrl+Tab from Habitat") << "cHabit" << int(Qt::Key_Tab) << ctrl << "TabCult" << true;
    QTest::newRow("Ctrl+PgDn from a name") << "cEsp" << int(Qt::Key_PageDown) << ctrl << "TabCult" << true;
    QTest::newRow("Ctrl+PgUp from the culture notes") << "cObsCult" << int(Qt::Key_PageUp) << ctrl << "TabDescript"
                                                      << true;
    // Ctrl+Shift+Tab from the first tab wraps round to the last one, TabSoins.
    QTest::newRow("Ctrl+Shift+Tab goes round") << "cEsp" << int(Qt::Key_Backtab) << (ctrl | shift) << "TabSoins"
                                               << true;
  }
  // Keys as in any form: Tab leaves a memo, Ctrl+Tab and Ctrl+PgDn change the sheet's tab.
  void formKeys() {
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, tab);
    QFETCH(bool, leaves);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    auto* tabs = f.find<QTabWidget>("PageControl1");
    // The culture notes are on the Culture tab, which has to be current before the field can take
    // the focus.
    if (start == "cObsCult") tabs->setCurrentWidget(f.widget("TabCult"));
    QWidget* field = f.widget(start);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(tabs->currentWidget()->objectName(), tab);
    QWidget* now = QApplication::focusWidget();
    // The focus has left when it is neither on the field nor inside it.
    QCOMPARE(!(now == field || field->isAncestorOf(now)), leaves);
    // Nothing was typed into the plant.
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
  }

  void historyGridKeys_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("table");
    QTest::newRow("repottings") << "lRempot" << "rempotage";
    QTest::newRow("events") << "lHisto" << "histo";
    QTest::newRow("flowerings") << "lFloraison" << "floraison";
  }
  // On the history tab the grids' own keys work: Ins starts a row, Ctrl+Del deletes one after
  // its question, and the sheet's keys are left alone.
  void historyGridKeys() {
    QFETCH(QString, grid);
    QFETCH(QString, table);
    // Each table's date and observation column names, used to seed one row for alba.
    const QString date = table == "rempotage" ? "drempot" : table == "histo" ? "dhisto" : "ddeb";
    const QString obs = table == "rempotage" ? "obsrempot" : table == "histo" ? "obshisto" : "obsflor";
    f.insert(table, {{"idplante", f.ids.alba}, {date, QDate(2024, 5, 1)}, {obs, "stored"}});
    // Picking bicolor before alba means the history tab is built with alba already current, as in
    // laterTabsShowThePickedPlant.
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    QTableView* g = historyGrid(grid);
    QVERIFY(g);
    auto& ds = static_cast<DataSet&>(*g->model());
    QCOMPARE(ds.recordCount(), 1);
    g->setFocus();
    // Insert in the grid starts a grid row, not a plant.
    QTest::keyClick(g, Qt::Key_Insert);
    QCOMPARE(ds.state(), DataSetState::Insert);
    QCOMPARE(f.qPlante().state(), DataSetState::Browse);
    QVERIFY(menuItem(g, grid == "lRempot" ? "PopupRempot" : grid == "lHisto" ? "PopupHisto" : "PopupFloraison",
                     "Annuler"));
    // An answer is queued before each Ctrl+Del. Non keeps the row and Oui deletes it.
    f.ts.dialogs.answers.enqueue(mbNo);
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.ts.dialogs.texts("message"), QStringList{"Supprimer l'enregistrement ?"});
    QCOMPARE(f.value("select count(*) from " + table).toInt(), 1);
    f.ts.dialogs.answers.enqueue(mbYes);
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.value("select count(*) from " + table).toInt(), 0);
    // The plant itself was never offered for deletion.
    QCOMPARE(f.value("select count(*) from plante where idplante = :p", {{"p", f.ids.alba}}).toInt(), 1);
  }

  void activationWhileEditingRefreshesNothing() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.type("cVar", "nova");
    f.db().exec("update plante set esp = 'changed' where idplante = :p", {{"p", f.ids.bicolor}});
    QStringList sent;
    // Every statement sent while the sheet is activated is recorded. The connection is removed
    // right after.
    auto link = connect(&f.db(), &Connection::statementSent, this, [&](const QString& s) { sent << s; });
    f.form->FormActivate();
    disconnect(link);
    // None of the sheet's own levels or the plant row is re-read.
    for (const QString& s : sent)
      QVERIFY2(!QRegularExpression("from (famille|genre|sousgenre|plante|product)\\b").match(s).hasMatch(), qPrintable(s));
    QCOMPARE(f.qPlante().state(), DataSetState::Edit);
    QCOMPARE(f.qPlante().value("var").toString(), QString("nova"));
    // Once the edit is cancelled, the next activation re-reads the tree and shows bicolor's
    // changed species.
    QTest::keyClick(f.find<QWidget>("cEsp"), Qt::Key_Escape);
    f.form->FormActivate();
    QVERIFY(f.tree()->shownLines().join("|").contains("changed rubra"));
  }

  void newSourceIsTakenOnActivation() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    // The new-source button asks the shell to open fProduct.
    QTest::mouseClick(f.find<QWidget>("bProductNew"), Qt::LeftButton);
    QCOMPARE(f.shell.opened, QStringList{"fProduct"});
    const int prod = f.insert("product", {{"nom", "Pépinière du Lac"}});
    f.nav.IdProdNouveau = prod;
    // Activation picks up the pending source id, sets it on the plant (which puts the row into
    // Edit), and shows it in cIdProd.
    f.form->FormActivate();
    QCOMPARE(f.qPlante().state(), DataSetState::Edit);
    QCOMPARE(f.find<QComboBox>("cIdProd")->currentText(), QString("Pépinière du Lac"));
    f.form->FormDeactivate();
    // Deactivation resets the pending id to 0, so a later activation does not apply it a second
    // time.
    QCOMPARE(f.nav.IdProdNouveau, 0);
    f.save();
    QCOMPARE(f.value("select idprod from plante where idplante = :p", {{"p", f.ids.alba}}).toInt(), prod);
  }

  void taskButtonOpensTheTaskDialog() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    QVERIFY(f.enabled("bTache"));
    QTest::mouseClick(f.widget("bTache"), Qt::LeftButton);
    QCOMPARE(f.ts.dialogs.count("exec"), 1);
  }

  void printButtonOpensThePrintDialogOfThePlant() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    QVERIFY(f.enabled("bImp"));
    QString shown;
    // The hook records the dialog's name and title. The comma operator makes it return 0, so the
    // dialog is not run.
    f.ts.dialogs.onExec = [&](QWidget* d) { return shown = d->objectName() + " " + d->windowTitle(), 0; };
    QTest::mouseClick(f.widget("bImp"), Qt::LeftButton);
    f.ts.dialogs.onExec = nullptr;
    QCOMPARE(shown, QString("fImpPl Impression d'une fiche"));
  }

  void culturePickListsShowTheirCategory() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    // Tab index 1 is the Culture tab.
    f.find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* lum = f.find<QComboBox>("cLumA");
    lum->setFocus();
    // Focusing a culture list filters the shared label dataset to its category: CAT = 1 for light,
    // CAT = 2 for temperature. Focusing a plain field clears the filter.
    QCOMPARE(f.form->qLibCult().filter(), QString("CAT = 1"));
    for (int i = 0; i < lum->count(); ++i)
      QCOMPARE(f.form->qLibCult().rowValue(i, f.form->qLibCult().fieldIndex("cat")).toInt(), 1);
    f.choose("cLumA", "Ombre");
    f.find<QComboBox>("cTempA")->setFocus();
    QCOMPARE(f.form->qLibCult().filter(), QString("CAT = 2"));
    f.find<QLineEdit>("cTempmini")->setFocus();
    QCOMPARE(f.form->qLibCult().filter(), QString());
    // Every lookup still shows its stored label once the filter is gone.
    QCOMPARE(lum->currentText(), QString("Ombre"));
    f.save();
    QCOMPARE(f.value("select libcult from plante join libculture on luma = idlibcult where idplante = :p",
                     {{"p", f.ids.alba}})
                 .toString(),
             QString("Ombre"));
  }

  void cultureListsOfferTheirCategoryOnly_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("cat");
    // Each culture list and its category. Paired R and A lists share one category.
    const QList<std::pair<const char*, int>> lists{
        {"cTempR", 2}, {"cTempA", 2}, {"cLumR", 1},   {"cLumA", 1},   {"cAerationR", 5}, {"cAerationA", 5},
        {"cHygroR", 3}, {"cHygroA", 3}, {"cArrosR", 4}, {"cArrosA", 4}, {"cEngR", 7},      {"cEngA", 7},
        {"cSupportR", 6}};
    for (const auto& [control, cat] : lists) QTest::newRow(control) << QString(control) << cat;
  }
  // Each list, opened by a click after another list was used, offers the labels of its category.
  void cultureListsOfferTheirCategoryOnly() {
    QFETCH(QString, control);
    QFETCH(int, cat);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    auto* tabs = f.find<QTabWidget>("PageControl1");
    auto openList = [&](const QString& name) {
      // Lists other than cEmpl live on the Culture tab. The tab is clicked only if it is not
      // already current.
      QWidget* tab = f.widget(name == "cEmpl" ? "TabDescript" : "TabCult");
      if (tabs->currentWidget() != tab)
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(tab)).center());
      auto* combo = f.find<QComboBox>(name);
      // Any enclosing scroll area is scrolled until the combo is in view, so the click lands on
      // the combo itself.
      for (QWidget* p = combo->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(combo);
      QTest::mouseClick(combo, Qt::LeftButton);
      return combo;
    };
    // Another list first, its popup closed with Esc.
    QComboBox* other = openList(control == "cLumA" ? "cTempR" : "cLumA");
    QTRY_VERIFY(other->view()->isVisible());
    QTest::keyClick(other->view(), Qt::Key_Escape);
    QComboBox* combo = openList(control);
    QTRY_VERIFY(combo->view()->isVisible());
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
    QStringList expected;
    // The expected labels are read from the database for that category. Both lists are sorted
    // before they are compared, so their order does not matter.
    for (const Row& r : f.db().query("select libcult from libculture where cat = :c", {{"c", cat}}).rows)
      expected << r[0].toString();
    offered.sort();
    expected.sort();
    QCOMPARE(offered, expected);
    QTest::keyClick(combo->view(), Qt::Key_Escape);
  }

  void demoNoticeCanBeSwitchedOff() {
    // Both data folders get an ini file with affbddemo=1. The sheet is pointed at the demo folder
    // with the notice switched on.
    f.dir.writeFile("data/Verdisca.ini", "[Param]\nver_bd=1.6\naffbddemo=1\n");
    f.settings.DirData = "data_demo/";
    f.settings.affbddemo = 1;
    f.dir.writeFile("data_demo/Verdisca.ini", "[Param]\nver_bd=1.6\naffbddemo=1\n");
    // A fresh sheet is built so the notice is set up from these settings.
    TfDetailPl sheet(f.ctx);
    auto* notice = sheet.findChild<QWidget*>("pBdDemo");
    QVERIFY(notice && !notice->isHidden());
    sheet.findChild<QCheckBox*>("cNePlusAfficher")->setChecked(true);
    // Ticking "don't show again" and confirming hides the notice. It also sets affbddemo to 0,
    // both in the settings and in the demo folder's ini file.
    QTest::mouseClick(sheet.findChild<QWidget*>("Button1"), Qt::LeftButton);
    QVERIFY(notice->isHidden());
    QCOMPARE(f.settings.affbddemo, qint16(0));
    QVERIFY(f.dir.readFile("data_demo/Verdisca.ini").contains("affbddemo=0"));
    // The data folder is pointed back at "data/" for the tests that follow.
    f.settings.DirData = "data/";
  }
};

// QTEST_MAIN creates the application and runs the test slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTfDetailPl)
#include "test_tfdetailpl.moc"
