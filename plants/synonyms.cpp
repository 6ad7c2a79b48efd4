/*
 * Shows a plant's synonyms as a one-column table over the sheet's synonym data set, with a context
 * menu to add or delete one. Row changes in the table move the data set's cursor, so the delete
 * action reads the synonym under the selection. Adding opens the synonym dialog for the ids the
 * sheet supplies through its callback, between the sheet's before and after hooks. The data set is
 * refreshed after each add, and after a delete only when a row was removed.
 */
#include "synonyms.h"

#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "dataset.h"
#include "handlers.h"
#include "services.h"
#include "shell.h"
#include "synonyms_ops.h"
#include "tfajsynonyme.h"

namespace vd {

namespace {

// The list's name column alone: a grid over every column of the list would size a header
// section for each of them whenever the list is read again, to hide all but one.
class NameColumn : public QSortFilterProxyModel {
 public:
  NameColumn(DataSet& list, QObject* parent) : QSortFilterProxyModel(parent), list_(list) { setSourceModel(&list); }

 protected:
  bool filterAcceptsColumn(int column, const QModelIndex&) const override {
    // The index is looked up at each call, so the kept column still matches after the data set's
    // fields are read again; every other column is hidden from the view.
    return column == list_.fieldIndex("nom");
  }

 private:
  DataSet& list_;
};

}  // namespace

Synonymes::Synonymes(const AppContext& ctx, DataSet& qSynonyme, std::function<PlantIds()> plant, QWidget* parent)
    : QWidget(parent), ctx_(ctx), qSynonyme_(qSynonyme), plant_(std::move(plant)) {
  setObjectName("pSynonymes");
  lSynonymes_ = new QTableView(this);
  lSynonymes_->setObjectName("lSynonymes");
  lSynonymes_->setModel(new NameColumn(qSynonyme_, lSynonymes_));
  lSynonymes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lSynonymes_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lSynonymes_->setSelectionMode(QAbstractItemView::SingleSelection);
  lSynonymes_->setAlternatingRowColors(true);
  lSynonymes_->setToolTip(QStringLiteral("Clic droit pour obtenir les options"));
  lSynonymes_->setContextMenuPolicy(Qt::CustomContextMenu);
  lSynonymes_->horizontalHeader()->setStretchLastSection(true);
  // Run once now and again on each model reset of the data set; 50 average characters at 7 pixels
  // each make the single column 350 pixels wide.
  auto columns = [this] {
    const int nom = qSynonyme_.fieldIndex("nom");
    // Nothing is labelled until the data set has a "nom" field.
    if (nom < 0) return;
    qSynonyme_.setDisplayLabel(qSynonyme_.column(nom).name, QStringLiteral("Synomynes"));
    lSynonymes_->setColumnWidth(0, lSynonymes_->fontMetrics().averageCharWidth() * 50);
  };
  columns();
  connectHandler(&qSynonyme_, &QAbstractItemModel::modelReset, this, columns);
  connectHandler(lSynonymes_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) {
            // Skips a move to the row the data set is already on.
            if (i.isValid() && i.row() != qSynonyme_.recNo()) qSynonyme_.moveTo(i.row());
          });

  PopupSynonyme_ = new QMenu(lSynonymes_);
  PopupSynonyme_->setObjectName("PopupSynonyme");
  QAction* nouveau = PopupSynonyme_->addAction(QStringLiteral("&Nouveau"));
  nouveau->setObjectName("Nouveau1");
  QAction* supprimer = PopupSynonyme_->addAction(QStringLiteral("&Supprimer"));
  supprimer->setObjectName("Supprimer1");
  connectHandler(nouveau, &QAction::triggered, this, &Synonymes::Nouveau1Click);
  connectHandler(supprimer, &QAction::triggered, this, &Synonymes::Supprimer1Click);
  connectHandler(PopupSynonyme_, &QMenu::aboutToShow, this, &Synonymes::PopupSynonymePopup);
  connectHandler(lSynonymes_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupSynonyme_->popup(lSynonymes_->viewport()->mapToGlobal(p)); });

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(lSynonymes_);
}

void Synonymes::PopupSynonymePopup() {
  // Delete is offered only on a current row with a positive key; an empty or closed list leaves it
  // greyed.
  const bool hasRow = qSynonyme_.isActive() && qSynonyme_.recNo() >= 0 && qSynonyme_.value("idsynonyme").toInt() > 0;
  PopupSynonyme_->findChild<QAction*>("Supprimer1")->setEnabled(hasRow);
}

void Synonymes::Nouveau1Click() {
  const PlantIds ids = plant_();
  if (beforeDialog) beforeDialog();
  // Database errors from the dialog are shown here instead of propagating, so the block below
  // still runs.
  try {
    TfAjSynonyme dlg(ctx_, window());
    dlg.SetId(ids.idfamille, ids.idgenre, ids.idsgenre, ids.idplante);
    dlg.Execute();
  } catch (const DbError& e) {
    errorBox(*ctx_.services->dialogs, e.message());
  }
  // The sheet's refresh and the end of its picture block run whatever happened above.
  try {
    if (afterDialog) afterDialog();
    qSynonyme_.refresh();
  } catch (const DbError& e) {
    errorBox(*ctx_.services->dialogs, e.message());
  }
}

void Synonymes::Supprimer1Click() {
  // Without a current row there is nothing to delete; deleteSynonym itself returns false without
  // asking when the key is not positive.
  if (!qSynonyme_.isActive() || qSynonyme_.recNo() < 0) return;
  // The list is read again only when a row was deleted; a refusal or a failure leaves it as it is.
  if (deleteSynonym(*ctx_.data, *ctx_.services->dialogs, qSynonyme_.value("idsynonyme").toInt(),
                    qSynonyme_.value("nom").toString()))
    qSynonyme_.refresh();
}

}  // namespace vd
