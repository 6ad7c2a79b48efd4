// The collection tree's side of the sheet: list choice and filters, node changes, drag and drop
// of a plant, and the menu that creates a genus or a subgenus.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

#include "plantrules.h"
#include "services.h"
#include "tdata.h"
#include "tfdetailpl.h"

using namespace vd;

void TfDetailPl::cListeChoixChange() {
  auto checked = [this](int i) { return cFamGenrVides->item(i)->checkState() == Qt::Checked; };
  q_->applyFilters(ListeChoix(std::max(0, cListeChoix->currentIndex())), checked(0), checked(1), checked(2));
  PageControl1->setCurrentWidget(TabDescript);
  MajDonnees();
  DBTreeView1->sync();
  if (activatedOnce_) DBTreeView1->setFocus();
}

void TfDetailPl::DBTreeView1Change(TreeLevel level) {
  if (level == TreeLevel::Plante) {
    // A refresh would post a pending edit: only a browsed plant is re-read.
    if (q_->qPlante.state() == DataSetState::Browse) q_->qPlante.refresh();
    MajBoutons(true);
  } else {
    MajBoutons(false);
    if (level == TreeLevel::SGenre && q_->qPlante.state() == DataSetState::Browse) {
      if (QWidget* b = w("bNew")) b->setEnabled(true);
      if (q_->qPlante.isEmpty()) PageControl1->setCurrentWidget(TabDescript);
    }
  }
}

void TfDetailPl::DBTreeView1DragDrop(const DroppedPlant& plant, QTreeWidgetItem* target) {
  if (!target || target->data(0, LevelRole).toInt() != int(TreeLevel::SGenre)) return;
  const int idfamille = target->data(0, IdFamilleRole).toInt();
  const int idgenre = target->data(0, IdGenreRole).toInt();
  const int idsgenre = target->data(0, IdSGenreRole).toInt();
  if (idsgenre == plant.idsgenre) return;
  PageControl1->setEnabled(false);
  if (ctx_.data->DeplacePlante(plant.idplante, idfamille, idgenre, idsgenre, plant.esp, plant.var)) {
    // The target's family and genus become current first, so that each detail level follows.
    q_->qFamille.refresh();
    q_->qFamille.locate("idfamille", idfamille);
    q_->qGenre.refresh();
    q_->qGenre.locate("idgenre", idgenre);
    q_->qSGenre.refresh();
    q_->qSGenre.locate("idsgenre", idsgenre);
    q_->qPlante.refresh();
    q_->qPlante.locate("idplante", plant.idplante);
    DBTreeView1->makeLevelCurrent(TreeLevel::Plante);
  }
  MajBoutons(true);
}

void TfDetailPl::PopupTreeViewPopup() {
  new_genre->setEnabled(currentId(q_->qFamille, "idfamille") != 0 &&
                        q_->qPlante.state() == DataSetState::Browse);
  new_sgenre->setEnabled(currentId(q_->qGenre, "idgenre") != 0);
}

void TfDetailPl::new_genreClick() {
  if (!ctx_.shell) return;
  if (QWidget* form = ctx_.shell->openForm("fGenre"))
    QMetaObject::invokeMethod(form, "CreerGenre", Q_ARG(int, currentId(q_->qFamille, "idfamille")));
  pictureReloadBlock_ = true;
}

void TfDetailPl::new_sgenreClick() {
  if (!ctx_.shell) return;
  if (QWidget* form = ctx_.shell->openForm("fSGenre"))
    QMetaObject::invokeMethod(form, "CreerSGenre", Q_ARG(int, currentId(q_->qFamille, "idfamille")),
                              Q_ARG(int, currentId(q_->qGenre, "idgenre")));
}
