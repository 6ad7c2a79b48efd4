#pragma once
// The collection tree: families, genera, subgenera and plants, each level the rows of its data
// set; only the current node of a level shows the rows of the level below.
#include <QTreeWidget>
#include <array>

#include "plantqueries.h"

namespace vd {

class DataSet;

// Item data of every node.
enum PlantTreeRole { LevelRole = Qt::UserRole + 1, IdRole, IdFamilleRole, IdGenreRole, IdSGenreRole, OutRole };

struct DroppedPlant {
  int idplante = 0;
  int idsgenre = 0;  // where the plant was
  QString esp, var;
};

class PlantTree : public QTreeWidget {
  Q_OBJECT
 public:
  PlantTree(DataSet& famille, DataSet& genre, DataSet& sgenre, DataSet& plante, QWidget* parent = nullptr);

  // Makes the node of the current row of `level` the tree's current node.
  void makeLevelCurrent(TreeLevel level);
  TreeLevel currentLevel() const { return level_; }
  // The node of the current row of `level`, or null.
  QTreeWidgetItem* currentNode(TreeLevel level) const;
  // Rebuilds the nodes from the data sets.
  void sync();
  // Moves the plant level to the first species at or after `key` and makes it current.
  bool typeAhead(const QString& key);
  // Tree as indented text lines, for reading back what is shown.
  QStringList shownLines() const;

 signals:
  // The user (or makeLevelCurrent) picked another node.
  void nodeChanged(vd::TreeLevel level);
  // A plant node was dropped on a subgenus node.
  void plantDropped(const vd::DroppedPlant& plant, QTreeWidgetItem* target);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void onCurrentItemChanged(QTreeWidgetItem* item);
  void syncChildren(QTreeWidgetItem* parent, int level);
  void fillNode(QTreeWidgetItem* item, int level, int row);
  void dropChildrenExcept(QTreeWidgetItem* parent, QTreeWidgetItem* keep);
  void selectLevelNode();
  static int levelOf(const QTreeWidgetItem* item);

  std::array<DataSet*, 4> ds_;
  TreeLevel level_ = TreeLevel::Famille;
  bool syncing_ = false;
  bool moving_ = false;
};

}  // namespace vd

Q_DECLARE_METATYPE(vd::DroppedPlant)
