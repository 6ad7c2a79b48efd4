#pragma once
// A prepared statement: binds QVariant parameters, reads rows into QVariants.
#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

#include "column.h"

struct st_mysql_stmt;
struct st_mysql;

namespace vd {

class Statement {
 public:
  Statement(st_mysql* mysql, const QString& sqlWithMarkers);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int paramCount() const;
  void execute(const QVector<QVariant>& values);
  bool hasResult() const { return !columns_.isEmpty(); }
  Rows fetchAll();
  qint64 affectedRows() const;
  quint64 insertId() const;

 private:
  [[noreturn]] void fail() const;
  void readColumns();

  // Owned from the moment it exists, so a statement refused by prepare is closed as well.
  struct Closer {
    void operator()(st_mysql_stmt* s) const;
  };
  std::unique_ptr<st_mysql_stmt, Closer> stmt_;
  QList<Column> columns_;
};

// Kind of a column from the server's description.
FieldKind fieldKindOf(int type, unsigned flags, unsigned long length, unsigned charsetnr);

}  // namespace vd
