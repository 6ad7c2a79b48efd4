/*
 * Walks the tables in name order. For each table it queries the columns in declared order and then
 * the keys, and it writes a header line followed by indented column and key lines. Two databases
 * with the same schema therefore give identical lists.
 */
#pragma once
// The schema of the database `plantes` as lines of text, read from information_schema:
// one line per table (engine, collation, options), per column (type, null, default, extra,
// comment) and per key (unique or not, columns, kind).
#include <QStringList>

#include "connection.h"

namespace vd::test {

inline QStringList schemaLines(Connection& db) {
  QStringList out;
  const Rows tables = db.query(
      "SELECT TABLE_NAME, ENGINE, TABLE_COLLATION, CREATE_OPTIONS FROM information_schema.TABLES "
      "WHERE TABLE_SCHEMA = 'plantes' ORDER BY TABLE_NAME");
  for (const Row& t : tables.rows) {
    const QString name = t[0].toString();
    QString line = QStringLiteral("table %1 %2 %3").arg(name, t[1].toString(), t[2].toString());
    // A table without create options ends after its collation; otherwise something such as
    // row_format=DYNAMIC follows.
    if (!t[3].toString().isEmpty()) line += ' ' + t[3].toString();
    out << line;
    const Rows cols = db.query(
        "SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA, COLUMN_COMMENT, COLLATION_NAME "
        "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'plantes' AND TABLE_NAME = :t ORDER BY ORDINAL_POSITION",
        {{"t", name}});
    for (const Row& c : cols.rows) {
      QString l = QStringLiteral("  %1 %2 %3").arg(c[0].toString(), c[1].toString(),
                                                   c[2].toString() == "YES" ? "NULL" : "NOT NULL");
      // A default of SQL NULL adds nothing, but any default the server returns as text is printed,
      // even the word NULL.
      if (!c[3].isNull()) l += " DEFAULT " + c[3].toString();
      if (!c[4].toString().isEmpty()) l += ' ' + c[4].toString();
      if (!c[5].toString().isEmpty()) l += " COMMENT '" + c[5].toString() + "'";
      // The column collation is written only where it differs from the table's, so ordinary text
      // columns show none, and columns without a collation, such as numbers and dates, never show
      // one.
      if (!c[6].isNull() && c[6].toString() != t[2].toString()) l += " COLLATE " + c[6].toString();
      out << l;
    }
    // Grouping by index name folds the one row per indexed column into a single line.
    // MIN(NON_UNIQUE) is 0 only for a unique key. Sorting by the comparison descending puts
    // PRIMARY first, and the other keys follow by name.
    const Rows keys = db.query(
        "SELECT INDEX_NAME, MIN(NON_UNIQUE), GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX SEPARATOR ','), "
        "MIN(INDEX_TYPE) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = 'plantes' AND TABLE_NAME = :t "
        "GROUP BY INDEX_NAME ORDER BY INDEX_NAME = 'PRIMARY' DESC, INDEX_NAME",
        {{"t", name}});
    for (const Row& k : keys.rows)
      out << QStringLiteral("  key %1%2 (%3) %4")
                 .arg(k[0].toString(), k[1].toInt() == 0 ? " UNIQUE" : "", k[2].toString(), k[3].toString());
  }
  return out;
}

}  // namespace vd::test
