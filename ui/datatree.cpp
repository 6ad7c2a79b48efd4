/*
 * Shows several data sets as the levels of one tree through a DataTreeModel and keeps the tree and
 * the data sets' current rows in step both ways. followDataSets selects the deepest current node
 * down to the active level. A node the user picks or opens goes through pick, which locates each
 * level's data set on the node's keys and then emits nodeChanged. The picking_ and syncing_ flags
 * stop each direction from re-entering the other while it runs. Typed letters can move one chosen
 * level's data set to a matching row.
 */
#include "datatree.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "dataset.h"
#include "datatreemodel.h"
#include "handlers.h"

namespace vd {

namespace {

// Draws the selected node in the tree's selection colours, its text in the hook's colour.
class NodeDelegate : public QStyledItemDelegate {
 public:
  explicit NodeDelegate(DataTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}

 protected:
  // The colours go on this item's option palette, so the selected node's text can take the model's
  // per-node colour while the background stays the tree's.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected)) return;
    const QColor text = index.data(DataTreeModel::SelectedForegroundRole).value<QColor>();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
      option->palette.setColor(group, QPalette::Highlight, tree_->selectionBackground());
      option->palette.setColor(group, QPalette::HighlightedText, text);
    }
  }

 private:
  DataTree* tree_;
};

}  // namespace

DataTree::DataTree(QWidget* parent)
    : QTreeView(parent),
      model_(new DataTreeModel(this)),
      selectionBackground_(palette().color(QPalette::Active, QPalette::Highlight)),
      selectionText_(Qt::white) {
  setModel(model_);
  setItemDelegate(new NodeDelegate(this));
  header()->hide();
  setIndentation(19);
  setRootIsDecorated(true);
  setUniformRowHeights(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSelectionColours(selectionBackground_, selectionText_);
  connectHandler(model_, &DataTreeModel::synced, this, &DataTree::followDataSets);
  connectHandler(model_, &DataTreeModel::dropped, this, &DataTree::nodeDropped);
  connectHandler(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { userMoved(current); });
  connectHandler(this, &QTreeView::expanded, this, &DataTree::userExpanded);
  // A branch emptied to be read again is shown closed, so that opening it reads it.
  connectHandler(model_, &DataTreeModel::branchUnloaded, this, [this](const QModelIndex& node) { collapse(node); });
}

void DataTree::addLevel(DataSet* dataSet, const QString& keyField, const QStringList& displayFields) {
  // The level is the count before adding, so the first data set is level 0.
  const int level = levelCount();
  // A new row is shown selected, whatever level was picked before.
  connectHandler(dataSet, &DataSet::stateChanged, this, [this, level](DataSetState state) {
    if (state == DataSetState::Insert) activeLevel_ = level;
  });
  model_->addLevel(dataSet, keyField, displayFields);
}

int DataTree::levelCount() const { return model_->levelCount(); }
DataSet* DataTree::levelDataSet(int level) const { return model_->dataSet(level); }

void DataTree::setDrawHook(DrawHook hook) {
  drawHook_ = std::move(hook);
  viewport()->update();
}

void DataTree::setSelectionColours(const QColor& background, const QColor& text) {
  selectionBackground_ = background;
  selectionText_ = text;
  QPalette p = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Highlight, background);
    p.setColor(group, QPalette::HighlightedText, text);
  }
  setPalette(p);
}

int DataTree::levelOf(const QModelIndex& node) const {
  const DataTreeModel::Node* n = model_->nodeOf(node);
  return n ? n->level : -1;
}

QVariant DataTree::nodeValue(const QModelIndex& node, const QString& field) const {
  return model_->valueOf(model_->nodeOf(node), field);
}

QString DataTree::nodeText(const QModelIndex& node) const { return node.data(Qt::DisplayRole).toString(); }

QModelIndex DataTree::currentNode(int level) const { return model_->indexOf(model_->pathNode(level)); }

int DataTree::currentLevel() const { return levelOf(currentIndex()); }

void DataTree::setCurrentLevel(int level) {
  activeLevel_ = level;
  followDataSets();
}

void DataTree::setDragDrop(int dragLevel, int dropLevel) {
  model_->setDragDrop(dragLevel, dropLevel);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  // Overwrite mode makes a drop land on a node rather than between nodes.
  setDragDropOverwriteMode(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
}

void DataTree::followDataSets() {
  if (picking_ || syncing_) return;
  // With no active level, every level is followed; otherwise levels are followed down to the
  // active one, clamped to the last. For example, with three levels, activeLevel_ 1 and current
  // nodes at levels 0 and 1, the target is the level-1 node. A level without a current node ends
  // the walk.
  const int deepest = activeLevel_ < 0 ? levelCount() - 1 : std::min(activeLevel_, levelCount() - 1);
  QModelIndex target;
  for (int level = 0; level <= deepest; ++level) {
    const QModelIndex node = currentNode(level);
    if (!node.isValid()) break;
    target = node;
  }
  // Set while the selection moves, so that the currentChanged and expanded signals this raises are
  // not taken for a user pick.
  syncing_ = true;
  if (target != currentIndex()) {
    // Ancestors are expanded so that the target can be seen.
    for (QModelIndex p = target.parent(); p.isValid(); p = p.parent()) expand(p);
    if (target.isValid()) {
      selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
      scrollTo(target);
    } else {
      selectionModel()->clear();
    }
  } else if (target.isValid() && !selectionModel()->isSelected(target)) {
    selectionModel()->select(target, QItemSelectionModel::ClearAndSelect);
  }
  syncing_ = false;
}

void DataTree::userMoved(const QModelIndex& current) {
  // Moves made while the model is busy come from the model itself and are ignored.
  if (syncing_ || picking_ || model_->busy() || !current.isValid()) return;
  pick(current);
}

void DataTree::userExpanded(const QModelIndex& node) {
  if (syncing_ || picking_ || model_->busy()) return;
  const DataTreeModel::Node* n = model_->nodeOf(node);
  // Opening a branch by hand makes its row current, read or not: what the panel shows follows
  // the node the user acted on.
  if (n && n->level + 1 < levelCount() && currentIndex() != node) pick(node);
}

void DataTree::pick(const QModelIndex& node) {
  const DataTreeModel::Node* n = model_->nodeOf(node);
  if (!n) return;
  const int level = n->level;
  QVariantList keys;
  // The walk prepends up to the first ancestor whose level is below 0, so keys[k] is the node's
  // key at level k.
  for (const DataTreeModel::Node* p = n; p && p->level >= 0; p = p->parent) keys.prepend(p->key);
  picking_ = true;
  activeLevel_ = level;
  bool ok = true;
  try {
    // Levels whose data set already stands on the key are skipped; the loop stops at the first
    // data set that cannot locate its key.
    for (int k = 0; k <= level && ok; ++k) {
      DataSet* ds = levelDataSet(k);
      if (DataTreeModel::sameKey(model_->currentKey(k), keys[k])) continue;
      ok = ds && ds->locate(model_->keyField(k), keys[k]);
    }
  } catch (const std::exception&) {
    ok = false;
  }
  // picking_ is cleared first because followDataSets returns at once while it is set.
  picking_ = false;
  followDataSets();
  if (!ok) {
    // The row is gone: the window follows the node the tree stands on instead.
    if (currentLevel() >= 0) emit nodeChanged(currentLevel());
    return;
  }
  // A node of the last level has no branch to open; opening it would lay the whole tree out again.
  if (expandOnPick_ && level + 1 < levelCount()) {
    // syncing_ keeps this expansion from reaching userExpanded and picking again.
    syncing_ = true;
    expand(currentNode(level));
    syncing_ = false;
  }
  emit nodeChanged(level);
}

void DataTree::setTypeAhead(int level, const QString& field) {
  typeAheadLevel_ = level;
  typeAheadField_ = field;
}

bool DataTree::typeAhead(const QString& key) {
  DataSet* ds = levelDataSet(typeAheadLevel_);
  if (!ds || !ds->isActive() || ds->recordCount() == 0 || key.isEmpty()) return false;
  const int f = ds->fieldIndex(typeAheadField_);
  const QString k = key.toLower();
  int found = -1;
  // The search ignores case. It takes the first row starting with the key, else the first row
  // whose text sorts after it, else the last row. For example, the key "m" over "alpha", "beta",
  // "zeta" finds no prefix and lands on "zeta".
  for (int r = 0; r < ds->recordCount() && found < 0; ++r)
    if (ds->rowValue(r, f).toString().toLower().startsWith(k)) found = r;
  for (int r = 0; r < ds->recordCount() && found < 0; ++r)
    if (ds->rowValue(r, f).toString().toLower() > k) found = r;
  if (found < 0) found = ds->recordCount() - 1;
  ds->moveTo(found);
  setCurrentLevel(typeAheadLevel_);
  emit nodeChanged(typeAheadLevel_);
  return true;
}

void DataTree::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  // Only the first character of a printable key without Ctrl or Alt is used, and the key is not
  // passed on to the view even when typeAhead finds nothing.
  if (typeAheadLevel_ >= 0 && !t.isEmpty() && t.at(0).isPrint() &&
      !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    typeAhead(t.left(1));
    return;
  }
  QTreeView::keyPressEvent(e);
}

QStringList DataTree::shownLines() const {
  QStringList lines;
  // The walk goes over the model rather than the view, so rows the model holds under collapsed
  // branches are listed too, indented two spaces per depth.
  std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
    for (int r = 0; r < model_->rowCount(parent); ++r) {
      const QModelIndex node = model_->index(r, 0, parent);
      lines << QString(depth * 2, ' ') + nodeText(node);
      walk(node, depth + 1);
    }
  };
  walk({}, 0);
  return lines;
}

}  // namespace vd
