/*
 * Maps each child window's name to a function that creates it for the shared AppContext, and wires
 * the backup and update-check tool actions to their implementations. Both tables are
 * function-local statics, built once on the first call and returned by reference after that.
 */
#include "forms.h"

#include <QMdiArea>
#include <QTimer>

#include "shell.h"
#include "tfcalendar.h"
#include "tfcalflor.h"
#include "tfdetailpl.h"
#include "tffamille.h"
#include "tfgenre.h"
#include "tfimporttableau.h"
#include "tflibcult.h"
#include "tfparam.h"
#include "tfproduct.h"
#include "tfsgenre.h"
#include "tfsauve.h"
#include "updatevd.h"

namespace vd {

const QHash<QString, FormFactory>& formFactories() {
  static const QHash<QString, FormFactory> factories = {
      {"fParam", [](AppContext& c) -> QWidget* { return new TfParam(c); }},
      {"fDetailPl", [](AppContext& c) -> QWidget* { return new TfDetailPl(c); }},
      {"fCalendar", [](AppContext& c) -> QWidget* { return new TfCalendar(c); }},
      {"fCalFlor", [](AppContext& c) -> QWidget* { return new TfCalFlor(c); }},
      {"fFamille", [](AppContext& c) -> QWidget* { return new TfFamille(c); }},
      {"fGenre", [](AppContext& c) -> QWidget* { return new TfGenre(c); }},
      {"fSGenre", [](AppContext& c) -> QWidget* { return new TfSGenre(c); }},
      {"fProduct", [](AppContext& c) -> QWidget* { return new TfProduct(c); }},
      {"fLibCult", [](AppContext& c) -> QWidget* { return new TfLibCult(c); }},
      {"fImportTableau", [](AppContext& c) -> QWidget* { return new TfImportTableau(c); }},
  };
  return factories;
}

namespace {

// After a database restore the program ends: the main window closes once the dialog is gone.
void runSauve(AppContext& c, bool restore) {
  // main is the MDI area's top-level window, or null when the shell has no MDI area, in which case
  // the callback does nothing.
  QWidget* main = c.shell->mdiArea() ? c.shell->mdiArea()->window() : nullptr;
  // The close is queued with zero delay, so it runs from the event loop after the dialog's call
  // has returned rather than inside it.
  TfSauve f(c, [main] { if (main) QTimer::singleShot(0, main, &QWidget::close); }, main);
  restore ? f.Restaurer() : f.Sauvegarder();
}

}  // namespace

const ToolActions& toolActions() {
  static const ToolActions actions = [] {
    ToolActions a;
    a.backup = runSauve;
    a.updateCheck = UpdateVD;
    return a;
  }();
  return actions;
}

}  // namespace vd
