#pragma once
// A data set: rows with a current row and a state, fields by name, editing, client-side order
// and filter, bookmarks and events. It is also the table model that grids show and edit.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

#include "column.h"
#include "dberror.h"
#include "rowfilter.h"

namespace vd {

enum class DataSetState { Inactive, Browse, Edit, Insert };

class DataSet;
// A before-handler abandons the operation by throwing vd::Abort: the data set keeps its state
// and pending values and the operation returns false.
using DataSetEvent = std::function<void(DataSet&)>;

// A row to come back to; a bookmark whose row is gone is ignored.
struct Bookmark {
  QVector<QVariant> key;  // key values when the data set has a key, else empty
  quint64 rowId = 0;
  bool isValid() const { return rowId != 0 || !key.isEmpty(); }
};

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;  // texts match by their beginning
};

class DataSet : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DataSet(QObject* parent = nullptr);
  ~DataSet() override;

  // ---- life ----
  bool open();   // false when a before-open handler abandoned it
  void close();
  // Re-reads the rows and keeps the current row when it still exists; a pending edit is posted.
  bool refresh();
  bool isActive() const { return state_ != DataSetState::Inactive; }
  DataSetState state() const { return state_; }
  bool isEditing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }

  // ---- rows ----
  int recordCount() const { return int(view_.size()); }
  bool isEmpty() const { return view_.isEmpty(); }
  int recNo() const { return current_; }  // 0-based; -1 with no row
  bool first();
  bool last();
  bool next();   // at the last row sets eof() and stays
  bool prior();
  bool moveTo(int row);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }

  // ---- fields ----
  int fieldCount() const { return int(columns_.size()); }
  const QList<Column>& columns() const { return columns_; }
  const Column& column(int index) const { return columns_.at(index); }
  // Field index by name without regard to case; -1 when absent.
  int fieldIndex(const QString& name) const;
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
  QStringList fieldNames() const;
  // The current row's value (pending value while editing); throws vd::DbError for an unknown field.
  QVariant value(const QString& name) const;
  QVariant value(int field) const;
  bool isNull(const QString& name) const;
  // Puts the data set in edit state first when auto-edit is on; the value is converted to the
  // field's type (an empty text becomes NULL for a non-text field).
  void setValue(const QString& name, const QVariant& value);
  void setValue(int field, const QVariant& value);
  // Value of a row of the view, without moving.
  QVariant rowValue(int row, int field) const;
  bool autoEdit() const { return autoEdit_; }
  void setAutoEdit(bool on) { autoEdit_ = on; }
  void setDisplayLabel(const QString& field, const QString& label);

  // ---- editing ----
  bool insert();  // before the current row
  bool append();  // after the last row
  bool edit();    // an empty data set inserts instead
  bool post();    // false when abandoned; throws vd::DbError when the server refuses the row
  void cancel();
  bool remove();  // deletes the current row
  bool isModified() const;
  // Posts a pending edit, first those of the detail data sets; false when a post was abandoned.
  bool checkBrowseMode();
  // A detail data set follows this one's current row: its pending row is posted before this one
  // moves, and a refused post keeps this one where it is.
  void addDetail(DataSet* detail);
  void removeDetail(DataSet* detail);

  // ---- finding ----
  bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
  bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
  Bookmark bookmark() const;
  bool gotoBookmark(const Bookmark& mark);  // false, and no move, when its row is gone
  bool bookmarkValid(const Bookmark& mark) const;

  // ---- client-side order and filter ----
  QString indexFieldNames() const { return indexFieldNames_; }
  void setIndexFieldNames(const QString& names);  // "esp;var", "esp DESC"
  QString filter() const { return filterText_; }
  void setFilter(const QString& expression);
  bool filtered() const { return filtered_; }
  void setFiltered(bool on);

  // ---- events ----
  DataSetEvent beforeOpen, afterOpen, beforeClose, afterClose;
  DataSetEvent beforeInsert, afterInsert, beforeEdit, afterEdit;
  DataSetEvent beforePost, afterPost, beforeCancel, afterCancel;
  DataSetEvent beforeDelete, afterDelete, beforeScroll, afterScroll, afterRefresh;

  // ---- model ----
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool submit() override;  // leaves the row in editing: moving away or post() stores it
  void revert() override;  // cancels (Esc in a grid cell)

 signals:
  // The current row changed, or its content was re-read: detail data sets and bound controls follow.
  void currentChanged(int row);
  void stateChanged(vd::DataSetState state);
  // A field of the current row got a new value (also while editing).
  void fieldChanged(int field);
  // A grid's edit was refused (by the server or by a value of the wrong type): the window shows it.
  void modelError(const QString& message);

 protected:
  // Reads the rows; the columns may change.
  virtual Rows fetchRows() = 0;
  // Store a new row; may fill in the row's key and defaults.
  virtual void writeInsert(Row& row, const QVector<bool>& assigned) = 0;
  virtual void writeUpdate(const Row& original, Row& row, const QVector<bool>& changed) = 0;
  virtual void writeDelete(const Row& row) = 0;
  // Columns that tell rows apart across re-reads (bookmarks, refresh); may be empty.
  virtual QList<int> keyColumns() const { return {}; }
  // Called by open() after the rows are read, before any event.
  virtual void rowsLoaded() {}
  // An in-memory table keeps its rows while closed.
  virtual bool keepsRowsWhenClosed() const { return false; }
  // Whether a grid may edit the field (computed and joined columns may not).
  virtual bool isFieldWritable(int field) const { Q_UNUSED(field); return true; }

  // Replaces every row (an open data set stays on the row of the same key when it can).
  void loadRows(Rows rows);
  const QList<Row>& allRows() const { return rows_; }
  // Adds a stored row without events; it takes its place in the order and filter.
  void appendStoredRow(const Row& row);
  void setColumns(const QList<Column>& columns);

 protected:
  bool fire(const DataSetEvent& handler);  // false when the handler abandoned
  void fireAfter(const DataSetEvent& handler);
  void announceCurrent();

 private:
  void setState(DataSetState s);
  bool postDetails();
  void rebuildView();
  void applyViewChange(int keepBase);
  int baseIndexOf(int viewRow) const { return viewRow >= 0 && viewRow < view_.size() ? view_[viewRow] : -1; }
  int viewRowOfBase(int base) const;
  const Row& currentRow() const;
  bool moveCurrent(int row, bool scrollEvents = true);
  bool startInsert(int viewRow);
  QVariant coerce(int field, const QVariant& value) const;
  void requireActive() const;
  void requireField(int field, const QString& name) const;
  bool rowMatches(const Row& row, const QList<int>& fields, const QVariantList& values, LocateOptions o) const;
  QVector<QVariant> keyOf(const Row& row) const;
  const QList<int>& keys() const;

  QList<Column> columns_;
  QList<Row> rows_;
  QList<QPointer<DataSet>> details_;
  QList<quint64> rowIds_;
  QVector<int> view_;  // base rows in view order
  quint64 nextRowId_ = 1;
  int current_ = -1;
  bool eof_ = true, bof_ = true;
  DataSetState state_ = DataSetState::Inactive;
  Row pending_;
  QVector<bool> assigned_;
  int insertedBase_ = -1;  // the base row a pending insert occupies
  bool cancelling_ = false;  // views close their editors while a new row goes: nothing may post it
  bool autoEdit_ = true;
  QString indexFieldNames_;
  QList<SortKey> sortKeys_;
  QString filterText_;
  bool filtered_ = false;
  std::optional<RowFilter> rowFilter_;
  mutable std::optional<QList<int>> keys_;  // keyColumns() of the current columns
  QHash<int, QString> labels_;
  QHash<QString, QString> labelsByName_;
};

}  // namespace vd
