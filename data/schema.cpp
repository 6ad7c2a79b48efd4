/*
 * Loads the schema and demonstration SQL from compiled-in Qt resources, splits each into
 * statements and runs them in order on a connection. The demonstration rows go in one transaction
 * that is rolled back on any error before the error is raised again.
 */
#include "schema.h"

#include <QFile>

#include "connection.h"
#include "script.h"

static void initDataResources() { Q_INIT_RESOURCE(data); }

namespace vd::schema {

namespace {

QStringList statementsOf(const QString& resource) {
  initDataResources();
  QFile f(resource);
  // A missing resource raises DbError, just as a failing statement would, so callers handle both
  // the same way.
  if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("Ressource introuvable : %1").arg(resource));
  return splitSqlScript(QString::fromUtf8(f.readAll()));
}

void run(Connection& c, const QStringList& statements) {
  for (const QString& s : statements) c.execText(s);
}

}  // namespace

QStringList creationStatements() { return statementsOf(QStringLiteral(":/vd/data/schema.sql")); }
QStringList demoStatements() { return statementsOf(QStringLiteral(":/vd/data/demo.sql")); }

void createTables(Connection& connection) { run(connection, creationStatements()); }

void addDemoCollection(Connection& connection) {
  connection.startTransaction();
  try {
    run(connection, demoStatements());
    connection.commit();
  } catch (...) {
    connection.rollback();
    throw;
  }
}

void dropDatabase(Connection& connection) {
  // A DbError from the server is swallowed, so the call returns normally even when the drop fails;
  // other exceptions still pass.
  try {
    connection.execText(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(DatabaseName));
  } catch (const DbError&) {
  }
}

}  // namespace vd::schema
