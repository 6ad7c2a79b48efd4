// Measures, on a generated collection of 20,000 plants in the embedded server:
//   - the plant list query read through the bare C API (mysql_real_query, mysql_store_result,
//     every field of every row touched);
//   - the same query opened as a data set, then walked field by field and through the table model;
//   - client-side order and filter, locate, refresh, and a grid painting its first page.
// Usage: bench_dataset [plants] [runs]
#include <mysql.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "support/benchprogram.h"
#include "support/benchsupport.h"
#include "dbthread.h"
#include "query.h"
#include "tdata.h"

namespace {

// Answers every message with its default button `d`, sends error text to stderr, and returns empty
// names, no colour and false or 0 from the file, colour, print and dialog calls, so a run without
// a user never waits on a window.
class QuietDialogs : public vd::DialogService {
 public:
  int messageDlg(const QString&, vd::MsgType, const QList<int>&, int d) override { return d; }
  void notice(const QString&) override {}
  void defaultErrorBox(const QString& m) override { QTextStream(stderr) << m << "\n"; }
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString existingDirectory(const QString&, const QString&) override { return {}; }
  std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
  bool printSetup(QPrinter*) override { return false; }
  int execDialog(QWidget*) override { return 0; }
};

// Each plant with its family, genus and subgenus names, plus the product name through a left join,
// so plants without a product still appear; the order is set on the server. main swaps in the text
// of VD_BENCH_SQL when that variable is set.
const char* PlantList =
    "select p.*, f.lib_fam, g.lib_genr, s.lib_sg, pr.nom "
    "from plante p join famille f on f.idfamille = p.idfamille join genre g on g.idgenre = p.idgenre "
    "join sousgenre s on s.idsgenre = p.idsgenre left join product pr on pr.idprod = p.idprod "
    "order by g.lib_genr, p.esp, p.var, p.numpl";

const QStringList Epithets = {"labiata", "walkeriana", "nobile", "kingianum", "insigne", "rothschildianum",
                              "amabilis", "schilleriana", "veitchiana", "coccinea", "elongata", "hahniana",
                              "bocasana", "asterias", "myriostigma", "heliosa", "ionantha", "xerographica",
                              "elegans", "aurea", "grandiflora", "pulchella", "rosea", "alba", "minor"};

using vd::bench::median;
using vd::bench::timeMs;

// The classification rows go in first, in the same transaction as the plants that point at them.
void generate(vd::Connection& db, int plants) {
  db.startTransaction();
  vd::bench::generateClassification(db);
  // Rows go in batches of 500 to keep the generation short; the measured part is the reading.
  QStringList values;
  for (int i = 1; i <= plants; ++i) {
    // Spreads the plants over 200 genera and maps each genus onto one of 10 families: i = 1 gives
    // g = 8 and family 8; i = 29 gives 203 % 200 + 1 = 4 and family 4.
    const int g = (i * 7) % 200 + 1;
    // QString::arg fills every copy of the lowest-numbered marker, so %1 fills both the id and the
    // observation text, and %3 fills both idgenre and idsgenre. The variety is empty unless i is a
    // multiple of 3, the price is an unquoted NULL one time in five, and the day runs from 01 to
    // 28, which every month has.
    values << QString("(%1,%2,%3,%3,'%4','%5',%6,'B','2020-%7-%8',%9,'Observation de la plante %1, "
                      "arrosage modéré, floraison au printemps.',%10,%11,'cm','cm',%12,27,1,8,11,3,3,18,18)")
                  .arg(i)
                  .arg((g - 1) % 10 + 1)
                  .arg(g)
                  .arg(Epithets[i % Epithets.size()])
                  .arg(i % 3 == 0 ? "var" + QString::number(i) : QString())
                  .arg(i)
                  .arg(i % 12 + 1, 2, 10, QChar('0'))
                  .arg(i % 28 + 1, 2, 10, QChar('0'))
                  .arg(i % 4 + 1)
                  .arg(i % 17 + 5)
                  .arg(i % 5 == 0 ? "NULL" : QString::number(5 + i % 40) + ".5")
                  .arg(i % 15);
    // A full batch or the last, shorter one is sent. 20,000 plants make 40 statements; 1,234 make
    // batches of 500, 500 and 234.
    if (values.size() == 500 || i == plants) {
      db.execText("INSERT INTO plante (idplante,idfamille,idgenre,idsgenre,esp,var,numpl,typ,dacq,idprod,obspl,"
                  "intrempot,prix,unit_plante,unit_fleur,temp_mini,empl,stk,tempr,tempa,lumr,luma,airr,aira) VALUES " +
                  values.join(','));
      values.clear();
    }
  }
  db.commit();
}

// The bare C API: every field of every row touched, as a grid would read them.
qint64 bareRead(MYSQL* m) {
  // NULL fields are skipped. Every other field adds its length and its first byte, so the data of
  // every field is really read and not just counted.
  if (mysql_real_query(m, PlantList, strlen(PlantList)) != 0) qFatal("%s", mysql_error(m));
  MYSQL_RES* r = mysql_store_result(m);
  const unsigned n = mysql_num_fields(r);
  qint64 bytes = 0;
  while (MYSQL_ROW row = mysql_fetch_row(r)) {
    const unsigned long* len = mysql_fetch_lengths(r);
    for (unsigned i = 0; i < n; ++i)
      if (row[i]) bytes += qint64(len[i]) + row[i][0];
  }
  mysql_free_result(r);
  return bytes;
}

// Starts from the first row and counts the non-NULL values up to eof, going through the same
// cursor calls a form would use.
qint64 walkFields(vd::Query& q) {
  qint64 sum = 0;
  const int n = q.fieldCount();
  q.first();
  while (!q.eof()) {
    for (int i = 0; i < n; ++i) sum += q.value(i).isNull() ? 0 : 1;
    q.next();
  }
  return sum;
}

// Counts the cells whose display value is valid, which makes the model build the text of every
// cell, row by row.
qint64 walkModel(const QAbstractItemModel& m) {
  qint64 sum = 0;
  const int rows = m.rowCount(), cols = m.columnCount();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) sum += m.data(m.index(r, c), Qt::DisplayRole).isValid() ? 1 : 0;
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int plants = argc > 1 ? QString(argv[1]).toInt() : 20000;
  const int runs = argc > 2 ? QString(argv[2]).toInt() : 5;
  // The static keeps the variable's bytes alive for the whole run, since PlantList keeps only a
  // pointer into them.
  static const QByteArray customSql = qgetenv("VD_BENCH_SQL");
  if (!customSql.isEmpty()) PlantList = customSql.constData();
  QTextStream out(stdout);

  QTemporaryDir dir;
  QDir(dir.path()).mkpath("data");
  QuietDialogs dialogs;
  vd::Services services{&dialogs, nullptr, nullptr};
  vd::Settings settings;
  settings.DirAppli = dir.path() + "/";
  settings.DirData = "data/";
  TData data(settings, services);
  data.Connect();
  vd::Connection& db = data.connection();
  out << "Generating " << plants << " plants: " << qRound(timeMs([&] { generate(db, plants); })) << " ms\n";
  out.flush();

  QList<double> bare, open, fields, model, order, filter, locate, refresh, paint;
  qint64 sink = 0;
  for (int run = 0; run < runs; ++run) {
    // The reference reads on a thread other than the interface thread, as the data layer does.
    bare << timeMs([&] { sink += vd::DbThread::instance().run([&] { return bareRead(db.handle()); }); });
    vd::Query q(db);
    q.setSql(PlantList);
    open << timeMs([&] { q.open(); });
    // Any query given through VD_BENCH_SQL must also return exactly `plants` rows, or the run
    // stops here.
    if (q.recordCount() != plants) qFatal("expected %d rows, got %d", plants, q.recordCount());
    fields << timeMs([&] { sink += walkFields(q); });
    model << timeMs([&] { sink += walkModel(q); });
    order << timeMs([&] { q.setIndexFieldNames("esp;var"); });
    filter << timeMs([&] {
      q.setFilter("STK = True AND prix >= 20");
      q.setFiltered(true);
    });
    // The filter and the order are dropped again, so locate and refresh work on the whole set in
    // its server order.
    q.setFiltered(false);
    q.setIndexFieldNames("");
    locate << timeMs([&] { q.locate("esp", "absent"); });
    refresh << timeMs([&] { q.refresh(); });
    // A new view each run, so the paint timing always includes the first show and layout of a grid
    // that has never been shown.
    QTableView view;
    view.resize(1200, 800);
    view.setModel(&q);
    paint << timeMs([&] {
      view.show();
      sink += view.grab().width();
    });
  }

  // The label is left-aligned in 46 characters and the median is right-aligned in 8 with one
  // decimal, so the lines form columns.
  auto line = [&](const char* what, const QList<double>& v) {
    out << QString("  %1 %2 ms\n").arg(what, -46).arg(median(v), 8, 'f', 1);
  };
  out << "Median of " << runs << " runs, " << plants << " rows of " << 48 << " columns:\n";
  line("bare C API: query, store, touch every field", bare);
  line("data set: open (prepared statement, values)", open);
  line("data set: walk first/next, every field", fields);
  line("model: data() of every cell", model);
  line("client order \"esp;var\"", order);
  line("client filter \"STK = True AND prix >= 20\"", filter);
  line("locate a missing species (every row read)", locate);
  line("refresh keeping the current row", refresh);
  line("grid: show and paint the first page", paint);
  out << QString("Ratio open / bare C API: %1\n").arg(median(open) / median(bare), 0, 'f', 2);
  out << QString("Ratio open and walk every field / bare C API: %1\n")
             .arg((median(open) + median(fields)) / median(bare), 0, 'f', 2);
  // Printing the sum uses every value the timed work returned.
  out << "(checksum " << sink << ")\n";
  return 0;
}
