// Start-up against a bare start of the embedded server, each in a process of its own, timed
// from the process start, interleaved, medians:
//   - ready: the program until its collection is open (it says so on its log), against a bare
//     start on a worker thread: mysql_library_init with the program's server options, a
//     connection, one query;
//   - tree filled: the program's start-up that opens the plant sheet at once, until the sheet's
//     tree has its families, against the same bare start followed by the statements that
//     start-up and sheet sent (read back from the server's general log).
// Usage: bench_startup [runs]
#include <mysql.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <thread>

#include "../support/barereplay.h"
#include "datatree.h"
#include "embeddedserver.h"
#include "singleinstance.h"
#include "tdata.h"
#include "testservices.h"
#include "tfdetailpl.h"
#include "tmain.h"

namespace {

// On a worker thread, as the program does: start, connect, one query, then the statements given.
int bareStart(const QString& dataDir, const QString& statementsFile) {
  QStringList statements;
  QFile f(statementsFile);
  if (!statementsFile.isEmpty() && f.open(QIODevice::ReadOnly))
    statements = QString::fromUtf8(f.readAll()).split(QChar(0), Qt::SkipEmptyParts);
  int rc = 0;
  std::thread worker([&] {
    const QStringList options = vd::embeddedServerOptions(dataDir);
    std::vector<QByteArray> storage{QByteArray("bench")};
    for (const QString& o : options) storage.push_back(o.toLocal8Bit());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    static char groupServer[] = "server", groupEmbedded[] = "embedded";
    char* groups[] = {groupServer, groupEmbedded, nullptr};
    if (mysql_library_init(int(argv.size()), argv.data(), groups) != 0) return void(rc = 1);
    MYSQL* m = mysql_init(nullptr);
    mysql_options(m, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, nullptr, "root", "", "plantes", 0, nullptr, CLIENT_FOUND_ROWS)) return void(rc = 2);
    if (mysql_query(m, "select count(*) from plante") != 0) return void(rc = 3);
    mysql_free_result(mysql_store_result(m));
    for (const QString& s : statements) {
      const QByteArray q = s.toUtf8();
      if (mysql_real_query(m, q.constData(), static_cast<unsigned long>(q.size())) != 0) continue;
      if (MYSQL_RES* r = mysql_store_result(m)) {
        while (mysql_fetch_row(r)) {
        }
        mysql_free_result(r);
      }
    }
    QTextStream(stdout) << "ready" << Qt::endl;
    mysql_close(m);
    mysql_thread_end();
  });
  worker.join();
  return rc;
}

// The program's start-up, as its entry does it, then the plant sheet from the navigation bar.
int programWithSheet(int argc, char** argv, const QString& programDir, const QString& captureFile) {
  QApplication app(argc, argv);
  QDir::setCurrent(programDir);
  vd::test::TestServices ts;
  TMain main(programDir, ts.services, nullptr, TMain::StartOrder::WindowFirst);
  main.showAsConfigured();
  QCoreApplication::processEvents();
  main.finishStartup();
  if (!main.data() || !main.data()->isConnected()) return 2;
  std::unique_ptr<bench::Capture> capture;
  if (!captureFile.isEmpty()) {
    capture = std::make_unique<bench::Capture>(main.data()->connection());
    capture->start();
  }
  main.action("ActDetailPl")->trigger();
  auto* sheet = main.findChild<TfDetailPl*>();
  while (!sheet || sheet->tree()->model()->rowCount() == 0) {
    app.processEvents(QEventLoop::AllEvents, 5);
    if (!sheet) sheet = main.findChild<TfDetailPl*>();
  }
  QTextStream(stdout) << "arbre rempli" << Qt::endl;
  if (!captureFile.isEmpty()) {
    QFile out(captureFile);
    if (!out.open(QIODevice::WriteOnly)) return 3;
    out.write(capture->stop().join(QChar(0)).toUtf8());
  }
  return 0;
}

void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(text);
}

// Milliseconds from the start of `p` until `marker` appears on the channel read.
double timeUntil(QProcess& p, const QString& program, const QStringList& args, bool onStderr,
                 const QByteArray& marker) {
  QElapsedTimer t;
  t.start();
  p.start(program, args);
  p.setReadChannel(onStderr ? QProcess::StandardError : QProcess::StandardOutput);
  QByteArray seen;
  while (!seen.contains(marker)) {
    if (!p.waitForReadyRead(60000)) {
      // What the program said instead tells why the run does not count.
      QTextStream(stderr) << program << " never said \"" << marker << "\"; it said:\n"
                          << seen << p.readAllStandardError() << Qt::endl;
      return -1;
    }
    seen += onStderr ? p.readAllStandardError() : p.readAllStandardOutput();
  }
  return double(t.nsecsElapsed()) / 1e6;
}

void closeProgram(QProcess& p, const QString& programDir) {
  const QString name = vd::instanceServerName(programDir);
  for (int i = 0; i < 240 && p.state() != QProcess::NotRunning; ++i) {
    vd::SingleInstance(name).sendToRunning(vd::SingleInstance::Close, 500);
    p.waitForFinished(500);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (mode == "--bare") return bareStart(QString::fromLocal8Bit(argv[2]), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
  if (mode == "--sheet")
    return programWithSheet(argc, argv, QString::fromLocal8Bit(argv[2]), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, app.arguments().value(1, "7").toInt());

  QTemporaryDir dir;
  const QString programDir = dir.path() + "/", dataDir = programDir + "data_demo/";
  QDir().mkpath(dataDir);
  writeFile(programDir + "vddb.ini", "[Database]\ndatadir=data_demo\\\n[MAJ]\njour=0\ndate=\n");
  writeFile(dataDir + "Verdisca.ini", "[Param]\nver_bd=1.6\naffbddemo=0\n");
  const QString program = programDir + "verdisca";
  QFile::copy(VERDISCA_BIN, program);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QT_FORCE_STDERR_LOGGING", "1");
  const QString self = app.applicationFilePath(), statements = programDir + "sheet.sql";

  const QByteArray open = "collection ouverte";
  {  // the first start creates the collection; it is not measured
    QProcess p;
    p.setProcessEnvironment(env);
    if (timeUntil(p, program, {}, true, open) < 0) return 1;
    closeProgram(p, programDir);
  }
  {  // what the start-up and the sheet send, for the reference side
    QProcess p;
    p.setProcessEnvironment(env);
    if (timeUntil(p, self, {"--sheet", programDir, statements}, false, "arbre rempli") < 0) return 1;
    p.waitForFinished(60000);
  }
  QList<double> bare, ready, bareSheet, sheet;
  for (int i = 0; i < runs; ++i) {
    QProcess b;
    bare << timeUntil(b, self, {"--bare", dataDir}, false, "ready");
    b.waitForFinished(60000);
    QProcess w;
    w.setProcessEnvironment(env);
    ready << timeUntil(w, program, {}, true, open);
    closeProgram(w, programDir);
    QProcess bs;
    bareSheet << timeUntil(bs, self, {"--bare", dataDir, statements}, false, "ready");
    bs.waitForFinished(60000);
    QProcess s;
    s.setProcessEnvironment(env);
    sheet << timeUntil(s, self, {"--sheet", programDir}, false, "arbre rempli");
    s.waitForFinished(60000);
  }
  QTextStream out(stdout);
  out << "runs: " << runs << "\n";
  out << bench::measureLine("ready", bench::median(ready), bench::median(bare)) << "\n";
  out << bench::measureLine("tree filled", bench::median(sheet), bench::median(bareSheet)) << "\n";
  return 0;
}
