// Pot labels from the plant list: the rows the user selected, or the whole list.
#include <QItemSelectionModel>

#include <algorithm>

#include "listegrid.h"
#include "query.h"
#include "services.h"
#include "shell.h"
#include "tfetiquettes.h"
#include "tfimpliste.h"

void TfImpListe::bEtiquettesClick() {
  QList<int> rows;
  // Takes the grid rows the user selected, sorted so the labels follow the list order.
  for (const QModelIndex& i : lResult->selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  // With no selection, every row of an open result is taken.
  if (rows.isEmpty() && qResult->isActive())
    for (int r = 0; r < qResult->recordCount(); ++r) rows << r;
  QList<int> ids;
  // Rows without a plant id are dropped.
  for (int r : rows)
    if (const int id = lResult->plantOfRow(r)) ids << id;
  if (ids.isEmpty()) {
    vd::infoBox(*ctx_.services->dialogs, "Aucune plante ne correspond à votre sélection.");
    return;
  }
  TfEtiquettes dialog(ctx_, this);
  dialog.SetPlants(ids);
  dialog.Execute();
}
