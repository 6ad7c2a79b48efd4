/*
 * Application object that names the program, reports a std::exception thrown while delivering an
 * event in an error box, and installs Qt's French translations.
 */
#include "application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "services.h"

namespace vd {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Verdisca");
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    // The event then counts as not handled; without a dialogs service the exception is dropped.
    if (dialogs_) dialogs_->defaultErrorBox(QString::fromUtf8(e.what()));
  }
  return false;
}

void Application::installFrenchTranslation() {
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_fr", "qt_fr"}) {
    auto* t = new QTranslator(this);
    if (t->load(name, dir)) installTranslator(t);
    else delete t;
  }
}

}  // namespace vd
