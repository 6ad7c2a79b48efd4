// Verdisca: one instance per program folder, the main window, the message loop.
#include <QDir>

#include "application.h"
#include "qtdesktop.h"
#include "qtdialogs.h"
#include "singleinstance.h"
#include "tmain.h"

int main(int argc, char** argv) {
  vd::Application app(argc, argv);
  const QString programDir = QCoreApplication::applicationDirPath() + "/";

  vd::SingleInstance instance(vd::instanceServerName(programDir));
  if (instance.sendToRunning(vd::SingleInstance::ComeForward)) return 0;
  instance.listen();

  app.installFrenchTranslation();
  app.quitOnTerminationSignals();
  QDir::setCurrent(programDir);
  vd::QtDialogService dialogs;
  vd::QtDesktopService desktop(dialogs);
  vd::SystemClock clock;
  vd::Services services{&dialogs, &desktop, &clock};
  app.setDialogs(&dialogs);

  TMain main(programDir, services);
  if (main.terminated()) return 0;
  QObject::connect(&instance, &vd::SingleInstance::comeForwardRequested, &main, [&main] {
    qInfo("Verdisca: demande de passage au premier plan");
    main.comeForward();
  });
  QObject::connect(&instance, &vd::SingleInstance::closeRequested, &main, &QWidget::close);
  main.showAsConfigured();
  return app.exec();
}
