// The flowering calendar and the welcome panel's lists of the day on a generated collection
// (default 5,000 plants, ten years of flowerings each), against their statements read through
// the bare C API on a connection of its own from a worker thread (every field of every row
// touched). Program and reference runs alternate; each line gives the medians.
// Usage: bench_florcal [plants] [runs]
#include <QApplication>
#include <QListWidget>
#include <QTextStream>
#include <algorithm>

#include "support/baredb.h"
#include "support/benchprogram.h"
#include "support/benchsupport.h"
#include "florcalsql.h"
#include "tfcalflor.h"
#include "welcomeflor.h"

namespace {

using namespace vd::bench;

// Ten years up to last year, one flowering a year at a month of the plant's own, a few without
// end or with a stem date only; a third of the plants have flowered this year already.
void generate(vd::Connection& db, int plants, const QDate& today) {
  db.startTransaction();
  generateClassification(db);
  QStringList values, flowers;
  auto flush = [&](bool last) {
    if (values.size() >= 500 || (last && !values.isEmpty())) {
      db.execText("INSERT INTO plante (idplante,idfamille,idgenre,idsgenre,esp,numpl,typ,stk) VALUES " + values.join(','));
      values.clear();
    }
    if (flowers.size() >= 2000 || (last && !flowers.isEmpty())) {
      db.execText("INSERT INTO floraison (idplante,dhampe,ddeb,dfin) VALUES " + flowers.join(','));
      flowers.clear();
    }
  };
  for (int i = 1; i <= plants; ++i) {
    const int g = (i * 7) % 200 + 1;
    values << QString("(%1,%2,%3,%3,'espece%1',1,'B',%4)").arg(i).arg((g - 1) % 10 + 1).arg(g).arg(i % 20 ? 1 : 0);
    for (int y = today.year() - 10; y <= today.year() - (i % 3 ? 1 : 0); ++y) {
      const QDate start(y, (i + y) % 12 + 1, 1 + (i * y) % 27);
      const QDate end = start.addDays(10 + (i + y) % 50);
      const QString q = "'" + start.toString(Qt::ISODate) + "'";
      if ((i + y) % 17 == 0) flowers << QString("(%1,%2,'0000-00-00','0000-00-00')").arg(i).arg(q);
      else if ((i + y) % 13 == 0) flowers << QString("(%1,'0000-00-00',%2,'0000-00-00')").arg(i).arg(q);
      else flowers << QString("(%1,'0000-00-00',%2,'%3')").arg(i).arg(q, end.toString(Qt::ISODate));
    }
    flush(false);
  }
  flush(true);
  db.commit();
}

// The statement with its parameters written in, for the bare C API.
QString withValues(QString sql, const vd::Params& params) {
  QStringList names = params.keys();
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& n : names) sql.replace(":" + n, "'" + params.value(n).toString() + "'");
  return sql;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int plants = argc > 1 ? QString(argv[1]).toInt() : 5000;
  const int runs = argc > 2 ? QString(argv[2]).toInt() : 7;
  QTextStream out(stdout);

  Program program;
  const QDate today = program.ts.clock.today();
  generate(program.db(), plants, today);
  const int rows = program.db().scalar("select count(*) from floraison").toInt();
  out << plants << " plants, " << rows << " flowerings, median of " << runs << " runs\n";

  const vd::florcal::Filtre all;
  const vd::flor::Selection sp = vd::florcal::selectionPlantes(all);
  const QByteArray chartSql = withValues(sp.sql, sp.params).toUtf8();

  BareDb bare("plantes");
  qint64 sink = 0;
  QList<double> chart, chartRef, welcome, welcomeRef;
  int shown = 0, due = 0;
  for (int r = 0; r < runs; ++r) {
    chart << timeMs([&] {
      TfCalFlor w(program.ctx);
      w.resize(1280, 800);
      w.show();
      shown = int(w.grFlor->plantes().size());
      w.grab();
    });
    chartRef << timeMs([&] { sink += bare.read(chartSql); });

    QList<int> dueIds;
    welcome << timeMs([&] {
      vd::FloraisonsDuJour lists;
      lists.Affiche(program.ctx);
      lists.Lire();
      due = lists.lAttendues->count();
    });
    for (const auto& p : vd::florcal::accueil(program.db(), today).attendues) dueIds << p.idplante;
    const vd::flor::Selection now = vd::florcal::selectionEnFleur(today);
    const vd::flor::Selection without = vd::florcal::selectionSansFloraisonCetteAnnee(today);
    QStringList welcomeSql{withValues(now.sql, now.params), withValues(without.sql, without.params)};
    if (!dueIds.isEmpty()) welcomeSql << vd::florcal::selectionNoms(dueIds);
    welcomeRef << timeMs([&] {
      for (const QString& sql : welcomeSql) sink += bare.read(sql.toUtf8());
    });
  }
  out << "(" << shown << " plants on the chart, " << due << " lines in the list of those due)\n";
  out.flush();
  printLine(QString("flowering chart open, %1 plants x 10 years").arg(plants), chart, chartRef);
  printLine("welcome lists of the day", welcome, welcomeRef);
  out << "(checksum " << sink << ")\n";
  return 0;
}
