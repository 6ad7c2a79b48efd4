/*
 * A dialog that files the current plant under another family, genus and subgenus. SetId hands the
 * plant's ids and names to storeIds, and FormShow opens the family list, selects the stored family
 * and then the place lists. bOkClick checks that all three levels are filled and gets the genus
 * and subgenus from findOrCreatePlace, which may create them. It then moves the plant with
 * DeplacePlante and, on success, leaves the plant's id in the navigation context as the target.
 */
#include "tfmovepl.h"

#include <QComboBox>

#include "handlers.h"
#include "namefields.h"
#include "query.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"

namespace vd {

TfMovePl::TfMovePl(const AppContext& ctx, QWidget* parent)
    : PlaceDialog(ctx, "fMovePl", QStringLiteral("Déplacement d'une fiche"),
                  QStringLiteral("Cette fonction va déplacer la fiche\nen cours vers cette destination."), true,
                  parent) {
  qFamille->setIndexFieldNames("lib_fam");
  // A family is picked from the list, never typed.
  cFamille = new QComboBox(this);
  cFamille->setObjectName("cFamille");
  cFamille->setModel(qFamille.get());
  cFamille->setMinimumWidth(220);
  // After each reset of the family query, the combo shows the lib_fam column; an unknown field
  // (-1) falls back to column 0.
  connectHandler(qFamille.get(), &QAbstractItemModel::modelReset, cFamille,
          [this] { cFamille->setModelColumn(std::max(0, qFamille->fieldIndex("lib_fam"))); });
  // Picking a family moves the query's current row to it. The recNo test skips the move when the
  // row is already current, and -1 (no selection) is ignored.
  connectHandler(cFamille, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0 && qFamille->isActive() && i != qFamille->recNo()) qFamille->moveTo(i);
  });
  addRow(QStringLiteral("Famille"), cFamille);
  addRow(QStringLiteral("Genre"), cGenre);
  addRow(QStringLiteral("Sous-genre"), cSGenre);
  addButtons();
}

void TfMovePl::SetId(int IdFamille, int IdGenre, int IdSGenre, int IdPlante, const QString& esp,
                     const QString& variete) {
  storeIds(IdFamille, IdGenre, IdSGenre, IdPlante, esp, variete);
}

void TfMovePl::FormShow() {
  qFamille->setSql("SELECT * FROM famille");
  qFamille->open();
  selectId(cFamille, *qFamille, "idfamille", idfamille_);
  openPlaceLists();
}

void TfMovePl::bOkClick() {
  DialogService& dialogs = *ctx_.services->dialogs;
  const QString genre = cGenre->currentText().trimmed(), sgenre = cSGenre->currentText().trimmed();
  const int row = cFamille->currentIndex();
  if (row < 0 || genre.isEmpty() || sgenre.isEmpty()) {
    infoBox(dialogs, QStringLiteral("Famille, genre et sous-genre obligatoires."));
    return;
  }
  // The family id is read from the combo's row, not from the query's current row, so both need not
  // agree.
  const int idfamille = qFamille->rowValue(row, qFamille->fieldIndex("idfamille")).toInt();
  const Place place = findOrCreatePlace(*ctx_.data, dialogs, idfamille, genre, sgenre);
  // A refused place returns and leaves the dialog open. An invalid place shows an error, and the
  // dialog still closes below.
  if (place.refused) return;
  if (!place.valid())
    errorBox(dialogs, QStringLiteral("Erreur lors du déplacement."));
  else if (ctx_.data->DeplacePlante(idplante_, idfamille, place.idgenre, place.idsgenre, esp_, var_))
    ctx_.nav->IdPlanteCible = idplante_;
  accept();
}

}  // namespace vd
