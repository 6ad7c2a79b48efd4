#pragma once
// The read-only result grid of the searches: chosen columns (field, width in characters, title)
// in their order, whole-row selection, a signal for a click on a column title.
#include <QHash>
#include <QList>
#include <QTableView>

namespace vd {

class DataSet;

struct GridColumn {
  QString field;
  int width = 10;  // characters
  QString title;
};

class ResultGrid : public QTableView {
  Q_OBJECT
 public:
  ResultGrid(DataSet* rows, QList<GridColumn> columns, QWidget* parent = nullptr);
  DataSet* rows() const { return rows_; }
  // The value of a field of a row of the view; null when the grid shows no such row.
  QVariant value(int row, const QString& field) const;
  // Makes the row current in the grid and in its data set.
  void goToRow(int row);

 signals:
  void titleClicked(const QString& field);
  void rowDoubleClicked(int row);

 private:
  void layoutColumns();
  void followCurrentRow();

  DataSet* rows_;
  QList<GridColumn> columns_;
};

}  // namespace vd
