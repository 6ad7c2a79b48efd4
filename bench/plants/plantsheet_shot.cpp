// The plant sheet on the demonstration collection, drawn into a PNG file (first argument).
#include <QApplication>
#include <QMdiArea>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>

#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "testservices.h"
#include "tfdetailpl.h"

namespace {
// A shell whose overrides do nothing except hand out its own MDI area; openForm gives null, so the
// sheet cannot open other windows.
class NullShell : public vd::Shell {
 public:
  QMdiArea area;
  QMdiArea* mdiArea() override { return &area; }
  void setNavigationEnabled(bool) override {}
  void AffichBrowser() override {}
  QWidget* openForm(const QString&) override { return nullptr; }
  QPixmap logo() const override { return {}; }
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("plantsheet.png");
  // Any second argument, whatever its value, turns notice on, and it decides settings.affbddemo
  // below.
  const bool notice = argc > 2;
  vd::test::TempProgramDir dir("data_demo\\", "[Param]\nver_bd=1.6\naffbddemo=1\n");
  vd::test::TestServices ts;
  vd::Settings settings;
  settings.DirAppli = dir.path();
  settings.DirData = "data_demo/";
  settings.affbddemo = notice ? 1 : 0;
  TData data(settings, ts.services);
  data.Connect();
  NullShell shell;
  vd::Navigation nav;
  vd::AppContext ctx{&settings, &ts.services, &data, &shell, &nav};
  TfDetailPl sheet(ctx);
  sheet.resize(1280, 860);
  sheet.show();
  sheet.FormActivate();
  // Show the first plant of the collection.
  nav.IdPlanteCible = data.connection().scalar("select min(idplante) from plante where stk = 1").toInt();
  sheet.FormActivate();
  // The event loop runs for 400 ms before the grab, so the sheet's queued and timed work is done
  // when it is drawn; quit then ends exec.
  QTimer::singleShot(400, &app, [&] {
    sheet.grab().save(file);
    app.quit();
  });
  return app.exec();
}
