#pragma once
// An in-memory table: fields declared at run time, rows appended, the same order and filter
// as any data set.
#include "dataset.h"

namespace vd {

class MemTable : public DataSet {
  Q_OBJECT
 public:
  explicit MemTable(QObject* parent = nullptr) : DataSet(parent) {}

  // Fields can only change while the table is closed.
  void addField(const QString& name, FieldKind kind = FieldKind::String, int size = 0);
  void clearFields();
  // Removes every row; the table stays open or closed as it was.
  void emptyTable();
  // Appends a whole row (values by field order) without events.
  void appendRow(const Row& values);

 protected:
  Rows fetchRows() override { return Rows{fields_, allRows()}; }
  void writeInsert(Row&, const QVector<bool>&) override {}
  void writeUpdate(const Row&, Row&, const QVector<bool>&) override {}
  void writeDelete(const Row&) override {}
  bool keepsRowsWhenClosed() const override { return true; }

 private:
  QList<Column> fields_;
};

}  // namespace vd
