#include "forms.h"

#include "shell.h"
#include "tfcalendar.h"
#include "tfparam.h"

namespace vd {

const QHash<QString, FormFactory>& formFactories() {
  static const QHash<QString, FormFactory> factories = {
      {"fParam", [](AppContext& c) -> QWidget* { return new TfParam(c); }},
      {"fCalendar", [](AppContext& c) -> QWidget* { return new TfCalendar(c); }},
  };
  return factories;
}

const ToolActions& toolActions() {
  static const ToolActions actions{};
  return actions;
}

}  // namespace vd
