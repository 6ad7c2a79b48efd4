// What the creation dialog does: its first filling from the index record, the lists that follow
// the family and genus picked, the type rule and the creation itself.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "namevalidators.h"
#include "nestedtransaction.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"
#include "tfcreerpl.h"

using namespace vd;

namespace {
// The family must already exist before the plant is written; only a genus and subgenus can be
// created at that step, and every failure ends in this one message.
const QString kCreationError = "Erreur lors de la création de la fiche.";
}

// Closing before setting the parameter makes the list read its rows again with the new key.
void TfCreerPl::reopen(Query& list, const QString& param, int id) {
  list.close();
  list.setParam(param, id);
  list.open();
}

// Picks the first row whose key equals id; an id of zero or less, a missing key field or no match
// leaves found at -1, which empties the combo and its text. Example: rows keyed 3, 7, 7 and id 7
// select row 1.
void TfCreerPl::selectId(QComboBox* combo, Query& list, const QString& keyField, int id) {
  const int f = list.fieldIndex(keyField);
  int found = -1;
  for (int row = 0; id > 0 && f >= 0 && row < list.recordCount() && found < 0; ++row)
    if (list.rowValue(row, f).toInt() == id) found = row;
  combo->setCurrentIndex(found);
  if (found < 0) combo->clearEditText();
}

// Gives 0 when no row is current or when the text was typed over after a pick, so an edited name
// never passes for the listed one.
int TfCreerPl::selectedId(QComboBox* combo, Query& list, const QString& keyField) {
  const int row = combo->currentIndex();
  if (row < 0 || row >= list.recordCount() || combo->currentText() != combo->itemText(row)) return 0;
  return list.rowValue(row, list.fieldIndex(keyField)).toInt();
}

// The record's subgenus is named after its type, not read from the record.
QString TfCreerPl::typeSubgenus() const { return hybrid_ ? QStringLiteral("Hybride") : QStringLiteral("Botanique"); }

void TfCreerPl::fillSheetFields() {
  cEsp->setText(espece_);
  cVar->setText(variete_);
  cType->setCurrentIndex(hybrid_ ? 1 : 0);
  cParents->setText(parents_);
}

void TfCreerPl::Timer1Timer() {
  // Stopped first so the filling runs once.
  Timer1->stop();
  lFamille->setText(famille_);
  lGenre->setText(genre_);
  lEsp->setText(espece_);
  lVar->setText(variete_);
  lParents->setText(parents_);
  cHybrid->setChecked(hybrid_);
  TData& data = *ctx_.data;
  // With a known family, each list is reopened on its parent's id before selectId searches its
  // rows, so this order of calls matters; the family combo is then locked.
  const int idfamille = data.GetIdFamille(famille_);
  if (idfamille > 0) {
    reopen(qGenre, "idfamille", idfamille);
    const int idgenre = data.GetIdGenre(idfamille, genre_);
    reopen(qSGenre, "idgenre", idgenre);
    const int idsgenre = data.GetIdSGenre(idfamille, idgenre, typeSubgenus());
    selectId(cFamille, qFamille, "idfamille", idfamille);
    selectId(cGenre, qGenre, "idgenre", idgenre);
    selectId(cSGenre, qSGenre, "idsgenre", idsgenre);
    fillSheetFields();
    cFamille->setEnabled(false);
  } else {
    askFamily();
  }
  // A genus name missing from the list stays as typed text, which createPlant can later add.
  if (cGenre->currentText().isEmpty()) cGenre->setEditText(genre_);
}

void TfCreerPl::askFamily() {
  // A record without a family name cannot name the family to create: the user picks one.
  if (famille_.trimmed().isEmpty()) {
    infoBox(*ctx_.services->dialogs,
            "L'enregistrement de l'index ne donne pas de famille : choisissez une famille existante dans la liste "
            "\"Famille\", puis le genre et le sous-genre.");
    pickFamilyByHand();
    return;
  }
  const QString question = "La famille \"" + famille_ + "\" n'existe pas :\r\npour la créer cliquez sur [OUI],\r\n"
                           "pour utiliser une famille existante cliquez sur [NON] ?";
  TData& data = *ctx_.data;
  if (confirm(*ctx_.services->dialogs, question, mbYes)) {
    const int idfamille = data.AjoutFamille(famille_);
    // Read again so selectId can find the family just added.
    qFamille.refresh();
    // A record without a genus name leaves the genus to be typed.
    const int idgenre = genre_.trimmed().isEmpty() ? 0 : data.AjoutGenre(idfamille, genre_);
    reopen(qGenre, "idfamille", idfamille);
    // A subgenus is only added under a genus that exists; otherwise both ids stay 0 and both
    // combos end up cleared.
    const int idsgenre = idgenre > 0 ? data.AjoutSGenre(idfamille, idgenre, typeSubgenus()) : 0;
    reopen(qSGenre, "idgenre", idgenre);
    selectId(cFamille, qFamille, "idfamille", idfamille);
    selectId(cGenre, qGenre, "idgenre", idgenre);
    selectId(cSGenre, qSGenre, "idsgenre", idsgenre);
    fillSheetFields();
    cFamille->setEnabled(false);
    return;
  }
  pickFamilyByHand();
}

void TfCreerPl::pickFamilyByHand() {
  // Makes cFamilleCloseUp also pick the subgenus from the record's type.
  familyByHand_ = true;
  fillSheetFields();
  cFamille->setEnabled(true);
  reopen(qGenre, "idfamille", 0);
  reopen(qSGenre, "idgenre", 0);
  cFamille->setFocus();
}

void TfCreerPl::cFamilleCloseUp() {
  TData& data = *ctx_.data;
  const QString text = cFamille->currentText();
  // The genus is still looked up by the record's genus name, under the family just chosen.
  const int idfamille = text.isEmpty() ? 0 : data.GetIdFamille(text);
  reopen(qGenre, "idfamille", idfamille);
  const int idgenre = data.GetIdGenre(idfamille, genre_);
  selectId(cGenre, qGenre, "idgenre", idgenre);
  reopen(qSGenre, "idgenre", idgenre);
  cSGenre->setCurrentIndex(-1);
  cSGenre->clearEditText();
  if (familyByHand_) selectId(cSGenre, qSGenre, "idsgenre", data.GetIdSGenre(idfamille, idgenre, typeSubgenus()));
}

void TfCreerPl::cGenreCloseUp() {
  TData& data = *ctx_.data;
  const QString text = cGenre->currentText();
  const int idfamille = data.GetIdFamille(cFamille->currentText());
  const int idgenre = text.isEmpty() ? 0 : data.GetIdGenre(idfamille, text);
  // Read before the list is reopened, then picked again if the new list still holds it; a subgenus
  // typed by hand comes back as 0 and is cleared.
  const int idsgenre = selectedId(cSGenre, qSGenre, "idsgenre");
  reopen(qSGenre, "idgenre", idgenre);
  selectId(cSGenre, qSGenre, "idsgenre", idsgenre);
}

void TfCreerPl::cTypeChange() {
  // Data "B" is botanical: the species text is converted again by the rule, and parents are
  // emptied and locked.
  const bool botanical = cType->currentData().toString() == "B";
  speciesRule_->setBotanical(botanical);
  cEsp->setText(speciesRule_->convert(cEsp->text()));
  if (botanical) cParents->clear();
  cParents->setEnabled(!botanical);
}

void TfCreerPl::bOkClick() {
  bOk->setFocus();
  // Variety and parents are the only fields that may stay empty.
  if (cFamille->currentText().isEmpty() || cGenre->currentText().isEmpty() || cSGenre->currentText().isEmpty() ||
      cEsp->text().isEmpty() || cType->currentIndex() < 0) {
    infoBox(*ctx_.services->dialogs, "Au moins un champ obligatoire n'est pas renseigné.");
    return;
  }
  if (!createPlant()) return;
  accept();
  infoBox(*ctx_.services->dialogs,
          "La fiche a été créée, vous pouvez y accéder en faisant un clic-droit sur la ligne correspondant, puis "
          "choisissez \"Ouvrir la fiche de cette espèce\".");
}

bool TfCreerPl::createPlant() {
  TData& data = *ctx_.data;
  DialogService& d = *ctx_.services->dialogs;
  const int idfamille = data.GetIdFamille(cFamille->currentText());
  if (idfamille <= 0) {
    errorBox(d, kCreationError);
    return false;
  }
  int idgenre = data.GetIdGenre(idfamille, cGenre->currentText());
  int idsgenre = data.GetIdSGenre(idfamille, idgenre, cSGenre->currentText());
  if (idgenre <= 0 || idsgenre <= 0) {
    // One question covers both, and the subgenus is only added once its genus has an id. Example:
    // genus 12 found but no subgenus named as typed gives AjoutSGenre(idfamille, 12, that name).
    if (!confirm(d, "Souhaitez-vous créer ce genre/sous-genre ?", mbYes)) return false;
    if (idgenre <= 0) idgenre = data.AjoutGenre(idfamille, cGenre->currentText());
    if (idgenre > 0 && idsgenre <= 0) idsgenre = data.AjoutSGenre(idfamille, idgenre, cSGenre->currentText());
    if (idgenre <= 0 || idsgenre <= 0) {
      errorBox(d, kCreationError);
      return false;
    }
  }
  // The plant and its own name go in together: the name search finds a plant by its names.
  int idplante = 0;
  // Committed only when both the plant and its name were written; a false return or a DbError
  // leaves the unit uncommitted and ends in the single error message.
  NestedTransaction unit(data.connection());
  try {
    idplante = data.AjoutPlante(idfamille, idgenre, idsgenre, cEsp->text(), cVar->text(),
                                cType->currentData().toString(), cParents->text());
    if (idplante > 0 && !data.MajSynonyme(idplante, idfamille, idgenre, idsgenre, cEsp->text(), cVar->text(), true))
      idplante = 0;
  } catch (const DbError&) {
    idplante = 0;
  }
  if (idplante > 0) unit.commit();
  if (idplante <= 0) {
    errorBox(d, kCreationError);
    return false;
  }
  return true;
}
