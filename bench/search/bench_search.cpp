// The plant search "*" over N synonyms (half of them former names), against the bare cost of
// the statement the window sends, read through the C API:
//   - "Rechercher" with every field empty, until the grid has painted its first rows;
//   - a click on a column title (the rows sorted again, nothing read).
// Usage: bench_search [synonyms ...] [runs]   (default: 25000 100000, 5 runs)
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "baredb.h"
#include "benchsupport.h"
#include "resultgrid.h"
#include "benchprogram.h"
#include "tfrechpl.h"

using namespace vd::bench;

namespace {

// Species are taken by index modulo 25.
const QStringList Epithets = {"labiata", "walkeriana", "nobile", "kingianum", "insigne", "rothschildianum",
                              "amabilis", "schilleriana", "veitchiana", "coccinea", "elongata", "hahniana",
                              "bocasana", "asterias", "myriostigma", "heliosa", "ionantha", "xerographica",
                              "elegans", "aurea", "grandiflora", "pulchella", "rosea", "alba", "minor"};

// Rows 1..count go out in multi-row INSERTs of at most 1000: count 2500 sends 1000, 1000 and 500;
// count 0 sends nothing.
void insertBatches(vd::Connection& db, const QString& head, int count, const std::function<QString(int)>& row) {
  QStringList values;
  for (int i = 1; i <= count; ++i) {
    values << row(i);
    if (values.size() == 1000 || i == count) {
      db.execText(head + values.join(','));
      values.clear();
    }
  }
}

// Each plant has its current name and one former name, under another genus.
void generate(vd::Connection& db, int synonyms) {
  // Child tables are emptied before their parents: synonyme first, famille last.
  for (const char* t : {"synonyme", "plante", "sousgenre", "genre", "famille"}) db.execText(QString("delete from ") + t);
  db.startTransaction();
  insertBatches(db, "insert into famille (idfamille, lib_fam) values ", 10,
                [](int f) { return QString("(%1,'Famille %1')").arg(f); });
  insertBatches(db, "insert into genre (idgenre, idfamille, lib_genr) values ", 200,
                [](int g) { return QString("(%1,%2,'Genre%3')").arg(g).arg((g - 1) % 10 + 1).arg(g, 3, 10, QChar('0')); });
  insertBatches(db, "insert into sousgenre (idsgenre, idfamille, idgenre, lib_sg) values ", 200,
                [](int g) { return QString("(%1,%2,%1,'Botanique')").arg(g).arg((g - 1) % 10 + 1); });
  // Two synonyms per plant, paired by (s + 1) / 2 below.
  const int plants = synonyms / 2;
  // Step 7 over 200 genera: i = 1 gives 8, i = 29 gives 204 % 200 + 1 = 5.
  const auto genre = [](int i) { return (i * 7) % 200 + 1; };
  const auto var = [](int i) { return i % 3 == 0 ? QString("'var%1'").arg(i) : QString("NULL"); };
  insertBatches(db, "insert into plante (idplante, idfamille, idgenre, idsgenre, esp, var, numpl, typ, dacq, stk) values ",
                plants, [&](int i) {
                  const int g = genre(i);
                  return QString("(%1,%2,%3,%3,'%4',%5,%6,'B','2020-%7-%8',1)")
                      .arg(i).arg((g - 1) % 10 + 1).arg(g).arg(Epithets[i % Epithets.size()]).arg(var(i))
                      .arg(i % 4 + 1).arg(i % 12 + 1, 2, 10, QChar('0')).arg(i % 28 + 1, 2, 10, QChar('0'));
                });
  insertBatches(db, "insert into synonyme (idfamille, idgenre, idsgenre, idplante, esp, var, act) values ", synonyms,
                [&](int s) {
                  // s = 1 and s = 2 both name plant 1. Odd s is the current name (act 1); even s
                  // is a former name with the next plant's genus and the epithet shifted by 3: s =
                  // 2 gives genus 15 and Epithets[4], "insigne".
                  const int i = (s + 1) / 2;
                  const bool current = s % 2 == 1;
                  const int g = current ? genre(i) : genre(i + 1);
                  return QString("(%1,%2,%2,%3,'%4',%5,%6)")
                      .arg((g - 1) % 10 + 1).arg(g).arg(i).arg(Epithets[(i + (current ? 0 : 3)) % Epithets.size()])
                      .arg(var(i)).arg(current ? 1 : 0);
                });
  db.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const auto [sizes, runs] = sizesFrom(argc, argv, {25000, 100000});

  Program program;
  TData& data = *program.data;
  vd::AppContext& ctx = program.ctx;
  BareDb bare("plantes");
  qint64 sink = 0;

  // The statement the window sends, with its one parameter (the species pattern "%") written in.
  QByteArray searchSql;
  // Only statements reading FROM synonyme are kept, the last one winning; ":esp" is written in as
  // '%' so the bare side runs the same text. It is set by the first search of a run, before the
  // bare read that uses it.
  QObject::connect(&data.connection(), &vd::Connection::statementSent, [&](const QString& sql) {
    if (sql.contains("FROM synonyme")) searchSql = QString(sql).replace(":esp", "'%'").toUtf8();
  });

  for (int synonyms : sizes) {
    generate(data.connection(), synonyms);
    QList<double> search, searchBare, title;
    for (int r = 0; r < runs; ++r) {
      // A new window per run, shown and settled before the timing so opening it is not measured.
      TfRechPl w(ctx);
      w.show();
      QApplication::processEvents();
      // Events are processed inside the timing so the grid's painting of its first rows counts.
      search << timeMs([&] {
        w.bRechClick();
        QApplication::processEvents();
      });
      // Every synonym must come back, or the two sides would not read the same rows; the run
      // aborts.
      if (w.qResult.recordCount() != synonyms) qFatal("expected %d rows, got %d", synonyms, w.qResult.recordCount());
      // Summed into sink and printed at the end so each bare read's result is used.
      searchBare << timeMs([&] { sink += bare.read(searchSql); });
      title << timeMs([&] {
        w.lResultTitleButtonClick("numpl");
        QApplication::processEvents();
      });
    }
    printLine(QString("search \"*\", %1 synonyms").arg(synonyms), search, searchBare);
    // The title click has no reference side: only its median is printed.
    QTextStream(stdout) << QString("search title click, %1 synonyms: program %2 ms, nothing read\n")
                               .arg(synonyms)
                               .arg(median(title), 0, 'f', 1);
  }
  QTextStream(stdout) << "(checksum " << sink << ")\n";
  return 0;
}
