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

// Without a shell the logo stays a null image, and pageHeader then draws no logo.
vd::liste::PrintInfo printInfo(const vd::AppContext& ctx) {
  vd::liste::PrintInfo info;
  if (ctx.shell) info.logo = ctx.shell->logo().toImage();
  info.devise = ctx.settings->devise;
  return info;
}

// `name`: the list's name, which with the day names the PDF the preview proposes.
void preview(const vd::report::Report& report, vd::AppContext& ctx, QWidget* parent, const QString& name) {
  // The wait cursor covers only building the document and is restored before the preview opens.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const vd::report::Document doc = report.run();
  QApplication::restoreOverrideCursor();
  // This module-wide flag is set on every call, so each list preview opens with printing allowed.
  vd::report::PreviewAllowPrint = true;
  // The proposed name is the list's name, a space, then today's date as yyyy-MM-dd.
  vd::report::Preview(doc, *ctx.services, parent,
                      name + " " + ctx.services->clock->today().toString(QStringLiteral("yyyy-MM-dd")));
}

}  // namespace

void TfImpListe::imprimerListe() {
  preview(vd::liste::TfImp_ListPlante(*qResult, printInfo(ctx_)), ctx_, this, QStringLiteral("Liste des plantes"));
}

void TfImpListeFlor::imprimerListe(const QString& titre) {
  preview(vd::liste::TfImp_ListeFlor(*qResult, titre, printInfo(ctx_)), ctx_, this,
          QStringLiteral("Liste des floraisons"));
}
