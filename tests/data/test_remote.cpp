// The same program on a database server: a real mariadbd started by the test on a unix socket
// in a temporary folder, without networking.
#include <QtTest>
#include <unistd.h>

#include "expectedschema.h"
#include "query.h"
#include "schemadump.h"
#include "tdata.h"
#include "testservices.h"

namespace {

// Path of the server program; initTestCase skips the whole test case when it is absent, so
// machines without a server do not fail.
const char* const Server = "/usr/sbin/mariadbd";
const char* const Password = "Tr3s-secret!";

// Options shared by the bootstrap run and the real server, so both use the same data folder,
// socket and pid file under the temporary folder; --no-defaults keeps system option files out,
// --skip-networking leaves the socket as the only way in, and the small InnoDB sizes keep the
// folder small.
QStringList serverOptions(const QString& folder) {
  QStringList o{"--no-defaults", "--datadir=" + folder + "/db", "--socket=" + folder + "/mysqld.sock",
                "--pid-file=" + folder + "/mysqld.pid", "--skip-networking", "--log-error=" + folder + "/error.log",
                "--innodb_log_file_size=4M", "--innodb_buffer_pool_size=16M", "--log-warnings=0"};
  // The server refuses to run as root unless --user=root is given, so this is added only when the
  // test itself runs with effective uid 0.
  if (geteuid() == 0) o << "--user=root";
  return o;
}

// The system tables, as the server's own installer would make them, with a root without password.
bool bootstrap(const QString& folder) {
  // The db subfolder must exist before the bootstrap server writes the system tables into it.
  QDir().mkpath(folder + "/db");
  QByteArray sql = "create database if not exists mysql;\nuse mysql;\n";
  // Reads the two installer scripts in this order, with the marker "SET" in between standing for
  // an inline statement rather than a file; any script that cannot be opened makes bootstrap
  // return false before a process is started.
  for (const char* f : {"/usr/share/mysql/mysql_system_tables.sql", "SET", "/usr/share/mysql/mysql_system_tables_data.sql"}) {
    if (QByteArray(f) == "SET") { sql += "SET @auth_root_socket=NULL;\n"; continue; }
    QFile file(QString::fromLatin1(f));
    if (!file.open(QIODevice::ReadOnly)) return false;
    sql += file.readAll() + "\n";
  }
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  // --bootstrap makes the server run the SQL fed on standard input and then exit.
  p.start(Server, serverOptions(folder) << "--bootstrap");
  if (!p.waitForStarted(10000)) return false;
  p.write(sql);
  // Closing standard input ends the script; without it the bootstrap run would wait for more SQL
  // until the two-minute limit.
  p.closeWriteChannel();
  // If the run takes longer than 120 s, the process is killed so it does not outlive the test, and
  // bootstrap fails.
  if (!p.waitForFinished(120000)) {
    p.kill();
    return false;
  }
  // Success depends only on exit status 0; the merged output is not read.
  return p.exitCode() == 0;
}

}  // namespace

// Test functions run in declaration order against one server shared by all of them: the first
// start creates the database and inserts Orchidaceae, and nextStartFindsItAndWorksOnIt depends on
// that row and on dir_ holding the settings file written then.
class TestRemote : public QObject {
  Q_OBJECT
  QTemporaryDir folder_{QDir::tempPath() + "/vdsrv-XXXXXX"};
  // Started in initTestCase and stopped in cleanupTestCase; its state also lets the readiness loop
  // notice a server that died.
  QProcess server_;
  vd::test::TempProgramDir dir_;
  vd::test::TestServices ts_;

  // Only the socket is set for the connection, so every TData built from these settings reaches
  // the test server through the unix socket.
  vd::Settings remoteSettings(const QString& user, const QString& password) const {
    vd::Settings s;
    s.DirAppli = dir_.path();
    s.DirData = "data/";
    s.dbSocket = folder_.path() + "/mysqld.sock";
    s.dbUser = user;
    s.dbPassword = password;
    return s;
  }

 private slots:
  void initTestCase() {
    if (!QFileInfo::exists(Server)) QSKIP("no database server installed");
    QVERIFY(folder_.isValid());
    QVERIFY2(bootstrap(folder_.path()), "the server's system tables could not be made");
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(Server, serverOptions(folder_.path()));
    QVERIFY(server_.waitForStarted(10000));
    // The server is ready when root can connect; bounded wait.
    vd::Connection root;
    // Retries the root connection every 200 ms; the test fails as soon as the 60 s pass or the
    // server process stops running.
    QDeadlineTimer deadline(60000);
    for (;;) {
      try {
        root.openRemote({QString(), 0, "root", QString(), folder_.path() + "/mysqld.sock"});
        break;
      } catch (const vd::DbError&) {
        QVERIFY2(!deadline.hasExpired() && server_.state() == QProcess::Running, "the server did not start");
        QTest::qWait(200);
      }
    }
    // The application account gets every right so that TData can create its own database on first
    // connection.
    root.execText(QStringLiteral("CREATE USER 'verdisca'@'localhost' IDENTIFIED BY '%1'").arg(Password));
    root.execText("GRANT ALL PRIVILEGES ON *.* TO 'verdisca'@'localhost'");
  }

  void cleanupTestCase() {
    // Nothing to stop if the server never started or already exited; otherwise the server gets 60
    // s to shut down after terminate before it is killed.
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(60000)) server_.kill();
  }

  void firstStartCreatesTheDatabaseOnTheServer() {
    const vd::Settings s = remoteSettings("verdisca", Password);
    TData data(s, ts_.services);
    data.Connect();
    QVERIFY(data.databaseCreated());
    QVERIFY(data.connection().serverVersion().contains("MariaDB"));
    QVERIFY(!data.connection().serverVersion().contains("embedded"));
    const QStringList actual = vd::test::schemaLines(data.connection());
    const QStringList expected = vd::test::expectedSchemaLines();
    // Compares up to the longer list; value() returns an empty string past the end, so an extra or
    // missing line also fails, at the first line that differs.
    for (int i = 0; i < std::max(actual.size(), expected.size()); ++i) QCOMPARE(actual.value(i), expected.value(i));
    QCOMPARE(data.connection().scalar("SELECT COUNT(*) FROM libculture").toInt(), 23);
    QVERIFY(dir_.readFile("data/Verdisca.ini").contains("ver_bd=1.6"));
    // Leaves one family for the next test to find.
    data.connection().exec("INSERT INTO famille (lib_fam) VALUES (:n)", {{"n", "Orchidaceae"}});
  }

  void nextStartFindsItAndWorksOnIt() {
    const vd::Settings s = remoteSettings("verdisca", Password);
    TData data(s, ts_.services);
    data.Connect();
    // The database made by the previous test is found, so nothing is created this time.
    QVERIFY(!data.databaseCreated());
    vd::Query q(data.connection());
    q.setSql("select * from famille where lib_fam = :nom");
    // The lowercase parameter must still match the stored "Orchidaceae", as recordCount 1 checks.
    q.setParam("nom", "orchidaceae");
    QVERIFY(q.open());
    QCOMPARE(q.recordCount(), 1);
    // An upper-case copy of the existing family must be refused as a duplicate, with the French
    // message quoting the value.
    QVERIFY(q.append());
    q.setValue("lib_fam", "ORCHIDACEAE");
    try {
      q.post();
      QFAIL("duplicate accepted");
    } catch (const vd::DbError& e) {
      QVERIFY2(e.message().startsWith("Duplicata du champ 'ORCHIDACEAE'"), qPrintable(e.message()));
    }
    // After the refused post the appended row is still being edited, so it can take another value
    // and post.
    q.setValue("lib_fam", "Cactaceae");
    QVERIFY(q.post());
    // The key filled in after post must equal the connection's last insert id.
    QCOMPARE(q.value("idfamille").toULongLong(), data.connection().lastInsertId());
  }

  void wrongPasswordIsRefusedWithoutShowingIt() {
    const QString wrong = "wrong-Secret-42";
    const vd::Settings s = remoteSettings("verdisca", wrong);
    TData data(s, ts_.services);
    try {
      data.Connect();
      QFAIL("connected with a wrong password");
    } catch (const vd::DbError& e) {
      QVERIFY(!e.message().isEmpty());
      // The message must quote neither the attempted password nor the real one.
      QVERIFY(!e.message().contains(wrong));
      QVERIFY(!e.message().contains(Password));
    }
    QVERIFY(!data.isConnected());
  }

  void absentServerIsReported() {
    vd::Settings s = remoteSettings("verdisca", Password);
    // No server listens on this socket path, so Connect must throw.
    s.dbSocket = folder_.path() + "/absent.sock";
    TData data(s, ts_.services);
    QVERIFY_THROWS_EXCEPTION(vd::DbError, data.Connect());
  }
};

QTEST_GUILESS_MAIN(TestRemote)
#include "test_remote.moc"
