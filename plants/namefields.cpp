/*
 * Builds the name fields of the genus dialogs and finds or creates a genus and subgenus by name.
 * One helper rewrites an edit's text with a rule as the user types and puts the cursor back. The
 * lookup combo is bound to a query and shows one of its columns. findOrCreatePlace asks at most
 * one question before creating anything.
 */
#include "namefields.h"

#include <QComboBox>
#include <QLineEdit>

#include "handlers.h"
#include "query.h"
#include "services.h"
#include "synonyms_ops.h"
#include "tdata.h"

namespace vd {

namespace {

// Rewrites the field's text, keeping the cursor where the user typed.
void rewriteWhileTyped(QLineEdit* e, QString (*rule)(const QString&)) {
  // textEdited is not emitted by setText, so the rewrite below does not run this handler again.
  connectHandler(e, &QLineEdit::textEdited, e, [e, rule](const QString& t) {
    const QString n = rule(t);
    if (n == t) return;
    const int pos = e->cursorPosition();
    e->setText(n);
    // The cursor is capped because a rule may shorten the text: at position 5 in a text cut to 3
    // characters, it goes to 3.
    e->setCursorPosition(std::min(pos, int(n.size())));
  });
}

}  // namespace

QComboBox* genusLookup(const char* name, Query& q, const char* shown, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setModel(&q);
  c->setMinimumWidth(220);
  // The shown column is looked up again after every reset of the query; a missing field (index -1)
  // falls back to column 0.
  connectHandler(&q, &QAbstractItemModel::modelReset, c,
                   [c, &q, shown] { c->setModelColumn(std::max(0, q.fieldIndex(shown))); });
  rewriteWhileTyped(c->lineEdit(), genusName);
  return c;
}

void noDoubleQuote(QLineEdit* e) {
  rewriteWhileTyped(e, [](const QString& t) { return QString(t).replace('"', '\''); });
}

void lowerCaseWhileTyped(QLineEdit* e) {
  // textChanged: a text put in by the program follows the rule too.
  connectHandler(e, &QLineEdit::textChanged, e, [e](const QString& t) {
    const QString lower = t.toLower();
    if (lower == t) return;
    const int pos = e->cursorPosition();
    e->setText(lower);
    e->setCursorPosition(pos);
  });
}

void selectId(QComboBox* combo, Query& q, const char* field, int id) {
  // Nothing changes when no row has that key. The combo row is taken to be the query's record
  // number.
  if (q.locate(field, id)) combo->setCurrentIndex(q.recNo());
}

Place findOrCreatePlace(TData& data, DialogService& dialogs, int idfamille, const QString& genre,
                        const QString& sgenre) {
  Place p;
  p.idgenre = data.GetIdGenre(idfamille, genre);
  // The subgenus is looked up only under a found genus; otherwise it stays 0 and both are created
  // after the question.
  p.idsgenre = p.idgenre > 0 ? data.GetIdSGenre(idfamille, p.idgenre, sgenre) : 0;
  if (p.valid()) return p;
  if (!confirm(dialogs, QStringLiteral("Souhaitez-vous créer ce genre/sous-genre ?"), mbYes)) {
    p.refused = true;
    return p;
  }
  if (p.idgenre <= 0) p.idgenre = data.AjoutGenre(idfamille, genre);
  // No subgenus is created when creating the genus failed, so the caller sees an idgenre below 1.
  if (p.idgenre > 0 && p.idsgenre <= 0) p.idsgenre = data.AjoutSGenre(idfamille, p.idgenre, sgenre);
  return p;
}

}  // namespace vd
