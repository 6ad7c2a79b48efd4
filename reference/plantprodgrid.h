#pragma once
// The grid of the plants that came from a source: eight columns, the family shown once per group,
// plants out of the collection in red.
#include <QIdentityProxyModel>
#include <QTableView>

namespace vd {

class DataSet;

class PlantProdModel : public QIdentityProxyModel {
  Q_OBJECT
 public:
  explicit PlantProdModel(DataSet* plants, QObject* parent = nullptr);
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  QVariant field(int row, const char* name) const;
  DataSet* plants_;
};

class PlantProdGrid : public QTableView {
  Q_OBJECT
 public:
  explicit PlantProdGrid(DataSet* plants, QWidget* parent = nullptr);
  // The plant of a row of the grid, 0 when there is none.
  int plantOfRow(int row) const;
  // Shows the eight columns (field, width in characters, title), hides the others.
  void setColumns();

 signals:
  // Double-click or Enter on a row.
  void plantChosen(int idplante);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // Spreads the columns over the grid's width in the proportions of their widths.
  void fitColumns();

  DataSet* plants_;
  QHash<int, int> baseWidths_;
  PlantProdModel* model_;
};

}  // namespace vd
