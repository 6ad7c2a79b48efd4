/*
 * Reads its rows by running one SQL text with named parameters, and writes inserts, updates and
 * deletes back as generated statements on one table. Each parameter comes from the master's
 * current row when the master has a field of that name, and otherwise from setParam. The values
 * used by the last fetch are kept, so a change of the master's row reloads only when they differ.
 * Writes touch only base columns from the updating table, and find rows by that table's key
 * columns present in the result.
 */
#include "query.h"

#include "sqlparams.h"

namespace vd {

namespace {

// Doubles each backquote inside the name before wrapping it, so a`b becomes `a``b`.
QString quoted(const QString& name) { return '`' + QString(name).replace('`', "``") + '`'; }

}  // namespace

Query::Query(Connection& connection, QObject* parent) : DataSet(parent), connection_(connection) {}

void Query::setSql(const QString& sql) {
  if (sql == sql_) return;
  close();
  sql_ = sql;
}

QStringList Query::paramNames() const { return vd::paramNames(sql_); }

// Names are stored lower-case, and param() lowers the name too, so a lookup ignores case.
void Query::setParam(const QString& name, const QVariant& value) { params_.insert(name.toLower(), value); }

QVariant Query::param(const QString& name) const { return params_.value(name.toLower()); }

void Query::setMaster(DataSet* master) {
  // The old master's signal link and detail registration are dropped first, so the query never
  // follows two masters; a null master only detaches it.
  if (masterLink_) disconnect(masterLink_);
  if (master_) master_->removeDetail(this);
  master_ = master;
  if (master) master->addDetail(this);
  if (master) masterLink_ = connect(master, &DataSet::currentChanged, this, [this] { followMaster(); });
}

Params Query::effectiveParams() const {
  Params p;
  for (const QString& name : paramNames()) {
    // A closed master gives NULL for its fields instead of values it no longer shows.
    if (master_ && master_->hasField(name)) p.insert(name, master_->isActive() ? master_->value(name) : QVariant());
    else p.insert(name, params_.value(name));
  }
  return p;
}

void Query::followMaster() {
  if (!isActive()) return;
  const Params p = effectiveParams();
  // The same values as the last fetch mean the rows would not change, so the current row and any
  // edit are kept.
  if (p == lastParams_) return;
  if (isEditing()) {
    try {
      // A pending edit is posted before the reload, and cancelled when post answers false; a
      // DbError also cancels it and is rethrown, so the rows are then not reloaded.
      if (!post()) cancel();
    } catch (const DbError&) {
      cancel();
      throw;
    }
  }
  loadRows(fetchRows());
  fireAfter(afterScroll);
  announceCurrent();
}

Rows Query::fetchRows() {
  // Recorded at every fetch; followMaster compares against these values.
  lastParams_ = effectiveParams();
  return connection_.query(sql_, lastParams_);
}

QString Query::updatingTable() const {
  // Chosen in this order: the table set explicitly, the origin table of the first primary-key
  // column, the first column with any origin table; empty when no column has one.
  if (!updatingTable_.isEmpty()) return updatingTable_;
  for (const Column& c : columns())
    if (c.isPrimaryKey() && !c.orgTable.isEmpty()) return c.orgTable;
  for (const Column& c : columns())
    if (!c.orgTable.isEmpty()) return c.orgTable;
  return {};
}

bool Query::ownsColumn(int field) const {
  const Column& c = column(field);
  return c.isBase() && c.orgTable.compare(updatingTable(), Qt::CaseInsensitive) == 0;
}

bool Query::isFieldWritable(int field) const { return !readOnly_ && ownsColumn(field); }

QList<int> Query::keyColumns() const {
  QList<int> keys;
  for (int i = 0; i < fieldCount(); ++i)
    if (ownsColumn(i) && column(i).isPrimaryKey()) keys << i;
  return keys;
}

void Query::requireWritable() const {
  if (readOnly_) throw DbError(QStringLiteral("Requête en lecture seule : modification impossible"));
  if (updatingTable().isEmpty()) throw DbError(QStringLiteral("Aucune table à mettre à jour pour cette requête"));
}

// Builds, for example, "`idplante` = :k0 AND `ordre` = :k1" and binds each key's value from row as
// k0, k1 and so on; the k prefix keeps these apart from the v parameters of the same statement. It
// throws when the result shows no key column of the table.
QString Query::keyCondition(const Row& row, Params& params) const {
  const QList<int> keys = keyColumns();
  if (keys.isEmpty())
    throw DbError(QStringLiteral("La clef primaire de la table %1 manque dans la requête : mise à jour impossible")
                      .arg(updatingTable()));
  QStringList parts;
  for (int i = 0; i < keys.size(); ++i) {
    const QString p = QStringLiteral("k%1").arg(i);
    parts << quoted(column(keys[i]).orgName) + " = :" + p;
    params.insert(p, row[keys[i]]);
  }
  return parts.join(QStringLiteral(" AND "));
}

void Query::writeInsert(Row& row, const QVector<bool>& assigned) {
  requireWritable();
  QStringList names, markers;
  Params params;
  for (int i = 0; i < fieldCount(); ++i) {
    // Only fields assigned during the insert are sent; the server gives the others its defaults.
    if (!assigned[i] || !ownsColumn(i)) continue;
    const QString p = QStringLiteral("v%1").arg(i);
    names << quoted(column(i).orgName);
    markers << ':' + p;
    params.insert(p, row[i]);
  }
  connection_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoted(updatingTable()), names.join(", "), markers.join(", ")),
                   params);
  const quint64 id = connection_.lastInsertId();
  // An auto-increment key left null takes the new id from the server, stored as uint or int as the
  // column says; id 0 leaves it null.
  for (int i = 0; i < fieldCount(); ++i)
    if (ownsColumn(i) && column(i).isAutoIncrement() && id != 0 && row[i].isNull())
      row[i] = column(i).isUnsigned() ? QVariant(uint(id)) : QVariant(int(id));
  readBack(row);
}

// The server's defaults of the new row, so the grid shows what was stored.
void Query::readBack(Row& row) {
  const QList<int> keys = keyColumns();
  // Without a complete key the row cannot be found again, so it keeps the values as posted.
  if (keys.isEmpty()) return;
  for (int k : keys)
    if (row[k].isNull()) return;
  QList<int> own;
  QStringList names;
  for (int i = 0; i < fieldCount(); ++i)
    if (ownsColumn(i)) {
      own << i;
      names << quoted(column(i).orgName);
    }
  Params params;
  const QString where = keyCondition(row, params);
  const Rows r = connection_.query(
      QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(names.join(", "), quoted(updatingTable()), where), params);
  if (r.rows.isEmpty()) return;
  // The SELECT lists columns in the order of own, so result column j goes to field own[j].
  for (int j = 0; j < own.size(); ++j) row[own[j]] = r.rows.first()[j];
}

void Query::writeUpdate(const Row& original, Row& row, const QVector<bool>& changed) {
  requireWritable();
  QStringList sets;
  Params params;
  for (int i = 0; i < fieldCount(); ++i) {
    if (!changed[i] || !ownsColumn(i)) continue;
    const QString p = QStringLiteral("v%1").arg(i);
    sets << quoted(column(i).orgName) + " = :" + p;
    params.insert(p, row[i]);
  }
  if (sets.isEmpty()) return;
  // The key comes from the original row, so an update that changes the key still finds the stored
  // row.
  const QString where = keyCondition(original, params);
  const qint64 n = connection_.exec(
      QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(updatingTable()), sets.join(", "), where), params);
  if (n == 0)
    throw DbError(QStringLiteral("L'enregistrement n'existe plus dans la table %1").arg(updatingTable()));
}

void Query::writeDelete(const Row& row) {
  requireWritable();
  Params params;
  const QString where = keyCondition(row, params);
  connection_.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(updatingTable()), where), params);
}

}  // namespace vd
