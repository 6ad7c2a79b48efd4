/*
 * The family editor: qFamille is handed to RecordEditor, and its before and after hooks drive
 * editing state, checks and buttons. The tree on the left and the panel fields (LIB_FAM, OBS) both
 * follow the query's current row. Before a post, refuseEmpty checks the name; after a scroll, a
 * save or a cancel, qFamilleAfterScroll sets the buttons.
 */
#include "tffamille.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "datatree.h"
#include "fieldlink.h"
#include "referenceparts.h"
#include "richmemo.h"
#include "settings.h"
#include "tdata.h"
#include "windowstyle.h"

namespace vd {

TfFamille::TfFamille(AppContext& ctx, QWidget* parent)
    : RecordEditor(ctx, QStringLiteral("fFamille"), parent), qFamille(ctx.data->connection(), this) {
  FormCreate();
}

void TfFamille::FormCreate() {
  setWindowTitle(QStringLiteral("Familles"));
  familyQuery(qFamille);
  // Both editing and inserting mark the editor as editing.
  qFamille.beforeEdit = qFamille.beforeInsert = [this](DataSet&) { editStarted(); };
  qFamille.beforePost = [this](DataSet&) { qFamilleBeforePost(); };
  qFamille.afterPost = [this](DataSet&) { qFamilleAfterPost(); };
  qFamille.afterScroll = [this](DataSet&) { qFamilleAfterScroll(); };
  setEditedDataSet(&qFamille);

  DBTreeView1 = classificationTree(qFamille);
  DBTreeView1->setExpandOnPick(false);
  setLeftWidget(DBTreeView1);

  pFamille = new QWidget;
  pFamille->setObjectName("pFamille");
  cFamille = nameEdit("cFamille");
  cObs = makeMemo("cObs");
  bindField(cFamille, &qFamille, "LIB_FAM");
  bindField(cObs, &qFamille, "OBS");
  auto* grid = new QGridLayout(pFamille);
  grid->addWidget(fieldLabel(QStringLiteral("Famille"), cFamille), 0, 0);
  grid->addWidget(cFamille, 0, 1);
  grid->addWidget(fieldLabel(QStringLiteral("Observations"), cObs), 1, 0, Qt::AlignTop);
  grid->addWidget(cObs, 1, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  setRecordPanel(pFamille);

  styleWindow(this, *context().settings);
  bNew->setEnabled(true);
  bCancel->setEnabled(false);
  bSave->setEnabled(false);
}

void TfFamille::onActivate() {
  // A family list that is already open is refreshed; otherwise it is opened. The buttons are set
  // afterwards either way.
  if (qFamille.isActive()) qFamille.refresh();
  else qFamille.open();
  qFamilleAfterScroll();
}

void TfFamille::qFamilleAfterScroll() {
  // Without an id only Delete is turned off, so an insertion keeps the Save and Cancel state it
  // was given when editing started. A browsed family with an id turns Save and Cancel off and
  // Delete on.
  if (!hasId(qFamille, "idfamille")) {
    bSup->setEnabled(false);
  } else if (qFamille.state() != DataSetState::Insert) {
    bSave->setEnabled(false);
    bCancel->setEnabled(false);
    bSup->setEnabled(true);
  }
}

void TfFamille::bNewClick() {
  qFamille.insert();
  bNew->setEnabled(false);
}

void TfFamille::bSaveClick() {
  // A refused post leaves the row in editing; afterScroll then resets the buttons for whatever
  // state remains.
  qFamille.post();
  qFamilleAfterScroll();
}

void TfFamille::qFamilleBeforePost() {
  focusToolbar();
  refuseEmpty(context(), cFamille, QStringLiteral("Famille obligatoire"));
  // Reached only when the name is not empty, since refuseEmpty throws first.
  context().data->SetNull(qFamille);
}

void TfFamille::qFamilleAfterPost() { editEnded(); }

void TfFamille::bCancelClick() {
  focusToolbar();
  qFamille.cancel();
  editEnded();
  qFamilleAfterScroll();
}

void TfFamille::bSupClick() {
  focusToolbar();
  if (!confirm(*context().services->dialogs,
               QStringLiteral("ATTENTION : \r\nCette opération supprimera définitivement toutes les informations "
                              "concernant cette famille ainsi que tous les genres, sous-genres et plantes de cette "
                              "famille, confirmez-vous ?")))
    return;
  // The list is re-read only when DeleteFamille reports success.
  if (context().data->DeleteFamille(qFamille.value("idfamille").toInt())) qFamille.refresh();
}

}  // namespace vd
