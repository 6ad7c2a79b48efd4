/*
 * The genus editor: qGenre holds the genera of qFamille's current family, and the tree shows both
 * levels. A save goes through saveGenre, which can also create a subgenus named after the kind
 * chosen in cSGenre, in the same transaction. CreerGenre opens the editor in creation mode from
 * the plant sheet. After a committed save the editor closes back to the sheet, and a cancel calls
 * the sheet's FormActivate instead.
 */
#include "tfgenre.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "datatree.h"
#include "fieldlink.h"
#include "formhelpers.h"
#include "genresave.h"
#include "lookupcombo.h"
#include "referenceparts.h"
#include "richmemo.h"
#include "settings.h"
#include "tdata.h"
#include "windowstyle.h"

namespace vd {

TfGenre::TfGenre(AppContext& ctx, QWidget* parent)
    : RecordEditor(ctx, QStringLiteral("fGenre"), parent),
      qFamille(ctx.data->connection(), this),
      qGenre(ctx.data->connection(), this) {
  FormCreate();
}

void TfGenre::FormCreate() {
  setWindowTitle(QStringLiteral("Genres"));
  familyQuery(qFamille);
  qFamille.setAutoEdit(false);
  genusQuery(qGenre, qFamille);
  qGenre.beforeEdit = qGenre.beforeInsert = [this](DataSet&) { editStarted(); };
  qGenre.beforePost = [this](DataSet&) { qGenreBeforePost(); };
  qGenre.afterPost = [this](DataSet&) { qGenreAfterPost(); };
  qGenre.afterScroll = [this](DataSet&) { qGenreAfterScroll(); };
  setEditedDataSet(&qGenre);

  DBTreeView1 = classificationTree(qFamille, &qGenre);
  setLeftWidget(DBTreeView1);
  setRecordPanel(createRecordPanel());

  styleWindow(this, *context().settings);
  bNew->setEnabled(true);
  bCancel->setEnabled(false);
  bSave->setEnabled(false);
  // The family is never typed here: bNewClick takes it from the family current in the tree.
  cFamille->setEnabled(false);
}

QWidget* TfGenre::createRecordPanel() {
  pGenre = new QWidget;
  pGenre->setObjectName("pGenre");
  cFamille = makeLookup("cFamille", &qFamille, "idfamille", "LIB_FAM");
  cGenre = nameEdit("cGenre");
  wwDBRichEdit1 = makeMemo("wwDBRichEdit1");
  cSGenre = new QComboBox;
  cSGenre->setObjectName("cSGenre");
  cSGenre->addItems({QStringLiteral("Aucun"), QStringLiteral("Botanique"), QStringLiteral("Hybride")});
  // A new genus proposes a "Botanique" subgenus by default.
  cSGenre->setCurrentIndex(1);
  bindField(cFamille, &qGenre, "idfamille");
  bindField(cGenre, &qGenre, "LIB_GENR");
  bindField(wwDBRichEdit1, &qGenre, "OBS");

  auto* grid = new QGridLayout(pGenre);
  grid->addWidget(fieldLabel(QStringLiteral("Famille"), cFamille), 0, 0);
  grid->addWidget(cFamille, 0, 1);
  grid->addWidget(fieldLabel(QStringLiteral("Genre"), cGenre), 1, 0);
  grid->addWidget(cGenre, 1, 1);
  grid->addWidget(fieldLabel(QStringLiteral("Création d'un sous-genre"), cSGenre), 2, 0);
  grid->addWidget(cSGenre, 2, 1, Qt::AlignLeft);
  grid->addWidget(fieldLabel(QStringLiteral("Observations"), wwDBRichEdit1), 3, 0, Qt::AlignTop);
  grid->addWidget(wwDBRichEdit1, 3, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);
  return pGenre;
}

void TfGenre::onActivate() {
  if (qGenre.isActive()) {
    // Families are refreshed before genera, so genera are re-read against the current family.
    qFamille.refresh();
    qGenre.refresh();
  } else {
    qFamille.open();
    qGenre.open();
  }
  qGenreAfterScroll();
}

// An inserted row never counts as having an id. Example: during an insertion with a current family
// the inputs are (true, false, true), which enables the panel and Save only.
void TfGenre::qGenreAfterScroll() {
  const LevelButtons b = levelRule(hasId(qFamille, "idfamille"),
                                   hasId(qGenre, "idgenre") && qGenre.state() != DataSetState::Insert,
                                   qGenre.state() == DataSetState::Insert);
  pGenre->setEnabled(b.panel);
  bSup->setEnabled(b.sup);
  bSave->setEnabled(b.save);
  bNew->setEnabled(b.nouveau);
  // A row still in editing after a refused save keeps Save and Cancel, or it could not be left.
  if (qGenre.state() == DataSetState::Edit) editStarted();
}

void TfGenre::bNewClick() {
  qGenre.insert();
  // The new genus takes the id of the current family, whether or not a family is current.
  qGenre.setValue("IDFamille", qFamille.value("idfamille"));
  bNew->setEnabled(false);
}

void TfGenre::bSaveClick() {
  // Index 0 ("Aucun") gives an empty name, so no subgenus is created; otherwise the kind's text
  // becomes the subgenus name.
  const QString subgenus = cSGenre->currentIndex() > 0 ? cSGenre->currentText() : QString();
  const SaveOutcome out = saveGenre(*context().data, qGenre, qFamille.value("idfamille").toInt(), subgenus);
  if (out.result == SaveResult::Failed) errorBox(*context().services->dialogs, out.error);
  qGenreAfterScroll();
  // afterPost may have set closeAfterSave_ before a later failure in saveGenre, so the window
  // closes only on Saved. The flag is cleared after every save.
  if (out.result == SaveResult::Saved && closeAfterSave_) closeToPlantSheet(context(), this);
  closeAfterSave_ = false;
}

void TfGenre::qGenreBeforePost() {
  focusToolbar();
  refuseEmpty(context(), cGenre, QStringLiteral("Genre obligatoire"));
  context().data->SetNull(qGenre);
}

void TfGenre::qGenreAfterPost() {
  editEnded();
  // In creation mode the window closes once the whole save has been committed.
  if (creation_) closeAfterSave_ = true;
}

void TfGenre::bCancelClick() {
  focusToolbar();
  qGenre.cancel();
  editEnded();
  qGenreAfterScroll();
  // A cancelled creation sends the plant sheet its FormActivate.
  if (creation_) callPlantSheet(context(), "FormActivate");
}

void TfGenre::bSupClick() {
  if (!confirm(*context().services->dialogs,
               QStringLiteral("ATTENTION : \r\nCette opération supprimera définitivement toutes les informations "
                              "concernant ce genre ainsi que tous les sous-genres et plantes de ce genre, "
                              "confirmez-vous ?")))
    return;
  // The list is re-read only when DeleteGenre reports success.
  if (context().data->DeleteGenre(qGenre.value("idgenre").toInt())) qGenre.refresh();
}

void TfGenre::CreerGenre(int idfamille) {
  run([this, idfamille] {
    FormActivate();
    // The family is located before bNewClick, so the new row takes that family's id; creation_ is
    // set last, once the insertion exists.
    qFamille.locate("idfamille", idfamille);
    bNewClick();
    creation_ = true;
  });
}

}  // namespace vd
