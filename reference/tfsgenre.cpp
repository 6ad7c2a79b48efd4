/*
 * Edits subgenera under their family and genus. qFamille, qGenre and qSGenre are each built on the
 * one before by familyQuery, genusQuery and subgenusQuery, and appear as three levels of the tree;
 * only qSGenre is edited. CreerSGenre opens a creation mode for the plant sheet, in which
 * postBlock_ aborts every post that does not come from Save. A save in that mode sends the new
 * keys to the plant sheet through nav, calls its AffichSGenre and then calls closeToPlantSheet; a
 * cancel calls its FormActivate.
 */
#include "tfsgenre.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "datatree.h"
#include "fieldlink.h"
#include "formhelpers.h"
#include "lookupcombo.h"
#include "referenceparts.h"
#include "richmemo.h"
#include "settings.h"
#include "tdata.h"
#include "windowstyle.h"

namespace vd {

TfSGenre::TfSGenre(AppContext& ctx, QWidget* parent)
    : RecordEditor(ctx, QStringLiteral("fSGenre"), parent),
      qFamille(ctx.data->connection(), this),
      qGenre(ctx.data->connection(), this),
      qSGenre(ctx.data->connection(), this) {
  FormCreate();
}

void TfSGenre::FormCreate() {
  setWindowTitle(QStringLiteral("Sous-Genres"));
  setAffichBrowserOnClose(false);
  familyQuery(qFamille);
  qFamille.setAutoEdit(false);
  genusQuery(qGenre, qFamille);
  qGenre.setAutoEdit(false);
  subgenusQuery(qSGenre, qGenre);
  qSGenre.beforeEdit = qSGenre.beforeInsert = [this](DataSet&) { editStarted(); };
  qSGenre.beforePost = [this](DataSet&) { qSGenreBeforePost(); };
  qSGenre.afterPost = [this](DataSet&) { qSGenreAfterPost(); };
  qSGenre.afterScroll = [this](DataSet&) { qSGenreAfterScroll(); };
  setEditedDataSet(&qSGenre);

  DBTreeView1 = classificationTree(qFamille, &qGenre, &qSGenre);
  setLeftWidget(DBTreeView1);
  setRecordPanel(createRecordPanel());

  styleWindow(this, *context().settings);
  bNew->setEnabled(true);
  bCancel->setEnabled(false);
  bSave->setEnabled(false);
  // Family and genus are filled by bNewClick or CreerSGenre from the current rows, so their combos
  // start disabled.
  cFamille->setEnabled(false);
  cGenre->setEnabled(false);
}

QWidget* TfSGenre::createRecordPanel() {
  pSGenre = new QWidget;
  pSGenre->setObjectName("pSGenre");
  cFamille = makeLookup("cFamille", &qFamille, "idfamille", "LIB_FAM");
  cGenre = makeLookup("cGenre", &qGenre, "IDGENRE", "LIB_GENR");
  cSGenre = nameEdit("cSGenre");
  cObs = makeMemo("cObs");
  // The family combo reads the current genus row and the genus combo reads the subgenus row, so
  // both show where the subgenus stands.
  bindField(cFamille, &qGenre, "IDFAMILLE");
  bindField(cGenre, &qSGenre, "IDGENRE");
  bindField(cSGenre, &qSGenre, "LIB_SG");
  bindField(cObs, &qSGenre, "OBS");

  auto* grid = new QGridLayout(pSGenre);
  grid->addWidget(fieldLabel(QStringLiteral("Famille"), cFamille), 0, 0);
  grid->addWidget(cFamille, 0, 1);
  grid->addWidget(fieldLabel(QStringLiteral("Genre"), cGenre), 1, 0);
  grid->addWidget(cGenre, 1, 1);
  grid->addWidget(fieldLabel(QStringLiteral("Sous-genre"), cSGenre), 2, 0);
  grid->addWidget(cSGenre, 2, 1);
  grid->addWidget(fieldLabel(QStringLiteral("Observations"), cObs), 3, 0, Qt::AlignTop);
  grid->addWidget(cObs, 3, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);
  return pSGenre;
}

void TfSGenre::onActivate() {
  // The masters are refreshed or opened before their details: family, then genus, then subgenus.
  if (qSGenre.isActive()) {
    qFamille.refresh();
    qGenre.refresh();
    qSGenre.refresh();
  } else {
    qFamille.open();
    qGenre.open();
    qSGenre.open();
  }
}

void TfSGenre::qSGenreAfterScroll() {
  const bool inserting = qSGenre.state() == DataSetState::Insert;
  // The parent level counts as present only when both a family and a genus are current.
  const LevelButtons b = levelRule(hasId(qFamille, "idfamille") && hasId(qGenre, "idgenre"),
                                   hasId(qSGenre, "idsgenre") && !inserting, inserting);
  pSGenre->setEnabled(b.panel);
  bSup->setEnabled(b.sup);
  bSave->setEnabled(b.save);
  bNew->setEnabled(b.nouveau);
  // A row still in editing after a refused save keeps Save and Cancel, or it could not be left.
  if (qSGenre.state() == DataSetState::Edit) editStarted();
}

void TfSGenre::bNewClick() {
  qSGenre.insert();
  qSGenre.setValue("IDFamille", qFamille.value("idfamille"));
  qSGenre.setValue("IDGenre", qGenre.value("idgenre"));
  bNew->setEnabled(false);
}

void TfSGenre::bSaveClick() {
  // Clearing postBlock_ first lets this post through qSGenreBeforePost. The window goes back to
  // the plant sheet only after a successful post in creation mode.
  postBlock_ = false;
  const bool saved = qSGenre.post();
  qSGenreAfterScroll();
  if (saved && closeAfterSave_) {
    closeAfterSave_ = false;
    closeToPlantSheet(context(), this);
  }
}

void TfSGenre::qSGenreBeforePost() {
  // In creation mode only the Save button stores the new row.
  if (postBlock_) throw Abort();
  focusToolbar();
  refuseEmpty(context(), cSGenre, QStringLiteral("Sous-genre obligatoire"));
  context().data->SetNull(qSGenre);
}

void TfSGenre::qSGenreAfterPost() {
  editEnded();
  if (!creation_) return;
  // The plant sheet shows the new subgenus under the plant's genus.
  if (context().nav) {
    // The plant sheet's target genus and subgenus are taken from the saved row, read after the
    // post.
    context().nav->IdGenreCible = qSGenre.value("idgenre").toInt();
    context().nav->IdSGenreCible = qSGenre.value("idsgenre").toInt();
  }
  // The close itself waits for bSaveClick, after post has returned.
  callPlantSheet(context(), "AffichSGenre");
  closeAfterSave_ = true;
}

void TfSGenre::bCancelClick() {
  // A cancel also lifts the block, so a later edit is posted normally.
  postBlock_ = false;
  focusToolbar();
  qSGenre.cancel();
  editEnded();
  qSGenreAfterScroll();
  // In creation mode, the plant sheet is reactivated rather than closed to.
  if (creation_) callPlantSheet(context(), "FormActivate");
}

void TfSGenre::bSupClick() {
  if (!confirm(*context().services->dialogs,
               QStringLiteral("ATTENTION : \r\nCette opération supprimera définitivement toutes les informations "
                              "concernant ce sous-genre ainsi que tous les plantes de ce sous-genre, "
                              "confirmez-vous ?")))
    return;
  // DeleteSGenre gets only the subgenus key; the list is refreshed only on success.
  if (context().data->DeleteSGenre(qSGenre.value("idsgenre").toInt())) qSGenre.refresh();
}

void TfSGenre::FormClose() { setNavigationEnabled(true); }

void TfSGenre::CreerSGenre(int idfamille, int idgenre) {
  run([this, idfamille, idgenre] {
    // The queries are opened on first use. The family is located before the genus, since qGenre
    // was built on qFamille.
    if (!qSGenre.isActive()) onActivate();
    qFamille.locate("idfamille", idfamille);
    qGenre.locate("idgenre", idgenre);
    qSGenre.insert();
    qSGenre.setValue("IDFamille", qFamille.value("idfamille"));
    qSGenre.setValue("IDGenre", qGenre.value("idgenre"));
    bNew->setEnabled(false);
    creation_ = true;
    // postBlock_ is raised last, after the insert, so from then on only bSaveClick's post can
    // store the row.
    postBlock_ = true;
  });
}

}  // namespace vd
