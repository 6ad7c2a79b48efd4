/*
 * Builds the find dialog or the replace dialog. Its exec() result names the chosen action: each
 * action button ends the dialog with its Result value, and Cancel rejects. The caller then reads
 * the search text, the replacement and the flags. Both edits and both check boxes exist in either
 * mode; in find mode the replace edit is only hidden, so replaceText() still returns a value.
 */
#include "richfinddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "handlers.h"

namespace vd {

RichFindDialog::RichFindDialog(bool replace, QWidget* parent) : QDialog(parent) {
  setObjectName(replace ? "RichReplaceDialog" : "RichFindDialog");
  setWindowTitle(replace ? tr("Remplacer") : tr("Rechercher"));
  find_ = new QLineEdit(this);
  find_->setObjectName("eFind");
  replace_ = new QLineEdit(this);
  replace_->setObjectName("eReplace");
  case_ = new QCheckBox(tr("Respecter la casse"), this);
  case_->setObjectName("cCase");
  word_ = new QCheckBox(tr("Mot entier"), this);
  word_->setObjectName("cWholeWord");

  auto* form = new QFormLayout;
  form->addRow(tr("Rechercher :"), find_);
  if (replace) form->addRow(tr("Remplacer par :"), replace_);
  else replace_->hide();
  form->addRow(case_);
  form->addRow(word_);

  auto* buttons = new QDialogButtonBox(this);
  // Each action button starts disabled and follows the search field, enabled only while it holds
  // text, so an action result comes with a search text.
  auto addButton = [&](const QString& text, int result, bool isDefault) {
    QPushButton* b = buttons->addButton(text, QDialogButtonBox::ActionRole);
    b->setDefault(isDefault);
    connectHandler(b, &QPushButton::clicked, this, [this, result] { done(result); });
    connectHandler(find_, &QLineEdit::textChanged, b, [b](const QString& t) { b->setEnabled(!t.isEmpty()); });
    b->setEnabled(false);
  };
  if (replace) {
    // Only the first action is the default button, the one that Enter presses.
    addButton(tr("Remplacer"), ReplaceOne, true);
    addButton(tr("Remplacer tout"), ReplaceAll, false);
  } else {
    addButton(tr("Suivant"), FindNext, true);
  }
  // Cancel gives QDialog::Rejected, which is 0, distinct from the Result values that start at 1.
  connectHandler(buttons->addButton(tr("Annuler"), QDialogButtonBox::RejectRole), &QPushButton::clicked, this,
          &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void RichFindDialog::setFindText(const QString& text) {
  find_->setText(text);
  find_->selectAll();
}

QString RichFindDialog::findText() const { return find_->text(); }
QString RichFindDialog::replaceText() const { return replace_->text(); }

// Maps the two check boxes onto the document's find flags; with neither checked the search ignores
// case and also matches inside words.
QTextDocument::FindFlags RichFindDialog::flags() const {
  QTextDocument::FindFlags f;
  if (case_->isChecked()) f |= QTextDocument::FindCaseSensitively;
  if (word_->isChecked()) f |= QTextDocument::FindWholeWords;
  return f;
}

}  // namespace vd
