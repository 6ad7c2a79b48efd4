#pragma once
// The child windows and tool actions the main window knows. A window built later is added to
// formFactories() in forms.cpp; until then its navigation item shows but stays disabled.
#include <QHash>
#include <QString>
#include <functional>

class QWidget;

namespace vd {

struct AppContext;

using FormFactory = std::function<QWidget*(AppContext&)>;
const QHash<QString, FormFactory>& formFactories();

struct ToolActions {
  // Backup (restore = false) or restore of the database and the pictures.
  std::function<void(AppContext&, bool restore)> backup;
  // The update check: automatic at the first activation, or at the user's request.
  std::function<void(AppContext&, bool automatic)> updateCheck;
};
const ToolActions& toolActions();

}  // namespace vd
