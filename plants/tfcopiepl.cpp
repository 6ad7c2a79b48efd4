/*
 * A dialog that copies the selected plant into one or more new sheets of the same family. SetId
 * records the source plant's ids and names. FormShow restricts the genus lists to that family and
 * fills in the names. bOkClick checks the required names, finds or creates the genus and subgenus,
 * then calls CopiePlante once per requested sheet. The id of the last successful copy becomes the
 * sheet's navigation target.
 */
#include "tfcopiepl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "namefields.h"
#include "query.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"

namespace vd {

TfCopiePl::TfCopiePl(const AppContext& ctx, QWidget* parent)
    : PlaceDialog(ctx, "fCopiePl", QStringLiteral("Copie d'une plante"),
                  QStringLiteral("Cette fonction va créer une ou plusieurs\nnouvelles fiches en recopiant les \n"
                                 "informations de la plante sélectionnée.\nEntrer le nom de la nouvelle plante :"),
                  true, parent) {
  cEsp = nameEdit("cEsp");
  cVar = nameEdit("cVar");
  lowerCaseWhileTyped(cEsp);
  cNbFich = new QSpinBox(this);
  cNbFich->setObjectName("cNbFich");
  // At least one copy is always made, so the loop in bOkClick runs between 1 and 999 times.
  cNbFich->setRange(1, 999);
  cNbFich->setValue(1);
  cHisto = new QCheckBox(QStringLiteral("Copie de l'historique"), this);
  cHisto->setObjectName("cHisto");
  addRow(QStringLiteral("Genre"), cGenre);
  addRow(QStringLiteral("Sous-genre"), cSGenre);
  addRow(QStringLiteral("Espèce"), cEsp);
  addRow(QStringLiteral("Variété"), cVar);
  addRow(QStringLiteral("Nombre de fiches à créer"), cNbFich);
  addRow(QString(), cHisto);
  addButtons();
}

void TfCopiePl::SetId(int IdFamille, int IdGenre, int IdSGenre, int IdPlante, const QString& espece,
                      const QString& variete) {
  storeIds(IdFamille, IdGenre, IdSGenre, IdPlante, espece, variete);
  // The three place lists are closed after the new ids are stored, so that FormShow opens them
  // again for this family.
  for (Query* q : {qSGenre.get(), qGenre.get(), qFamille.get()}) q->close();
}

void TfCopiePl::FormShow() {
  // Copies stay in the plant's family.
  openOwnFamily();
  openPlaceLists();
  cEsp->setText(esp_);
  cVar->setText(var_);
  cEsp->setFocus();
}

void TfCopiePl::bOkClick() {
  DialogService& dialogs = *ctx_.services->dialogs;
  const QString genre = cGenre->currentText().trimmed(), sgenre = cSGenre->currentText().trimmed();
  if (genre.isEmpty() || sgenre.isEmpty() || cEsp->text().trimmed().isEmpty()) {
    infoBox(dialogs, QStringLiteral("Genre, sous-genre et espèce obligatoires."));
    return;
  }
  const Place place = findOrCreatePlace(*ctx_.data, dialogs, idfamille_, genre, sgenre);
  // The user declined to create the genus or subgenus; the dialog returns before accept and stays
  // open for another choice.
  if (place.refused) return;
  if (!place.valid()) {
    errorBox(dialogs, QStringLiteral("Erreur lors de la copie."));
  } else {
    // For 3 sheets, CopiePlante runs three times. Each nonzero id overwrites IdPlanteCible, so
    // navigation goes to the last copy made. A copy that returns 0 leaves the previous target in
    // place.
    for (int i = 0; i < cNbFich->value(); ++i)
      if (const int id = ctx_.data->CopiePlante(idplante_, idfamille_, place.idgenre, place.idsgenre, cEsp->text(),
                                                cVar->text(), cHisto->isChecked()))
        ctx_.nav->IdPlanteCible = id;
  }
  // Reached after the error box as well, so a failed place lookup still closes the dialog.
  accept();
}

}  // namespace vd
