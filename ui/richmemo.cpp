/*
 * A QTextEdit whose content is read and written as RTF. It carries one set of actions (clipboard,
 * character format, bullets, alignment, indent, find, replace, full editor) that its context menu,
 * its shortcuts and the full editor's toolbar all share. updateActions derives each action's
 * enabled and checked state from the read-only flag, the selection, the current format and whether
 * a dialog service is set; it reruns on every cursor, selection and format change. The font,
 * colour, find and full-editor dialogs all go through that service and stay disabled without it.
 * Copy adds an RTF form to the clipboard, and paste prefers RTF.
 */
#include "richmemo.h"

#include "handlers.h"
#include "richeditordialog.h"
#include "richfinddialog.h"
#include "rtf.h"
#include "services.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>

namespace vd {
namespace {

// What other programs put on the clipboard for Rich Text Format.
const QStringList& rtfMimeTypes() {
  // The order matters: insertFromMimeData takes the first of these types whose data reads as RTF.
  static const QStringList types = {"text/rtf", "application/rtf", "text/richtext"};
  return types;
}

}  // namespace

RichMemo::RichMemo(QWidget* parent) : QTextEdit(parent) {
  createActions();
  // loading_ is set only around setRtf's load, so filling the memo from RTF does not count as a
  // change.
  connectHandler(this, &QTextEdit::textChanged, this, [this] {
    if (!loading_) emit changed();
  });
  connectHandler(this, &QTextEdit::currentCharFormatChanged, this, &RichMemo::updateActions);
  connectHandler(this, &QTextEdit::cursorPositionChanged, this, &RichMemo::updateActions);
  connectHandler(this, &QTextEdit::selectionChanged, this, &RichMemo::updateActions);
  updateActions();
}

void RichMemo::setDialogs(DialogService* dialogs) {
  dialogs_ = dialogs;
  // Font, Colour, Replace, Find and Full editor depend on the service, so their states are
  // recomputed as soon as it changes.
  updateActions();
}

QString RichMemo::rtf() const { return writeRtf(document()); }

// The cursor goes back to the start, and the actions are refreshed so they show the format found
// there.
void RichMemo::setRtf(const QString& text) {
  loading_ = true;
  readRtf(text, document());
  loading_ = false;
  moveCursor(QTextCursor::Start);
  updateActions();
}

void RichMemo::setFullEditorEnabled(bool enabled) {
  fullEditor_ = enabled;
  // Only hides the action; createContextMenu checks fullEditor_ as well, so the separator before
  // it is also left out.
  actions_[FullEditor]->setVisible(enabled);
}

void RichMemo::createActions() {
  struct Def {
    Action id;
    const char* text;
    const char* icon;
    QKeySequence key;
    bool checkable;
  };
  const Def defs[] = {
      {Cut, QT_TR_NOOP("Couper"), "edit-cut", QKeySequence(), false},
      {Copy, QT_TR_NOOP("Copier"), "edit-copy", QKeySequence(), false},
      {Paste, QT_TR_NOOP("Coller"), "edit-paste", QKeySequence(), false},
      {Font, QT_TR_NOOP("Police…"), "preferences-desktop-font", QKeySequence(), false},
      {Bold, QT_TR_NOOP("Gras"), "format-text-bold", QKeySequence::Bold, true},
      {Italic, QT_TR_NOOP("Italique"), "format-text-italic", QKeySequence::Italic, true},
      {Underline, QT_TR_NOOP("Souligné"), "format-text-underline", QKeySequence::Underline, true},
      {Color, QT_TR_NOOP("Couleur…"), "format-text-color", QKeySequence(), false},
      {Bullets, QT_TR_NOOP("Puces"), "format-list-unordered", QKeySequence(), true},
      {AlignLeft, QT_TR_NOOP("Aligner à gauche"), "format-justify-left", QKeySequence(), true},
      {AlignCenter, QT_TR_NOOP("Centrer"), "format-justify-center", QKeySequence(), true},
      {AlignRight, QT_TR_NOOP("Aligner à droite"), "format-justify-right", QKeySequence(), true},
      {AlignJustify, QT_TR_NOOP("Justifier"), "format-justify-fill", QKeySequence(), true},
      {IndentMore, QT_TR_NOOP("Augmenter le retrait"), "format-indent-more", QKeySequence(), false},
      {IndentLess, QT_TR_NOOP("Diminuer le retrait"), "format-indent-less", QKeySequence(), false},
      {Find, QT_TR_NOOP("Rechercher…"), "edit-find", QKeySequence::Find, false},
      {Replace, QT_TR_NOOP("Remplacer…"), "edit-find-replace", QKeySequence::Replace, false},
      {FullEditor, QT_TR_NOOP("Editeur complet…"), "accessories-text-editor", QKeySequence(), false},
  };
  // Only actions that have a key are added to the widget, with WidgetShortcut, so those keys fire
  // only while this memo has the focus; Cut, Copy and Paste keep QTextEdit's own keys.
  for (const Def& d : defs) {
    auto* a = new QAction(QIcon::fromTheme(d.icon), tr(d.text), this);
    a->setCheckable(d.checkable);
    if (!d.key.isEmpty()) {
      a->setShortcut(d.key);
      a->setShortcutContext(Qt::WidgetShortcut);
      addAction(a);
    }
    actions_[d.id] = a;
  }
  // The exclusive group keeps a single alignment checked, so updateActions only has to check the
  // current one.
  auto* aligns = new QActionGroup(this);
  for (Action a : {AlignLeft, AlignCenter, AlignRight, AlignJustify}) aligns->addAction(actions_[a]);

  connectHandler(actions_[Cut], &QAction::triggered, this, &QTextEdit::cut);
  connectHandler(actions_[Copy], &QAction::triggered, this, &QTextEdit::copy);
  connectHandler(actions_[Paste], &QAction::triggered, this, &QTextEdit::paste);
  connectHandler(actions_[Font], &QAction::triggered, this, &RichMemo::chooseFont);
  connectHandler(actions_[Color], &QAction::triggered, this, &RichMemo::chooseColor);
  // triggered passes the new checked state, so toggling Bold on a bold selection merges a normal
  // weight.
  connectHandler(actions_[Bold], &QAction::triggered, this, [this](bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormat(f);
  });
  connectHandler(actions_[Italic], &QAction::triggered, this, [this](bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeFormat(f);
  });
  connectHandler(actions_[Underline], &QAction::triggered, this, [this](bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeFormat(f);
  });
  connectHandler(actions_[Bullets], &QAction::triggered, this, &RichMemo::setBullets);
  const std::pair<Action, Qt::Alignment> alignments[] = {
      {AlignLeft, Qt::AlignLeft}, {AlignCenter, Qt::AlignHCenter},
      {AlignRight, Qt::AlignRight}, {AlignJustify, Qt::AlignJustify}};
  for (const auto& [a, al] : alignments)
    connectHandler(actions_[a], &QAction::triggered, this, [this, al = al] { setAlignment(al); });
  connectHandler(actions_[IndentMore], &QAction::triggered, this, [this] { changeIndent(1); });
  connectHandler(actions_[IndentLess], &QAction::triggered, this, [this] { changeIndent(-1); });
  connectHandler(actions_[Find], &QAction::triggered, this, [this] { showFind(false); });
  connectHandler(actions_[Replace], &QAction::triggered, this, [this] { showFind(true); });
  connectHandler(actions_[FullEditor], &QAction::triggered, this, &RichMemo::openFullEditor);
}

// Recomputes every action from the current state: Cut needs an editable memo and a selection, Copy
// needs only a selection, and Paste needs canPaste.
void RichMemo::updateActions() {
  const bool editable = !isReadOnly();
  const bool selection = textCursor().hasSelection();
  const QTextCharFormat f = currentCharFormat();
  actions_[Cut]->setEnabled(editable && selection);
  actions_[Copy]->setEnabled(selection);
  actions_[Paste]->setEnabled(editable && canPaste());
  for (Action a : {Bold, Italic, Underline, Bullets, AlignLeft, AlignCenter, AlignRight, AlignJustify,
                   IndentMore, IndentLess})
    actions_[a]->setEnabled(editable);
  for (Action a : {Font, Color, Replace}) actions_[a]->setEnabled(editable && dialogs_);
  actions_[Find]->setEnabled(dialogs_ != nullptr);
  actions_[FullEditor]->setEnabled(dialogs_ != nullptr);
  // Any weight above Medium shows Bold as checked, so DemiBold and heavier count as bold.
  actions_[Bold]->setChecked(f.fontWeight() > QFont::Medium);
  actions_[Italic]->setChecked(f.fontItalic());
  actions_[Underline]->setChecked(f.fontUnderline());
  actions_[Bullets]->setChecked(textCursor().currentList() != nullptr);
  // Only the horizontal bits are tested, in the order centre, right, justify. An alignment with
  // none of them, a zero one included, checks Left.
  const Qt::Alignment al = alignment() & Qt::AlignHorizontal_Mask;
  actions_[al & Qt::AlignHCenter ? AlignCenter
           : al & Qt::AlignRight ? AlignRight
           : al & Qt::AlignJustify ? AlignJustify
                                   : AlignLeft]->setChecked(true);
}

// The states are refreshed first because the menu shows them; the caller owns the returned menu.
QMenu* RichMemo::createContextMenu(QWidget* parent) {
  updateActions();
  auto* menu = new QMenu(parent);
  menu->addActions({actions_[Cut], actions_[Copy], actions_[Paste]});
  menu->addSeparator();
  menu->addActions({actions_[Font], actions_[Bold], actions_[Italic], actions_[Underline],
                    actions_[Color], actions_[Bullets]});
  QMenu* paragraph = menu->addMenu(tr("Paragraphe"));
  paragraph->addActions({actions_[AlignLeft], actions_[AlignCenter], actions_[AlignRight],
                         actions_[AlignJustify]});
  paragraph->addSeparator();
  paragraph->addActions({actions_[IndentMore], actions_[IndentLess]});
  // The whole paragraph submenu is disabled on a read-only memo, even though its actions are
  // already off.
  paragraph->setEnabled(!isReadOnly());
  menu->addSeparator();
  menu->addActions({actions_[Find], actions_[Replace]});
  if (fullEditor_) {
    menu->addSeparator();
    menu->addAction(actions_[FullEditor]);
  }
  return menu;
}

void RichMemo::contextMenuEvent(QContextMenuEvent* e) {
  QMenu* menu = createContextMenu(this);
  menu->exec(e->globalPos());
  // The menu is deleted right after its modal exec returns, so each right-click builds a fresh
  // one.
  delete menu;
}

void RichMemo::keyPressEvent(QKeyEvent* e) {
  // F3 repeats the last search only once a search has run; before that, F3 goes on to QTextEdit.
  if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier && !lastFind_.isEmpty()) {
    if (!findNext(lastFind_, lastFlags_)) notFound(lastFind_);
    return;
  }
  QTextEdit::keyPressEvent(e);
}

void RichMemo::mergeFormat(const QTextCharFormat& format) {
  // Without a selection the format applies to what is typed next, as in the rich-edit control.
  mergeCurrentCharFormat(format);
  updateActions();
}

void RichMemo::chooseFont() {
  if (!dialogs_) return;
  // resolve fills in what the character format leaves unset from the document's default font, so
  // the dialog opens on the font actually shown.
  const QFont current = currentCharFormat().font().resolve(document()->defaultFont());
  const std::optional<QFont> chosen = dialogs_->chooseFont(current);
  if (!chosen) return;
  QTextCharFormat f;
  f.setFontFamilies({chosen->family()});
  // pointSizeF is -1 for a font sized in pixels, and the size is then left as it is.
  if (chosen->pointSizeF() > 0) f.setFontPointSize(chosen->pointSizeF());
  f.setFontWeight(chosen->weight());
  f.setFontItalic(chosen->italic());
  f.setFontUnderline(chosen->underline());
  f.setFontStrikeOut(chosen->strikeOut());
  mergeFormat(f);
}

void RichMemo::chooseColor() {
  if (!dialogs_) return;
  const QTextCharFormat current = currentCharFormat();
  // With no foreground of its own the text shows in the palette's text colour, so the dialog
  // starts from that.
  const QColor initial = current.hasProperty(QTextFormat::ForegroundBrush) ? current.foreground().color()
                                                                           : palette().color(QPalette::Text);
  const std::optional<QColor> chosen = dialogs_->chooseColor(initial);
  // An invalid colour is treated like a cancelled dialog.
  if (!chosen || !chosen->isValid()) return;
  QTextCharFormat f;
  f.setForeground(*chosen);
  mergeFormat(f);
}

void RichMemo::setBullets(bool on) {
  QTextCursor c = textCursor();
  c.beginEditBlock();
  // createList turns every block of the selection into one disc list at indent level 1.
  if (on) {
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    lf.setIndent(1);
    c.createList(lf);
  } else {
    // Walks from the block of the selection start to the block of the selection end, both
    // included, and stops at the last one.
    const QTextBlock last = document()->findBlock(c.selectionEnd());
    for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
      if (QTextList* list = b.textList()) {
        list->remove(b);
        QTextBlockFormat bf = b.blockFormat();
        bf.setIndent(0);  // Qt keeps the list's indent; a rich-edit paragraph without bullet has none
        QTextCursor(b).setBlockFormat(bf);
      }
      if (b == last) break;
    }
  }
  c.endEditBlock();
  updateActions();
}

void RichMemo::changeIndent(int steps) {
  QTextCursor c = textCursor();
  c.beginEditBlock();
  // Inside a list the whole list's level moves, never below 1, so Indent less does not remove the
  // bullets.
  if (QTextList* list = c.currentList()) {
    QTextListFormat lf = list->format();
    lf.setIndent(std::max(1, lf.indent() + steps));
    list->setFormat(lf);
  } else {
    const QTextBlock last = document()->findBlock(c.selectionEnd());
    for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
      QTextCursor bc(b);
      QTextBlockFormat bf = b.blockFormat();
      // Outside a list each selected block's left margin moves by one indentWidth, floored at 0.
      // For example, with a width of 40 a margin of 40 goes to 0 on Indent less, and stays 0 on a
      // second press.
      bf.setLeftMargin(std::max(0.0, bf.leftMargin() + steps * document()->indentWidth()));
      bc.setBlockFormat(bf);
      if (b == last) break;
    }
  }
  c.endEditBlock();
}

// Returns false on empty text without touching the remembered search; any other text is remembered
// even when it is not found, so F3 repeats it.
bool RichMemo::findNext(const QString& text, QTextDocument::FindFlags flags) {
  if (text.isEmpty()) return false;
  lastFind_ = text;
  lastFlags_ = flags;
  // A cursor with a selection makes the search begin after that selection, so repeated calls step
  // through the matches; on a miss the search wraps to the document start.
  QTextCursor found = document()->find(text, textCursor(), flags);
  if (found.isNull()) found = document()->find(text, 0, flags);
  if (found.isNull()) return false;
  setTextCursor(found);
  return true;
}

// Counts replacements and returns 0 when the text is empty or the memo is read-only.
int RichMemo::replaceAll(const QString& text, const QString& with, QTextDocument::FindFlags flags) {
  if (text.isEmpty() || isReadOnly()) return 0;
  int count = 0;
  QTextCursor edit(document());
  // The outer edit block groups every replacement into one undo step.
  edit.beginEditBlock();
  // Each next search starts from c, which sits after the text just inserted. Replacing "a" with
  // "aa" therefore does not match its own output again.
  for (QTextCursor c = document()->find(text, 0, flags); !c.isNull(); c = document()->find(text, c, flags)) {
    c.insertText(with);  // keeps the format of the replaced text
    ++count;
  }
  edit.endEditBlock();
  return count;
}

void RichMemo::notFound(const QString& text) {
  // Without a dialog service a failed search stays silent.
  if (dialogs_) infoBox(*dialogs_, tr("Impossible de trouver « %1 ».").arg(text));
}

void RichMemo::showFind(bool replace) {
  if (!dialogs_) return;
  RichFindDialog dlg(replace, this);
  const QString selected = textCursor().selectedText();
  // selectedText marks paragraph breaks with QChar::ParagraphSeparator, so a selection over
  // several paragraphs is not offered; the last search text is used instead.
  dlg.setFindText(!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator) ? selected : lastFind_);
  const int result = dialogs_->execDialog(&dlg);
  const QString text = dlg.findText();
  const QTextDocument::FindFlags flags = dlg.flags();
  // A cancelled or empty search changes nothing, not even the remembered search.
  if (text.isEmpty() || result == QDialog::Rejected) return;
  lastFind_ = text;
  lastFlags_ = flags;
  if (result == RichFindDialog::ReplaceAll) {
    const int n = replaceAll(text, dlg.replaceText(), flags);
    if (n == 0) notFound(text);
    else infoBox(*dialogs_, tr("%n remplacement(s) effectué(s).", nullptr, n));
    return;
  }
  if (result == RichFindDialog::ReplaceOne && !isReadOnly()) {
    // The current selection is replaced when it is an occurrence, then the next one is selected.
    QTextCursor c = textCursor();
    // The search is made from the selection's start, so a match beginning there has the same
    // bounds as the selection only when the selection is exactly one occurrence. Selecting "ca"
    // while searching "cat" replaces nothing and only moves on.
    const QTextCursor at = document()->find(text, c.selectionStart(), flags);
    if (c.hasSelection() && at.selectionStart() == c.selectionStart() && at.selectionEnd() == c.selectionEnd())
      c.insertText(dlg.replaceText());
    // The cursor is set back so that findNext starts after the inserted text; on a read-only memo
    // Replace acts like Find next.
    setTextCursor(c);
  }
  if (!findNext(text, flags)) notFound(text);
}

void RichMemo::openFullEditor() {
  if (!dialogs_) return;
  RichEditorDialog dlg(this, this);
  // Changes apply only when the dialog is accepted, the memo is editable and the RTF differs.
  if (dialogs_->execDialog(&dlg) != QDialog::Accepted || isReadOnly()) return;
  const QString edited = dlg.memo()->rtf();
  if (edited == rtf()) return;
  setRtf(edited);
  // setRtf runs with loading_ set and emits nothing, so the modified flag and changed are raised
  // here.
  document()->setModified(true);
  emit changed();
}

// Tells Qt that the RTF types can be pasted, besides whatever QTextEdit accepts itself.
bool RichMemo::canInsertFromMimeData(const QMimeData* source) const {
  for (const QString& t : rtfMimeTypes())
    if (source->hasFormat(t)) return true;
  return QTextEdit::canInsertFromMimeData(source);
}

// The paste source is chosen in this order: clipboard RTF; then HTML turned into RTF by the writer
// and read back; then QTextEdit's own paste.
void RichMemo::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !source) return;
  QTextDocument pasted;
  // The temporary document takes this memo's default font and indent width, so the pasted fragment
  // measures the same way.
  pasted.setDefaultFont(document()->defaultFont());
  pasted.setIndentWidth(document()->indentWidth());
  QString rtfText;
  for (const QString& t : rtfMimeTypes()) {
    // 8-bit RTF bytes are cp1252; the reader maps them.
    if (const QString candidate = QString::fromLatin1(source->data(t)); isRtf(candidate)) {
      rtfText = candidate;
      break;
    }
  }
  if (rtfText.isEmpty() && source->hasHtml()) {
    // Through our own RTF, so that only what a column can keep is pasted (no images, no tables).
    pasted.setHtml(source->html());
    rtfText = writeRtf(&pasted);
    // When the writer makes nothing of the HTML, the plain-text form is pasted instead.
    if (rtfText.isEmpty()) {
      insertPlainText(source->text());
      return;
    }
  }
  if (rtfText.isEmpty()) {
    QTextEdit::insertFromMimeData(source);
    return;
  }
  readRtf(rtfText, &pasted);
  QTextCursor c = textCursor();
  c.insertFragment(QTextDocumentFragment(&pasted));
  // Setting the cursor back leaves the caret after the pasted text.
  setTextCursor(c);
  ensureCursorVisible();
}

// The caller owns the returned data: every format Qt produced, plus text/rtf written from the
// selection.
QMimeData* RichMemo::createMimeDataFromSelection() const {
  // Qt's own mime data lists a fixed set of formats, so its content is copied into a plain one.
  const std::unique_ptr<QMimeData> base(QTextEdit::createMimeDataFromSelection());
  auto* data = new QMimeData;
  for (const QString& format : base->formats()) data->setData(format, base->data(format));
  QTextDocument selection;
  selection.setDefaultFont(document()->defaultFont());
  // The selection is rebuilt as its own document, on this memo's default font, so the writer can
  // turn it into RTF.
  QTextCursor(&selection).insertFragment(textCursor().selection());
  const QString text = writeRtf(&selection);
  // The RTF is stored as Latin-1 bytes, the same encoding the paste path reads with fromLatin1.
  if (!text.isEmpty()) data->setData(QStringLiteral("text/rtf"), text.toLatin1());
  return data;
}

}  // namespace vd
