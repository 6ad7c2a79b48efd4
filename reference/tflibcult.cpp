/*
 * Edits cultivation labels under fixed categories. qCatCult lists the categories, and qLibCult
 * lists the labels of the current category; the tree shows both levels. The toolbar buttons act on
 * qLibCult, whose dataset hooks mark editing as started or ended and reset the buttons after each
 * scroll. onActivate opens the queries, so it must run before any button is used.
 */
#include "tflibcult.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "datatree.h"
#include "fieldlink.h"
#include "referenceparts.h"
#include "settings.h"
#include "tdata.h"
#include "windowstyle.h"

namespace vd {

TfLibCult::TfLibCult(AppContext& ctx, QWidget* parent)
    : RecordEditor(ctx, QStringLiteral("fLibCult"), parent),
      qCatCult(ctx.data->connection(), this),
      qLibCult(ctx.data->connection(), this) {
  FormCreate();
}

void TfLibCult::FormCreate() {
  setWindowTitle(QStringLiteral("Données de culture"));
  qCatCult.setObjectName("qCatCult");
  qCatCult.setSql(QStringLiteral("SELECT * FROM catculture"));
  qCatCult.setAutoEdit(false);
  qLibCult.setObjectName("qLibCult");
  // The :idcatcult parameter ties each label to the category row that is current in qCatCult,
  // which the next line sets as master.
  qLibCult.setSql(QStringLiteral("SELECT * FROM libculture WHERE cat = :idcatcult"));
  qLibCult.setMaster(&qCatCult);
  qLibCult.beforeEdit = qLibCult.beforeInsert = [this](DataSet&) { editStarted(); };
  qLibCult.beforePost = [this](DataSet&) { qLibCultBeforePost(); };
  qLibCult.afterPost = [this](DataSet&) { qLibCultAfterPost(); };
  qLibCult.afterScroll = [this](DataSet&) { qLibCultAfterScroll(); };
  setEditedDataSet(&qLibCult);

  DBTreeView1 = new DataTree;
  DBTreeView1->setObjectName("DBTreeView1");
  DBTreeView1->addLevel(&qCatCult, "idcatcult", {"libcat"});
  DBTreeView1->addLevel(&qLibCult, "idlibcult", {"libcult"});
  // Categories are drawn at 18 points in bold navy and labels at 16 points in black; a selected
  // node is white at either level.
  DBTreeView1->setDrawHook([](TreeNodeLook& n) {
    n.font = nodeFont(n.font, n.level == 0 ? 18 : 16, n.level == 0);
    n.colour = n.selected ? QColor(Qt::white) : n.level == 0 ? kNavy : QColor(Qt::black);
  });
  setLeftWidget(DBTreeView1);

  pLibCult = new QWidget;
  pLibCult->setObjectName("pLibCult");
  cNom = new QLineEdit;
  cNom->setObjectName("cNom");
  bindField(cNom, &qLibCult, "LIBCULT");
  auto* grid = new QGridLayout(pLibCult);
  grid->addWidget(fieldLabel(QStringLiteral("Libellé"), cNom), 0, 0);
  grid->addWidget(cNom, 0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  setRecordPanel(pLibCult);

  styleWindow(this, *context().settings);
  bNew->setEnabled(true);
  bCancel->setEnabled(false);
  bSave->setEnabled(false);
}

void TfLibCult::onActivate() {
  // The first activation opens the master before the detail; later activations only refresh the
  // labels.
  if (qLibCult.isActive()) {
    qLibCult.refresh();
  } else {
    qCatCult.open();
    qLibCult.open();
  }
  // Called directly, so the buttons are set on every activation and not only when the row changes.
  qLibCultAfterScroll();
}

void TfLibCult::qLibCultAfterScroll() {
  const bool inserting = qLibCult.state() == DataSetState::Insert;
  const LevelButtons b =
      levelRule(hasId(qCatCult, "idcatcult"), hasId(qLibCult, "idlibcult") && !inserting, inserting);
  pLibCult->setEnabled(b.panel);
  bSup->setEnabled(b.sup);
  bSave->setEnabled(b.save);
  bNew->setEnabled(b.nouveau);
  // A row still in editing after a refused save keeps Save and Cancel, or it could not be left.
  if (qLibCult.state() == DataSetState::Edit) editStarted();
}

void TfLibCult::bNewClick() {
  qLibCult.insert();
  // The new label takes the key of the current category row.
  qLibCult.setValue("Cat", qCatCult.value("IDCatCult"));
  bNew->setEnabled(false);
}

void TfLibCult::bSaveClick() {
  qLibCult.post();
  // The buttons are recomputed after the post, whether or not it stored the row.
  qLibCultAfterScroll();
}

void TfLibCult::qLibCultBeforePost() {
  focusToolbar();
  refuseEmpty(context(), cNom, QStringLiteral("Libellé obligatoire"));
  context().data->SetNull(qLibCult);
}

void TfLibCult::qLibCultAfterPost() { editEnded(); }

void TfLibCult::bCancelClick() {
  focusToolbar();
  qLibCult.cancel();
  // The cancel comes before editEnded and the button refresh, so both see the dataset out of
  // editing.
  editEnded();
  qLibCultAfterScroll();
}

void TfLibCult::bSupClick() {
  if (!confirm(*context().services->dialogs,
               QStringLiteral("Cette opération supprimera définitivement ce libellé, confirmez-vous ?")))
    return;
  // The label is deleted by its category key and its own key; the list is refreshed only when
  // DeleteLibCult reports success.
  if (context().data->DeleteLibCult(qLibCult.value("Cat").toInt(), qLibCult.value("IDLibCult").toInt()))
    qLibCult.refresh();
}

}  // namespace vd
