#pragma once
// A data set over one SELECT text with ":name" parameters, posting to the table its rows come from.
#include <QPointer>

#include "connection.h"
#include "dataset.h"

namespace vd {

class Query : public DataSet {
  Q_OBJECT
 public:
  explicit Query(Connection& connection, QObject* parent = nullptr);

  // Changing the text closes the data set.
  void setSql(const QString& sql);
  QString sql() const { return sql_; }
  QStringList paramNames() const;
  // A parameter never set is NULL.
  void setParam(const QString& name, const QVariant& value);
  QVariant param(const QString& name) const;

  // Detail query: each parameter takes the master's current-row field of the same name, and the
  // rows are re-read whenever those values change.
  void setMaster(DataSet* master);
  DataSet* master() const { return master_; }

  // Table that insert, edit and delete write; by default the table of the first key column.
  // Only the columns read straight from that table are ever written.
  void setUpdatingTable(const QString& table) { updatingTable_ = table; }
  QString updatingTable() const;
  void setReadOnly(bool on) { readOnly_ = on; }
  bool isReadOnly() const { return readOnly_; }

  Connection& connection() const { return connection_; }

 protected:
  Rows fetchRows() override;
  void writeInsert(Row& row, const QVector<bool>& assigned) override;
  void writeUpdate(const Row& original, Row& row, const QVector<bool>& changed) override;
  void writeDelete(const Row& row) override;
  QList<int> keyColumns() const override;
  bool isFieldWritable(int field) const override;

 private:
  void followMaster();
  Params effectiveParams() const;
  bool ownsColumn(int field) const;
  QString keyCondition(const Row& row, Params& params) const;
  void requireWritable() const;
  void readBack(Row& row);

  Connection& connection_;
  QString sql_;
  Params params_;
  Params lastParams_;
  QPointer<DataSet> master_;
  QMetaObject::Connection masterLink_;
  QString updatingTable_;
  bool readOnly_ = false;
};

}  // namespace vd
