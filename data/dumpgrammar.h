#pragma once
// The small language a copy of the database is written in, read by a parser rather than
// filtered: table definitions (InnoDB, columns, keys, plain table options) and row inserts whose
// values are literals only (strings, numbers, NULL, hexadecimal). Each statement is rebuilt from
// its checked pieces, so that the server never sees a byte of the copy that the parser did not
// understand: a function call, an expression, a sub-select or a second engine is a refusal.
#include <QByteArray>
#include <QList>
#include <QString>

namespace vd::dump {

struct ColumnShape {
  QString name;
  QString type;  // base type in lower case, as information_schema names it ("int", "varchar" …)
};

struct Statement {
  enum Kind { CreateTable, Insert };
  Kind kind = Insert;
  QString table;
  QList<ColumnShape> columns;  // of a table definition
  QByteArray sql;              // the rebuilt statement, ready to send
};

// Every statement of the text; comments ("-- " to the end of the line) and blank space between
// them are left out. Throws vd::DbError, in French, at the first piece outside the language.
QList<Statement> parseStatements(const QByteArray& text);

}  // namespace vd::dump
