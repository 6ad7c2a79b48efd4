#pragma once
// What the server says about one column of a result, and the rows of a result.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace vd {

// How the record operations and the grids treat a column.
enum class FieldKind {
  String,       // varchar: variable-length text
  FixedString,  // char: fixed-length text
  Text,         // text columns (long text)
  Blob,         // binary large object
  Integer,      // whole number of any width
  Boolean,      // tinyint(1)
  Float,        // float, double, decimal
  Date,
  DateTime,
  Time,
};

struct Column {
  QString name;      // name in the result (alias)
  QString table;     // table alias in the query
  QString orgTable;  // table the column comes from; empty for a computed column
  QString orgName;   // column name in that table
  QString db;
  int type = 0;            // enum_field_types
  unsigned flags = 0;      // NOT_NULL_FLAG, PRI_KEY_FLAG, AUTO_INCREMENT_FLAG, UNSIGNED_FLAG...
  unsigned long length = 0;  // display length in bytes of the connection character set
  unsigned decimals = 0;
  unsigned charsetnr = 0;
  FieldKind kind = FieldKind::String;
  int size = 0;  // characters for texts, 0 otherwise

  bool isPrimaryKey() const;
  bool isAutoIncrement() const;
  bool isNotNull() const;
  bool isUnsigned() const;
  bool isText() const { return kind == FieldKind::String || kind == FieldKind::FixedString || kind == FieldKind::Text; }
  // A column read straight from a table (not computed), hence writable there.
  bool isBase() const { return !orgTable.isEmpty() && !orgName.isEmpty(); }
};

using Row = QVector<QVariant>;

struct Rows {
  QList<Column> columns;
  QList<Row> rows;

  // Column index by name without regard to case; -1 when absent.
  int indexOf(const QString& name) const;
  QVariant value(int row, const QString& name) const;
};

// A null QVariant is NULL. The zero date is a non-null QVariant holding an invalid QDate
// (QDateTime for date-times), so that it stays apart from NULL.
inline bool isZeroDate(const QVariant& v) {
  return (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) ||
         (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid());
}

}  // namespace vd
