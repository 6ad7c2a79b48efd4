/*
 * Adds the labels button and the scanner entry to the plant sheet. The button gathers the plant
 * keys under the tree's current node, filtered by the sheet's list choice, and passes them to the
 * labels dialog. A scan in the sheet's number box sets the navigation target and opens that plant.
 * Both actions first stop with a message while the plant row is being edited or inserted.
 */
#include "sheetlabels.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include "datatree.h"
#include "handlers.h"
#include "labelscan.h"
#include "pictures.h"
#include "services.h"
#include "tdata.h"
#include "tfdetailpl.h"
#include "tfetiquettes.h"

namespace vd {

namespace {

int currentKey(Query& q, const char* field) {
  // Zero stands for "no key" when the query is closed, has no current row or lacks the field;
  // callers treat it as nothing chosen.
  return q.isActive() && q.recNo() >= 0 && q.hasField(field) ? q.value(field).toInt() : 0;
}

// The plants under the tree's chosen node, as the list choice shows them.
QList<int> plantsOfNode(TfDetailPl& sheet) {
  const int level = sheet.tree()->currentLevel();
  if (level < 0) return {};
  if (level == int(TreeLevel::Plante)) {
    const int id = currentKey(sheet.qPlante(), "idplante");
    return id > 0 ? QList<int>{id} : QList<int>{};
  }
  // Indexed by the tree level's number, so its order must follow the first three values of
  // TreeLevel; the plant level has already returned above.
  static const std::pair<const char*, Query& (TfDetailPl::*)()> levels[] = {
      {"idfamille", &TfDetailPl::qFamille}, {"idgenre", &TfDetailPl::qGenre}, {"idsgenre", &TfDetailPl::qSGenre}};
  const auto& [field, query] = levels[level];
  const int key = currentKey((sheet.*query)(), field);
  if (key <= 0) return {};
  // The key field comes from the fixed table above, so one query serves family, genus and
  // subgenus; the genus join is needed only to order by genus name.
  QString sql = QString("select plante.idplante from plante left join genre on genre.idgenre = plante.idgenre "
                        "where plante.%1 = :id").arg(field);
  const auto* choix = sheet.findChild<QComboBox*>("cListeChoix");
  // Without the list choice box every plant is taken, as for "Toutes".
  const int listed = choix ? choix->currentIndex() : int(ListeChoix::Toutes);
  if (listed == int(ListeChoix::DansCollection)) sql += " and plante.stk = 1";
  if (listed == int(ListeChoix::Sorties)) sql += " and plante.stk = 0";
  sql += " order by genre.lib_genr, plante.esp, plante.var, plante.numpl";
  const Rows rows = sheet.context().data->connection().query(sql, {{"id", key}});
  QList<int> ids;
  for (const Row& r : rows.rows) ids << r[0].toInt();
  return ids;
}

// True, after saying so, while the plant row is being edited.
bool editing(TfDetailPl& sheet, const QString& before) {
  const DataSetState s = sheet.qPlante().state();
  if (s != DataSetState::Edit && s != DataSetState::Insert) return false;
  infoBox(*sheet.context().services->dialogs, "Enregistrez ou annulez les modifications de cette fiche " + before + ".");
  return true;
}

void bEtiquettesClick(TfDetailPl& sheet) {
  AppContext& ctx = sheet.context();
  // The check comes before the plants are gathered, so nothing is queried while the row is being
  // edited.
  if (editing(sheet, "avant d'imprimer des étiquettes")) return;
  const QList<int> ids = plantsOfNode(sheet);
  if (ids.isEmpty()) {
    infoBox(*ctx.services->dialogs, "Choisissez dans l'arbre une plante, ou un niveau qui contient des plantes.");
    return;
  }
  TfEtiquettes dialog(ctx, &sheet);
  dialog.SetPlants(ids);
  dialog.Execute();
}

void openScannedPlant(TfDetailPl& sheet, int idplante) {
  if (editing(sheet, "avant d'en ouvrir une autre")) return;
  // The target key must be set before showSearchedPlant is called.
  sheet.context().nav->IdPlanteCible = idplante;
  sheet.showSearchedPlant(true);
}

}  // namespace

void installSheetLabels(TfDetailPl& sheet) {
  if (auto* bar = sheet.findChild<QToolBar*>("ToolBar3")) {
    auto* b = toolButton("bEtiquettes", Picture::Print,
                         "Imprimer les étiquettes de cette plante, ou des plantes du niveau choisi dans l'arbre", bar);
    bar->addWidget(b);
    connectHandler(b, &QToolButton::clicked, &sheet, [&sheet] { bEtiquettesClick(sheet); });
  }
  if (auto* cNumFich = sheet.findChild<QLineEdit*>("cNumFich")) {
    // Read-only still, but it takes the focus so that a scanner can type into it.
    cNumFich->setFocusPolicy(Qt::ClickFocus);
    cNumFich->setToolTip("Cliquez ici puis scannez l'étiquette d'une plante pour ouvrir sa fiche");
    watchLabelScans(cNumFich, sheet.context(), [&sheet](int idplante) { openScannedPlant(sheet, idplante); });
  }
}

}  // namespace vd
