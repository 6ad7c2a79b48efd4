// The first start on an empty data directory: the program's creation of the demonstration
// database (server start, schema, seed rows, demonstration collection, the flush that lets it
// survive a kill), against a bare embedded start on a worker thread that runs the same scripts
// and the same flush. Each side in a fresh process on a fresh directory, interleaved, medians.
// Usage: bench_firststart [runs]
#include <mysql.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <thread>

#include "../support/barereplay.h"
#include "embeddedserver.h"
#include "schema.h"
#include "tdata.h"
#include "testservices.h"

namespace {

// Any result set is stored and freed, so the connection is ready for the next statement even after
// a statement that returns rows.
void bareQuery(MYSQL* m, const QString& sql) {
  const QByteArray q = sql.toUtf8();
  if (mysql_real_query(m, q.constData(), static_cast<unsigned long>(q.size())) != 0)
    qFatal("%s: %s", q.constData(), mysql_error(m));
  if (MYSQL_RES* r = mysql_store_result(m)) mysql_free_result(r);
}

// Gives the first column of the first row, or an empty array when there is no row or the value is
// NULL.
QByteArray bareValue(MYSQL* m, const char* sql) {
  if (mysql_query(m, sql) != 0) qFatal("%s", mysql_error(m));
  MYSQL_RES* r = mysql_store_result(m);
  MYSQL_ROW row = mysql_fetch_row(r);
  const QByteArray v = row && row[0] ? QByteArray(row[0]) : QByteArray();
  mysql_free_result(r);
  return v;
}

double bare(const QString& dataDir) {
  const QStringList schema = vd::schema::creationStatements(), demo = vd::schema::demoStatements();
  double elapsed = 0;
  // The whole bare side, from library start to flush, runs on a worker thread, as the program
  // does, and the main thread only waits.
  std::thread worker([&] {
    QElapsedTimer t;
    t.start();
    // mysql_library_init takes argv-style char pointers, so the option bytes are kept in `storage`
    // for as long as `argv` points into them; the first entry fills the place of the program name.
    std::vector<QByteArray> storage{QByteArray("bench")};
    for (const QString& o : vd::embeddedServerOptions(dataDir)) storage.push_back(o.toLocal8Bit());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    static char groupServer[] = "server", groupEmbedded[] = "embedded";
    char* groups[] = {groupServer, groupEmbedded, nullptr};
    if (mysql_library_init(int(argv.size()), argv.data(), groups) != 0) qFatal("library init");
    MYSQL* m = mysql_init(nullptr);
    mysql_options(m, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, nullptr, "root", "", nullptr, 0, nullptr, CLIENT_FOUND_ROWS)) qFatal("%s", mysql_error(m));
    bareQuery(m, "SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION', lc_messages = 'fr_FR'");
    bareQuery(m, "CREATE DATABASE plantes DEFAULT CHARACTER SET latin1 COLLATE latin1_general_ci");
    mysql_select_db(m, "plantes");
    for (const QString& s : schema) bareQuery(m, s);
    bareQuery(m, "START TRANSACTION");
    for (const QString& s : demo) bareQuery(m, s);
    bareQuery(m, "COMMIT");
    // Sets the dirty page limit to 0 and polls the dirty page count every millisecond until it
    // reaches 0, so the demo rows are on disk before the clock stops. Then it puts back the value
    // read here.
    const QByteArray previous = bareValue(m, "SELECT @@GLOBAL.innodb_max_dirty_pages_pct");
    bareQuery(m, "SET GLOBAL innodb_max_dirty_pages_pct = 0");
    while (bareValue(m, "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS"
                        " WHERE VARIABLE_NAME = 'INNODB_BUFFER_POOL_PAGES_DIRTY'").toLongLong() != 0)
      QThread::msleep(1);
    bareQuery(m, "SET GLOBAL innodb_max_dirty_pages_pct = " + QString::fromLatin1(previous));
    // The clock stops before the connection is closed, so the close and the thread's cleanup fall
    // outside the measure.
    elapsed = double(t.nsecsElapsed()) / 1e6;
    mysql_close(m);
    mysql_thread_end();
  });
  worker.join();
  return elapsed;
}

// Times only the TData construction and Connect. The check that a database was created comes after
// the clock stops.
double program(const QString& programDir) {
  vd::test::TestServices ts;
  vd::Settings settings;
  settings.DirAppli = programDir;
  settings.DirData = "data_demo/";
  QElapsedTimer t;
  t.start();
  TData data(settings, ts.services);
  data.Connect();
  const double elapsed = double(t.nsecsElapsed()) / 1e6;
  if (!data.databaseCreated()) qFatal("no database was created");
  return elapsed;
}

// Runs this same executable in child mode and reads back the one number it prints. On timeout (120
// s) or a non-zero exit code, it echoes stderr and returns -1, which main appends like any other
// time.
double runChild(const QString& self, const QString& mode, const QString& dir) {
  QProcess p;
  p.start(self, {mode, dir});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    QTextStream(stderr) << mode << " failed: " << p.readAllStandardError() << Qt::endl;
    return -1;
  }
  return p.readAllStandardOutput().trimmed().toDouble();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString mode = app.arguments().value(1);
  // Child mode: one measure, one number on stdout. Both sides end up in the same data_demo folder
  // under the directory they are given.
  if (mode == "--bare" || mode == "--program") {
    const QString dir = app.arguments().value(2);
    const double ms = mode == "--bare" ? bare(dir + "/data_demo") : program(dir + "/");
    QTextStream(stdout) << ms << Qt::endl;
    return 0;
  }
  const int runs = std::max(1, mode.isEmpty() ? 5 : mode.toInt());
  QList<double> programMs, bareMs;
  for (int i = 0; i < runs; ++i) {
    // New empty directories each run, so each child starts from an empty data folder and a process
    // of its own.
    QTemporaryDir b, p;
    QDir().mkpath(b.path() + "/data_demo");
    QDir().mkpath(p.path() + "/data_demo");
    bareMs << runChild(app.applicationFilePath(), "--bare", b.path());
    programMs << runChild(app.applicationFilePath(), "--program", p.path());
  }
  QTextStream(stdout) << "runs: " << runs << "\n"
                      << bench::measureLine("first-start creation", bench::median(programMs), bench::median(bareMs)) << "\n";
  return 0;
}
