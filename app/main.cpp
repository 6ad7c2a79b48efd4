// Verdisca: one instance per program folder, the main window, the message loop.
#include <QDir>
#include <QTimer>
#include <memory>

#include "application.h"
#include "installjournal.h"
#include "programdir.h"
#include "qtservices.h"
#include "qtdialogs.h"
#include "singleinstance.h"
#include "tmain.h"

namespace {

// An update killed half-way is finished (or undone) before anything else, unless the updater
// is still at work on it.
void finishInterruptedUpdate(const QString& programDir, vd::DialogService& dialogs) {
  QStringList dirs{QCoreApplication::applicationDirPath() + "/"};
  if (!dirs.contains(programDir)) dirs << programDir;
  for (const QString& dir : dirs) {
    if (vd::SingleInstance(vd::instanceServerName(dir) + "-upd").sendToRunning("ping", 500)) continue;
    if (vd::finishInterruptedInstall(dir) == vd::InstallRecovery::Failed)
      vd::errorBox(dialogs, vd::recoveryFailedMessage(dir));
  }
}

}  // namespace

int main(int argc, char** argv) {
  vd::Application app(argc, argv);
  // An installed program keeps the user's files in the user's own folder.
  const QString programDir = vd::resolveProgramDir(QCoreApplication::applicationDirPath());
  if (programDir.isEmpty()) {
    vd::QtDialogService().messageDlg("Impossible de créer le dossier des données : " + vd::userProgramDir(),
                                     vd::MsgType::Error, {vd::mbOK}, vd::mbOK);
    return 1;
  }

  vd::SingleInstance instance(vd::instanceServerName(programDir));
  if (instance.sendToRunning(vd::SingleInstance::ComeForward)) return 0;
  instance.listen();

  app.installFrenchTranslation();
  app.quitOnTerminationSignals();
  QDir::setCurrent(programDir);
  vd::QtServices qt(app);
  vd::Services& services = qt.services();
  vd::DialogService& dialogs = qt.dialogs();
  finishInterruptedUpdate(programDir, dialogs);

  // The start-up runs inside the message loop, so that a termination request ends the program
  // wherever it arrives, a start-up box included.
  std::unique_ptr<TMain> main;
  QTimer::singleShot(0, &app, [&] {
    main = std::make_unique<TMain>(programDir, services, nullptr, TMain::StartOrder::WindowFirst);
    if (main->terminated() || vd::Application::terminationRequested()) return QCoreApplication::exit(0);
    QObject::connect(&instance, &vd::SingleInstance::comeForwardRequested, main.get(), [&main] {
      qInfo("Verdisca: demande de passage au premier plan");
      main->comeForward();
    });
    QObject::connect(&instance, &vd::SingleInstance::closeRequested, main.get(), &QWidget::close);
    // The window shows while the database server starts; the rest of the start-up follows.
    main->showAsConfigured();
    QCoreApplication::processEvents();
    qInfo("Verdisca: fenêtre principale affichée");
    main->finishStartup();
    if (main->terminated() || vd::Application::terminationRequested()) QCoreApplication::exit(0);
  });
  const int code = app.exec();
  main.reset();
  return code;
}
