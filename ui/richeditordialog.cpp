/*
 * Builds the larger editing dialog: a memo seeded from the source memo, a toolbar made of that
 * memo's own actions in four groups, and OK and Cancel buttons wired to accept and reject. The
 * toolbar buttons are the memo's actions, so the memo's updateActions keeps their enabled and
 * checked states current. Nothing is written back here; the caller reads the memo's RTF after an
 * accept.
 */
#include "richeditordialog.h"

#include "handlers.h"
#include "richmemo.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace vd {

RichEditorDialog::RichEditorDialog(const RichMemo* source, QWidget* parent) : QDialog(parent) {
  setObjectName("RichEditorDialog");
  setWindowTitle(tr("Editeur de texte"));
  resize(680, 460);

  memo_ = new RichMemo(this);
  memo_->setObjectName("memo");
  // The inner memo hides its own full-editor action, so this dialog cannot open another one from
  // its context menu.
  memo_->setFullEditorEnabled(false);
  // Without a source the memo starts empty and keeps its own defaults.
  if (source) {
    memo_->setFont(source->font());
    memo_->setDialogs(source->dialogs());
    memo_->setReadOnly(source->isReadOnly());
    memo_->setRtf(source->rtf());
  }

  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName("toolBar");
  const QList<QList<RichMemo::Action>> groups = {
      {RichMemo::Cut, RichMemo::Copy, RichMemo::Paste},
      {RichMemo::Font, RichMemo::Bold, RichMemo::Italic, RichMemo::Underline, RichMemo::Color},
      {RichMemo::Bullets, RichMemo::AlignLeft, RichMemo::AlignCenter, RichMemo::AlignRight,
       RichMemo::AlignJustify, RichMemo::IndentLess, RichMemo::IndentMore},
      {RichMemo::Find, RichMemo::Replace}};
  bool allIcons = true;
  for (const auto& group : groups) {
    // A separator goes before every group except the first, because the toolbar is still empty at
    // that point.
    if (!toolBar_->actions().isEmpty()) toolBar_->addSeparator();
    for (RichMemo::Action a : group) {
      toolBar_->addAction(memo_->action(a));
      // A single action without an icon is enough to switch the whole toolbar to text.
      allIcons = allIcons && !memo_->action(a)->icon().isNull();
    }
  }
  // Without an icon theme the buttons show their French captions.
  toolBar_->setToolButtonStyle(allIcons ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole)->setObjectName("bOK");
  buttons->addButton(tr("Annuler"), QDialogButtonBox::RejectRole)->setObjectName("bCancel");
  connectHandler(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connectHandler(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolBar_);
  layout->addWidget(memo_, 1);
  layout->addWidget(buttons);
  memo_->setFocus();
}

}  // namespace vd
