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
    int readAt = 0;       // refresh count when the children were last read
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
  // A node is drawn from one look, whatever roles the view asks for at once.
  void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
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
  // The node's children were put away, to be read again when it is opened.
  void branchUnloaded(const QModelIndex& node);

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

  // Re-reads `level` and every level below it.
  void levelChanged(int level);
  // The rows of `level` changed: only that level is re-read, since its current row may not be
  // settled yet (a data set re-read stands on its first row until it finds its current one again).
  // A level read again under the same parent that finds other rows than before is a refresh
  // that saw a change: any branch read before may be stale.
  void levelRowsChanged(int level, bool reset);
  // The current row of `level` moved: the levels below follow it.
  void levelMoved(int level);
  // Branches off the current path read before the last refresh cannot be vouched for: they are
  // closed and read again when opened.
  void dropStaleBranches(Node* node, int level, const QList<const Node*>& path);
  void unload(Node* node);
  // True when the level's nodes changed (rows added, removed, moved or with new values).
  bool resync(int level);
  QList<RowRead> readRows(int level) const;
  bool belongTo(const QList<RowRead>& rows, int level, const Node* parent) const;
  void dropBranches(Node* node, int level, const Node* keep);
  static void renumber(Node* parent);

  DataTree* tree_;
  Node* root_;
  QList<Level> levels_;
  int busy_ = 0;
  int refreshes_ = 0;
  QList<const Node*> readUnder_;  // per level, the node its rows were last read under (compared only)
  int dragLevel_ = -1;
  int dropLevel_ = -1;
  mutable QPersistentModelIndex dragged_;
};

}  // namespace vd
