/*
 * Builds the history tab of the plant sheet: three dated grids for repottings, other events and
 * flowerings, each in a titled group box, stacked in a vertical splitter. Each grid gets a
 * right-click menu whose actions drive its data set (insert, edit, post, delete, cancel).
 * Deletions go through the DatedRecords object, which also installs the store hooks on the three
 * data sets. Each menu's actions are enabled again from the data set's state and current row every
 * time the menu is about to show. plantInfo derives the title and repotting interval from
 * qPlante's current row.
 */
#include "historique.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include "dataset.h"
#include "handlers.h"
#include "historique_grid.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "windowstyle.h"

namespace vd {

// A default PlantInfo comes back when qPlante is closed or has no current row. A NULL numpl counts
// as plant number 1, so the title gets no "(n)" suffix; numpl 3 gives "genre esp var(3)".
PlantInfo plantInfo(const DataSet& qPlante, const QString& genre) {
  PlantInfo p;
  if (!qPlante.isActive() || qPlante.recNo() < 0) return p;
  p.idplante = qPlante.value("idplante").toInt();
  p.intrempot = qPlante.value("intrempot").toInt();
  p.title = plantTitle(genre, qPlante.value("esp").toString(), qPlante.value("var").toString(),
                       qPlante.isNull("numpl") ? 1 : qPlante.value("numpl").toInt());
  return p;
}

Historique::Historique(const AppContext& ctx, DataSet& qRempot, DataSet& qHisto, DataSet& qFloraison,
                       std::function<PlantInfo()> plant, QWidget* parent)
    : QWidget(parent), ctx_(ctx) {
  setObjectName("sbSoins");
  // DatedRecords is parented to this tab and keeps the plant callback. It reads that callback each
  // time a row is stored, so the title and interval follow the plant current at that moment.
  records_ = new DatedRecords(*ctx.data, *ctx.services, qRempot, qHisto, qFloraison, std::move(plant), this);

  lRempot_ = new DatedGrid(ctx, qRempot, {{"DREMPOT", 17, "Date"}, {"OBSREMPOT", 73, "Observations"}});
  lRempot_->setObjectName("lRempot");
  lHisto_ = new DatedGrid(ctx, qHisto, {{"DHISTO", 17, "Date"}, {"OBSHISTO", 73, "Observations"}});
  lHisto_->setObjectName("lHisto");
  // Rows of the events grid are twice the default height; the other grids keep the default.
  lHisto_->verticalHeader()->setDefaultSectionSize(lHisto_->verticalHeader()->defaultSectionSize() * 2);
  lFloraison_ = new DatedGrid(ctx, qFloraison,
                              {{"dhampe", 16, "Début hampe"},
                               {"DDEB", 18, "Début floraison"},
                               {"DFIN", 16, "Fin floraison"},
                               {"NBJOURHAMPE", 16, "Durée hampe"},
                               {"nbjour", 18, "Durée floraison"},
                               {"OBSFLOR", 40, "Observations"}});
  lFloraison_->setObjectName("lFloraison");
  // The flowering grid keeps each column's own width, and only its last column takes the remaining
  // space. The other two grids share the width in proportion to their character counts.
  lFloraison_->setProportionalColumns(false);

  makePopup(lRempot_, "PopupRempot", [this] { return records_->SupprimeRempot(); });
  makePopup(lHisto_, "PopupHisto", [this] { return records_->SupprimeHisto(); });
  makePopup(lFloraison_, "PopupFloraison", [this] { return records_->SupprimeFloraison(); });

  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName("splitterSoins");
  split->addWidget(panel("pRempot", "GroupBoxRempot", "Rempotages", lRempot_));
  split->addWidget(panel("pEvenement", "GroupBoxHisto", "Autres évènements", lHisto_));
  split->addWidget(panel("pFloraison", "GroupBoxFlor", "Floraisons", lFloraison_));
  split->setChildrenCollapsible(false);
  // The loop starts at 1 because a splitter's first handle is never shown.
  for (int i = 1; i < split->count(); ++i)
    split->handle(i)->setToolTip(QStringLiteral("Cliquez-ici pour redimensionner les tableaux"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(split);
  if (ctx.settings) applyWindowColours(this, *ctx.settings);
}

QWidget* Historique::panel(const QString& name, const QString& boxName, const QString& title, DatedGrid* grid) {
  auto* p = new QWidget;
  p->setObjectName(name);
  auto* box = new QGroupBox(title, p);
  box->setObjectName(boxName);
  auto* inner = new QVBoxLayout(box);
  inner->addWidget(grid);
  auto* outer = new QVBoxLayout(p);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(box);
  return p;
}

// Actions are matched by the object-name suffix that makePopup gives them. Nouveau is enabled only
// in Browse. Modifier and Supprimer also need a current row whose id field is above 0, so a row
// with a 0 or NULL id disables them. Enregistrer and Annuler are enabled only outside Browse.
void Historique::updatePopup(QMenu* menu, DataSet& ds, const QString& idField) {
  const bool browse = ds.state() == DataSetState::Browse;
  const bool hasId = browse && ds.recNo() >= 0 && ds.value(idField).toInt() > 0;
  for (QAction* a : menu->actions()) {
    const QString n = a->objectName();
    if (n.endsWith("Nouveau")) a->setEnabled(browse);
    else if (n.endsWith("Modifier") || n.endsWith("Supprimer")) a->setEnabled(hasId);
    else if (n.endsWith("Enregistrer") || n.endsWith("Annuler")) a->setEnabled(!browse);
  }
}

QMenu* Historique::makePopup(DatedGrid* grid, const QString& name, std::function<bool()> supprime) {
  auto* menu = new QMenu(grid);
  menu->setObjectName(name);
  DataSet& ds = grid->dataSet();
  // Any menu name other than the first two falls back to "idflor".
  const QString idField = name == "PopupRempot" ? "idrempot" : name == "PopupHisto" ? "idhisto" : "idflor";
  // The action's object name is the menu name plus the suffix, which is what updatePopup tests.
  auto add = [&](const QString& suffix, const QString& text, std::function<void()> run) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name + suffix);
    connectHandler(a, &QAction::triggered, grid, [run = std::move(run)] { run(); });
    return a;
  };
  // Wraps an action so that a DbError thrown by the data set ends in an error box instead of
  // escaping the handler.
  auto guarded = [this](std::function<void()> f) {
    return [this, f = std::move(f)] {
      try {
        f();
      } catch (const DbError& e) {
        errorBox(*ctx_.services->dialogs, e.message());
      }
    };
  };
  add("Nouveau", QStringLiteral("&Nouveau"), guarded([grid, &ds] {
        ds.insert();
        grid->setFocus();
      }));
  add("Modifier", QStringLiteral("&Modifier"), guarded([&ds] { ds.edit(); }));
  menu->addSeparator();
  // The open cell editor is committed first, so the text still being typed reaches the row before
  // post. Otherwise the last cell's text would not be stored.
  add("Enregistrer", QStringLiteral("&Enregistrer"), guarded([grid, &ds] {
        grid->commitEditor();
        ds.post();
      }));
  // The bool returned by the delete is not used here.
  add("Supprimer", QStringLiteral("&Supprimer"), guarded([supprime] { supprime(); }));
  // The editor is closed with a revert before cancel, so its text is not written back into the row
  // after the cancel.
  add("Annuler", QStringLiteral("Annuler"), guarded([grid, &ds] {
        grid->discardEditor();
        ds.cancel();
      }));
  connectHandler(menu, &QMenu::aboutToShow, menu, [menu, &ds, idField] { updatePopup(menu, ds, idField); });
  // The position arrives in viewport coordinates and is mapped to the screen before showing the
  // menu.
  connectHandler(grid, &QWidget::customContextMenuRequested, menu,
          [menu, grid](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
  return menu;
}

}  // namespace vd
