#pragma once
// A prepared statement: binds QVariant parameters, reads rows into QVariants.
#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <QHash>
#include <list>
#include <memory>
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

  // Owned from the moment it exists, so a statement refused by prepare is closed as well.
  struct Closer {
    void operator()(st_mysql_stmt* s) const;
  };
  // The library keeps pointers to the bound storage from one execution to the next: it lives as
  // long as the statement. Declared before stmt_, so that the statement is closed first.
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
  std::unique_ptr<st_mysql_stmt, Closer> stmt_;
  QList<Column> columns_;
};

// The statements one connection has prepared, kept by their text: a data set read again sends
// only its execution. The least recently used go first once the cache is full. Lives on the
// database thread, with the connection it belongs to.
class StatementCache {
 public:
  // The statement of that text, prepared at its first use; a refused prepare is not kept.
  Statement& get(st_mysql* mysql, const QString& sql);
  // A statement whose execution failed is closed, so that nothing of it lingers.
  void drop(const QString& sql);
  void clear();

 private:
  static constexpr int Capacity = 64;
  struct Entry {
    QString sql;
    std::unique_ptr<Statement> statement;
  };
  std::list<Entry> entries_;  // most recently used first
  QHash<QString, std::list<Entry>::iterator> bySql_;
};

// Kind of a column from the server's description.
FieldKind fieldKindOf(int type, unsigned flags, unsigned long length, unsigned charsetnr);

}  // namespace vd
