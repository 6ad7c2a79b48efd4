/*
 * Writes a database out as SQL text and loads such text back. dumpDatabase hands dumpOn to the
 * database thread, which opens a consistent-snapshot transaction and, for each base table in
 * sorted order, appends its SHOW CREATE TABLE text and its rows as batched INSERTs that name only
 * the table. restoreDatabase parses the copy through statementsOf, runs each rebuilt statement in
 * a scratch database, optionally upgrades it, checks it against the creation schema's tables and
 * columns, then swaps tables in one RENAME TABLE. The scratch and previous databases are dropped
 * both before it starts and whichever way it ends.
 */
#include "dump.h"

#include <mysql.h>

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "connection.h"
#include "dberror.h"
#include "dbthread.h"
#include "script.h"
#include "dumpgrammar.h"
#include "schema.h"
#include "upgradesteps.h"

namespace vd::dump {

namespace {

// Rows of one INSERT are grouped up to about this size.
constexpr qsizetype InsertBytes = 512 * 1024;

// Backticks inside the name are doubled, e.g. a`b becomes `a``b`.
QByteArray quoted(const QString& name) { return "`" + name.toUtf8().replace("`", "``") + "`"; }

// Keeps the server's message and error number, so a nonzero code marks an error raised by the
// server.
[[noreturn]] void fail(MYSQL* m) { throw DbError(QString::fromUtf8(mysql_error(m)), mysql_errno(m)); }

// Every query of the copy passes here, so each one is checked for running on the database thread.
void run(MYSQL* m, const QByteArray& sql) {
  requireDbThread("dump");
  if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) fail(m);
}

// The result of a text query; freed on scope exit.
struct Result {
  // Null when storing or using the result failed; callers check and fail, and the destructor skips
  // the free.
  MYSQL_RES* r;
  explicit Result(MYSQL_RES* res) : r(res) {}
  ~Result() {
    if (r) mysql_free_result(r);
  }
};

// One column of every row, column 0 by default; SHOW CREATE TABLE uses column 1, where the
// definition text is.
QList<QByteArray> firstColumn(MYSQL* m, const QByteArray& sql, int column = 0) {
  run(m, sql);
  Result res(mysql_store_result(m));
  if (!res.r) fail(m);
  QList<QByteArray> out;
  while (MYSQL_ROW row = mysql_fetch_row(res.r)) {
    const unsigned long* len = mysql_fetch_lengths(res.r);
    // Lengths are used instead of string ends, so values holding zero bytes are kept whole.
    out << QByteArray(row[column], qsizetype(len[column]));
  }
  return out;
}

bool isNumber(const MYSQL_FIELD& f) {
  // Only these values are written unquoted, as the server sent them; a BIT column never is.
  return IS_NUM(f.type) && f.type != MYSQL_TYPE_BIT;
}

void appendValue(MYSQL* m, QByteArray& out, const char* value, unsigned long length, const MYSQL_FIELD& f) {
  if (!value) {
    out += "NULL";
  } else if (isNumber(f)) {
    out.append(value, qsizetype(length));
  } else if (f.charsetnr == 63) {  // binary: written in hexadecimal, byte for byte
    // An empty binary value becomes '' because the copy's reader refuses 0x with no digits after
    // it.
    out += length ? "0x" + QByteArray(value, qsizetype(length)).toHex() : QByteArray("''");
  } else {
    // Escaping at most doubles each byte, plus the terminating zero the library writes, so
    // length*2+1 always fits.
    QByteArray escaped(qsizetype(length) * 2 + 1, Qt::Uninitialized);
    const unsigned long n = mysql_real_escape_string(m, escaped.data(), value, length);
    out += '\'';
    out.append(escaped.constData(), qsizetype(n));
    out += '\'';
  }
}

// Rows are written without the database's name, so that they load into any database.
void dumpRows(MYSQL* m, const QByteArray& from, const QByteArray& table, QByteArray& out) {
  // Rows are streamed with mysql_use_result rather than stored, so a large table is not held in
  // memory at once; the handle takes no other query until every row is fetched.
  run(m, "SELECT * FROM " + from);
  Result res(mysql_use_result(m));
  if (!res.r) fail(m);
  const unsigned columns = mysql_num_fields(res.r);
  const MYSQL_FIELD* fields = mysql_fetch_fields(res.r);
  QByteArray insert;
  auto flush = [&] {
    if (insert.isEmpty()) return;
    out += insert + ";\n";
    insert.clear();
  };
  while (MYSQL_ROW row = mysql_fetch_row(res.r)) {
    const unsigned long* len = mysql_fetch_lengths(res.r);
    // The first row opens a new INSERT; later rows are added after a comma until the batch reaches
    // InsertBytes.
    insert += insert.isEmpty() ? "INSERT INTO " + table + " VALUES\n(" : QByteArray(",\n(");
    for (unsigned i = 0; i < columns; ++i) {
      if (i) insert += ',';
      appendValue(m, insert, row[i], len[i], fields[i]);
    }
    insert += ')';
    // Checked after a whole row, so a batch may pass InsertBytes by one row, and a single large
    // row makes a batch on its own.
    if (insert.size() >= InsertBytes) flush();
  }
  // mysql_fetch_row returns null both at the end and on error; the error number tells the two
  // apart.
  if (mysql_errno(m)) fail(m);
  // Writes the last partial batch; a table without rows gets no INSERT at all.
  flush();
}

QByteArray dumpOn(MYSQL* m, const QString& database);

}  // namespace

QByteArray dumpDatabase(Connection& c, const QString& database) {
  // dumpOn opens and commits its own transaction on this handle, which would end the caller's open
  // one.
  if (c.inTransaction()) throw DbError(QStringLiteral("Copie de la base impossible pendant une transaction"));
  MYSQL* m = c.handle();
  if (!m) throw DbError(QStringLiteral("Connexion à la base de données fermée"));
  // The copy reads through the library directly, so all of it runs on the database thread.
  return DbThread::instance().run([&] { return dumpOn(m, database); });
}

namespace {

QByteArray dumpOn(MYSQL* m, const QString& database) {
  const QByteArray db = quoted(database);
  QByteArray out = QByteArray(Header) + " " + database.toUtf8() + "\n\n";
  // With repeatable read and a consistent snapshot, every table read below sees the database at
  // one instant even while other connections write.
  run(m, "SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");
  run(m, "START TRANSACTION WITH CONSISTENT SNAPSHOT");
  try {
    const QList<QByteArray> tables =
        firstColumn(m, "SHOW FULL TABLES FROM " + db + " WHERE Table_type = 'BASE TABLE'");
    // Sorting makes the order of tables in the text the same from one copy to the next.
    QList<QByteArray> sorted = tables;
    std::sort(sorted.begin(), sorted.end());
    for (const QByteArray& t : sorted) {
      const QByteArray name = quoted(QString::fromUtf8(t));
      // value(0) yields empty text if no row came back.
      const QByteArray create = firstColumn(m, "SHOW CREATE TABLE " + db + "." + name, 1).value(0);
      out += create + ";\n\n";
      dumpRows(m, db + "." + name, name, out);
      out += '\n';
    }
    run(m, "COMMIT");
  } catch (...) {
    // The rollback's own result is ignored so that the original exception is the one rethrown.
    mysql_real_query(m, "ROLLBACK", 8);
    throw;
  }
  return out;
}

}  // namespace

// The parser rebuilds each statement from its tokens instead of copying the file's text, so only
// what the grammar accepted reaches the server. The rest of the header line is a comment to the
// parser.
QStringList statementsOf(const QByteArray& dump) {
  if (!dump.startsWith(Header)) throw DbError(QStringLiteral("Le fichier ne contient pas une copie de la base de données"));
  QStringList out;
  for (const Statement& st : parseStatements(dump)) out << QString::fromUtf8(st.sql);
  return out;
}

namespace {

const QByteArray& schemaText() {
  // Built once; joined with semicolons so the parser reads the creation statements as one script.
  static const QByteArray text = schema::creationStatements().join(";\n").toUtf8();
  return text;
}

// Tables and columns of the current schema, from the statements a new database is made with.
const QList<Statement>& currentSchema() {
  // Only CREATE TABLE statements are kept; their column lists are what checkWholeCollection
  // compares against.
  static const QList<Statement> tables = [] {
    QList<Statement> out;
    for (const Statement& st : parseStatements(schemaText()))
      if (st.kind == Statement::CreateTable) out << st;
    return out;
  }();
  return tables;
}

// The upgrade steps of the start-up, on the scratch database: statements naming the database
// are turned to the scratch one, so that the upgrade never reaches the collection in use.
void upgradeScratch(Connection& c, const QString& database, const QString& scratch, const QString& fromVersion) {
  // Matches the name followed by a dot, backticked or not: for database vd, both `vd`.t and vd.t
  // become `vd_restauration`.t.
  const QRegularExpression named(QStringLiteral("`?%1`?\\.").arg(QRegularExpression::escape(database)));
  const QString target = QString::fromUtf8(quoted(scratch)) + '.';
  for (const QStringList& step : schema::upgradeStepsAfter(fromVersion)) {
    for (QString sql : step) {
      sql.replace(named, target);
      try {
        c.execText(sql);
      } catch (const DbError& e) {
        // A step the schema lists as ignorable may fail without stopping the upgrade; any other
        // failure ends the restore with the server's message.
        if (!schema::upgradeFailureIgnored(sql))
          throw DbError(QStringLiteral("Mise à jour de la copie de la base de données impossible : %1").arg(e.message()));
      }
    }
  }
}

// A copy that is not a whole collection (a table or a column missing) must not replace one.
void checkWholeCollection(Connection& c, const QString& scratch) {
  QHash<QString, QHash<QString, QString>> found;
  const Rows columns = c.query("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS "
                               "WHERE TABLE_SCHEMA = :db",
                               {{"db", scratch}});
  // Column names and types are lower-cased, as in the recorded shapes; table names keep their case
  // and must match exactly.
  for (const Row& r : columns.rows) found[r[0].toString()].insert(r[1].toString().toLower(), r[2].toString().toLower());
  for (const Statement& table : currentSchema()) {
    const auto t = found.constFind(table.table);
    // Extra tables or columns in the copy are allowed; only missing or differently typed ones are
    // refused.
    if (t == found.cend())
      throw DbError(QStringLiteral("La copie de la base de données est incomplète : la table %1 est absente").arg(table.table));
    for (const ColumnShape& col : table.columns) {
      const auto type = t->constFind(col.name);
      if (type == t->cend())
        throw DbError(QStringLiteral("La copie de la base de données est incomplète : la colonne %1 de la table %2 "
                                     "est absente").arg(col.name, table.table));
      // Only base types are compared, e.g. varchar(40) and varchar(80) are both varchar, because
      // DATA_TYPE has no length and columnType drops it too.
      if (*type != col.type)
        throw DbError(QStringLiteral("La copie de la base de données ne convient pas : la colonne %1 de la table %2 "
                                     "est de type %3 au lieu de %4").arg(col.name, table.table, *type, col.type));
    }
  }
}

}  // namespace

void restoreDatabase(Connection& c, const QString& database, const QByteArray& dump, const Progress& progress,
                     const QString& schemaVersion) {
  if (c.inTransaction()) throw DbError(QStringLiteral("Restauration impossible pendant une transaction"));
  // The whole copy is parsed before anything is dropped, so a refused file changes no database.
  const QStringList statements = statementsOf(dump);
  const QString scratch = database + "_restauration";
  const QString previous = database + "_precedente";
  const QString db = QString::fromUtf8(quoted(database));
  // Errors are swallowed so the cleanup never replaces the error being thrown.
  auto dropScratch = [&] {
    for (const QString& d : {scratch, previous}) {
      try {
        c.execText("DROP DATABASE IF EXISTS " + QString::fromUtf8(quoted(d)));
      } catch (const DbError&) {
      }
    }
  };
  // Leftovers from an earlier run are dropped first.
  dropScratch();
  try {
    c.useDatabase(scratch);
    for (qsizetype i = 0; i < statements.size(); ++i) {
      c.execText(statements[i]);
      // Integer percent: with 3 statements the callback gets 33, 66 and 100; its false aborts, and
      // the catch below cleans up.
      if (progress && !progress(int((i + 1) * 100 / statements.size())))
        throw DbError(QStringLiteral("Restauration annulée"));
    }
    if (!schemaVersion.isEmpty()) upgradeScratch(c, database, scratch, schemaVersion);
    checkWholeCollection(c, scratch);
    // Every current table goes aside and every loaded one takes its place, in one statement:
    // the server applies all of it or none of it.
    c.execText("CREATE DATABASE " + QString::fromUtf8(quoted(previous)));
    // Both lists go into one RENAME TABLE, current tables first so their names are free, e.g.
    // `vd`.`a` TO `vd_precedente`.`a`, `vd_restauration`.`a` TO `vd`.`a`.
    QStringList moves;
    const Rows current = c.query("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = :db",
                                 {{"db", database}});
    for (const Row& r : current.rows) {
      const QString t = QString::fromUtf8(quoted(r[0].toString()));
      moves << db + "." + t + " TO " + QString::fromUtf8(quoted(previous)) + "." + t;
    }
    const Rows loaded = c.query("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = :db",
                                {{"db", scratch}});
    for (const Row& r : loaded.rows) {
      const QString t = QString::fromUtf8(quoted(r[0].toString()));
      moves << QString::fromUtf8(quoted(scratch)) + "." + t + " TO " + db + "." + t;
    }
    // Switched back before the rename so the connection ends on database whether the rename
    // succeeds or throws.
    c.useDatabase(database);
    c.execText("RENAME TABLE " + moves.join(", "));
  } catch (...) {
    try {
      c.useDatabase(database);
    } catch (const DbError&) {
    }
    dropScratch();
    throw;
  }
  // On success previous holds the old tables and the scratch is empty; both are dropped.
  dropScratch();
}

}  // namespace vd::dump
