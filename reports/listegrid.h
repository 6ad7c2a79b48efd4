#pragma once
// A read-only grid over a result of plants: the columns it is given, dates as dd/mm/yyyy, a click
// on a title asks for that column's order.
#include <QIdentityProxyModel>
#include <QTableView>

namespace vd {

class DataSet;

struct ListeColumn {
  const char* field;
  int width;  // in characters
  const char* title;
};

class ListeGrid : public QTableView {
  Q_OBJECT
 public:
  ListeGrid(DataSet* rows, QList<ListeColumn> columns, QWidget* parent = nullptr);
  // The plant of a row, 0 when there is none.
  int plantOfRow(int row) const;
  // Shows the given columns in their order and hides the others; runs again whenever the
  // result's columns change.
  void setColumns();

 signals:
  void titleClicked(const QString& field);
  // A double-click anywhere in the grid: the row under the pointer, -1 for none.
  void rowDoubleClicked(int row);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  DataSet* rows_;
  QList<ListeColumn> columns_;
};

}  // namespace vd
