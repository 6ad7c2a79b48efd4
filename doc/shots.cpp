// Screenshots of the guide: the real main window on a program folder holding the demonstration
// collection opens each window through its own actions and buttons, and the screen is saved.
//   vd_shots <program folder> <images folder>
// Run under an X server with a window manager (scripts/screenshots.sh sets both up).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>

#include "application.h"
#include "qtservices.h"
#include "connection.h"
#include "tdata.h"
#include "tmain.h"

namespace {

QString imagesDir;
int failures = 0;

void settle(int ms = 900) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The whole screen, as a grower sees it: window manager frames included.
void shoot(const QString& name) {
  settle(300);
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  const QString file = QDir(imagesDir).filePath(name + ".png");
  if (shot.isNull() || !shot.save(file)) {
    std::fprintf(stderr, "vd_shots: %s not saved\n", qPrintable(file));
    ++failures;
    return;
  }
  std::printf("%s\n", qPrintable(file));
}

// A dialog or a preview blocks in its own loop: the shot is taken from inside it, then it is closed.
void shootModal(const QString& name, const std::function<void()>& open, const std::function<void(QWidget*)>& inside = {}) {
  QTimer::singleShot(1200, qApp, [name, inside] {
    // The report preview runs its own loop without being modal: the active window is the one.
    QWidget* modal = QApplication::activeWindow();
    if (!modal || modal->inherits("TMain")) modal = QApplication::activeModalWidget();
    if (!modal) {
      std::fprintf(stderr, "vd_shots: no window for %s\n", qPrintable(name));
      ++failures;
      return;
    }
    if (inside) inside(modal);
    shoot(name);
    modal->close();
  });
  open();
}

template <class T>
T* child(QWidget* w, const char* name) {
  T* c = w ? w->findChild<T*>(name) : nullptr;
  if (!c) std::fprintf(stderr, "vd_shots: no %s\n", name), ++failures;
  return c;
}

QWidget* activeChildWindow(TMain& main) {
  QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
  return sub ? sub->widget() : nullptr;
}

void closeChildWindows(TMain& main) {
  main.mdiArea()->closeAllSubWindows();
  settle(300);
}

void takeShots(TMain& main) {
  shoot("accueil");

  main.action("ActParam")->trigger();
  settle();
  shoot("options");
  closeChildWindows(main);

  main.action("ActFamille")->trigger();
  settle();
  shoot("familles");
  closeChildWindows(main);

  // The sheet of the first plant of the collection.
  main.context().nav->IdPlanteCible =
      main.data()->connection().scalar("select min(idplante) from plante where stk = 1").toInt();
  main.action("ActDetailPl")->trigger();
  settle(1500);
  shoot("fiche");
  QWidget* sheet = activeChildWindow(main);
  if (auto* pages = child<QTabWidget>(sheet, "PageControl1")) {
    pages->setCurrentIndex(pages->count() - 1);
    settle();
    shoot("historique");
    pages->setCurrentIndex(0);
  }
  if (auto* list = child<QAbstractButton>(sheet, "bListe"))
    shootModal("liste", [list] { list->click(); }, [](QWidget* dialog) {
      if (auto* show = child<QAbstractButton>(dialog, "bAfficher")) show->click();
      settle();
      // The preview of the list, shot from inside its own loop.
      if (auto* print = child<QAbstractButton>(dialog, "bImp"))
        QTimer::singleShot(0, print, [print] { shootModal("apercu", [print] { print->click(); }); });
    });
  closeChildWindows(main);

  main.action("ActCalendar")->trigger();
  settle();
  shoot("calendrier");
  closeChildWindows(main);

  shootModal("recherche", [&main] { main.action("ActRechPl")->trigger(); });
  shootModal("sauvegarde", [&main] { main.action("ActSauvegarde")->trigger(); });
}

}  // namespace

int main(int argc, char** argv) {
  vd::Application app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: vd_shots <program folder> <images folder>\n");
    return 2;
  }
  const QString programDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
  imagesDir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  app.installFrenchTranslation();
  QDir::setCurrent(programDir);
  vd::QtServices qt(app);
  vd::Services& services = qt.services();

  TMain main(programDir, services);
  if (main.terminated()) return 1;
  main.resize(1280, 760);
  main.show();
  QTimer::singleShot(1500, &app, [&main] {
    takeShots(main);
    QCoreApplication::exit(failures ? 1 : 0);
  });
  return app.exec();
}
