// The rich-text memo: its context menu, dialogs, clipboard and what it stores.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextFrame>
#include <QToolBar>
#include <QtTest>

#include "richeditordialog.h"
#include "richfinddialog.h"
#include "richmemo.h"
#include "rtf.h"
#include "testservices.h"
#include "textdump.h"

using vd::RichMemo;
using vd::test::dump;

namespace {

// kPlain is the format that dump writes for a run in kFont with no other attribute, as the
// expected strings show.
const QFont kFont("DejaVu Sans", 10);
const QString kPlain = "DejaVu Sans 10pt";

// RTF for "un deux trois" with "deux" in bold; kBulletLine is one bulleted paragraph indented by
// \li600. Toggling either one back must give the unchanged text.
const char* kBoldWord =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}}\\viewkind4\\uc1\\pard\\f0\\fs20 "
    "un \\b deux\\b0  trois\\par}";
const char* kBulletLine =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}{\\f1\\fnil\\fcharset2 Symbol;}}"
    "\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li600"
    "\\f0\\fs20 un deux trois\\par}";

// A memo as windows use it, answered by scripted dialogs.
struct Fixture {
  vd::test::TestServices services;
  RichMemo memo;
  // The spy is declared after memo so that it connects to a memo that is already built.
  QSignalSpy changed{&memo, &RichMemo::changed};

  explicit Fixture(const QString& text = QString()) {
    memo.setFont(kFont);
    memo.setDialogs(&services.dialogs);
    memo.setRtf(text);
    // Loading the start text must not count as a user change, so the spy is emptied after setRtf.
    changed.clear();
  }

  void select(const QString& word, int from = 0) {
    // The search is case-sensitive and starts at from. A missing word fails the test through
    // QVERIFY2, which names the word.
    QTextCursor c = memo.document()->find(word, from, QTextDocument::FindCaseSensitively);
    QVERIFY2(!c.isNull(), qPrintable(word));
    memo.setTextCursor(c);
  }

  // What the column would give back to the next window that reads it.
  QString stored() const {
    // The RTF is read into a fresh document with the same default font, so only what the memo
    // actually stores can show up in the dump.
    QTextDocument doc;
    doc.setDefaultFont(kFont);
    vd::readRtf(memo.rtf(), &doc);
    return dump(doc);
  }
};

// Searches depth-first through submenus and returns the first action whose text matches.
QAction* findAction(const QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (a->text() == text) return a;
    if (a->menu())
      if (QAction* sub = findAction(a->menu(), text)) return sub;
  }
  return nullptr;
}

// Covers only the top-level visible actions of the menu, writing each separator as "-".
QStringList captions(const QMenu* menu) {
  QStringList out;
  for (const QAction* a : menu->actions())
    if (a->isVisible()) out << (a->isSeparator() ? "-" : a->text());
  return out;
}

// A fresh menu is built for each call, as a right-click would build it. A missing or disabled
// action returns false, so QVERIFY(trigger(...)) also checks that the command is enabled.
bool trigger(RichMemo& memo, const QString& text) {
  std::unique_ptr<QMenu> menu(memo.createContextMenu());
  QAction* a = findAction(menu.get(), text);
  if (!a || !a->isEnabled()) return false;
  a->trigger();
  return true;
}

// Answers the find or replace dialog as a user would fill it.
std::function<int(QWidget*)> answerFind(const QString& text, bool matchCase, bool wholeWord, int result,
                                        const QString& replacement = QString(), QString* offered = nullptr) {
  // Captured by value, so the returned function outlives the arguments. The text the dialog
  // offered is read before it is overwritten, and result becomes exec's return code.
  return [=](QWidget* w) {
    if (offered) *offered = w->findChild<QLineEdit*>("eFind")->text();
    w->findChild<QLineEdit*>("eFind")->setText(text);
    w->findChild<QLineEdit*>("eReplace")->setText(replacement);
    w->findChild<QCheckBox*>("cCase")->setChecked(matchCase);
    w->findChild<QCheckBox*>("cWholeWord")->setChecked(wholeWord);
    return result;
  };
}

}  // namespace

class TestRichMemo : public QObject {
  Q_OBJECT

 private slots:
  // Only visible actions are compared, and the paragraph commands appear in the top-level menu
  // only as the "Paragraphe" submenu.
  void contextMenuOffersTheEditingCommands() {
    Fixture f("texte");
    std::unique_ptr<QMenu> menu(f.memo.createContextMenu());
    QCOMPARE(captions(menu.get()),
             QStringList({"Couper", "Copier", "Coller", "-", "Police…", "Gras", "Italique", "Souligné", "Couleur…",
                          "Puces", "Paragraphe", "-", "Rechercher…", "Remplacer…", "-", "Editeur complet…"}));
    QAction* paragraph = findAction(menu.get(), "Paragraphe");
    QVERIFY(paragraph && paragraph->menu());
    QCOMPARE(captions(paragraph->menu()),
             QStringList({"Aligner à gauche", "Centrer", "Aligner à droite", "Justifier", "-",
                          "Augmenter le retrait", "Diminuer le retrait"}));
  }

  // Each command applied to the selected word "deux", as the column keeps it afterwards.
  void formattingCommands_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QString>("expected");
    // dump writes a paragraph as its paragraph format, then "|", then each run as «text»{format}.
    // word builds the three runs with only "deux" taking the new flags.
    const QString unchanged = "|«un deux trois»{" + kPlain + "}";
    auto word = [](const QString& flags) {
      return "|«un »{" + kPlain + "}«deux»{" + flags + "}« trois»{" + kPlain + "}";
    };
    QTest::newRow("bold") << "un deux trois" << "Gras" << QVariant() << word(kPlain + " b");
    QTest::newRow("italic") << "un deux trois" << "Italique" << QVariant() << word(kPlain + " i");
    QTest::newRow("underline") << "un deux trois" << "Souligné" << QVariant() << word(kPlain + " u");
    QTest::newRow("bold again removes it") << kBoldWord << "Gras" << QVariant() << unchanged;
    QTest::newRow("font") << "un deux trois" << "Police…" << QVariant(QFont("DejaVu Serif", 14))
                          << word("DejaVu Serif 14pt");
    // No font is queued, and the expected result is the unchanged text.
    QTest::newRow("font cancelled") << "un deux trois" << "Police…" << QVariant() << unchanged;
    QTest::newRow("colour") << "un deux trois" << "Couleur…" << QVariant(QColor("#008000"))
                            << word(kPlain + " #008000");
    QTest::newRow("colour cancelled") << "un deux trois" << "Couleur…" << QVariant() << unchanged;
    // The bullets row changes the paragraph format to "disc#1" and leaves the runs alone.
    QTest::newRow("bullets") << "un deux trois" << "Puces" << QVariant() << "disc#1|«un deux trois»{" + kPlain + "}";
    QTest::newRow("bullets again removes them") << kBulletLine << "Puces" << QVariant() << unchanged;
    QTest::newRow("centre") << "un deux trois" << "Centrer" << QVariant() << "center|«un deux trois»{" + kPlain + "}";
    QTest::newRow("right") << "un deux trois" << "Aligner à droite" << QVariant()
                           << "right|«un deux trois»{" + kPlain + "}";
    QTest::newRow("justify") << "un deux trois" << "Justifier" << QVariant()
                             << "justify|«un deux trois»{" + kPlain + "}";
    QTest::newRow("indent") << "un deux trois" << "Augmenter le retrait" << QVariant()
                            << "li600|«un deux trois»{" + kPlain + "}";
    // Indenting a list item raises its list level ("indent2") instead of adding the left margin
    // that a plain paragraph gets ("li600").
    QTest::newRow("indent of a list item") << kBulletLine << "Augmenter le retrait" << QVariant()
                                           << "disc#1 indent2|«un deux trois»{" + kPlain + "}";
  }

  void formattingCommands() {
    QFETCH(QString, start);
    QFETCH(QString, command);
    QFETCH(QVariant, answer);
    QFETCH(QString, expected);
    Fixture f(start);
    // The type of the answer picks the queue the scripted dialogs answer from. An empty QVariant
    // queues nothing.
    if (answer.typeId() == QMetaType::QFont) f.services.dialogs.fontAnswers.enqueue(answer.value<QFont>());
    if (answer.typeId() == QMetaType::QColor) f.services.dialogs.colorAnswers.enqueue(answer.value<QColor>());
    const QString before = f.stored();
    f.select("deux");

    QVERIFY(trigger(f.memo, command));
    QCOMPARE(f.stored(), expected);
    // changed must fire exactly when the stored result differs, so the cancelled rows must stay
    // silent.
    QCOMPARE(f.changed.isEmpty(), f.stored() == before);
    // The font dialog is opened with the family of the current text.
    if (command == "Police…") QCOMPARE(f.services.dialogs.texts("font"), QStringList{"DejaVu Sans"});
    if (command == "Couleur…") QCOMPARE(f.services.dialogs.count("color"), 1);
  }

  // Without a selection the format applies to what is typed next, as in the rich-edit control.
  void formatAppliesToTypedText() {
    Fixture f("un");
    f.memo.moveCursor(QTextCursor::End);
    QVERIFY(trigger(f.memo, "Gras"));
    // With nothing selected, Bold changes nothing stored and applies only to " deux", typed next.
    QCOMPARE(f.stored(), "|«un»{" + kPlain + "}");
    QTest::keyClicks(&f.memo, " deux");
    QCOMPARE(f.stored(), "|«un»{" + kPlain + "}« deux»{" + kPlain + " b}");
  }

  void keyboardShortcuts() {
    Fixture f("un deux trois");
    // Keyboard shortcuts reach the memo only once its window is active.
    f.memo.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.memo));
    f.select("deux");
    QTest::keyClick(&f.memo, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(&f.memo, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.stored(), "|«un »{" + kPlain + "}«deux»{" + kPlain + " b i}« trois»{" + kPlain + "}");
    f.services.dialogs.onExec = answerFind("trois", false, false, vd::RichFindDialog::FindNext);
    QTest::keyClick(&f.memo, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(f.memo.textCursor().selectedText(), QString("trois"));
  }

  void enabledCommands_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("withDialogs");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("editable") << false << true
                              << QStringList{"Couper", "Copier", "Police…", "Gras", "Italique", "Souligné",
                                             "Couleur…", "Puces", "Paragraphe", "Rechercher…", "Remplacer…",
                                             "Editeur complet…"};
    // Coller is missing from every row because the clipboard is emptied just before the menu is
    // built. Without dialogs, the commands that open one are disabled.
    QTest::newRow("read-only") << true << true << QStringList{"Copier", "Rechercher…", "Editeur complet…"};
    QTest::newRow("without dialogs") << false << false
                                     << QStringList{"Couper", "Copier", "Gras", "Italique", "Souligné", "Puces",
                                                    "Paragraphe"};
  }

  void enabledCommands() {
    QFETCH(bool, readOnly);
    QFETCH(bool, withDialogs);
    QFETCH(QStringList, enabled);
    Fixture f("un deux trois");
    if (!withDialogs) f.memo.setDialogs(nullptr);
    f.memo.setReadOnly(readOnly);
    f.select("deux");
    QApplication::clipboard()->clear();
    std::unique_ptr<QMenu> menu(f.memo.createContextMenu());
    QStringList actual;
    for (const QAction* a : menu->actions())
      if (!a->isSeparator() && a->isEnabled()) actual << a->text();
    QCOMPARE(actual, enabled);

    QTest::keyClicks(&f.memo, "x");
    // An editable memo replaces the selected "deux" with the typed "x".
    QCOMPARE(f.memo.toPlainText(), readOnly ? QString("un deux trois") : QString("un x trois"));
  }

  void findsWithTheDialogThenF3_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QList<int>>("starts");  // selection after the dialog, then after each F3
    // In "Rosier, rose et ROSE.\nUne rose." the matches start at 0 (Rosier), 8, 16 (ROSE) and 26.
    // Case matching skips 0 and 16. "ros" is never a whole word. The last F3 of each list wraps
    // back to the first match.
    QTest::newRow("any case, wrapping") << "rose" << false << false << QList<int>{8, 16, 26, 8};
    QTest::newRow("matching case") << "rose" << true << false << QList<int>{8, 26, 8};
    QTest::newRow("whole words") << "ros" << false << true << QList<int>{};
    QTest::newRow("part of words") << "ros" << false << false << QList<int>{0, 8, 16, 26, 0};
  }

  void findsWithTheDialogThenF3() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(QList<int>, starts);
    Fixture f("Rosier, rose et ROSE.\nUne rose.");
    f.services.dialogs.onExec = answerFind(text, matchCase, wholeWord, vd::RichFindDialog::FindNext);
    QVERIFY(trigger(f.memo, "Rechercher…"));
    // exec is recorded with the dialog's class name.
    QCOMPARE(f.services.dialogs.texts("exec"), QStringList{"RichFindDialog"});
    if (starts.isEmpty()) {
      QCOMPARE(f.services.dialogs.texts("message"), QStringList{"Impossible de trouver « ros »."});
      QVERIFY(!f.memo.textCursor().hasSelection());
      return;
    }
    for (int i = 0; i < starts.size(); ++i) {
      if (i > 0) QTest::keyClick(&f.memo, Qt::Key_F3);
      QCOMPARE(f.memo.textCursor().selectionStart(), starts[i]);
      // Matches may differ in case, so the selection is compared in lower case.
      QCOMPARE(f.memo.textCursor().selectedText().toLower(), text);
    }
    QVERIFY(f.services.dialogs.texts("message").isEmpty());
    QVERIFY(f.changed.isEmpty());
  }

  void replacesOneAtATime() {
    Fixture f("rose, ROSE, rose");
    QString offered;
    f.services.dialogs.onExec =
        answerFind("rose", true, false, vd::RichFindDialog::ReplaceOne, "lys", &offered);
    f.select("ROSE");
    QVERIFY(trigger(f.memo, "Remplacer…"));
    QCOMPARE(offered, QString("ROSE"));  // the selection is offered
    // The offered selection "ROSE" is not a case-sensitive match for "rose", so nothing is
    // replaced and the cursor moves to the next "rose" at 12.
    QCOMPARE(f.memo.toPlainText(), QString("rose, ROSE, rose"));  // not an occurrence: only moves on
    QCOMPARE(f.memo.textCursor().selectionStart(), 12);
    QVERIFY(trigger(f.memo, "Remplacer…"));
    // The selected "rose" is now an occurrence, so it becomes "lys", and the next search wraps
    // back to 0.
    QCOMPARE(f.memo.toPlainText(), QString("rose, ROSE, lys"));
    QCOMPARE(f.memo.textCursor().selectionStart(), 0);
    QVERIFY(!f.changed.isEmpty());
  }

  void replacesAllKeepingFormatInOneUndoStep() {
    Fixture f(kBoldWord);
    f.services.dialogs.onExec = answerFind("DEUX", false, false, vd::RichFindDialog::ReplaceAll, "deux, encore deux");
    QVERIFY(trigger(f.memo, "Remplacer…"));
    // "DEUX" matches the bold "deux" regardless of case, and the replacement keeps its bold. A
    // single undo then restores the whole text.
    QCOMPARE(f.stored(), "|«un »{" + kPlain + "}«deux, encore deux»{" + kPlain + " b}« trois»{" + kPlain + "}");
    QCOMPARE(f.services.dialogs.texts("message"), QStringList{"1 remplacement(s) effectué(s)."});
    f.memo.undo();
    QCOMPARE(f.memo.toPlainText(), QString("un deux trois"));

    // With no match at all, Replace All gives the "cannot find" message instead of a count.
    f.services.dialogs.onExec = answerFind("zz", false, false, vd::RichFindDialog::ReplaceAll, "x");
    QVERIFY(trigger(f.memo, "Remplacer…"));
    QCOMPARE(f.services.dialogs.texts("message").last(), QString("Impossible de trouver « zz »."));
  }

  void cancelledFindDoesNothing() {
    Fixture f("rose");
    // A rejected dialog returns QDialog::Rejected, and neither dialog may change, select or report
    // anything.
    f.services.dialogs.onExec = answerFind("rose", false, false, QDialog::Rejected, "lys");
    QVERIFY(trigger(f.memo, "Remplacer…"));
    QVERIFY(trigger(f.memo, "Rechercher…"));
    QCOMPARE(f.memo.toPlainText(), QString("rose"));
    QVERIFY(!f.memo.textCursor().hasSelection());
    QCOMPARE(f.services.dialogs.count("message"), 0);
  }

  // The full editor edits a copy; only an accepted dialog changes the memo.
  void fullEditor_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("expected");
    QTest::newRow("accepted") << int(QDialog::Accepted) << "|«un deux trois fin»{" + kPlain + " b}";
    QTest::newRow("cancelled") << int(QDialog::Rejected) << "|«un deux trois»{" + kPlain + "}";
  }

  void fullEditor() {
    QFETCH(int, result);
    QFETCH(QString, expected);
    Fixture f("un deux trois");
    QString shown;
    QStringList toolbar, innerMenu;
    f.services.dialogs.onExec = [&](QWidget* w) {
      auto* dlg = qobject_cast<vd::RichEditorDialog*>(w);
      // Any other dialog is answered with 0, which makes the exec check below fail.
      if (!dlg) return 0;
      RichMemo* inner = dlg->memo();
      shown = inner->toPlainText();
      for (const QAction* a : dlg->toolBar()->actions())
        if (!a->isSeparator()) toolbar << a->text();
      std::unique_ptr<QMenu> menu(inner->createContextMenu());
      innerMenu = captions(menu.get());
      // Everything is selected and made bold before " fin" is typed, so the accepted copy is bold
      // throughout.
      inner->selectAll();
      if (!dlg->toolBar()->actions().contains(inner->action(RichMemo::Bold))) return 0;
      inner->action(RichMemo::Bold)->trigger();
      inner->moveCursor(QTextCursor::End);
      QTest::keyClicks(inner, " fin");
      return result;
    };
    QVERIFY(trigger(f.memo, "Editeur complet…"));
    QCOMPARE(f.services.dialogs.texts("exec"), QStringList{"RichEditorDialog"});
    QCOMPARE(shown, QString("un deux trois"));
    for (const char* c : {"Couper", "Copier", "Coller", "Police…", "Gras", "Italique", "Souligné", "Couleur…",
                             "Puces", "Centrer", "Rechercher…", "Remplacer…"})
      QVERIFY2(toolbar.contains(c), qPrintable(c));
    // The inner memo's menu does not offer the full editor again.
    QVERIFY(!innerMenu.contains("Editeur complet…"));
    QCOMPARE(f.stored(), expected);
    // An accepted dialog copies the text back with one changed signal; a cancelled one leaves the
    // memo untouched.
    QCOMPARE(f.changed.count(), result == QDialog::Accepted ? 1 : 0);
  }

  // What comes from other programs keeps what a column can hold, and nothing else.
  void pasteKeepsSupportedFormatting_data() {
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("expected");
    // The image is dropped, the HTML paragraph brings sb180 sa180 spacing, and the red colour
    // survives. The table cells become plain paragraphs.
    QTest::newRow("html with an image")
        << "text/html"
        << "<p>avant <b>gras</b><img src=\"data:image/png;base64,iVBORw0KGgo=\" width=\"10\" height=\"10\">"
           " <span style=\"color:#ff0000\">rouge</span></p>"
        << "sb180 sa180|«avant »{" + kPlain + "}«gras»{" + kPlain + " b}« »{" + kPlain + "}«rouge»{" + kPlain +
               " #ff0000}";
    QTest::newRow("html table") << "text/html" << "<table><tr><td>a</td><td><i>b</i></td></tr></table>"
                                << "|«a»{" + kPlain + "}\n|«b»{" + kPlain + " i}";
    QTest::newRow("rtf") << "text/rtf" << kBoldWord
                         << "|«un »{" + kPlain + "}«deux»{" + kPlain + " b}« trois»{" + kPlain + "}";
    QTest::newRow("plain text") << "text/plain" << "x\ny" << "|«x»{" + kPlain + "}\n|«y»{" + kPlain + "}";
  }

  void pasteKeepsSupportedFormatting() {
    QFETCH(QString, mimeType);
    QFETCH(QString, data);
    QFETCH(QString, expected);
    Fixture f;
    auto* mime = new QMimeData;
    mime->setData(mimeType, data.toUtf8());
    // Plain fallback text is added to the HTML rows, so they prove the richer format is preferred
    // when both are present.
    if (mimeType == "text/html") mime->setText("fallback");
    QApplication::clipboard()->setMimeData(mime);
    QVERIFY(trigger(f.memo, "Coller"));
    // A table would leave a child frame and an image an object replacement character; neither may
    // remain after pasting.
    QVERIFY(f.memo.document()->rootFrame()->childFrames().isEmpty());
    QVERIFY(!f.memo.toPlainText().contains(QChar::ObjectReplacementCharacter));
    QCOMPARE(f.stored(), expected);
    QVERIFY(!f.changed.isEmpty());
  }

  // Copying offers RTF to other programs, and a copy pasted into another memo keeps its format.
  void copyOffersRtf() {
    Fixture from(kBoldWord), to;
    from.select("un deux");
    QVERIFY(trigger(from.memo, "Copier"));
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime->hasFormat("text/rtf"));
    // The clipboard RTF must hold the bold "deux" that was copied.
    QVERIFY(QString::fromLatin1(mime->data("text/rtf")).contains("\\b deux"));
    to.memo.paste();
    QCOMPARE(to.stored(), "|«un »{" + kPlain + "}«deux»{" + kPlain + " b}");
  }

  void storesEmptyTextAndSignalsUserChanges() {
    Fixture f(kBoldWord);
    QVERIFY(f.changed.isEmpty());  // loading a record is not a change
    QVERIFY(!f.memo.rtf().isEmpty());
    // rtf is the memo's user property.
    QCOMPARE(QString(f.memo.metaObject()->userProperty().name()), QString("rtf"));

    f.memo.selectAll();
    QTest::keyClick(&f.memo, Qt::Key_Delete);
    QVERIFY(!f.changed.isEmpty());
    // Deleting everything stores an empty string, and so does text made only of spaces and a line
    // break.
    QCOMPARE(f.memo.rtf(), QString());
    QTest::keyClicks(&f.memo, "  ");
    QTest::keyClick(&f.memo, Qt::Key_Return);
    QCOMPARE(f.memo.rtf(), QString());

    // Plain text with CRLF line ends is accepted and shown with \n. It leaves no undo step, and
    // rtf() then returns RTF.
    f.memo.setRtf("Ancienne note\r\nen texte simple");
    QCOMPARE(f.memo.toPlainText(), QString("Ancienne note\nen texte simple"));
    QVERIFY(!f.memo.document()->isUndoAvailable());
    QVERIFY(vd::isRtf(f.memo.rtf()));
  }
};

QTEST_MAIN(TestRichMemo)
#include "test_richmemo.moc"
