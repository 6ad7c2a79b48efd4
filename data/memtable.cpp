/*
 * Holds the field list of an in-memory data set and passes it on to DataSet: adding a field
 * replaces the column set, and clearing or emptying reloads an empty row list with the current
 * fields. Field changes throw DbError while the table is open.
 */
#include "memtable.h"

namespace vd {

void MemTable::addField(const QString& name, FieldKind kind, int size) {
  if (isActive()) throw DbError(QStringLiteral("Table ouverte : champ '%1' impossible à ajouter").arg(name));
  Column c;
  c.name = name;
  c.orgName = name;
  c.kind = kind;
  c.size = size;
  fields_ << c;
  setColumns(fields_);
}

void MemTable::clearFields() {
  if (isActive()) throw DbError(QStringLiteral("Table ouverte : champs impossibles à supprimer"));
  fields_.clear();
  loadRows(Rows{fields_, {}});
}

void MemTable::emptyTable() {
  // A pending edit is dropped before the rows, and currentChanged is emitted so that views follow
  // the empty table.
  if (isEditing()) cancel();
  loadRows(Rows{fields_, {}});
  emit currentChanged(recNo());
}

void MemTable::appendRow(const Row& values) {
  Row row(fields_.size());
  // Values map to fields by position; missing values stay null and extra ones are dropped, so 3
  // fields given 2 values store a null third field.
  for (int i = 0; i < fields_.size() && i < values.size(); ++i) row[i] = values[i];
  appendStoredRow(row);
}

}  // namespace vd
