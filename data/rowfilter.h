#pragma once
// Client-side filters and orders over the rows a data set holds.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "column.h"

namespace vd {

// -1, 0 or 1. NULL sorts first; numbers compare as numbers, dates as dates, texts as texts
// (with or without regard to case).
int compareValues(const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// Equality as locate and filters see it: numbers by value, whatever their C++ type.
bool sameValue(const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// A filter expression such as "CAT = 1", "STK = True", "esp = 'A*' AND (typ <> 'H' OR prix >= 10)".
// Operators: = <> != < <= > >= LIKE, IS [NOT] NULL, AND, OR, NOT, parentheses. Texts are quoted
// with apostrophes; a text ending with * after = matches by prefix. Texts compare without regard to case.
class RowFilter {
 public:
  // Throws vd::DbError with a French message when the expression cannot be read.
  RowFilter(const QString& expression, const QList<Column>& columns);
  ~RowFilter();
  RowFilter(RowFilter&&) noexcept;
  RowFilter& operator=(RowFilter&&) noexcept;

  bool accepts(const Row& row) const;

  struct Node;

 private:
  std::unique_ptr<Node> root_;
};

// "esp;var" or "esp DESC;var ASC": columns to order by, with their direction.
struct SortKey {
  int column = -1;
  bool descending = false;
};
// Throws vd::DbError when a name is not a field.
QList<SortKey> parseSortKeys(const QString& names, const QList<Column>& columns);
bool rowLess(const Row& a, const Row& b, const QList<SortKey>& keys);

}  // namespace vd
