// Measures, on one demonstration data directory, one start after the other:
//   - a bare start: mysql_library_init with the program's server options, a
//   connection, one query;
//   - the program itself until its main window shows (it says so on its log).
// Both are timed from the process start, and the ratio of the medians is
// printed. Usage: bench_startup [runs]
#include <mysql.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>

#include "embeddedserver.h"
#include "singleinstance.h"

namespace {

int bareStart(const QString& dataDir) {
  const QStringList options = vd::embeddedServerOptions(dataDir);
  std::vector<QByteArray> storage{QByteArray("bench")};
  for (const QString& o : options) storage.push_back(o.toLocal8Bit());
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  static char groupServer[] = "server", groupEmbedded[] = "embedded";
  char* groups[] = {groupServer, groupEmbedded, nullptr};
  if (mysql_library_init(int(argv.size()), argv.data(), groups) != 0) return 1;
  MYSQL* m = mysql_init(nullptr);
  mysql_options(m, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
  if (!mysql_real_connect(m, nullptr, "root", "", "plantes", 0, nullptr, 0)) return 2;
  if (mysql_query(m, "select count(*) from plante") != 0) return 3;
  mysql_free_result(mysql_store_result(m));
  QTextStream(stdout) << "ready" << Qt::endl;
  mysql_close(m);
  mysql_library_end();
  return 0;
}

void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(text);
}

// Milliseconds from the start of `p` until `marker` appears on the channel
// read.
qint64 timeUntil(QProcess& p, const QString& program, const QStringList& args, bool onStderr,
                 const QByteArray& marker) {
  QElapsedTimer t;
  t.start();
  p.start(program, args);
  // waitForReadyRead() waits on the read channel only.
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
  return t.elapsed();
}

void closeProgram(QProcess& p, const QString& programDir) {
  const QString name = vd::instanceServerName(programDir);
  for (int i = 0; i < 240 && p.state() != QProcess::NotRunning; ++i) {
    vd::SingleInstance(name).sendToRunning(vd::SingleInstance::Close, 500);
    p.waitForFinished(500);
  }
}

qint64 median(QList<qint64> v) {
  std::sort(v.begin(), v.end());
  return v.isEmpty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (app.arguments().value(1) == "--bare") return bareStart(app.arguments().value(2));
  const int runs = std::max(1, app.arguments().value(1, "5").toInt());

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

  const QByteArray shown = "fenêtre principale affichée";
  {  // the first start creates the collection; it is not measured
    QProcess p;
    p.setProcessEnvironment(env);
    timeUntil(p, program, {}, true, shown);
    closeProgram(p, programDir);
  }
  QList<qint64> bare, window;
  for (int i = 0; i < runs; ++i) {
    QProcess b;
    bare << timeUntil(b, app.applicationFilePath(), {"--bare", dataDir}, false, "ready");
    b.waitForFinished(60000);
    QProcess w;
    w.setProcessEnvironment(env);
    window << timeUntil(w, program, {}, true, shown);
    closeProgram(w, programDir);
  }
  const qint64 b = median(bare), w = median(window);
  QTextStream out(stdout);
  out << "runs: " << runs << "\n";
  out << "bare server start + connect + query: " << b << " ms (median)\n";
  out << "program until its main window shows:  " << w << " ms (median)\n";
  out << "ratio: " << QString::number(b > 0 ? double(w) / double(b) : 0.0, 'f', 2) << "\n";
  return 0;
}
