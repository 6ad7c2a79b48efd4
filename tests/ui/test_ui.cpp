// Widget helpers: the French message boxes and their default buttons, the default error box for
// exceptions no handler caught, window and field colouring, the colour picker.
#include <QtTest>
#include <QtWidgets>

#include "application.h"
#include "colorpicker.h"
#include "handlers.h"
#include "qtdialogs.h"
#include "settings.h"
#include "testservices.h"
#include "windowstyle.h"

using namespace vd;

namespace {

struct BoxSeen {
  QString title, text, focused;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList captions;
};

// Once a message box is up: note what it shows, then press `key` in it.
void answerBox(BoxSeen* seen, Qt::Key key) {
  // A zero-delay timer is needed because the dialog call blocks in a modal loop; the timer fires
  // inside that loop, once the box can exist.
  QTimer::singleShot(0, [seen, key] {
    QMessageBox* box = nullptr;
    // If no modal box shows up within five seconds the lambda gives up silently, and the test then
    // fails on the empty recorded fields.
    if (!QTest::qWaitFor([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); }, 5000))
      return;
    (void)QTest::qWaitFor([&] { return box->focusWidget() != nullptr; }, 2000);
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    if (auto* b = qobject_cast<QAbstractButton*>(box->focusWidget())) seen->focused = b->text();
    for (QAbstractButton* b : box->buttons()) seen->captions << b->text();
    // Pressing the key answers the box and ends the modal loop, so the blocked call in the test
    // returns.
    QTest::keyClick(box, key);
  });
}

}  // namespace

class TestUi : public QObject {
  Q_OBJECT
 private slots:
  void messageDlgDefaultButton_data();
  void messageDlgDefaultButton();
  void messageTitles_data();
  void messageTitles();
  void noticeAndDefaultErrorBox();
  void exceptionFromHandlerEndsInDefaultErrorBox();
  void windowColours();
  void tabPagesTakeTheWindowColours();
  void fieldFocusColours();
  void colourPicker();
};

void TestUi::messageDlgDefaultButton_data() {
  QTest::addColumn<QList<int>>("buttons");
  QTest::addColumn<int>("defaultButton");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("focused");
  QTest::addColumn<int>("result");
  // The last column is the bare int that messageDlg is expected to return for the button the key
  // chose.
  QTest::newRow("Yes No, default No, Enter") << QList<int>{mbYes, mbNo} << int(mbNo) << int(Qt::Key_Return) << "&Non" << 7;
  QTest::newRow("Yes No, default Yes, Enter") << QList<int>{mbYes, mbNo} << int(mbYes) << int(Qt::Key_Return) << "&Oui" << 6;
  QTest::newRow("OK alone") << QList<int>{mbOK} << int(mbOK) << int(Qt::Key_Return) << "OK" << 1;
  // The requested default is not among the buttons, so focus falls on the first button, OK.
  QTest::newRow("default not offered: first button") << QList<int>{mbOK, mbCancel} << int(mbYes)
                                                     << int(Qt::Key_Return) << "OK" << 1;
  QTest::newRow("Yes No Cancel, default Cancel") << QList<int>{mbYes, mbNo, mbCancel} << int(mbCancel)
                                                 << int(Qt::Key_Return) << "Annuler" << 2;
  // Escape returns the same 7 as pressing No in the first row, even though focus sits on Yes.
  QTest::newRow("Yes No, Escape") << QList<int>{mbYes, mbNo} << int(mbYes) << int(Qt::Key_Escape) << "&Oui" << 7;
  QTest::newRow("Abort Retry Ignore, default Retry")
      << QList<int>{mbAbort, mbRetry, mbIgnore} << int(mbRetry) << int(Qt::Key_Return) << "&Retenter" << 4;
  QTest::newRow("to all") << QList<int>{mbYesToAll, mbNoToAll, mbAll} << int(mbNoToAll) << int(Qt::Key_Return)
                          << "Non &pour tout" << 9;
}

void TestUi::messageDlgDefaultButton() {
  QFETCH(QList<int>, buttons);
  QFETCH(int, defaultButton);
  QFETCH(int, key);
  QFETCH(QString, focused);
  QFETCH(int, result);
  QtDialogService dialogs;
  BoxSeen seen;
  answerBox(&seen, Qt::Key(key));
  // This call blocks until the timer set up just above presses the key in the box.
  QCOMPARE(dialogs.messageDlg("Supprimer la fiche ?", MsgType::Confirmation, buttons, defaultButton), result);
  QCOMPARE(seen.focused, focused);
  QCOMPARE(seen.captions.size(), buttons.size());
  // Every requested button must appear with its French caption, in any order.
  for (int b : buttons) QVERIFY2(seen.captions.contains(buttonCaption(b)), qPrintable(buttonCaption(b)));
}

void TestUi::messageTitles_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("title");
  QTest::addColumn<int>("icon");
  QTest::newRow("warning") << int(MsgType::Warning) << "Avertissement" << int(QMessageBox::Warning);
  QTest::newRow("error") << int(MsgType::Error) << "Erreur" << int(QMessageBox::Critical);
  QTest::newRow("information") << int(MsgType::Information) << "Informations" << int(QMessageBox::Information);
  QTest::newRow("confirmation") << int(MsgType::Confirmation) << "Confirmer" << int(QMessageBox::Question);
}

void TestUi::messageTitles() {
  QFETCH(int, type);
  QFETCH(QString, title);
  QFETCH(int, icon);
  QtDialogService dialogs;
  BoxSeen seen;
  answerBox(&seen, Qt::Key_Return);
  // The warm-up answers an error box first. The same BoxSeen is reused, so title, text and icon
  // are overwritten, but captions pile up across both boxes and are not compared.
  QCOMPARE(errorBox(dialogs, "x"), int(mbOK));  // warm-up: the shape of the error box
  answerBox(&seen, Qt::Key_Return);
  dialogs.messageDlg("Texte", MsgType(type), {mbOK}, mbOK);
  // Only the title's start is checked, so a suffix after the type's title is allowed.
  QVERIFY(seen.title.startsWith(title));
  QCOMPARE(int(seen.icon), icon);
  QCOMPARE(seen.text, QString("Texte"));
}

void TestUi::noticeAndDefaultErrorBox() {
  QtDialogService dialogs;
  BoxSeen seen;
  answerBox(&seen, Qt::Key_Return);
  // A notice has the application's title, no icon and a lone OK button.
  dialogs.notice("Pour appliquer");
  QVERIFY(seen.title.startsWith("Verdisca"));
  QCOMPARE(seen.icon, QMessageBox::NoIcon);
  QCOMPARE(seen.captions, QStringList{"OK"});
  // A separate record keeps the error box's captions from mixing with the notice's.
  BoxSeen error;
  answerBox(&error, Qt::Key_Return);
  dialogs.defaultErrorBox("Erreur inattendue");
  QVERIFY(error.title.startsWith("Verdisca"));
  QCOMPARE(error.icon, QMessageBox::Critical);
  QCOMPARE(error.text, QString("Erreur inattendue"));
}

void TestUi::exceptionFromHandlerEndsInDefaultErrorBox() {
  test::ScriptedDialogs dialogs;
  // The scripted dialogs are installed application-wide so the handler's failure is recorded
  // rather than shown; they are removed at the end because the object lives on this test's stack.
  static_cast<Application*>(qApp)->setDialogs(&dialogs);
  QWidget w;
  auto* failing = new QPushButton("Enregistrer", &w);
  auto* other = new QPushButton("Autre", &w);
  // Moved apart so that each simulated click lands on its own button.
  other->move(0, 40);
  int otherClicks = 0;
  // Connected as the program connects its handlers: an exception let through Qt's event delivery
  // to notify() would leak what Qt was holding for the click.
  connectHandler(failing, &QPushButton::clicked, &w, [] { throw std::runtime_error("Duplicata du champ 'Rosa' pour la clef 'nom'"); });
  connectHandler(other, &QPushButton::clicked, &w, [&] { ++otherClicks; });
  w.show();
  QTest::mouseClick(failing, Qt::LeftButton);
  // The exception's message reaches the error box word for word.
  QCOMPARE(dialogs.texts("error"), QStringList{"Duplicata du champ 'Rosa' pour la clef 'nom'"});
  // The program goes on: the window still answers.
  QTest::mouseClick(other, Qt::LeftButton);
  QCOMPARE(otherClicks, 1);
  // A second failure gives a second error box, so the handler stays connected after throwing.
  QTest::mouseClick(failing, Qt::LeftButton);
  QCOMPARE(dialogs.count("error"), 2);
  static_cast<Application*>(qApp)->setDialogs(nullptr);
}

void TestUi::windowColours() {
  Settings s;
  // A non-default window colour is set so the window's background is seen to follow the settings;
  // it is compared through winColor.
  s.FormCoul = 0x00F0E0D0;
  QWidget w;
  auto* v = new QVBoxLayout(&w);
  auto* label = new QLabel("Nom", &w);
  auto* group = new QGroupBox("Couleurs", &w);
  auto* inGroup = new QLabel("Dans le groupe", group);
  auto* radio = new QRadioButton("Choix", group);
  auto* gl = new QVBoxLayout(group);
  gl->addWidget(inGroup);
  gl->addWidget(radio);
  auto* tree = new QTreeView(&w);
  auto* grid = new QTableView(&w);
  auto* link = new QLabel("lien", &w);
  // The property exempts this label from recolouring; its colour is captured before styling and
  // compared after.
  link->setProperty("vdKeepColour", true);
  for (QWidget* c : {static_cast<QWidget*>(label), static_cast<QWidget*>(group), static_cast<QWidget*>(tree),
                     static_cast<QWidget*>(grid), static_cast<QWidget*>(link)})
    v->addWidget(c);
  const QColor linkBefore = link->palette().color(QPalette::WindowText);

  applyWindowColours(&w, s);
  QCOMPARE(w.palette().color(QPalette::Window), winColor(s.FormCoul));
  // Without auto-fill the palette's Window colour would not be painted behind the widget.
  QVERIFY(w.autoFillBackground());
  QCOMPARE(label->palette().color(QPalette::WindowText), winColor(s.LabelCoul));
  QCOMPARE(label->font().pointSize(), 10);
  QCOMPARE(inGroup->palette().color(QPalette::WindowText), winColor(s.LabelCoul));
  QCOMPARE(group->palette().color(QPalette::WindowText), winColor(s.TitreGrpBoxCoul));
  QCOMPARE(group->font().pointSize(), 10);
  // Radio buttons keep the application's text colour; only labels and group titles are recoloured.
  QCOMPARE(radio->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
  QCOMPARE(tree->palette().color(QPalette::Base), winColor(s.TreeViewCoul));
  QCOMPARE(grid->palette().color(QPalette::Base), winColor(s.GrilCoul));
  QCOMPARE(grid->palette().color(QPalette::AlternateBase), winColor(s.AlternateRowGril));
  QVERIFY(grid->alternatingRowColors());
  // The grid header is coloured through its style sheet, which must mention the label colour's
  // name.
  QVERIFY(grid->horizontalHeader()->styleSheet().contains(winColor(s.LabelCoul).name()));
  QCOMPARE(link->palette().color(QPalette::WindowText), linkBefore);
}

// Every tab takes the window's colours and field colours, the one shown at first and those shown later.
void TestUi::tabPagesTakeTheWindowColours() {
  Settings s;
  QWidget w;
  auto* v = new QVBoxLayout(&w);
  auto* tabs = new QTabWidget(&w);
  v->addWidget(tabs);
  QList<QLabel*> labels;
  QList<QTableView*> grids;
  QList<QLineEdit*> fields;
  // Three pages are built; only the first is shown at first, the others only when selected.
  for (const char* name : {"Un", "Deux", "Trois"}) {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    auto* group = new QGroupBox(name, page);
    labels << new QLabel(name, group);
    (new QVBoxLayout(group))->addWidget(labels.last());
    l->addWidget(group);
    grids << new QTableView(page);
    l->addWidget(grids.last());
    fields << new QLineEdit(page);
    l->addWidget(fields.last());
    tabs->addTab(page, name);
  }
  // Styling is applied before show, so pages first shown later must still end up with the colours.
  styleWindow(&w, s);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QVERIFY(tabs->currentWidget()->isVisible());
    QCOMPARE(labels[i]->palette().color(QPalette::WindowText), winColor(s.LabelCoul));
    QCOMPARE(labels[i]->font().pointSize(), 10);
    QCOMPARE(labels[i]->parentWidget()->palette().color(QPalette::WindowText), winColor(s.TitreGrpBoxCoul));
    QCOMPARE(grids[i]->palette().color(QPalette::Base), winColor(s.GrilCoul));
    QVERIFY(grids[i]->horizontalHeader()->styleSheet().contains(winColor(s.LabelCoul).name()));
    // Unfocused, a field has the non-focus colour; after setFocus, polled because focus arrives
    // asynchronously, it takes the focus colour.
    QCOMPARE(fields[i]->palette().color(QPalette::Base), winColor(s.ChpNonFocusCoul));
    fields[i]->setFocus();
    QTRY_COMPARE(fields[i]->palette().color(QPalette::Base), winColor(s.ChpFocusCoul));
  }
}

void TestUi::fieldFocusColours() {
  Settings s;
  QWidget w;
  auto* v = new QVBoxLayout(&w);
  auto* a = new QLineEdit(&w);
  auto* b = new QLineEdit(&w);
  auto* spin = new QSpinBox(&w);
  auto* memo = new QTextEdit(&w);
  for (QWidget* c : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(spin),
                     static_cast<QWidget*>(memo)})
    v->addWidget(c);
  installFieldFocusColours(&w, s);
  w.show();
  // An active window is needed for setFocus and Tab to move real focus.
  QVERIFY(QTest::qWaitForWindowActive(&w));
  const QColor on = winColor(s.ChpFocusCoul), off = winColor(s.ChpNonFocusCoul);
  a->setFocus();
  QTRY_COMPARE(a->palette().color(QPalette::Base), on);
  QCOMPARE(b->palette().color(QPalette::Base), off);
  // Tab follows creation order, from a to b, and a returns to the non-focus colour.
  QTest::keyClick(a, Qt::Key_Tab);
  QTRY_COMPARE(b->palette().color(QPalette::Base), on);
  QCOMPARE(a->palette().color(QPalette::Base), off);
  memo->setFocus();
  QTRY_COMPARE(memo->palette().color(QPalette::Base), on);
  // Focus moving from the text edit to the spin box gives each the matching colour.
  spin->setFocus();
  QTRY_COMPARE(spin->palette().color(QPalette::Base), on);
  QCOMPARE(memo->palette().color(QPalette::Base), off);
}

void TestUi::colourPicker() {
  test::ScriptedDialogs dialogs;
  ColorPicker p(dialogs);
  QSignalSpy changed(&p, &ColorPicker::valueChanged);
  p.setValue(0x800000);
  QCOMPARE(p.currentText(), QString("Bleu marine"));
  // A value with no name is kept as given and shown under a "Personnalisée" caption.
  p.setValue(16120570);  // not a named colour
  QCOMPARE(p.value(), 16120570);
  QVERIFY(p.currentText().startsWith("Personnalisée"));
  // A system colour value is shown by its French name and stored as the negative number checked
  // below.
  p.setValue(systemColourValue(15));
  QCOMPARE(p.currentText(), QString("Face de bouton"));
  QCOMPARE(p.value(), -16777201);
  QCOMPARE(p.toolTip(), QString("Double clic pour ouvrir la fénêtre de couleurs personalisées"));
  // Clearing the spy leaves only the changes made by the double-click.
  changed.clear();

  p.show();
  dialogs.colorAnswers.enqueue(QColor(0x12, 0x34, 0x56));
  QTest::mouseDClick(&p, Qt::LeftButton);
  QCOMPARE(dialogs.count("color"), 1);
  // The queued red 0x12, green 0x34, blue 0x56 comes back as 0x563412: red in the lowest byte,
  // blue in the highest.
  QCOMPARE(p.value(), 0x563412);
  QCOMPARE(changed.size(), 1);
  // Cancelled: nothing changes.
  QTest::mouseDClick(&p, Qt::LeftButton);
  QCOMPARE(dialogs.count("color"), 2);
  QCOMPARE(p.value(), 0x563412);
  // Double-clicking must not leave the picker's drop-down list open.
  QVERIFY(!p.view()->isVisible());
}

int main(int argc, char** argv) {
  // The test object is run by hand inside an Application, so that qApp can be cast to Application
  // to install dialogs.
  Application app(argc, argv);
  TestUi t;
  return QTest::qExec(&t, argc, argv);
}

#include "test_ui.moc"
