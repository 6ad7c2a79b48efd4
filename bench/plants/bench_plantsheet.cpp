// Opening the plant sheet and moving around a generated collection of 5,000 plants, against the
// same statements sent through the bare C API from a worker thread (read back from the server's
// general log after each action). Medians of interleaved runs. Usage: bench_plantsheet [runs]
// BENCH_ONLY=open|next|pick|choice|refresh|target runs that one measure only (the sheet is still
// opened once before the others), for a profiler.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMdiArea>
#include <QPixmap>
#include <QTextStream>
#include <QThread>
#include <cstdio>

#include "../support/barereplay.h"

#include "connection.h"
#include "datatree.h"
#include "dbthread.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "testservices.h"
#include "tfdetailpl.h"

namespace {

class NullShell : public vd::Shell {
 public:
  QMdiArea area;
  QMdiArea* mdiArea() override { return &area; }
  void setNavigationEnabled(bool) override {}
  void AffichBrowser() override {}
  QWidget* openForm(const QString&) override { return nullptr; }
  QPixmap logo() const override { return {}; }
};

// 20 families x 5 genera x 5 subgenera x 10 plants; one plant in ten has left the collection.
QList<int> generate(vd::Connection& db, int plants) {
  QList<int> ids;
  db.startTransaction();
  int n = 0;
  for (int f = 0; f < 20 && n < plants; ++f) {
    db.exec("insert into famille (lib_fam) values (:l)", {{"l", QString("Famille%1").arg(f, 2, 10, QChar('0'))}});
    const int idf = int(db.lastInsertId());
    for (int g = 0; g < 5 && n < plants; ++g) {
      db.exec("insert into genre (idfamille, lib_genr) values (:f, :l)", {{"f", idf}, {"l", QString("Genre%1_%2").arg(f).arg(g)}});
      const int idg = int(db.lastInsertId());
      for (int s = 0; s < 5 && n < plants; ++s) {
        db.exec("insert into sousgenre (idfamille, idgenre, lib_sg) values (:f, :g, :l)",
                {{"f", idf}, {"g", idg}, {"l", QString("SousGenre%1").arg(s)}});
        const int idsg = int(db.lastInsertId());
        for (int p = 0; p < 10 && n < plants; ++p, ++n) {
          db.exec("insert into plante (idfamille, idgenre, idsgenre, esp, var, numpl, typ, stk) values "
                  "(:f, :g, :s, :e, :v, 1, 'B', :k)",
                  {{"f", idf}, {"g", idg}, {"s", idsg}, {"e", QString("espece%1").arg(p)}, {"v", QString("v%1").arg(n)},
                   {"k", n % 10 != 0}});
          ids.append(int(db.lastInsertId()));
        }
      }
    }
  }
  db.commit();
  return ids;
}

double ms(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// One measure: each run captures what the program sends for the action and replays it at once.
class Measure {
 public:
  Measure(QApplication& app, vd::Connection& db, bench::Capture& capture, bench::BareWorker& bare)
      : app_(app), db_(db), capture_(capture), bare_(bare) {}

  void run(const std::function<void()>& action) {
    capture_.start();
    const quint64 busy = vd::DbThread::instance().busyNanoseconds();
    QElapsedTimer t;
    t.start();
    action();
    const double done = settle(t);
    database_ << double(vd::DbThread::instance().busyNanoseconds() - busy) / 1e6;
    const QStringList statements = capture_.stop();
    program_ << done;
    reference_ << bare_.replay(statements);
  }
  // The whole action, and the part of it spent on the database thread, against the same statements.
  QString line(const QString& name) const {
    return bench::measureLine(name, bench::median(program_), bench::median(reference_)) + "\n" +
           bench::measureLine(name + " (database thread)", bench::median(database_), bench::median(reference_));
  }

 private:
  // The action is over when the window has sent its last statement (detail queries follow their
  // master after a short timer) and has handled what came of it.
  double settle(QElapsedTimer& t) {
    app_.processEvents();
    double last = ms(t);
    quint64 seen = db_.statementCount();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 25) {
      app_.processEvents();
      if (db_.statementCount() != seen) {
        seen = db_.statementCount();
        last = ms(t);
        quiet.restart();
      } else {
        QThread::usleep(100);
      }
    }
    return last;
  }

  QApplication& app_;
  vd::Connection& db_;
  bench::Capture& capture_;
  bench::BareWorker& bare_;
  QList<double> program_, reference_, database_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = std::max(3, app.arguments().value(1, "15").toInt());
  vd::test::TempProgramDir dir;
  vd::test::TestServices ts;
  vd::Settings settings;
  settings.DirAppli = dir.path();
  settings.DirData = "data/";
  TData data(settings, ts.services);
  data.Connect();
  vd::Connection& db = data.connection();
  const QList<int> ids = generate(db, 5000);
  NullShell shell;
  vd::Navigation nav;
  vd::AppContext ctx{&settings, &ts.services, &data, &shell, &nav};
  bench::Capture capture(db);
  bench::BareWorker bare;
  QTextStream out(stdout);
  out << "plants: " << ids.size() << ", runs: " << runs << Qt::endl;
  const QString only = qEnvironmentVariable("BENCH_ONLY");
  auto wanted = [&](const char* measure) { return only.isEmpty() || only == QLatin1String(measure); };

  TfDetailPl* sheet = nullptr;
  Measure open(app, db, capture, bare);
  for (int i = 0; i < (wanted("open") ? runs : 1); ++i) {
    delete sheet;
    open.run([&] {
      sheet = new TfDetailPl(ctx);
      sheet->resize(1280, 900);
      sheet->show();
      sheet->FormActivate();
    });
  }
  if (wanted("open")) out << open.line("sheet open") << Qt::endl;

  // Down one subgenus's plants, one after the other, as the arrow key does.
  vd::DataTree* tree = sheet->tree();
  QAbstractItemModel* m = tree->model();
  auto firstChild = [&](const QModelIndex& parent) {
    tree->pick(m->index(0, 0, parent));
    return tree->currentIndex();
  };
  const QModelIndex subgenus = firstChild(firstChild(m->index(0, 0)));
  app.processEvents();
  Measure next(app, db, capture, bare);
  for (int i = 0; wanted("next") && i < runs; ++i) {
    const QModelIndex plant = m->index(i % std::max(1, m->rowCount(subgenus)), 0, subgenus);
    next.run([&] { tree->pick(plant); });
  }
  if (wanted("next")) out << next.line("next plant") << Qt::endl;

  // Families, genera and subgenera spread over the collection.
  Measure pick(app, db, capture, bare);
  for (int i = 0; wanted("pick") && i < runs; ++i) {
    const QModelIndex family = m->index((i * 7) % m->rowCount(), 0);
    pick.run([&] { tree->pick(family); });
  }
  if (wanted("pick")) out << pick.line("pick node") << Qt::endl;

  auto* choix = sheet->findChild<QComboBox*>("cListeChoix");
  Measure choice(app, db, capture, bare);
  for (int i = 0; wanted("choice") && i < runs; ++i) choice.run([&] { choix->setCurrentIndex((i + 1) % choix->count()); });
  if (wanted("choice")) out << choice.line("list choice") << Qt::endl;

  Measure refresh(app, db, capture, bare);
  for (int i = 0; wanted("refresh") && i < runs; ++i) refresh.run([&] { sheet->MajDonnees(); });
  if (wanted("refresh")) out << refresh.line("refresh on activation") << Qt::endl;

  // Reaching a plant through the navigation target includes the window's two 50 ms steps.
  Measure target(app, db, capture, bare);
  for (int i = 0; wanted("target") && i < runs; ++i) {
    nav.IdPlanteCible = ids[(i * 251 + 7) % ids.size()];
    if (nav.IdPlanteCible % 10 == 1) nav.IdPlanteCible += 1;
    target.run([&] {
      sheet->FormActivate();
      while (nav.IdPlanteCible != 0) app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    });
  }
  if (wanted("target")) out << target.line("navigation to a plant") << Qt::endl;
  delete sheet;
  return 0;
}
