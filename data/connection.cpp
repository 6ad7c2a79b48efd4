#include "connection.h"

#include <mysql.h>

#include "dbthread.h"
#include "embeddedserver.h"
#include "refusedvalue.h"
#include "sqlparams.h"
#include "statement.h"

#include <unordered_map>

namespace vd {

namespace {

QVector<QVariant> orderedValues(const ParsedSql& parsed, const Params& params) {
  QVector<QVariant> values;
  values.reserve(parsed.names.size());
  for (const QString& name : parsed.names) {
    auto it = params.constFind(name);
    if (it == params.constEnd()) {
      for (it = params.constBegin(); it != params.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) break;
    }
    if (it == params.constEnd()) throw DbError(QStringLiteral("Paramètre '%1' non défini").arg(name));
    values << it.value();
  }
  return values;
}

QByteArray quotedName(const QString& name) {
  return "`" + name.toUtf8().replace("`", "``") + "`";
}

// Every call into the server's library goes through here: it runs on the database thread.
template <class F>
auto onDbThread(F&& work) {
  return DbThread::instance().run(std::forward<F>(work));
}

// Prepared statements belong to the server connection they were made on: kept by handle, used
// and closed on the database thread only. Never destroyed: a connection still open when the
// process ends goes with the server, not from the exit handlers of another thread.
std::unordered_map<st_mysql*, StatementCache>& statementCaches() {
  static auto* caches = new std::unordered_map<st_mysql*, StatementCache>;
  return *caches;
}

void forgetStatements(st_mysql* m) {
  requireDbThread("Connection::forgetStatements");
  statementCaches().erase(m);
}

// Runs work on the kept statement of that text; a statement that failed is closed.
template <class F>
auto withStatement(st_mysql* m, const QString& sql, F&& work) {
  requireDbThread("Connection::withStatement");
  StatementCache& cache = statementCaches()[m];
  Statement& st = cache.get(m, sql);
  try {
    return work(st);
  } catch (...) {
    cache.drop(sql);
    throw;
  }
}

// Statements that change what the database holds beyond rows (tables, databases, scripts)
// leave no prepared statement behind; transaction control and settings change nothing
// a statement depends on.
bool keepsStatements(const QString& sql) {
  static const char* const kinds[] = {"START TRANSACTION", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE SAVEPOINT",
                                      "SET SESSION", "SET GLOBAL"};
  const QStringView text = QStringView(sql).trimmed();
  for (const char* kind : kinds)
    if (text.startsWith(QLatin1String(kind), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

Connection::Connection(QObject* parent) : QObject(parent) {}

Connection::~Connection() { close(); }

void Connection::fail() const {
  requireDbThread("Connection::fail");
  throw serverError(QString::fromUtf8(mysql_error(mysql_)), mysql_errno(mysql_));
}

void Connection::requireOpen() const {
  if (!mysql_) throw DbError(QStringLiteral("Connexion à la base de données fermée"));
}

void Connection::connectHandle(st_mysql* m, const char* host, const char* user, const char* password,
                               unsigned port, const char* socket) {
  requireDbThread("Connection::connectHandle");
  mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (!mysql_real_connect(m, host, user, password, nullptr, port, socket, CLIENT_FOUND_ROWS)) {
    const DbError e(QString::fromUtf8(mysql_error(m)), mysql_errno(m));
    mysql_close(m);
    throw e;
  }
  mysql_ = m;
}

void Connection::openEmbedded(const QString& dataDir) {
  close();
  onDbThread([&] {
    startEmbeddedServer(dataDir);
    MYSQL* m = mysql_init(nullptr);
    if (!m) throw DbError(QStringLiteral("Mémoire insuffisante"));
    mysql_options(m, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
    connectHandle(m, nullptr, "root", "", 0, nullptr);
  });
  configureSession();
}

void Connection::openRemote(const RemoteServer& server) {
  close();
  const QByteArray host = server.host.toUtf8(), user = server.user.toUtf8(),
                   password = server.password.toUtf8(), socket = server.socket.toLocal8Bit();
  onDbThread([&] {
    startClientLibrary();
    MYSQL* m = mysql_init(nullptr);
    if (!m) throw DbError(QStringLiteral("Mémoire insuffisante"));
    mysql_options(m, MYSQL_OPT_USE_REMOTE_CONNECTION, nullptr);
    connectHandle(m, server.socket.isEmpty() ? host.constData() : "localhost", user.constData(),
                  password.constData(), unsigned(server.port),
                  server.socket.isEmpty() ? nullptr : socket.constData());
  });
  configureSession();
}

void Connection::configureSession() {
  // Strict, so that a value the column cannot hold (too long, a character outside the code
  // page) is refused rather than cut or turned into "?"; without NO_ZERO_DATE, so the schema's
  // zero-date defaults still hold. The server's messages reach the user, so they are asked for
  // in French (a database server may default to English). A server left at its default
  // concatenation limit (1 KB on MySQL) would cut gathered lists, such as a plant's flowering
  // dates, short.
  execText(QStringLiteral(
      "SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION', lc_messages = 'fr_FR', "
      "group_concat_max_len = 16777216"));
}

void Connection::close() {
  if (mysql_) {
    onDbThread([m = mysql_] {
      requireDbThread("Connection::close");
      forgetStatements(m);
      mysql_close(m);
    });
  }
  mysql_ = nullptr;
  inTransaction_ = false;
}

bool Connection::hasDatabase(const QString& name) {
  requireOpen();
  return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = :name"),
                {{"name", name}}).toInt() > 0;
}

bool Connection::useDatabase(const QString& name) {
  const bool exists = hasDatabase(name);
  if (!exists)
    execText("CREATE DATABASE " + QString::fromUtf8(quotedName(name)) +
             " DEFAULT CHARACTER SET latin1 COLLATE latin1_general_ci");
  noteStatement("USE " + name);
  const QByteArray db = name.toUtf8();
  onDbThread([&] {
    // Statements name their tables without a database: they belong to the one they were made in.
    forgetStatements(mysql_);
    if (mysql_select_db(mysql_, db.constData()) != 0) fail();
  });
  return !exists;
}

void Connection::noteStatement(const QString& sql) {
  ++statementCount_;
  emit statementSent(sql);
}

qint64 Connection::exec(const QString& sql, const Params& params) {
  requireOpen();
  const ParsedSql parsed = parseNamedParams(sql);
  const QVector<QVariant> values = orderedValues(parsed, params);
  noteStatement(sql);
  return onDbThread([&] {
    return withStatement(mysql_, parsed.sql, [&](Statement& st) {
      st.execute(values);
      if (st.hasResult()) st.fetchAll();
      if (const quint64 id = st.insertId()) lastInsertId_ = id;
      return st.affectedRows();
    });
  });
}

qint64 Connection::execText(const QString& sql) {
  requireOpen();
  noteStatement(sql);
  const QByteArray q = sql.toUtf8();
  const bool keep = keepsStatements(sql);
  return onDbThread([&] {
    requireDbThread("Connection::execText");
    if (!keep) forgetStatements(mysql_);
    if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0) fail();
    if (MYSQL_RES* r = mysql_store_result(mysql_)) mysql_free_result(r);
    else if (mysql_field_count(mysql_) != 0) fail();
    if (const quint64 id = mysql_insert_id(mysql_)) lastInsertId_ = id;
    return qint64(mysql_affected_rows(mysql_));
  });
}

Rows Connection::query(const QString& sql, const Params& params) {
  requireOpen();
  const ParsedSql parsed = parseNamedParams(sql);
  const QVector<QVariant> values = orderedValues(parsed, params);
  noteStatement(sql);
  return onDbThread([&] {
    return withStatement(mysql_, parsed.sql, [&](Statement& st) {
      st.execute(values);
      return st.fetchAll();
    });
  });
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
  const Rows r = query(sql, params);
  return (r.rows.isEmpty() || r.columns.isEmpty()) ? QVariant() : r.rows.first().first();
}

void Connection::startTransaction() {
  execText(QStringLiteral("START TRANSACTION"));
  inTransaction_ = true;
  savepointDepth_ = 0;
}

void Connection::commit() {
  execText(QStringLiteral("COMMIT"));
  inTransaction_ = false;
}

void Connection::rollback() {
  // The transaction is over whatever the server answers.
  inTransaction_ = false;
  execText(QStringLiteral("ROLLBACK"));
}

QString Connection::setSavepoint() {
  const QString name = QStringLiteral("vd_sp%1").arg(++savepointDepth_);
  execText("SAVEPOINT " + name);
  return name;
}

void Connection::rollbackToSavepoint(const QString& name) {
  --savepointDepth_;
  execText("ROLLBACK TO SAVEPOINT " + name);
}

void Connection::releaseSavepoint(const QString& name) {
  --savepointDepth_;
  execText("RELEASE SAVEPOINT " + name);
}

QString Connection::serverVersion() const {
  requireOpen();
  return onDbThread([this] {
    requireDbThread("Connection::serverVersion");
    return QString::fromUtf8(mysql_get_server_info(mysql_));
  });
}

}  // namespace vd
