/*
 * Runs the add-synonym dialog on PlaceDialog's genus and subgenus lists, adding species and
 * variety boxes. SetId must be called before the dialog is shown. OK passes the trimmed fields to
 * addSynonym and closes the dialog or leaves it open according to the outcome.
 */
#include "tfajsynonyme.h"

#include <QComboBox>
#include <QLineEdit>

#include "namefields.h"
#include "handlers.h"
#include "query.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "synonyms_ops.h"
#include "tdata.h"

namespace vd {

TfAjSynonyme::TfAjSynonyme(const AppContext& ctx, QWidget* parent)
    : PlaceDialog(ctx, "fAjSynonyme", QStringLiteral("Ajout d'un synonyme"), QString(), false, parent) {
  cEsp = nameEdit("cEsp");
  cVar = nameEdit("cVar");
  // Only the species is forced to lower case while typed; the variety keeps what is entered.
  lowerCaseWhileTyped(cEsp);
  addRow(QStringLiteral("Genre"), cGenre);
  addRow(QStringLiteral("Sous-genre"), cSGenre);
  addRow(QStringLiteral("Espèce"), cEsp);
  addRow(QStringLiteral("Variété"), cVar);
  addButtons();
}

void TfAjSynonyme::SetId(int IdFamille, int IdGenre, int IdSGenre, int IdPlante) {
  storeIds(IdFamille, IdGenre, IdSGenre, IdPlante);
}

void TfAjSynonyme::FormShow() {
  // Only the plant's own family is offered.
  openOwnFamily();
  // The plant's family is opened before the place lists are opened.
  openPlaceLists();
  cEsp->clear();
  cVar->clear();
  cEsp->setFocus();
}

void TfAjSynonyme::bOkClick() {
  SynonymRequest r;
  r.idfamille = idfamille_;
  r.idplante = idplante_;
  r.genre = cGenre->currentText().trimmed();
  r.sgenre = cSGenre->currentText().trimmed();
  r.esp = cEsp->text().trimmed();
  r.var = cVar->text().trimmed();
  switch (addSynonym(*ctx_.data, *ctx_.services->dialogs, r)) {
    case SynonymOutcome::Added: accept(); break;
    case SynonymOutcome::Failed: reject(); break;
    // A missing field or a refused genus or subgenus keeps the dialog open for correction.
    case SynonymOutcome::StayOpen: break;
  }
}

}  // namespace vd
