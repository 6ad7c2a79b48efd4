#pragma once
// A prepared statement: binds QVariant parameters, reads rows into QVariants.
#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <vector>

#include "column.h"

struct st_mysql_stmt;
struct st_mysql;

namespace vd {

class Statement {
 public:
  Statement(st_mysql* mysql, const QString& sqlWithMarkers);
  ~Statement();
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

  st_mysql_stmt* stmt_ = nullptr;
  QList<Column> columns_;
};

// Kind of a column from the server's description.
FieldKind fieldKindOf(int type, unsigned flags, unsigned long length, unsigned charsetnr);

}  // namespace vd
