/*
 * Puts the history, pictures and synonyms pages into the plant sheet. Each page gets callbacks
 * that read the sheet's current plant row, and those callbacks give a neutral value when the query
 * is closed or has no current row. The sheet's grids and photo tool are registered, and its
 * picture functions are routed to the pictures page. The synonyms dialog is wrapped so the sheet
 * refreshes and returns to the same plant.
 */
#include "plantpages.h"

#include <QLayout>

#include "historique.h"
#include "historique_grid.h"
#include "plantpictures.h"
#include "synonyms.h"
#include "tfdetailpl.h"

namespace vd {

namespace {

// The genus name of the shown plant, as the sheet's genus field shows it.
QString genusOf(Query& qGenre, int idgenre) {
  const int id = qGenre.fieldIndex("idgenre"), lib = qGenre.fieldIndex("lib_genr");
  if (id < 0 || lib < 0) return {};
  // A plain scan of the loaded genus rows; an unknown id gives an empty name.
  for (int r = 0; r < qGenre.recordCount(); ++r)
    if (qGenre.rowValue(r, id).toInt() == idgenre) return qGenre.rowValue(r, lib).toString();
  return {};
}

}  // namespace

void installHistoryPage(TfDetailPl& w) {
  auto plant = [&w] {
    Query& p = w.qPlante();
    // Without a current plant the genus id is 0 and the genus name is looked up with it.
    return plantInfo(p, genusOf(w.qGenre(), p.isActive() && p.recNo() >= 0 ? p.value("idgenre").toInt() : 0));
  };
  auto* history = new Historique(w.context(), w.qRempot(), w.qHisto(), w.qFloraison(), plant, w.historiquePlace());
  w.historiquePlace()->layout()->addWidget(history);
  // Added to a place already shown, the layout alone would show it only after the next paint.
  history->show();
  for (QWidget* g : {static_cast<QWidget*>(history->lRempot()), static_cast<QWidget*>(history->lHisto()),
                     static_cast<QWidget*>(history->lFloraison())})
    w.registerGrid(g);
}

void installPlantPages(TfDetailPl& w) {
  AppContext& ctx = w.context();
  auto* pictures = new PlantPictures(
      ctx, w.qImage(),
      [&w] { return w.qPlante().isActive() && w.qPlante().recNo() >= 0 ? w.qPlante().value("idplante").toInt() : 0; },
      [&w] {
        Query& p = w.qPlante();
        // An empty caption when no plant is current.
        if (!p.isActive() || p.recNo() < 0) return QString();
        return genusOf(w.qGenre(), p.value("idgenre").toInt()) + ' ' + p.value("esp").toString() + ' ' +
               p.value("var").toString();
      },
      w.picturesPlace());
  w.picturesPlace()->layout()->addWidget(pictures);
  w.registerToolPhoto(pictures->toolPhoto());
  w.AffichImages = [&w, pictures](int idplante, int page) {
    // The sheet's blocked flag is passed to the pictures page before every call.
    pictures->setReloadBlocked(w.pictureReloadBlocked());
    pictures->AffichImages(idplante, page);
  };
  w.showPictures = [&w, pictures](int page) {
    pictures->setReloadBlocked(w.pictureReloadBlocked());
    pictures->showPictures(page);
  };
  w.EffaceImages = [pictures] { pictures->EffaceImages(); };

  auto* synonyms = new Synonymes(
      ctx, w.qSynonyme(),
      [&w] {
        Query& p = w.qPlante();
        if (!p.isActive() || p.recNo() < 0) return PlantIds{};
        return PlantIds{p.value("idfamille").toInt(), p.value("idgenre").toInt(), p.value("idsgenre").toInt(),
                        p.value("idplante").toInt()};
      },
      w.synonymsPlace());
  w.synonymsPlace()->layout()->addWidget(synonyms);
  w.registerGrid(synonyms->lSynonymes());
  // The dialog may create a genus or subgenus: the sheet re-reads its levels and comes back
  // to the plant, without rebuilding the pictures meanwhile.
  auto mark = std::make_shared<Bookmark>();
  synonyms->beforeDialog = [&w, mark] {
    *mark = w.qPlante().bookmark();
    w.setPictureReloadBlocked(true);
  };
  synonyms->afterDialog = [&w, mark] {
    // Genus, subgenus, then plant, so the plant row is read after the levels it refers to.
    for (Query* q : {&w.qGenre(), &w.qSGenre(), &w.qPlante()}) q->refresh();
    // The plant is found again only if its bookmark still holds, for example when the row still
    // exists.
    if (w.qPlante().bookmarkValid(*mark)) w.qPlante().gotoBookmark(*mark);
    w.setPictureReloadBlocked(false);
  };
}

}  // namespace vd
