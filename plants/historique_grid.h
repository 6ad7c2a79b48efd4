#pragma once
// An editable grid over a detail data set: listed columns only, dates typed as dd/mm/yyyy,
// memo cells edited in a multi-line edit, the grid's own Ins and Ctrl+Del, posting when the grid is
// left.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace vd {

class DataSet;
struct AppContext;

struct GridColumn {
  QString field;
  int chars = 10;  // width in characters
  QString title;
};

// Dates shown and typed as dd/MM/yyyy; an emptied cell stores NULL.
class DateDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

// Observations: a multi-line edit with word wrap and a vertical scroll bar.
class MemoDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

class DatedGrid : public QTableView {
  Q_OBJECT
 public:
  DatedGrid(const AppContext& ctx, DataSet& ds, const QList<GridColumn>& columns, QWidget* parent = nullptr);

  DataSet& dataSet() const { return ds_; }
  // Hands the open cell editor's text to the row and closes it (before posting).
  void commitEditor();
  // Closes the open cell editor without keeping its text.
  void discardEditor();
  // Columns share the width in proportion to their character widths (else the last one stretches).
  void setProportionalColumns(bool on) { proportional_ = on; fitColumns(); }
  void fitColumns();
  // Called when the focus leaves the grid (its "Exit" event).
  void leaveGrid();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

 private:
  void applyColumns();
  void followDataSet();
  void insertRow();
  void deleteRowOnly();
  QList<QWidget*> openEditors() const;
  int fieldColumn(const QString& field) const;
  int widthOf(const GridColumn& c) const;

  const AppContext& ctx_;
  DataSet& ds_;
  QList<GridColumn> columns_;
  mutable QHash<QString, int> widths_;  // by title, for the fonts in use
  bool proportional_ = true;
  bool syncing_ = false;
  bool shown_ = false;
  bool leaving_ = false;
  bool focusInside_ = false;  // the focus was last seen in this grid
  DateDelegate* dates_ = nullptr;
  MemoDelegate* memos_ = nullptr;
  friend class DateDelegate;
  friend class MemoDelegate;
};

}  // namespace vd
