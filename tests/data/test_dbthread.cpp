// The database thread: every call into the server's library runs on it, whoever calls, and
// results, errors, transactions and savepoints come back to the caller as they did.
#include <QtTest>
#include <thread>

#include "datafixture.h"
#include "dbthread.h"
#include "dump.h"
#include "nestedtransaction.h"

using vd::DbError;

// Checks that every call through the connection reaches the library on the database thread. Each
// check compares vd::callsOffDbThread() before and after, not against zero, so earlier stray calls
// cannot fail a later test.
class TestDbThread : public QObject {
  Q_OBJECT
  vd::test::DataFixture fx_;
  // All tests reach the server through this one fixture connection. In the child process started
  // by offThreadCallStopsTheProgram it is never connected.
  vd::Connection& db() { return fx_.db(); }

  // Joins the family names in id order with '|', for example "Orchidaceae|Cactaceae|Bromeliaceae"
  // after a reset. One string comparison then checks both which rows exist and their order.
  QString families() {
    QStringList names;
    for (const vd::Row& r : db().query("SELECT lib_fam FROM famille ORDER BY idfamille").rows) names << r[0].toString();
    return names.join('|');
  }

  // Runs work from the message loop, as a window's handler does.
  template <class F>
  void fromHandler(F work) {
    // This is set only after work returns. QTRY_VERIFY spins the event loop until the zero-delay
    // timer fires, so work runs inside the loop the way a slot does.
    bool ran = false;
    // The timer is bound to this widget as its context. If the function returns before the timer
    // fires, the widget is destroyed and the call never happens.
    QWidget window;
    QTimer::singleShot(0, &window, [&] {
      work();
      ran = true;
    });
    QTRY_VERIFY(ran);
  }

 private slots:
  void initTestCase() {
    // The child process opens no connection, so all it does is the off-thread check.
    if (qEnvironmentVariableIsSet("VD_DBTHREAD_CHILD")) return;
    fx_.connect();
  }
  void init() {
    // Each test starts from the reset collection. The child skips this because it has no
    // connection.
    if (!qEnvironmentVariableIsSet("VD_DBTHREAD_CHILD")) fx_.resetCollection();
  }

  // Every path into the library, taken from the interface thread and from a worker thread.
  void noCallReachesTheLibraryOffItsThread() {
    // If the test thread were the database thread, every call below would run directly and the
    // test would prove nothing.
    QVERIFY(!vd::DbThread::instance().isCurrent());
    const quint64 before = vd::callsOffDbThread();
    // Each entry point is taken in turn: server version, bound exec, plain text exec, scalar,
    // nested transactions, a refused statement and the dump.
    QVERIFY(!db().serverVersion().isEmpty());
    db().exec("UPDATE plante SET prix = :p WHERE idplante = 1", {{"p", 30}});
    db().execText("UPDATE plante SET prix = 31 WHERE idplante = 2");
    QCOMPARE(db().scalar("SELECT SUM(prix) FROM plante WHERE idplante IN (1, 2)").toDouble(), 61.0);
    {
      vd::NestedTransaction outer(db());
      vd::NestedTransaction inner(db());
      // The inner level is committed before the outer, the reverse of the order they were opened.
      inner.commit();
      outer.commit();
    }
    // A syntax error must come back to this thread as a DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, db().exec("SELEC 1"));
    QVERIFY(vd::dump::dumpDatabase(db(), "plantes").contains("labiata"));
    int plants = 0;
    // A plain std::thread shows that calls from a thread Qt does not know are routed too. plants
    // is read only after join.
    std::thread worker([&] { plants = db().scalar("SELECT COUNT(*) FROM plante").toInt(); });
    worker.join();
    // The reset collection holds seven plants.
    QCOMPARE(plants, 7);
    QCOMPARE(vd::callsOffDbThread(), before);
  }

  // The suite runs with the check on: a call off the database thread stops the program there.
  void offThreadCallStopsTheProgram() {
    // Child side: with VD_CHECK_DB_THREAD set, this direct call from the test thread is expected
    // to stop the process. The return is reached only if it does not.
    if (qEnvironmentVariableIsSet("VD_DBTHREAD_CHILD")) {
      vd::requireDbThread("essai");
      return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VD_CHECK_DB_THREAD", "1");
    env.insert("VD_DBTHREAD_CHILD", "1");
    child.setProcessEnvironment(env);
    // Reruns this same test binary with only this function selected, under the modified
    // environment.
    child.start(QCoreApplication::applicationFilePath(), {"offThreadCallStopsTheProgram"});
    QVERIFY(child.waitForFinished(60000));
    // The child must end abnormally, not with an exit code.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // Both streams are joined because the message may go to either. "essai" is the label passed to
    // requireDbThread.
    const QByteArray said = child.readAllStandardError() + child.readAllStandardOutput();
    QVERIFY2(said.contains("hors du fil de la base : essai"), said.constData());
  }

  // Each row gives the scenario, the families expected afterwards, and the refusal code expected
  // (0 when nothing is refused).
  void handlerSeesRefusalsAndTransactionsAsBefore_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("families");
    QTest::addColumn<uint>("refusal");
    const QString three = "Orchidaceae|Cactaceae|Bromeliaceae";
    // "cactaceae" is refused although the existing name is "Cactaceae", so the family name check
    // ignores case.
    QTest::newRow("refused statement") << "refused" << three << 1062u;
    // Araceae is inserted first, then the duplicate fails. The rollback also takes Araceae away,
    // leaving the three families.
    QTest::newRow("refusal inside a transaction") << "refused in transaction" << three << 1062u;
    QTest::newRow("transaction rolled back") << "rolled back" << three << 0u;
    QTest::newRow("savepoint released") << "released" << three + "|Araceae|Begoniaceae" << 0u;
    // The inner level is left uncommitted, so only Begoniaceae is undone and Araceae stays with
    // the outer commit.
    QTest::newRow("savepoint rolled back") << "back to savepoint" << three + "|Araceae" << 0u;
  }
  void handlerSeesRefusalsAndTransactionsAsBefore() {
    QFETCH(QString, scenario);
    QFETCH(QString, families);
    QFETCH(uint, refusal);
    const quint64 before = vd::callsOffDbThread();
    uint refused = 0;
    QString message;
    auto add = [this](const char* name) { db().exec("INSERT INTO famille (lib_fam) VALUES (:n)", {{"n", name}}); };
    fromHandler([&] {
      try {
        if (scenario == "refused") {
          add("cactaceae");
        } else if (scenario == "refused in transaction") {
          db().startTransaction();
          add("Araceae");
          try {
            add("Cactaceae");
          } catch (...) {
            db().rollback();
            throw;
          }
        } else if (scenario == "rolled back") {
          db().startTransaction();
          add("Araceae");
          db().rollback();
        } else {
          vd::NestedTransaction outer(db());
          add("Araceae");
          {
            vd::NestedTransaction inner(db());
            add("Begoniaceae");
            // In "back to savepoint", the inner object leaves its scope uncommitted.
            if (scenario == "released") inner.commit();
          }
          outer.commit();
        }
      } catch (const DbError& e) {
        refused = e.code();
        message = e.message();
      }
    });
    QCOMPARE(refused, refusal);
    if (refusal) QVERIFY2(message.startsWith("Duplicata du champ"), qPrintable(message));
    // No scenario may leave a transaction open.
    QVERIFY(!db().inTransaction());
    QCOMPARE(this->families(), families);
    QCOMPARE(vd::callsOffDbThread(), before);
  }
};

// The full application main is used because fromHandler creates a widget.
QTEST_MAIN(TestDbThread)
#include "test_dbthread.moc"
