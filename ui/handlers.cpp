/*
 * Keeps the dialog service for runHandler and runs handler bodies, reporting each escaping
 * exception except Abort.
 */
#include "handlers.h"

#include <exception>

#include "dberror.h"
#include "services.h"

namespace vd {

namespace {
DialogService* dialogsForHandlers = nullptr;

void report(const QString& message) {
  // With no service set, the message goes to qCritical instead.
  if (dialogsForHandlers) dialogsForHandlers->defaultErrorBox(message);
  else qCritical("%s", qUtf8Printable(message));
}
}  // namespace

void setHandlerDialogs(DialogService* dialogs) { dialogsForHandlers = dialogs; }
DialogService* handlerDialogs() { return dialogsForHandlers; }

void runHandler(const std::function<void()>& body) {
  try {
    body();
  } catch (const Abort&) {
  } catch (const std::exception& e) {
    report(QString::fromUtf8(e.what()));
  } catch (...) {
    report(QStringLiteral("Erreur inattendue"));
  }
}

}  // namespace vd
