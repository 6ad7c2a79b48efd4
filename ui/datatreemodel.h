#pragma once
// The item model behind vd::DataTree: nodes keep the rows they were read from, so that branches
// left behind stay visible; the current path is brought up to date from the data sets.
#include <QAbstractItemModel>
#include <QPersistentModelIndex>
#include <QPointer>

#include "datatree.h"

namespace vd {

class DataTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  static constexpr int SelectedForegroundRole = Qt::UserRole + 1;

  struct Node {
    Node* parent = nullptr;
    int level = -1;  // -1: the invisible root
    int row = 0;     // position among the parent's children
    QVariant key;
    QVector<QVariant> values;
    QList<Node*> children;
    bool loaded = false;  // children read at least once
    ~Node() { qDeleteAll(children); }
  };

  explicit DataTreeModel(DataTree* tree);
  ~DataTreeModel() override;

  void addLevel(DataSet* dataSet, const QString& keyField, const QStringList& displayFields);
  int levelCount() const { return int(levels_.size()); }
  DataSet* dataSet(int level) const;
  QString keyField(int level) const { return levels_.value(level).keyField; }

  Node* nodeOf(const QModelIndex& index) const;
  QModelIndex indexOf(const Node* node) const;
  // The node of the current row of `level` on the current path; null when it is not in the tree.
  Node* pathNode(int level) const;
  QVariant currentKey(int level) const;
  QVariant valueOf(const Node* node, const QString& field) const;
  TreeNodeLook look(const Node* node, bool selected) const;
  // True while the model is bringing itself up to date (the view's moves are not the user's).
  bool busy() const { return busy_ > 0; }
  static bool sameKey(const QVariant& a, const QVariant& b);

  void setDragDrop(int dragLevel, int dropLevel);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 signals:
  // The nodes were brought up to date with the data sets, or a data set moved.
  void synced();
  void dropped(const QModelIndex& dragged, const QModelIndex& target);

 private:
  struct Level {
    QPointer<DataSet> dataSet;
    QString keyField;
    QStringList displayFields;
    QStringList names;  // the data set's fields when its nodes were read
  };
  struct RowRead {
    QVariant key;
    QVector<QVariant> values;
  };

  void levelChanged(int level);
  void resync(int level);
  QList<RowRead> readRows(int level) const;
  void dropBranches(Node* node, int level, const Node* keep);
  static void renumber(Node* parent);

  DataTree* tree_;
  Node* root_;
  QList<Level> levels_;
  int busy_ = 0;
  int dragLevel_ = -1;
  int dropLevel_ = -1;
  mutable QPersistentModelIndex dragged_;
};

}  // namespace vd
