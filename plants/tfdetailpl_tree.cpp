// The collection tree's side of the sheet: list choice and filters, node changes, drag and drop
// of a plant, and the menu that creates a genus or a subgenus.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

#include "connection.h"
#include "datatree.h"
#include "plantrules.h"
#include "services.h"
#include "tdata.h"
#include "tfdetailpl.h"

using namespace vd;

namespace {

// Families, genera and subgenera show their plant count; plants out of the collection are red.
void drawNode(TreeNodeLook& n) {
  // Both tables are indexed by the node's level, which is the order buildTree adds the levels in:
  // 0 family, 1 genus, 2 subgenus, 3 plant. labels has no plant entry, because plants build their
  // text from esp, var and numpl instead.
  static const QColor colours[] = {QColor(0, 0, 128), QColor(0, 128, 128), QColor(128, 0, 128), QColor(0, 0, 0)};
  static const char* labels[] = {"lib_fam", "lib_genr", "lib_sg"};
  const bool plant = n.level == int(TreeLevel::Plante);
  n.text = plant ? plantNodeText(n.value("esp").toString(), n.value("var").toString(), n.value("numpl").toInt())
                 : levelNodeText(n.value(labels[n.level]).toString(), n.value("nbfiche"));
  // Only the top level (families) gets 18 px; genera, subgenera and plants get 16 px, and only
  // plants are not bold.
  n.font.setPixelSize(n.level == 0 ? 18 : 16);
  n.font.setBold(!plant);
  const bool out = plant && !n.value("stk").toBool();
  // Red is tested before selection, so a selected plant that is out of the collection stays red
  // instead of turning white.
  n.colour = out ? QColor(255, 0, 0) : n.selected ? QColor(255, 255, 255) : colours[n.level];
}

}  // namespace

// The order of the addLevel calls gives the level numbers that drawNode and TreeLevel rely on.
// Type-ahead searches plants by esp, and drag and drop is set from the plant level to the subgenus
// level, the only pair DBTreeView1DragDrop accepts.
void TfDetailPl::buildTree() {
  DBTreeView1 = new DataTree(Panel2);
  DBTreeView1->setObjectName("DBTreeView1");
  DBTreeView1->addLevel(&q_->qFamille, "idfamille", {"lib_fam"});
  DBTreeView1->addLevel(&q_->qGenre, "idgenre", {"lib_genr"});
  DBTreeView1->addLevel(&q_->qSGenre, "idsgenre", {"lib_sg"});
  DBTreeView1->addLevel(&q_->qPlante, "idplante", {"esp", "var"});
  DBTreeView1->setDrawHook(drawNode);
  DBTreeView1->setTypeAhead(int(TreeLevel::Plante), "esp");
  DBTreeView1->setDragDrop(int(TreeLevel::Plante), int(TreeLevel::SGenre));
  DBTreeView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// DBTreeView1Change is called directly after the level changes, so the buttons and the page follow
// the new level at once.
void TfDetailPl::makeLevelCurrent(TreeLevel level) {
  DBTreeView1->setCurrentLevel(int(level));
  DBTreeView1Change(level);
}

// checked(0..2) reads the family, genus and subgenus boxes of cFamGenrVides, in the order
// tickEmptyLevels sets them.
void TfDetailPl::cListeChoixChange() {
  auto checked = [this](int i) { return cFamGenrVides->item(i)->checkState() == Qt::Checked; };
  // The levels are rebuilt and reopened on their first rows: the tree goes back where it stood.
  const Place place = q_->isOpen() ? currentPlace() : Place{};
  // A combo with no selection (-1) is taken as the first list.
  q_->applyFilters(ListeChoix(std::max(0, cListeChoix->currentIndex())), checked(0), checked(1), checked(2));
  PageControl1->setCurrentWidget(TabDescript);
  MajDonnees();
  // The place is restored only when one was captured with a family id above 0. A closed query
  // gives an empty Place and skips this.
  if (place.famille > 0) showPlace(place);
  // A list that shows no plant any more offers no plant action.
  if (currentId(q_->qPlante, "idplante") == 0) MajBoutons(true);
  // Focus goes to the tree only once the sheet has been activated.
  if (activatedOnce_) DBTreeView1->setFocus();
}

// At the plant level, buttons are set for a plant. At any other level they are set for no plant,
// except that a browsed subgenus still enables bNew, so a plant can be created there; an empty
// subgenus also switches to the description page.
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

// Only a plant dropped onto a subgenus is handled; any other pair of levels is ignored.
void TfDetailPl::DBTreeView1DragDrop(const QModelIndex& dragged, const QModelIndex& target) {
  if (DBTreeView1->levelOf(target) != int(TreeLevel::SGenre) || DBTreeView1->levelOf(dragged) != int(TreeLevel::Plante))
    return;
  // The nodes go when the data sets are read again: what the move needs is taken first.
  auto value = [this](const QModelIndex& node, const char* field) { return DBTreeView1->nodeValue(node, field); };
  const int idplante = value(dragged, "idplante").toInt();
  const int idfamille = value(target, "idfamille").toInt();
  const int idgenre = value(target, "idgenre").toInt();
  const int idsgenre = value(target, "idsgenre").toInt();
  // A drop onto the plant's own subgenus does nothing.
  if (idsgenre == value(dragged, "idsgenre").toInt()) return;
  PageControl1->setEnabled(false);
  // The tree is reshown on the moved plant only when DeplacePlante succeeds; the buttons are reset
  // either way.
  if (ctx_.data->DeplacePlante(idplante, idfamille, idgenre, idsgenre, value(dragged, "esp").toString(),
                               value(dragged, "var").toString()))
    showPlace({idfamille, idgenre, idsgenre, idplante});
  MajBoutons(true);
}

// Run as the menu opens. A new genus needs a current family and a plant that is not being edited;
// a new subgenus only needs a current genus.
void TfDetailPl::PopupTreeViewPopup() {
  new_genre->setEnabled(currentId(q_->qFamille, "idfamille") != 0 &&
                        q_->qPlante.state() == DataSetState::Browse);
  new_sgenre->setEnabled(currentId(q_->qGenre, "idgenre") != 0);
}

void TfDetailPl::new_genreClick() {
  if (!ctx_.shell) return;
  // The genus form is asked to create a genus in the current family (TfGenre::CreerGenre).
  // pictureReloadBlock_ is set whether or not the form opened, as long as a shell exists.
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

// Boxes are only ever ticked, never unticked. Signals are blocked so that ticking does not fire
// the list's own handlers, and the tree is rebuilt once at the end. Example: (true,false,true)
// with the family box already ticked ticks only the subgenus box, then rebuilds once.
void TfDetailPl::tickEmptyLevels(bool famille, bool genre, bool sgenre) {
  const bool wanted[] = {famille, genre, sgenre};
  bool changed = false;
  {
    const QSignalBlocker block(cFamGenrVides);
    for (int i = 0; i < 3; ++i)
      if (wanted[i] && cFamGenrVides->item(i)->checkState() != Qt::Checked) {
        cFamGenrVides->item(i)->setCheckState(Qt::Checked);
        changed = true;
      }
  }
  if (changed) cListeChoixChange();
}

int TfDetailPl::subgenusCount() const {
  // Counts every subgenus in the database, whatever the current filters.
  return ctx_.data->connection().scalar("select count(*) from sousgenre").toInt();
}

// Acts only when the family list is open and empty, no plant is being edited, no plant exists and
// at least one subgenus exists. All three empty-level boxes are then ticked so that the empty
// subgenera show up.
void TfDetailPl::revealNewCollection() {
  if (!q_->qFamille.isActive() || !q_->qFamille.isEmpty() || q_->qPlante.isEditing()) return;
  if (ctx_.data->GetNbPlante() > 0 || subgenusCount() == 0) return;
  tickEmptyLevels(true, true, true);
}

void TfDetailPl::showTreeHint() {
  if (!lArbreVide || !q_->isOpen()) return;
  QString hint;
  const bool browsing = q_->qPlante.state() == DataSetState::Browse;
  // With no family shown, the hint depends on whether any subgenus exists at all. With families
  // shown, a hint appears only for a browsed, current subgenus that has no plant.
  if (q_->qFamille.isEmpty()) {
    hint = subgenusCount() == 0
               ? QStringLiteral("Aucun sous-genre : créez une famille, un genre et un sous-genre "
                                "(Familles, Genres, Sous-genres dans la barre de navigation) pour y ranger vos fiches.")
               : QStringLiteral("Aucune fiche dans cette sélection : cochez « Famille », « Genre » et « S/Genre » "
                                "pour afficher les sous-genres sans fiche et y créer une plante.");
  } else if (browsing && DBTreeView1->currentLevel() == int(TreeLevel::SGenre) && q_->qPlante.isEmpty()) {
    hint = QStringLiteral("Sous-genre sans fiche : Inser ou « Nouvelle fiche » crée une plante ici.");
  }
  lArbreVide->setText(hint);
  // An empty hint hides the label.
  lArbreVide->setVisible(!hint.isEmpty());
}
