// The sheet's toolbar actions that hand the current plant to a dialog, a file or another program.
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "fctdiv.h"
#include "handlers.h"
#include "settings.h"
#include "sheetactions.h"
#include "tdata.h"
#include "tfcopiepl.h"
#include "tfdetailpl.h"
#include "tfmovepl.h"

using namespace vd;

namespace {

// Both dialogs take the current plant's place and name.
template <class Dialog>
void setPlant(Dialog& dialog, Query& p) {
  dialog.SetId(p.value("idfamille").toInt(), p.value("idgenre").toInt(), p.value("idsgenre").toInt(),
               p.value("idplante").toInt(), p.value("esp").toString(), p.value("var").toString());
}

}  // namespace

void TfDetailPl::wireToolbarActions() {
  const std::pair<const char*, void (TfDetailPl::*)()> actions[] = {
      {"bRechWeb", &TfDetailPl::bRechWebClick}, {"bCopier", &TfDetailPl::bCopierClick},
      {"bDeplacer", &TfDetailPl::bDeplacerClick}, {"bExport", &TfDetailPl::bExportClick},
      {"bMail", &TfDetailPl::bMailClick}, {"bNewXML", &TfDetailPl::bNewXMLClick}};
  for (const auto& [name, handler] : actions)
    connectHandler(control<QToolButton>(name), &QToolButton::clicked, this, handler);
}

QString TfDetailPl::genusName() const {
  const Query& g = q_->qGenre;
  return g.isActive() && g.recNo() >= 0 ? g.value("lib_genr").toString() : QString();
}

void TfDetailPl::bRechWebClick() {
  const QString address =
      webSearchAddress(ctx_.settings->searchHost, control<QComboBox>("cGenre")->currentText(),
                       control<QLineEdit>("cEsp")->text(), control<QLineEdit>("cVar")->text());
  ctx_.services->desktop->openUrl(address);
}

void TfDetailPl::bCopierClick() {
  Query& p = q_->qPlante;
  TfCopiePl dialog(ctx_, this);
  setPlant(dialog, p);
  ctx_.nav->IdPlanteCible = 0;
  dialog.Execute();
  // The sheet goes to the last copy made, wherever it was filed.
  if (ctx_.nav->IdPlanteCible > 0) startNavigation();
  else p.refresh();
}

void TfDetailPl::bDeplacerClick() {
  Query& p = q_->qPlante;
  TfMovePl dialog(ctx_, this);
  setPlant(dialog, p);
  dialog.Execute();
  FormActivate();
}

void TfDetailPl::bExportClick() {
  exportPlantFile(*ctx_.data, *ctx_.services->dialogs, currentId(q_->qPlante, "idplante"), RepSpecial(),
                  genusName(), q_->qPlante.value("esp").toString());
}

void TfDetailPl::bMailClick() {
  mailPlantFile(*ctx_.data, *ctx_.services->dialogs, *ctx_.services->desktop, currentId(q_->qPlante, "idplante"),
                RepTemp(), genusName(), q_->qPlante.value("esp").toString());
}

void TfDetailPl::bNewXMLClick() {
  const int id = importPlantFile(*ctx_.data, *ctx_.services->dialogs, RepSpecial());
  if (id <= 0) return;
  // The import may have added sources and labels; its family, genus and subgenus are read
  // again on the way to the new plant.
  for (Query* q : {&q_->qProduct, &q_->qLibCult}) q->refresh();
  ctx_.nav->IdPlanteCible = id;
  startNavigation();
}
