// Opening the plant sheet and moving around a generated collection of 5,000 plants.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMdiArea>
#include <QPixmap>
#include <QTextStream>
#include <cstdio>

#include "connection.h"
#include "datatree.h"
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

double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vd::test::TempProgramDir dir;
  vd::test::TestServices ts;
  vd::Settings settings;
  settings.DirAppli = dir.path();
  settings.DirData = "data/";
  TData data(settings, ts.services);
  data.Connect();
  const QList<int> ids = generate(data.connection(), 5000);
  NullShell shell;
  vd::Navigation nav;
  vd::AppContext ctx{&settings, &ts.services, &data, &shell, &nav};
  QTextStream out(stdout);
  out << "plants: " << ids.size() << "\n";

  QElapsedTimer t;
  t.start();
  auto* sheet = new TfDetailPl(ctx);
  sheet->resize(1280, 900);
  sheet->show();
  sheet->FormActivate();
  app.processEvents();
  out << "open window and first activation: " << ms(t) << " ms\n";

  // Navigation to plants spread over the collection, timers included (2 x 50 ms by design).
  const int hops = 20;
  double total = 0, work = 0;
  for (int i = 0; i < hops; ++i) {
    nav.IdPlanteCible = ids[(i * 251 + 7) % ids.size()];
    if (nav.IdPlanteCible % 10 == 1) nav.IdPlanteCible += 1;
    t.restart();
    sheet->FormActivate();
    while (nav.IdPlanteCible != 0) app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double elapsed = ms(t);
    total += elapsed;
    work += elapsed - 100;
  }
  out << "navigation to a plant: " << total / hops << " ms on average (" << work / hops
      << " ms without the two 50 ms steps)\n";

  // Picking nodes as a user does.
  vd::DataTree* tree = sheet->tree();
  QAbstractItemModel* m = tree->model();
  t.restart();
  int picks = 0;
  for (int f = 0; f < m->rowCount(); ++f) {
    tree->pick(m->index(f, 0));
    const QModelIndex fam = tree->currentIndex();
    if (m->rowCount(fam) == 0) continue;
    tree->pick(m->index(0, 0, fam));
    const QModelIndex gen = tree->currentIndex();
    if (m->rowCount(gen) == 0) continue;
    tree->pick(m->index(0, 0, gen));
    const QModelIndex sg = tree->currentIndex();
    if (m->rowCount(sg) == 0) continue;
    tree->pick(m->index(m->rowCount(sg) - 1, 0, sg));
    picks += 4;
  }
  app.processEvents();
  out << "pick a node in the tree: " << ms(t) / std::max(1, picks) << " ms on average over " << picks << " picks\n";

  auto* choix = sheet->findChild<QComboBox*>("cListeChoix");
  for (int c : {0, 2, 1}) {
    t.restart();
    choix->setCurrentIndex(c);
    app.processEvents();
    out << "list choice \"" << choix->itemText(c) << "\": " << ms(t) << " ms\n";
  }
  auto* boxes = sheet->findChild<QListWidget*>("cFamGenrVides");
  t.restart();
  boxes->item(0)->setCheckState(Qt::Checked);
  app.processEvents();
  out << "family box ticked: " << ms(t) << " ms\n";

  t.restart();
  sheet->MajDonnees();
  out << "refresh on activation (MajDonnees): " << ms(t) << " ms\n";
  delete sheet;
  return 0;
}
