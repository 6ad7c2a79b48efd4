#include "forms.h"

#include "shell.h"
#include "tfcalendar.h"
#include "tfdetailpl.h"
#include "tffamille.h"
#include "tfgenre.h"
#include "tflibcult.h"
#include "tfparam.h"
#include "tfproduct.h"
#include "tfsgenre.h"
#include "updatevd.h"

namespace vd {

const QHash<QString, FormFactory>& formFactories() {
  static const QHash<QString, FormFactory> factories = {
      {"fParam", [](AppContext& c) -> QWidget* { return new TfParam(c); }},
      {"fDetailPl", [](AppContext& c) -> QWidget* { return new TfDetailPl(c); }},
      {"fCalendar", [](AppContext& c) -> QWidget* { return new TfCalendar(c); }},
      {"fFamille", [](AppContext& c) -> QWidget* { return new TfFamille(c); }},
      {"fGenre", [](AppContext& c) -> QWidget* { return new TfGenre(c); }},
      {"fSGenre", [](AppContext& c) -> QWidget* { return new TfSGenre(c); }},
      {"fProduct", [](AppContext& c) -> QWidget* { return new TfProduct(c); }},
      {"fLibCult", [](AppContext& c) -> QWidget* { return new TfLibCult(c); }},
  };
  return factories;
}

const ToolActions& toolActions() {
  static const ToolActions actions{.backup = {}, .updateCheck = UpdateVD};
  return actions;
}

}  // namespace vd
