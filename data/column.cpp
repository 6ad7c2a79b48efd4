/*
 * The flag tests read bits of the server's column flags. Column lookup ignores case, and the first
 * match wins.
 */
#include "column.h"

#include <mysql.h>

namespace vd {

bool Column::isPrimaryKey() const { return flags & PRI_KEY_FLAG; }
bool Column::isAutoIncrement() const { return flags & AUTO_INCREMENT_FLAG; }
bool Column::isNotNull() const { return flags & NOT_NULL_FLAG; }
bool Column::isUnsigned() const { return flags & UNSIGNED_FLAG; }

int Rows::indexOf(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Rows::value(int row, const QString& name) const {
  const int c = indexOf(name);
  // An unknown column or a row out of range gives a null QVariant, the same value as SQL NULL.
  return (c < 0 || row < 0 || row >= rows.size()) ? QVariant() : rows[row][c];
}

}  // namespace vd
