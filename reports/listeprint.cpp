// The printed lists in the preview window.
#include <QApplication>

#include "listereport.h"
#include "query.h"
#include "reportpreview.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "tfimpliste.h"
#include "tfimplisteflor.h"

namespace {

vd::liste::PrintInfo printInfo(const vd::AppContext& ctx) {
  vd::liste::PrintInfo info;
  if (ctx.shell) info.logo = ctx.shell->logo().toImage();
  info.printedAt = ctx.services->clock->now();
  info.devise = ctx.settings->devise;
  return info;
}

void preview(const vd::report::Report& report, vd::AppContext& ctx, QWidget* parent) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const vd::report::Document doc = report.run();
  QApplication::restoreOverrideCursor();
  vd::report::PreviewAllowPrint = true;
  vd::report::Preview(doc, *ctx.services, parent);
}

}  // namespace

void TfImpListe::imprimerListe() { preview(vd::liste::TfImp_ListPlante(*qResult, printInfo(ctx_)), ctx_, this); }

void TfImpListeFlor::imprimerListe(const QString& titre) {
  preview(vd::liste::TfImp_ListeFlor(*qResult, titre, printInfo(ctx_)), ctx_, this);
}
