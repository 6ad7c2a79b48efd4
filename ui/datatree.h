#pragma once
// A tree over a chain of master/detail data sets, one level per data set. A level lists the rows
// of its data set under the node of its master's current row; branches seen before stay in the
// tree as they were read, so only the current path is ever re-read. The tree follows the data
// sets' current rows, and picking a node makes its level current on that row.
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTreeView>
#include <functional>

namespace vd {

class DataSet;
class DataTreeModel;

// How one node is drawn: the drawing hook receives the defaults and may change any of them.
class TreeNodeLook {
 public:
  int level = 0;
  bool selected = false;
  QString text;
  QFont font;
  QColor colour;
  // A field of the node's row, as the tree last read it.
  QVariant value(const QString& field) const;

 private:
  friend class DataTreeModel;
  const DataTreeModel* model_ = nullptr;
  const void* node_ = nullptr;
};

class DataTree : public QTreeView {
  Q_OBJECT
 public:
  using DrawHook = std::function<void(TreeNodeLook&)>;

  explicit DataTree(QWidget* parent = nullptr);

  // Adds the next level: its data set (the detail of the previous level's data set), the field
  // that tells its rows apart, and the fields a node shows by default, joined by a space.
  void addLevel(DataSet* dataSet, const QString& keyField, const QStringList& displayFields);
  int levelCount() const;
  DataSet* levelDataSet(int level) const;

  // Called for every node when it is drawn (text, font, colour; selected or not).
  void setDrawHook(DrawHook hook);
  // Background and text of the selected node; the hook may still change its text colour.
  void setSelectionColours(const QColor& background, const QColor& text);
  QColor selectionBackground() const { return selectionBackground_; }
  QColor selectionText() const { return selectionText_; }
  // Whether picking a node also expands it.
  void setExpandOnPick(bool on) { expandOnPick_ = on; }

  // Makes a level current: selects the node of that level's current row and shows it.
  void setCurrentLevel(int level);
  // Level of the selected node, -1 when none is selected.
  int currentLevel() const;
  // The node of the current row of `level` on the current path, or an invalid index.
  QModelIndex currentNode(int level) const;

  int levelOf(const QModelIndex& node) const;
  QVariant nodeValue(const QModelIndex& node, const QString& field) const;
  QString nodeText(const QModelIndex& node) const;

  // Nodes of `dragLevel` can be dropped on nodes of `dropLevel`; the window does the move when
  // nodeDropped() arrives (the tree changes nothing itself).
  void setDragDrop(int dragLevel, int dropLevel);

  DataTreeModel* treeModel() const { return model_; }

  // Picks a node as a click does.
  void pick(const QModelIndex& node);

  // Typing a character moves the data set of `level` to the first row whose `field` begins with
  // it (ignoring case), else to the first row that sorts after it, else to the last row; the level
  // is then current as if its node were picked.
  void setTypeAhead(int level, const QString& field);
  bool typeAhead(const QString& key);

  // The nodes read so far as text lines, two spaces more for each level.
  QStringList shownLines() const;

 signals:
  // The user picked a node: its level is now current on that node's row.
  void nodeChanged(int level);
  void nodeDropped(const QModelIndex& dragged, const QModelIndex& target);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void followDataSets();
  void userMoved(const QModelIndex& current);
  void userExpanded(const QModelIndex& node);

  DataTreeModel* model_;
  DrawHook drawHook_;
  QColor selectionBackground_;
  QColor selectionText_;
  bool expandOnPick_ = true;
  bool syncing_ = false;
  bool picking_ = false;
  int activeLevel_ = -1;
  int typeAheadLevel_ = -1;
  QString typeAheadField_;
  friend class DataTreeModel;
};

}  // namespace vd
