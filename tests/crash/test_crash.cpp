// Crash harness: a child process works on a data directory through the data module and the
// plant sheet's rules and says which operations committed; the parent kills it with SIGKILL at
// random moments (first starts on an empty data directory included), and the next start checks
// that every acknowledged operation is whole and that no half-stored unit remains.
//   test_crash [--kills N] [--seed S]      (30 kills by default, as the test command runs it)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "crashcheck.h"
#include "crashops.h"
#include "tdata.h"
#include "testservices.h"

using namespace vd::test;

namespace {

void say(const QString& line) {
  const QByteArray b = (line + '\n').toUtf8();
  std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
  std::fflush(stdout);
}

QStringList readLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Child: opens the data directory as the program does, checks what the earlier runs
// acknowledged, then works until killed (or stops when asked to check only).
int runChild() {
  const QString programDir = qEnvironmentVariable("VD_CRASH_PROGRAM_DIR");
  TestServices ts;
  vd::Settings settings;
  settings.DirAppli = programDir;
  settings.DirData = "data/";
  TData data(settings, ts.services);
  try {
    data.Connect();
  } catch (const vd::DbError& e) {
    say("startfail " + e.message().simplified());
    return 2;
  }
  if (!ts.dialogs.calls.isEmpty()) {
    say("startfail question: " + ts.dialogs.texts().join(" | ").simplified());
    return 2;
  }
  say("started");
  try {
    const CheckResult r = checkCollection(data.connection(), readLines(qEnvironmentVariable("VD_CRASH_ACKS")));
    for (const QString& a : r.checked) say("checked " + a);
    for (const QString& a : r.lost) say("lost " + a);
    for (const QString& h : r.half) say("half " + h);
  } catch (const vd::DbError& e) {
    say("startfail check: " + e.message().simplified());
    return 2;
  }
  say("checkdone");
  const int ops = qEnvironmentVariableIntValue("VD_CRASH_OPS");
  if (ops < 0) return 0;
  runOperations(data, ts, programDir, quint32(qEnvironmentVariableIntValue("VD_CRASH_SEED")),
                qEnvironmentVariable("VD_CRASH_TAG"), ops);
  return 0;
}

struct Figures {
  int kills = 0, firstStartKills = 0, dirs = 0, startFailures = 0, operationErrors = 0;
  QSet<QString> checked, lost, half;
};

class Harness {
 public:
  explicit Harness(quint32 seed) : rng_(seed), seed_(seed) {}

  void run(int kills) {
    while (f_.kills < kills) {
      // A new, empty data directory now and then: its first start is killed too.
      if (!dir_ || rng_.bounded(8) == 0) newDirectory();
      round();
      if (f_.kills % 100 == 0) report();
    }
    finalCheck();
  }

  int report() const {
    QTextStream(stdout) << "seed=" << seed_ << " kills=" << f_.kills << " first-start kills=" << f_.firstStartKills
                        << " data directories=" << f_.dirs << " operations checked=" << f_.checked.size()
                        << " half-stored=" << f_.half.size() << " lost=" << f_.lost.size()
                        << " failed starts=" << f_.startFailures << " refused operations=" << f_.operationErrors
                        << Qt::endl;
    return f_.half.isEmpty() && f_.lost.isEmpty() && f_.startFailures == 0 ? 0 : 1;
  }

 private:
  QString acksPath() const { return dir_->path() + "acks.txt"; }

  void newDirectory() {
    if (dir_) finalCheck();
    dir_ = std::make_unique<TempProgramDir>();
    firstStart_ = true;
    ++f_.dirs;
  }

  void start(QProcess& p, int ops) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VD_CRASH_PROGRAM_DIR", dir_->path());
    env.insert("VD_CRASH_ACKS", acksPath());
    env.insert("VD_CRASH_SEED", QString::number(seed_ + quint32(f_.kills)));
    env.insert("VD_CRASH_TAG", QString::number(f_.kills));
    env.insert("VD_CRASH_OPS", QString::number(ops));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {});
    p.waitForStarted();
  }

  // Reads the child's lines until one starts with `marker`, the child ends or time runs out.
  bool readUntil(QProcess& p, const QString& marker, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      while (p.canReadLine()) {
        const QString line = take(QString::fromUtf8(p.readLine()).trimmed());
        if (!marker.isEmpty() && line.startsWith(marker)) return true;
      }
      if (p.state() == QProcess::NotRunning) break;
      p.waitForReadyRead(int(std::max<qint64>(1, ms - t.elapsed())));
    }
    return false;
  }

  QString take(const QString& line) {
    if (line.startsWith("ack ")) {
      QFile f(acksPath());
      if (f.open(QIODevice::Append)) f.write((line + '\n').toUtf8());
    } else if (line.startsWith("checked ")) {
      f_.checked.insert(dir_->path() + line.mid(8));
    } else if (line.startsWith("lost ") || line.startsWith("half ") || line.startsWith("startfail") ||
               line.startsWith("error")) {
      say(line);
      if (line.startsWith("lost ")) f_.lost.insert(dir_->path() + line.mid(5));
      if (line.startsWith("half ")) f_.half.insert(dir_->path() + line.mid(5));
      if (line.startsWith("startfail")) ++f_.startFailures;
      if (line.startsWith("error")) ++f_.operationErrors;
    }
    return line;
  }

  // One start killed: during its first start or its recovery, or while it works.
  void round() {
    QProcess p;
    start(p, 0);
    const bool duringStart = firstStart_ || rng_.bounded(4) == 0;
    if (duringStart) {
      readUntil(p, {}, int(rng_.bounded(2500)));
    } else if (readUntil(p, "checkdone", 120000)) {
      readUntil(p, {}, int(rng_.bounded(1500)));
    }
    if (firstStart_) ++f_.firstStartKills;
    firstStart_ = false;
    p.kill();
    p.waitForFinished(10000);
    while (p.canReadLine()) take(QString::fromUtf8(p.readLine()).trimmed());
    ++f_.kills;
    // A directory that no longer opens gives nothing more to learn.
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 2) dir_.reset();
  }

  void finalCheck() {
    if (!dir_) return;
    QProcess p;
    start(p, -1);
    readUntil(p, "checkdone", 120000);
    p.waitForFinished(30000);
  }

  QRandomGenerator rng_;
  quint32 seed_;
  Figures f_;
  std::unique_ptr<TempProgramDir> dir_;
  bool firstStart_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsSet("VD_CRASH_PROGRAM_DIR")) return runChild();
  const QStringList args = app.arguments();
  auto option = [&](const QString& name, quint32 fallback) {
    const int i = args.indexOf(name);
    return i > 0 && i + 1 < args.size() ? args[i + 1].toUInt() : fallback;
  };
  const int kills = int(option("--kills", 30));
  const quint32 seed = option("--seed", QRandomGenerator::global()->generate() % 1000000);
  say(QStringLiteral("seed=%1 kills=%2").arg(seed).arg(kills));
  Harness h(seed);
  h.run(kills);
  return h.report();
}
