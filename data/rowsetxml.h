#pragma once
// Rowset XML: the persisted-recordset format in which plant sheets travel between databases.
// The writer produces the exact layout other installations write (UTF-8, apostrophes around
// attribute values, two-space indent); the reader treats the file as hostile outside input.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace vd::rowset {

enum class ColumnType { Text, FixedText, LongText, UInt16, UInt32, Int32, Double };

struct Column {
  Column(QString name, ColumnType type, int maxLength = 0, QString baseTable = {}, QString baseColumn = {})
      : name(std::move(name)), type(type), maxLength(maxLength), baseTable(std::move(baseTable)),
        baseColumn(std::move(baseColumn)) {}

  QString name;
  ColumnType type = ColumnType::Text;
  int maxLength = 0;   // characters, for the text types
  QString baseTable;   // origin written in the schema
  QString baseColumn;
};

// A row by column name; a missing or null value is a NULL column.
using Row = QHash<QString, QVariant>;

// Values read back from z:row: every value is text, absent attributes are NULL columns.
struct Rowset {
  QStringList columns;                  // names declared by the schema, in order
  QList<QHash<QString, QString>> rows;  // attributes of each z:row
};

// Largest file, and largest attribute value, the reader accepts.
constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;
constexpr int MaxValueChars = 65535;

// The file text; nullopt when a value holds a character XML cannot carry.
std::optional<QByteArray> write(const QList<Column>& columns, const QList<Row>& rows);
bool writeFile(const QString& path, const QList<Column>& columns, const QList<Row>& rows);

// nullopt when the text is not a well-formed rowset, declares a DTD or entities, or is too large.
std::optional<Rowset> read(const QByteArray& xml);
std::optional<Rowset> readFile(const QString& path);

}  // namespace vd::rowset
